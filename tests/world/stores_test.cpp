// The stock of a store and of the home: what matches and merges, the two
// orders, the room check, numbers, new stock and the cache of arrays.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#include "data/alloc_tables.h"
#include "data/field_kind_file.h"
#include "data/item_kind_file.h"
#include "level/field_actions.h"
#include "level/field_pool.h"
#include "object/item.h"
#include "object/item_knowledge.h"
#include "object/item_stacking.h"
#include "object/item_value.h"
#include "object/kind_allocation.h"
#include "object/object_kinds.h"
#include "player/player_record.h"
#include "world/building_kinds.h"
#include "world/store_fixture.h"
#include "world/stores.h"
#include "world/towns.h"

namespace {

constexpr int general_store = 0;

// The helpers build items of known worth and copy the stock out for comparison. The functions
// under test mostly take no store and work on the one opened last, so a test must open its store
// before calling them.
class Stock : public StoreTest {
protected:
    // The general store with a theme that leaves no class but junk out.
    StoreRecord& open_open_minded_store() {
        StoreRecord& store = open_store(general_store);
        // Four equal shares of 25 add up to 100.
        for (int i = 0; i < 4; ++i) field_list[current_entrance].data[static_cast<size_t>(ENTRANCE_THEME + i)] = 25;
        return store;
    }
    // The given cost replaces the one that make set, and the two flags are cleared so that it
    // counts as the item's worth.
    static Item priced(int tval, int sval, int32_t cost, int number = 1) {
        Item item = make(tval, sval, number);
        item.cost = cost;
        item.ident &= static_cast<uint8_t>(~(IDENT_WORTHLESS | IDENT_CURSED));
        return item;
    }
    // Potions, scrolls and food of count different kinds, each worth 100.
    static std::vector<Item> distinct(int count) {
        // At most one item is made per kind, so no two of them merge. The result is checked with
        // EXPECT because the fatal ASSERT macros cannot be used in a function that returns a
        // value.
        std::vector<Item> items;
        for (size_t k = 1; k < item_kinds.count && static_cast<int>(items.size()) < count; ++k) {
            const ItemKind& kind = item_kinds.records[k];
            if (kind.tval == TV_POTION || kind.tval == TV_SCROLL || kind.tval == TV_FOOD)
                items.push_back(priced(kind.tval, kind.sval, 100));
        }
        EXPECT_EQ(static_cast<int>(items.size()), count);
        return items;
    }
    // Returns a copy, because adding and removing items shifts the records in store.stock.
    static std::vector<Item> stock_of(const StoreRecord& store) {
        return std::vector<Item>(store.stock, store.stock + store.stock_count);
    }
};

// Wands pool their charges when they merge while staffs must agree in theirs, a chest matches
// nothing, and a difference in discount or name keeps potions apart.
TEST_F(Stock, WhatMatchesAndMergesInAStore) {
    StoreRecord& store = open_open_minded_store();
    Item wand = priced(TV_WAND, 0, 200);
    wand.pval = 5;
    wand.ac = 2;
    Item other = wand;
    other.pval = 3;
    ASSERT_EQ(store_add_item(wand), 0);
    EXPECT_EQ(store_add_item(other), 0);
    EXPECT_EQ(store.stock_count, 1);
    // The charges add up, 5 + 3 = 8, while the ac of 2 that both wands carried is reset to 0.
    EXPECT_EQ(std::make_tuple(int{store.stock[0].number}, store.stock[0].pval, store.stock[0].ac), std::make_tuple(2, 8, 0));

    Item staff = priced(TV_STAFF, 0, 200);
    staff.pval = 5;
    Item fuller = staff;
    fuller.pval = 7;
    store_add_item(staff);
    store_add_item(fuller);
    // One stack of wands and two of staffs: charges of 5 and 7 keep the staffs apart.
    EXPECT_EQ(store.stock_count, 3);

    Item chest = priced(TV_CHEST, 1, 100);
    // The copy matters: a record compared with itself is refused anyway, which would hide the rule
    // for chests.
    EXPECT_FALSE(store_items_match(chest, Item(chest)));
    Item potion = priced(TV_POTION, 0, 100);
    Item discounted = potion;
    discounted.discount = 25;
    Item named = potion;
    named.name = 3;
    EXPECT_TRUE(store_items_match(potion, Item(potion)));
    EXPECT_FALSE(store_items_match(potion, potion));  // a record never matches itself
    EXPECT_FALSE(store_items_match(potion, discounted));
    EXPECT_FALSE(store_items_match(potion, named));

    Item many = priced(TV_POTION, 0, 100, 60);
    const int at = store_add_item(many);
    // The slot is used as an index below, so a refusal (-1) has to end the test here.
    ASSERT_GE(at, 0);
    store_add_item(many);
    // 60 + 60 would be 120, but a stack in a store stops at 99 and the rest is dropped.
    EXPECT_EQ(store.stock[at].number, 99);
    EXPECT_NE(store.stock[at].ident & IDENT_FULLY_KNOWN, 0);
}

// The same ten items are added in six shuffled orders, and the final order must not depend on the
// order of arrival. Neighbours are checked against the sorting rule, then each round against the
// first.
TEST_F(Stock, ShuffledItemsEndInTheOrderOfTheHomeAndOfTheStore) {
    // Two daggers apart only in their bonus, and so in their worth.
    Item keener = priced(TV_SWORD, 4, 10);
    keener.to_h = 3;
    const std::vector<Item> items = {
        priced(TV_POTION, 0, 100),  priced(TV_POTION, 2, 300), priced(TV_POTION, 1, 50),  keener,
        priced(TV_SCROLL, 0, 100),  priced(TV_FOOD, 35, 3),    priced(TV_WAND, 0, 200),
        priced(TV_STAFF, 0, 150),   priced(TV_LITE, 1, 1),     priced(TV_SWORD, 4, 10),
    };
    for (bool home : {true, false}) {
        std::vector<Item> first;
        // The fixed seed is restarted for each of the two passes, so home and store receive the
        // items in the same shuffled orders.
        std::mt19937 shuffle(11);
        for (int round = 0; round < 6; ++round) {
            StoreRecord& store = home ? open_store(BUILDING_KIND_HOME, 1) : open_open_minded_store();
            std::vector<Item> order = items;
            std::shuffle(order.begin(), order.end(), shuffle);
            for (const Item& item : order)
                EXPECT_GE(home ? home_add_item(item) : store_add_item(item), 0) << item.tval << "/" << int{item.sval};
            const std::vector<Item> held = stock_of(store);
            // Ten stacks from ten items also shows that nothing merged, not even the two daggers.
            ASSERT_EQ(store.stock_count, static_cast<int>(items.size()));
            for (size_t i = 1; i < held.size(); ++i) {
                const Item& a = held[i - 1];
                const Item& b = held[i];
                if (home) {
                    // Asking whether the later item belongs before the earlier one lets equal
                    // neighbours pass in either order.
                    EXPECT_FALSE(home_item_goes_before(b, a)) << i;
                } else {
                    // In a store tval falls, sval rises within a tval, and worth falls within the
                    // same sval. The three potions thus stand as sval 0, 1, 2 although they cost
                    // 100, 50 and 300.
                    const bool out_of_order = b.tval > a.tval || (b.tval == a.tval && b.sval < a.sval) ||
                                              (b.tval == a.tval && b.sval == a.sval && item_value(b) > item_value(a));
                    EXPECT_FALSE(out_of_order) << i;
                }
            }
            if (round == 0) first = held;
            // Both daggers have the same kind and cost, so this comparison cannot tell them apart;
            // in the store the worth rule above does.
            for (size_t i = 0; i < held.size(); ++i)
                EXPECT_EQ(std::make_pair(held[i].kind, held[i].cost), std::make_pair(first[i].kind, first[i].cost))
                    << (home ? "home " : "store ") << round << " " << i;
            release_store_stock(store);
        }
    }
}

// A full home or store still takes an item that can join a stack, and refuses one that would need
// a slot of its own.
TEST_F(Stock, RoomIsTheCapacityOrAStackToJoin) {
    StoreRecord& home = open_store(BUILDING_KIND_HOME, 1);
    // One item more than there are slots, so the last one is sure to find the home full.
    const std::vector<Item> items = distinct(STORE_STOCK_SLOTS + 1);
    for (int i = 0; i < STORE_STOCK_SLOTS; ++i) ASSERT_GE(home_add_item(items[static_cast<size_t>(i)]), 0);
    EXPECT_EQ(home.stock_count, STORE_STOCK_SLOTS);
    EXPECT_TRUE(store_can_take(items[0]));
    EXPECT_FALSE(store_can_take(items.back()));
    EXPECT_EQ(home_add_item(items.back()), -1);
    // The fourth item is already held, so it joins its stack and the count stays the same.
    EXPECT_GE(home_add_item(items[3]), 0);
    EXPECT_EQ(home.stock_count, STORE_STOCK_SLOTS);

    StoreRecord& store = open_open_minded_store();
    current_building_flags |= STORE_FLAG_SMALL;
    store.capacity = STORE_SMALL_CAPACITY;
    // The results are ignored on purpose: once the small capacity is reached, the remaining items
    // are refused.
    for (const Item& item : items) store_add_item(item);
    EXPECT_EQ(store.stock_count, STORE_SMALL_CAPACITY);
    // These end as the index of the last item the store holds and of the last it does not. Which
    // ones they are does not matter, only that both exist.
    int matching = -1, strange = -1;
    for (size_t i = 0; i < items.size(); ++i) {
        bool held = false;
        for (const Item& s : stock_of(store)) held |= s.kind == items[i].kind;
        (held ? matching : strange) = static_cast<int>(i);
    }
    ASSERT_GE(matching, 0);
    ASSERT_GE(strange, 0);
    EXPECT_TRUE(store_can_take(items[static_cast<size_t>(matching)]));
    EXPECT_FALSE(store_can_take(items[static_cast<size_t>(strange)]));
    EXPECT_EQ(store_add_item(items[static_cast<size_t>(strange)]), -1);
}

// A cost of 0 makes the potion worthless. The store answers -1 and stays empty, while the home
// puts it in slot 0.
TEST_F(Stock, AnItemWorthNothingEntersTheHomeButNoStore) {
    open_open_minded_store();
    Item junk = priced(TV_POTION, 0, 0);
    EXPECT_EQ(store_add_item(junk), -1);
    EXPECT_EQ(current_store->stock_count, 0);
    open_store(BUILDING_KIND_HOME, 1);
    EXPECT_EQ(home_add_item(junk), 0);
}

TEST_F(Stock, AnEmptiedStackLeavesAndTheOthersMoveDown) {
    StoreRecord& store = open_open_minded_store();
    // Each item is a copy, so its number can be raised to 3 before it is added.
    for (Item item : distinct(4)) {
        item.number = 3;
        store_add_item(item);
    }
    // Taken after the adding, because the store has sorted the items and slot 1 need not hold the
    // second one made.
    const std::vector<Item> before = stock_of(store);
    stock_change_number(1, -2);
    // 3 - 2 leaves 1, so the stack is not empty and this call must do nothing.
    stock_remove_if_empty(1);
    EXPECT_EQ(store.stock_count, 4);
    stock_change_number(1, -5);
    // 1 - 5 stops at 0 instead of wrapping round. The empty stack keeps its slot until
    // stock_remove_if_empty is called.
    EXPECT_EQ(store.stock[1].number, 0);
    stock_remove_if_empty(1);
    ASSERT_EQ(store.stock_count, 3);
    EXPECT_EQ(store.stock[1].kind, before[2].kind);
    EXPECT_EQ(store.stock[2].kind, before[3].kind);
    // The slot freed at the end is blanked, so no stale copy of the last item stays behind the
    // count.
    EXPECT_EQ(store.stock[3].kind, 0);
    stock_change_number(0, 400);
    // 3 + 400 stops at 255, so stock_change_number does not apply the 99 that limits merging.
    EXPECT_EQ(store.stock[0].number, 255);
}

TEST_F(Stock, NewStockQuantitiesFollowClassAndValue) {
    // low and high bound the number of items in a stack of that class and worth, both included.
    struct Case {
        int tval, sval;
        int32_t value;
        int low, high;
    };
    // Most rows sit on the last worth of a price band or just past it. Food worth 20 comes in
    // stacks of 4 to 16, while food worth 21 comes singly.
    const std::vector<Case> cases = {
        {TV_FOOD, 35, 4, 7, 31},     {TV_FOOD, 35, 20, 4, 16},    {TV_FOOD, 35, 21, 1, 1},
        {TV_POTION, 0, 60, 5, 21},   {TV_POTION, 0, 240, 2, 6},   {TV_POTION, 0, 241, 1, 1},
        {TV_SWORD, 4, 10, 7, 31},    {TV_SWORD, 4, 100, 4, 16},   {TV_SWORD, 4, 101, 1, 1},
        {TV_ARROW, 1, 5, 16, 76},    {TV_ARROW, 1, 500, 6, 26},   {TV_RING, 10, 5, 1, 1},
        {TV_WAND, 0, 1600, 1, 6},    {TV_WAND, 0, 3200, 1, 4},    {TV_WAND, 0, 3201, 1, 1},
    };
    for (const Case& c : cases) {
        for (int draw = 0; draw < 200; ++draw) {
            Item item = priced(c.tval, static_cast<uint8_t>(c.sval), c.value);
            item.pval = 3;
            item.ac = 0;
            if (item_value(item) != c.value) item.cost = c.value;  // wands count their charges
            // The worth is read before the call, since the call changes the number, the discount
            // and, for wands, the charges.
            const int32_t value = item_value(item);
            set_stock_quantity_and_discount(item);
            SCOPED_TRACE(testing::Message() << c.tval << " worth " << value);
            // Draws that received a discount are left out, so the limits hold for undiscounted
            // stacks only.
            if (item.discount != 0) continue;
            EXPECT_GE(item.number, c.low);
            EXPECT_LE(item.number, c.high);
            if (c.tval == TV_WAND) {
                // The charges are multiplied by the number drawn: 4 wands with 3 charges each hold
                // 12.
                EXPECT_EQ(item.pval, 3 * item.number);
            }
        }
    }
    for (int draw = 0; draw < 300; ++draw) {
        Item blade = priced(TV_SWORD, 4, 10);
        // Any name other than 0 forces a single item without discount, though a plain sword worth
        // 10 would come in stacks of 7 to 31.
        blade.name = 5;
        set_stock_quantity_and_discount(blade);
        EXPECT_EQ(std::make_pair(int{blade.number}, int{blade.discount}), std::make_pair(1, 0));
    }
}

// Every shipped store entrance but the home's, with the building kind that
// puts it in a town.
std::vector<int> store_building_kinds() {
    std::vector<int> kinds;
    for (int k = 0; k < BUILDING_KIND_COUNT; ++k) {
        const BuildingKind& b = building_kinds[static_cast<size_t>(k)];
        if (b.category == BUILDING_STORE && k != BUILDING_KIND_HOME) kinds.push_back(k);
    }
    return kinds;
}

// Every kind of store is stocked and emptied six times, so each round starts from bare shelves.
// Whatever appears must pass the store's own acceptance test and be known, bought and, for lights,
// full of fuel.
TEST_F(Stock, NewStockIsAcceptedKnownAndFuelled) {
    int made = 0;
    for (int kind : store_building_kinds()) {
        SCOPED_TRACE(testing::Message() << "building kind " << kind);
        StoreRecord& store = open_store(kind);
        for (int round = 0; round < 6; ++round) {
            // The first argument is the stock count to reach and the second the number of
            // attempts, so a round makes at most 8 stacks.
            stock_make_new_items(store.stock_count + 8, 8);
            // The selection hook must be taken down after each run, or later item choices
            // elsewhere would still be filtered for this store.
            EXPECT_EQ(kind_hook, nullptr);
            for (const Item& item : stock_of(store)) {
                ++made;
                EXPECT_TRUE(store_accepts_item(item)) << item.tval << "/" << int{item.sval};
                EXPECT_NE(item.tval, TV_CHEST);
                EXPECT_TRUE(item_counts_as_known(item));
                EXPECT_NE(item.ident & IDENT_STORE_BOUGHT, 0);
                EXPECT_GE(item.number, 1);
                if (item.tval == TV_LITE && item.sval == SV_TORCH) {
                    EXPECT_EQ(item.timeout, 2500);
                }
                if (item.tval == TV_LITE && item.sval == SV_LANTERN) {
                    EXPECT_EQ(item.timeout, 7500);
                }
                if (item.name != 0) {
                    EXPECT_EQ(std::make_pair(int{item.number}, int{item.discount}), std::make_pair(1, 0));
                }
            }
            while (store.stock_count > 0) {
                // No stack exceeds 255, so this always brings slot 0 to zero. The next call then
                // moves the others down, and the loop ends when none are left.
                stock_change_number(0, -255);
                stock_remove_if_empty(0);
            }
        }
    }
    // Guards against the loops passing because hardly any stock was made.
    EXPECT_GT(made, 1000);
    // The chances the table works with are the plain ones again.
    std::vector<uint8_t> after;
    // The chances left behind are saved, then worked out afresh with no hook. Any difference means
    // that a run left its filtered chances in the table.
    for (size_t i = 0; i < item_alloc_count; ++i) after.push_back(item_alloc_table[i].working_probability);
    kind_hook = nullptr;
    prepare_kind_selection();
    for (size_t i = 0; i < item_alloc_count; ++i) EXPECT_EQ(after[i], item_alloc_table[i].working_probability) << i;
}

TEST_F(Stock, AThemeOfNothingMakesNothing) {
    StoreRecord& store = open_store(general_store);
    for (int i = 0; i < 4; ++i) field_list[current_entrance].data[static_cast<size_t>(ENTRANCE_THEME + i)] = 0;
    // The generator's state is copied so that its index shows whether random numbers were drawn:
    // an empty result alone could also mean that nothing was tried.
    const RandomState before = random_state;
    stock_make_new_items(1, 1);
    EXPECT_EQ(store.stock_count, 0);
    EXPECT_NE(random_state.rng_index, before.rng_index);  // it tried
    EXPECT_EQ(kind_hook, nullptr);
}

// A run of new stock ends at its target, at the store's room or after its
// attempts, and draws nothing when there is nothing to make.
TEST_F(Stock, NewStockStopsAtItsTargetItsRoomAndItsAttempts) {
    StoreRecord& store = open_store(general_store);
    stock_make_new_items(5, 100);
    EXPECT_EQ(store.stock_count, 5);
    stock_make_new_items(7, 1);
    // One attempt can add at most one stack to the 5 held, and none if the item merges or is
    // refused.
    EXPECT_LE(store.stock_count, 6);
    const int held = store.stock_count;
    const RandomState before = random_state;
    // A target already met, a target below the stock and a run without attempts must each return
    // before the first random draw.
    for (const std::pair<int, int>& run : {std::pair{held, 100}, {held - 1, 100}, {held + 3, 0}}) {
        stock_make_new_items(run.first, run.second);
        EXPECT_EQ(store.stock_count, held);
        EXPECT_EQ(random_state.rng_index, before.rng_index);
    }
    // A store with no room left.
    const uint8_t capacity = store.capacity;
    // With the capacity cut to the present count the store is full, so even 100 attempts must draw
    // nothing.
    store.capacity = static_cast<uint8_t>(held);
    stock_make_new_items(held + 3, 100);
    store.capacity = capacity;
    EXPECT_EQ(store.stock_count, held);
    EXPECT_EQ(random_state.rng_index, before.rng_index);
    EXPECT_EQ(kind_hook, nullptr);
}

TEST_F(Stock, TheCacheKeepsAHundredStoresAndEvictsTheOldest) {
    allocate_town_stores(towns[town], 150);
    TownRecord& t = towns[town];
    // All stores get a kind other than the home's, so that each array counts towards the cache.
    for (int i = 0; i < 150; ++i) t.stores[i].kind = 3;
    for (int i = 0; i < STOCK_CACHE_SIZE; ++i) {
        // attach_store_stock answers true when it gives the store a new array, and false when the
        // store already had one, as the second call for store 0 shows.
        ASSERT_TRUE(attach_store_stock(t.stores[i]));
        t.stores[i].stock[0] = priced(TV_POTION, 0, 100);
        t.stores[i].stock_count = 1;
    }
    EXPECT_EQ(stock_cache_count, STOCK_CACHE_SIZE);
    // Store 0 is used again and becomes the newest: store 1 goes first.
    EXPECT_FALSE(attach_store_stock(t.stores[0]));
    ASSERT_TRUE(attach_store_stock(t.stores[100]));
    // An evicted store loses its array and its count together; a count left at 1 would refer to a
    // null pointer.
    EXPECT_EQ(t.stores[1].stock, nullptr);
    EXPECT_EQ(t.stores[1].stock_count, 0);
    EXPECT_NE(t.stores[0].stock, nullptr);
    // The new array starts blank, without the potions of the evicted store.
    EXPECT_EQ(t.stores[100].stock[0].kind, 0);
    EXPECT_EQ(stock_cache_count, STOCK_CACHE_SIZE);

    // A home keeps its stock while three hundred stores come and go.
    StoreRecord& home = t.stores[149];
    home.kind = BUILDING_KIND_HOME;
    ASSERT_TRUE(attach_store_stock(home));
    home.stock[0] = priced(TV_SCROLL, 0, 100);
    home.stock_count = 1;
    // The remainder runs from 0 to 148 and so leaves out the home at 149. The three hundred calls
    // go round these stores about twice, far more than the cache holds.
    for (int round = 0; round < 300; ++round) attach_store_stock(t.stores[round % 149]);
    EXPECT_EQ(home.stock_count, 1);
    EXPECT_EQ(home.stock[0].tval, TV_SCROLL);
    EXPECT_EQ(stock_cache_count, STOCK_CACHE_SIZE);

    // Releasing the towns leaves no entry behind.
    allocate_towns(0);
    EXPECT_EQ(stock_cache_count, 0);
    allocate_towns(3);
    // current_store must not go on pointing at a store that was released with its town.
    EXPECT_FALSE(current_store != nullptr);
}

// 101 homes are more than the cache holds, yet its count stays 0, because arrays of homes are not
// counted. If they were, they would crowd out the stores.
TEST_F(Stock, HomesInEveryTownLeaveRoomForStores) {
    allocate_towns(103);
    town_count = 103;
    for (int i = 1; i <= 101; ++i) {
        allocate_town_stores(towns[i], 1);
        towns[i].stores[0].kind = BUILDING_KIND_HOME;
        ASSERT_TRUE(attach_store_stock(towns[i].stores[0]));
    }
    EXPECT_EQ(stock_cache_count, 0);
    allocate_town_stores(towns[102], 1);
    towns[102].stores[0].kind = 3;
    EXPECT_TRUE(attach_store_stock(towns[102].stores[0]));
    EXPECT_EQ(stock_cache_count, 1);
    empty_stock_cache();
    // Emptying the cache frees the arrays of the homes too, although its count leaves them out.
    for (int i = 1; i <= 102; ++i) EXPECT_EQ(towns[i].stores[0].stock, nullptr) << i;
}

// The fixture's own store, opened again as many tests do in a loop, gives
// its array back: the cache lists it once and no array is lost.
TEST_F(Stock, AStoreOpenedAgainKeepsOneArray) {
    for (int kind : {general_store, BUILDING_KIND_HOME}) {
        SCOPED_TRACE(kind);
        for (int round = 0; round < 3; ++round) open_store(kind);
        // The array of a home is not counted in the cache, so three openings give 0 for the home
        // and 1 for the store.
        EXPECT_EQ(stock_cache_count, kind == BUILDING_KIND_HOME ? 0 : 1);
        empty_stock_cache();
        EXPECT_EQ(towns[town].stores[0].stock, nullptr);
    }
#ifdef __SANITIZE_ADDRESS__
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
}

TEST_F(Stock, EntranceKindsNameOnlyKeeperGroupsThatExist) {
    EXPECT_TRUE(field_kinds_name_known_keepers());
    int homes = 0;
    for (int k = 1; k < field_kind_count; ++k) {
        FieldKind& kind = field_kinds[k];
        // Only kinds whose enter action opens a store have a keeper group in this byte, so the
        // others are passed over.
        if (kind.actions[FIELD_SLOT_PLAYER_ENTER] != field_action_door_store) continue;
        if (kind.data[ENTRANCE_OWNER_GROUP] == STORE_HOME_GROUP) {
            ++homes;
            EXPECT_EQ(k, building_kinds[BUILDING_KIND_HOME].entrance) << "only the home has the home's keepers";
        }
        const uint8_t kept = kind.data[ENTRANCE_OWNER_GROUP];
        // STORE_OWNER_GROUPS is the first number past the last group. Putting it into one entrance
        // at a time shows that the check looks at each of them.
        kind.data[ENTRANCE_OWNER_GROUP] = STORE_OWNER_GROUPS;
        EXPECT_FALSE(field_kinds_name_known_keepers()) << k;
        // The byte must be put back, or the check would fail for every later kind whatever its own
        // group.
        kind.data[ENTRANCE_OWNER_GROUP] = kept;
    }
    EXPECT_EQ(homes, 1);
}

}  // namespace

namespace {

// The entrance's two tester passes, with the store's own rules after them.
TEST_F(Stock, TheEntranceTestersDecideBeforeTheStoreRules) {
    // A null handler means that the entrance is tested as open_store set it up. Otherwise the
    // named action is placed in the given slot.
    struct Case {
        const char* what;
        int building_kind;
        const char* handler;
        int slot;
        Item item;
        bool accepted;
    };
    Item blessed = make(TV_SWORD, 4);
    blessed.to_h = 3;  // the temple takes only good items
    // Copied before the flag is set, so the two swords differ in the blessing alone.
    Item plain_blade = blessed;
    blessed.flags3 |= ITEM3_BLESSED;
    Item rod = make(TV_ROD, 0);
    rod.cost = 500;
    const std::vector<Case> cases = {
        {"supplies: a rod", general_store, "field_action_issupplies_tester", FIELD_SLOT_STORE_SECOND, rod, true},
        {"supplies: food", general_store, "field_action_issupplies_tester", FIELD_SLOT_STORE_SECOND,
         make(TV_FOOD, 35), false},
        {"temple: a wand", 3, nullptr, 0, make(TV_WAND, 0), false},
        {"temple: an unblessed sword", 3, nullptr, 0, plain_blade, false},
        {"temple: a blessed sword", 3, nullptr, 0, blessed, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open_store(c.building_kind);
        FieldRecord& entrance = field_list[current_entrance];
        if (c.handler != nullptr) {
            // This fills every byte of the entrance, so the keeper group and the flags have to be
            // reset after it, not before.
            for (uint8_t& share : entrance.data) share = 25;
            entrance.data[ENTRANCE_OWNER_GROUP] = 0;
            entrance.data[ENTRANCE_FLAGS] = 0;
            current_building_flags = 0;
            entrance.actions[static_cast<size_t>(c.slot)] = find_field_action(c.handler)->handler;
        }
        Item item = c.item;
        item.ident &= static_cast<uint8_t>(~(IDENT_WORTHLESS | IDENT_CURSED));
        if (item.cost == 0) item.cost = 100;
        // A worthless item is refused by any store, so a positive worth makes sure that a refusal
        // below comes from the testers or the theme.
        ASSERT_GT(item_value(item), 0);
        EXPECT_EQ(store_accepts_item(item), c.accepted);
    }
}

}  // namespace

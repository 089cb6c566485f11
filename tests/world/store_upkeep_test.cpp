// Turnovers, new keepers and stock sold off at random.
#include <gtest/gtest.h>

#include <vector>

#include "level/field_pool.h"
#include "level/level_gen.h"
#include "data/item_kind_file.h"
#include "object/item.h"
#include "terminal/string_pool.h"
#include "world/store_fixture.h"
#include "world/store_upkeep.h"
#include "world/stores.h"

namespace {

constexpr int general_store = 0;

// The helpers set up the store that a test has just opened: set_theme edits the entrance, and fill
// writes the stock array directly. Both therefore come after open_store in each test.
class StoreUpkeep : public StoreTest {
protected:
    static void set_theme(uint8_t share) {
        // Four consecutive bytes from ENTRANCE_THEME on hold the shares, and all four get the same
        // value.
        for (int i = 0; i < 4; ++i) field_list[current_entrance].data[static_cast<size_t>(ENTRANCE_THEME + i)] = share;
    }
    // count stacks of different kinds, so that none merges.
    static void fill(StoreRecord& store, int count) {
        int added = 0;
        // The scan starts at kind 1 and takes one stack per kind record. If the table runs out of
        // suitable kinds first, added stays short and the last check fails.
        for (size_t k = 1; k < item_kinds.count && added < count; ++k) {
            const ItemKind& kind = item_kinds.records[k];
            if (kind.tval != TV_POTION && kind.tval != TV_SCROLL && kind.tval != TV_FOOD) continue;
            Item item = make(kind.tval, kind.sval, 4);
            item.cost = 100;
            // Both flags are cleared so that the cost of 100 set above counts. The cast is needed
            // because ~ yields an int.
            item.ident &= static_cast<uint8_t>(~(IDENT_WORTHLESS | IDENT_CURSED));
            // Writing the slot directly bypasses store_add_item, so no acceptance test, merging or
            // sorting takes place.
            store.stock[added++] = item;
        }
        store.stock_count = static_cast<uint8_t>(added);
        ASSERT_EQ(added, count);
    }
};

// With all shares at 0 the count can only fall, so of 20 stacks between 2 and 10 have to go.
// Twenty fixed seeds make every failure repeatable.
TEST_F(StoreUpkeep, ATurnoverSellsOffToSixToEighteenStacks) {
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        rng_seed(seed);
        StoreRecord& store = open_store(general_store);
        set_theme(0);  // nothing new comes in
        fill(store, 20);
        store.insults = 3;
        store_turnover();
        EXPECT_GE(store.stock_count, 10) << seed;
        EXPECT_LE(store.stock_count, 18) << seed;
        EXPECT_EQ(store.insults, 0);
        release_store_stock(store);
    }
}

// The shares stay as open_store left them, so the turnover has to bring in stock by itself. The
// upper limit holds for each seed, the lower one only for at least half of the 20.
TEST_F(StoreUpkeep, AnEmptyStoreIsRefilledToItsTarget) {
    struct Case {
        bool small;
        int low, high;
    };
    for (const Case& c : std::vector<Case>{{false, 6, 9}, {true, 3, 9}}) {
        int reached_low = 0;
        for (uint32_t seed = 1; seed <= 20; ++seed) {
            rng_seed(seed);
            StoreRecord& store = open_store(general_store);
            if (c.small) store.capacity = STORE_SMALL_CAPACITY;
            // An arbitrary mark: making items must not leave a changed level_rating behind for the
            // level the player is on.
            level_rating = 7;
            store_turnover();
            EXPECT_EQ(level_rating, 7);
            EXPECT_GE(store.stock_count, 1) << seed;
            EXPECT_LE(store.stock_count, c.high) << seed;
            // The comparison adds 1 for each seed that reached the low end of the target.
            reached_low += store.stock_count >= c.low;
            release_store_stock(store);
        }
        // New items may merge with a stack, which keeps a few below the target.
        EXPECT_GE(reached_low, 10) << c.small;
    }
}

// Twenty turnovers are run because each is random, and a single one that changed nothing would
// prove little. Owner and closing time must survive store_new_owner as well.
TEST_F(StoreUpkeep, TheHomeIsNeverTurnedOverNorGivenANewKeeper) {
    StoreRecord& home = open_store(BUILDING_KIND_HOME, 1);
    fill(home, 5);
    home.owner = 3;
    home.closed_until = 77;
    std::vector<Item> before(home.stock, home.stock + home.stock_count);
    for (int i = 0; i < 20; ++i) store_turnover();
    store_new_owner(home);
    ASSERT_EQ(home.stock_count, 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(home.stock[i].number, before[static_cast<size_t>(i)].number);
    EXPECT_EQ(std::make_pair(int{home.owner}, home.closed_until), std::make_pair(3, 77));
}

// Four wands share 20 charges, 5 each. If one is taken, 3 wands with 15 charges must remain.
TEST_F(StoreUpkeep, RemovingWandsTakesTheirShareOfTheCharges) {
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        rng_seed(seed);
        StoreRecord& store = open_store(general_store);
        Item wands = make(TV_WAND, 0, 4);
        wands.pval = 20;
        store.stock[0] = wands;
        store.stock_count = 1;
        stock_remove_random();
        // The whole stack may have been sold, and then there are no charges left to compare.
        if (store.stock_count == 0) continue;
        EXPECT_EQ(store.stock[0].pval, 5 * store.stock[0].number) << seed;
        EXPECT_LT(store.stock[0].number, 4);
        release_store_stock(store);
    }
}

// Slot 0 is plain, slot 1 has a name and a discount of 10, and slot 2 has a fixed price. The new
// keeper marks down slots 0 and 2 to 50 and leaves slot 1 at 10, yet all three are inscribed and
// none keeps a fixed price.
TEST_F(StoreUpkeep, ANewKeeperPutsTheStockOnSale) {
    StoreRecord& store = open_store(general_store);
    fill(store, 3);
    store.stock[1].name = 4;
    store.stock[1].discount = 10;
    store.stock[2].ident |= IDENT_FIXED_PRICE;
    store.owner = 9;
    store.insults = 4;
    store.good_buys = 5;
    store.bad_buys = 6;
    store.closed_until = 1000;
    store_new_owner(store);
    EXPECT_NE(store.owner, 9);
    EXPECT_EQ(std::make_tuple(store.insults, store.good_buys, store.bad_buys, store.closed_until),
              std::make_tuple(0, 0, 0, 0));
    EXPECT_EQ(std::vector<int>({store.stock[0].discount, store.stock[1].discount, store.stock[2].discount}),
              std::vector<int>({50, 10, 50}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(store.stock[i].ident & IDENT_FIXED_PRICE, 0);
        EXPECT_STREQ(interned_string_text(store.stock[i].inscription), "on sale");
    }
}

}  // namespace

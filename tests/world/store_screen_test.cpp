// A visit to a store and to the home on the memory port: entering, the
// screen and its pages, buying, selling, the home, the keys and leaving.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "data/item_kind_file.h"
#include "game/game_loop.h"
#include "level/field_actions.h"
#include "level/field_pool.h"
#include "level/grid.h"
#include "object/inventory.h"
#include "object/item.h"
#include "object/item_knowledge.h"
#include "object/item_value.h"
#include "object/object_kinds.h"
#include "object/pack.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "world/building_kinds.h"
#include "world/store_fixture.h"
#include "world/store_owners.h"
#include "world/store_prices.h"
#include "world/store_screen.h"
#include "world/store_upkeep.h"
#include "world/stores.h"
#include "world/towns.h"

namespace {

constexpr int general_store = 0;
// The other times in these tests are set relative to this turn, such as now - 10000 for a long
// absence or now - 1 for a lock that has run out. It is large enough for all of them to stay
// positive.
constexpr int32_t now = 200000;
// Escape at the first "-more-" of a command lets the rest of its messages
// go by.
const std::string more = "\x1b";

// Shared ground for the visits. A test prepares a record with ready, may fill it with stock_with,
// and passes its keystrokes to visit. The RunOutcome then tells how far the visit got: Returned
// means it ended, at the door or by leaving, and WaitingForKey means the keys ran out while the
// screen was still up, so its rows can be read with at.
class StoreScreen : public StoreTest {
protected:
    // game_turn is a global, so its old value is kept for TearDown to put back. The town is placed
    // at 0,0, and ready later gives a store the player's coordinates with no offset applied.
    void SetUp() override {
        StoreTest::SetUp();
        saved_turn = game_turn;
        game_turn = now;
        player->town_index = town;
        towns[town].x = 0;
        towns[town].y = 0;
    }
    void TearDown() override {
        game_turn = saved_turn;
        StoreTest::TearDown();
    }
    // The slot's store, its entrance under the player, stocked by hand and
    // last kept up now, so that entering turns nothing over.
    StoreRecord& ready(int building_kind, int slot = 0) {
        // The reference is to the live record, not a copy, so a test may change the store after
        // this call and before visit, and may read the result from the same reference afterwards.
        StoreRecord& store = open_store(building_kind, slot);
        store.x = player_x;
        store.y = player_y;
        store.last_visit = now;
        return store;
    }
    // An item whose worth follows from the cost passed in: the worthless and cursed marks that
    // could spoil its price are cleared, and it counts as fully known.
    static Item plain(int tval, int sval, int32_t cost, int number = 1) {
        Item item = make(tval, sval, number);
        item.cost = cost;
        // The ~ promotes the flags to int, so the cast brings the mask back to the eight bits of
        // ident.
        item.ident &= static_cast<uint8_t>(~(IDENT_WORTHLESS | IDENT_CURSED));
        item.ident |= IDENT_FULLY_KNOWN;
        return item;
    }
    // Stacks of count kinds of potions, scrolls and food, each worth 100.
    static std::vector<Item> kinds(int count) {
        std::vector<Item> items;
        // Record 0 is skipped. The loop also stops at the end of the kind table, so a caller may
        // get fewer stacks than it asked for. The stacks come in table order, each of a different
        // record and holding 2 items.
        for (size_t k = 1; k < item_kinds.count && static_cast<int>(items.size()) < count; ++k) {
            const ItemKind& kind = item_kinds.records[k];
            if (kind.tval == TV_POTION || kind.tval == TV_SCROLL || kind.tval == TV_FOOD)
                items.push_back(plain(kind.tval, kind.sval, 100, 2));
        }
        return items;
    }
    // Only the first items.size() slots are written, and stock_count alone tells which slots
    // count; what lies beyond them stays as it was. Callers pass at most STORE_STOCK_SLOTS items.
    static void stock_with(StoreRecord& store, const std::vector<Item>& items) {
        for (size_t i = 0; i < items.size(); ++i) store.stock[i] = items[i];
        store.stock_count = static_cast<uint8_t>(items.size());
    }
    // Each call is a new visit that starts on page 1, so a test that needs page 2 has to type the
    // space again. State in the store, the pack and the options does carry over from one call to
    // the next.
    RunOutcome visit(const std::string& keys) {
        harness->type(keys);
        return harness->run([] { visit_store(current_entrance); });
    }
    // The text is cut short if it would run past the end of the row, and substr throws if column
    // lies beyond it.
    std::string at(int row, int column, size_t length) const { return harness->row(row).substr(column, length); }
    int32_t saved_turn = 0;
};

// On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is the empty
// string. Leading spaces are kept.
std::string trimmed(const std::string& row) { return row.substr(0, row.find_last_not_of(' ') + 1); }

TEST_F(StoreScreen, NoSlotUnderThePlayerIsNoBuilding) {
    ready(general_store).x = 0;
    ASSERT_EQ(visit("").end, RunEnd::Returned);
    EXPECT_TRUE(shown("Could not locate building!"));
    // The store is put back under the player, so that this time only the town index can be the
    // cause. The old message has to be forgotten too, or it would satisfy the second check by
    // itself.
    ready(general_store);
    player->town_index = 0;
    forget_messages();
    ASSERT_EQ(visit("").end, RunEnd::Returned);
    EXPECT_TRUE(shown("Could not locate building!"));
}

TEST_F(StoreScreen, LockedDoorsAndIronmanShopsKeepThePlayerOut) {
    StoreRecord& store = ready(general_store);
    // The turn named in closed_until is itself still closed: now keeps the player out. The value
    // now - 1 further down has already passed, which leaves the ironman option as the only reason
    // for the later refusals.
    store.closed_until = now;
    ASSERT_EQ(visit("").end, RunEnd::Returned);
    EXPECT_TRUE(shown("The doors are locked."));
    store.closed_until = now - 1;
    set_option(opt::ironman_shops, true);
    for (int kind : {general_store, BUILDING_KIND_HOME}) {
        forget_messages();
        ready(kind);
        ASSERT_EQ(visit("").end, RunEnd::Returned) << kind;
        EXPECT_TRUE(shown("The doors are locked.")) << kind;
    }
}

TEST_F(StoreScreen, EnteringSetsTheCapacityAndTurnsOverForTheTimeAway) {
    struct Case {
        int32_t last_visit;
        bool cached;
        bool moves;
    };
    // With the stock in memory, 5000 turns away change nothing and 10000 turn the store over. A
    // released stock or a store never visited is turned over however short the absence. Where
    // moves is set, both signs are expected: last_visit becomes now and the empty stock gets
    // filled.
    for (const Case& c : std::vector<Case>{{now - 5000, true, false}, {now - 10000, true, true},
                                           {now - 5000, false, true}, {STORE_NEVER_VISITED, false, true}}) {
        StoreRecord& store = ready(general_store);
        // A wrong capacity on purpose, so that the check after the visit proves that entering sets
        // it.
        store.capacity = 3;
        store.last_visit = c.last_visit;
        if (!c.cached) release_store_stock(store);
        ASSERT_EQ(visit("\x1b").end, RunEnd::Returned);
        EXPECT_EQ(store.capacity, STORE_STOCK_SLOTS);
        EXPECT_EQ(store.last_visit, c.moves ? now : c.last_visit) << c.last_visit << " " << c.cached;
        EXPECT_EQ(store.stock_count > 0, c.moves) << c.last_visit << " " << c.cached;
    }
    // A small store: the black market's entrance flags leave 24 slots, so
    // the flag is set by hand.
    ready(general_store);
    field_list[current_entrance].data[ENTRANCE_FLAGS] = STORE_FLAG_SMALL;
    ASSERT_EQ(visit("\x1b").end, RunEnd::Returned);
    EXPECT_EQ(current_store->capacity, STORE_SMALL_CAPACITY);
}

TEST_F(StoreScreen, TheScreenShowsKeeperStockGoldAndCommands) {
    StoreRecord& store = ready(general_store);
    stock_with(store, kinds(3));
    player->gold = 1234;
    set_option(opt::show_weights, true);
    ASSERT_EQ(visit("").end, RunEnd::WaitingForKey);
    const ShopOwner& keeper = current_keeper();
    EXPECT_EQ(trimmed(at(3, 5, 40)), std::string(keeper.name) + " (" + race_record(keeper.race).name + ")");
    // The purse is shown as max_cost times 100: a max_cost of 50 would read "General Store
    // (5000)".
    EXPECT_EQ(trimmed(at(3, 45, 35)), "General Store (" + std::to_string(keeper.max_cost * 100) + ")");
    EXPECT_EQ(at(5, 3, 16), "Item Description");
    EXPECT_EQ(at(5, 60, 6), "Weight");
    EXPECT_EQ(at(5, 72, 5), "Price");
    for (int line = 0; line < 3; ++line) {
        EXPECT_EQ(at(6 + line, 0, 3), std::string(1, static_cast<char>('a' + line)) + ") ");
        const std::string price = std::to_string(stock_list_price(store.stock[line]));
        // Prices are aligned on the right and end in column 76, so a price of 125 starts in column
        // 74. The gold further down, four digits from column 73, ends in the same column.
        EXPECT_EQ(at(6 + line, 77 - price.size(), price.size()), price);
    }
    EXPECT_EQ(trimmed(harness->row(9)), "");
    EXPECT_EQ(at(19, 53, 16), "Gold Remaining: ");
    EXPECT_EQ(at(19, 73, 4), "1234");
    EXPECT_EQ(at(21, 0, 9), "You may: ");
    EXPECT_EQ(at(22, 0, 25), " ESC) Exit from Building.");
    EXPECT_EQ(at(22, 31, 21), " p) Purchase an item.");
    EXPECT_EQ(at(22, 56, 20), " x) eXamine an item.");
    EXPECT_EQ(at(23, 31, 17), " s) Sell an item.");

    StoreRecord& home = ready(BUILDING_KIND_HOME, 1);
    stock_with(home, kinds(1));
    ASSERT_EQ(visit("").end, RunEnd::WaitingForKey);
    EXPECT_EQ(at(3, 30, 9), "Your Home");
    EXPECT_EQ(at(22, 31, 16), " g) Get an item.");
    EXPECT_EQ(at(23, 31, 17), " d) Drop an item.");
}

TEST_F(StoreScreen, SpacePagesThroughMoreThanTwelveStacks) {
    StoreRecord& store = ready(general_store);
    // One stack more than a page holds. Rows 6 to 17 show the first twelve, which puts "-more-" on
    // row 18; page 2 has a single stack on row 6 and its "-more-" on row 7.
    stock_with(store, kinds(13));
    ASSERT_EQ(visit("").end, RunEnd::WaitingForKey);
    EXPECT_EQ(at(18, 3, 6), "-more-");
    EXPECT_EQ(at(5, 20, 8), "(Page 1)");
    EXPECT_EQ(at(23, 0, 26), " SPACE) Next page of stock");
    ASSERT_EQ(visit(" ").end, RunEnd::WaitingForKey);
    EXPECT_EQ(at(5, 20, 8), "(Page 2)");
    EXPECT_EQ(at(6, 0, 3), "a) ");
    EXPECT_EQ(trimmed(harness->row(7)), "   -more-");
    // Two spaces go to page 2 and wrap round to page 1.
    ASSERT_EQ(visit("  ").end, RunEnd::WaitingForKey);
    EXPECT_EQ(at(5, 20, 8), "(Page 1)");

    // Buying up the only stack of page 2 brings page 1 back.
    forget_messages();
    set_option(opt::auto_haggle, true);
    // The space turns to page 2, where the letter a means the thirteenth stack, not the first. The
    // quantity 2 takes the whole of it, which leaves twelve stacks, a single page and no page
    // number.
    ASSERT_EQ(visit(" pa2\r" + more + "\r").end, RunEnd::WaitingForKey);
    EXPECT_EQ(store.stock_count, 12);
    EXPECT_EQ(trimmed(at(5, 20, 8)), "");
    EXPECT_EQ(at(6, 0, 3), "a) ");

    stock_with(store, kinds(12));
    forget_messages();
    ASSERT_EQ(visit(" ").end, RunEnd::WaitingForKey);
    EXPECT_TRUE(shown("Entire inventory is shown."));
}

TEST_F(StoreScreen, RefusedPurchasesChangeNothing) {
    struct Case {
        const char* what;
        std::function<void(StoreRecord&)> setup;
        std::string keys;
        const char* message;
    };
    // Each setup spoils one condition of a purchase that would otherwise go through, since the
    // loop first restores two stacks, plenty of gold and an empty pack.
    const std::vector<Case> cases = {
        {"empty", [](StoreRecord& s) { s.stock_count = 0; }, "p", "I am currently out of stock."},
        {"full pack",
         [](StoreRecord&) {
             for (int slot = 0; slot < INVEN_OVERFLOW; ++slot) {
                 Item food = plain(TV_FOOD, 35, 3);
                 food.to_h = static_cast<int16_t>(slot + 1);  // no two stack
                 inventory[static_cast<size_t>(slot)] = food;
             }
             // The slots above were written directly, so the count has to be set by hand to match.
             player->pack_count = INVEN_OVERFLOW;
         },
         "pa", "You cannot carry that many different items."},
        {"poor",
         [](StoreRecord&) {
             player->gold = 10;
             set_option(opt::auto_haggle, true);
         },
         "pa1\r" + more + "\r", "You do not have enough gold."},
        {"too dear",
         [](StoreRecord& s) {
             // At this cost 99 items come to 99,000,000,000, far more than an int32_t holds, while
             // the player's 2,000,000,000 still fits. A total that wrapped round could look
             // affordable.
             s.stock[0].cost = 1000000000;
             s.stock[0].number = 99;
             // A fixed price leaves nothing to haggle over, so the refusal follows the quantity
             // directly and the keys of this case end there.
             s.stock[0].ident |= IDENT_FIXED_PRICE;
             field_list[current_entrance].data[ENTRANCE_FLAGS] = STORE_FLAG_DOUBLE | STORE_FLAG_QUADRUPLE;
             player->gold = 2000000000;
         },
         "pa99\r", "You do not have enough gold."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoreRecord& store = ready(general_store);
        stock_with(store, kinds(2));
        player->gold = 100000;
        clear_inventory();
        c.setup(store);
        // The copies are taken after setup, because setup itself changes the stock, the gold or
        // the pack; only what the visit does may count as a difference.
        const std::vector<Item> before(store.stock, store.stock + store.stock_count);
        const int32_t gold = player->gold;
        const int16_t carried = player->pack_count;
        forget_messages();
        visit(c.keys);
        // Switched off before the checks, since a failing ASSERT_EQ leaves the test at once and
        // would skip it.
        set_option(opt::auto_haggle, false);
        EXPECT_TRUE(shown(c.message)) << testing::PrintToString(messages());
        ASSERT_EQ(store.stock_count, before.size());
        for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(store.stock[i].number, before[i].number);
        EXPECT_EQ(player->gold, gold);
        EXPECT_EQ(player->pack_count, carried);
    }
}

}  // namespace

namespace {

// Adds objects for the player to sell or drop, placed directly in the pack, the equipment or on
// the floor without going through the game's own pick-up code.
class StoreTrade : public StoreScreen {
protected:
    // Puts an object straight into a pack or equipment slot.
    static Item& hold(int slot, const Item& item) {
        // The slot is overwritten and its count goes up by one on every call, so the slot should
        // be empty beforehand; otherwise the count no longer matches what is carried.
        Item& at = inventory[static_cast<size_t>(slot)];
        at = item;
        if (slot >= INVEN_WIELD)
            ++player->equip_count;
        else
            ++player->pack_count;
        return at;
    }
    // An object lying on the player's grid.
    static int lay_here(const Item& item) {
        const int index = take_item_slot();
        Item& record = item_list[index];
        // This assignment replaces the whole record, so the position and the link must be written
        // after it. The object then goes to the front of the grid's list: next_item takes the old
        // head before object_head is changed.
        record = item;
        record.y = static_cast<int16_t>(player_y);
        record.x = static_cast<int16_t>(player_x);
        record.next_item = grid_at(player_y, player_x).object_head;
        grid_at(player_y, player_x).object_head = static_cast<int16_t>(index);
        return index;
    }
};

TEST_F(StoreTrade, AHaggleAtTheListPriceFixesThePriceOfTheRest) {
    StoreRecord& store = ready(general_store);
    store.good_buys = 32767;  // the final offer at once
    Item potion = plain(TV_POTION, 0, 100, 3);
    stock_with(store, {potion});
    const int32_t each = store_price_for(potion, current_keeper().min_inflation, false);
    ASSERT_EQ(visit("pa1\r" + more + "\r").end, RunEnd::WaitingForKey);
    EXPECT_EQ(player->gold, 100000 - each);
    EXPECT_NE(store.stock[0].ident & IDENT_FIXED_PRICE, 0);
    // Nine columns from 68 to 76 hold the price, followed by " F" for a fixed one. A price of 125
    // gives six spaces, "125" and " F".
    EXPECT_EQ(trimmed(harness->row(6)).substr(68), std::string(9 - std::to_string(each).size(), ' ') + std::to_string(each) + " F");
    // The mark stays with the stack in the store; the potion that was bought does not carry it.
    EXPECT_EQ(inventory[0].ident & IDENT_FIXED_PRICE, 0);
    EXPECT_NE(item_kind(inventory[0]).aware, 0);

    forget_messages();
    // The price per item is now announced before the quantity is asked, so the Escape for "-more-"
    // comes before the 1, not after it.
    ASSERT_EQ(visit("pa" + more + "1\r").end, RunEnd::WaitingForKey);
    EXPECT_TRUE(shown("That costs " + std::to_string(each) + " gold per item."));
    EXPECT_EQ(player->gold, 100000 - 2 * each);
    // rfind with position 0 matches only at the start of the message. No message starting with
    // "Buying" means that the second purchase went through without a haggle.
    for (const std::string& m : messages()) EXPECT_EQ(m.rfind("Buying", 0), std::string::npos) << m;
}

TEST_F(StoreTrade, ABoughtWandTakesItsShareOfTheCharges) {
    StoreRecord& store = ready(general_store);
    set_option(opt::auto_haggle, true);
    Item wands = plain(TV_WAND, 0, 300, 3);
    wands.pval = 9;
    wands.ac = 3;
    stock_with(store, {wands});
    ASSERT_EQ(visit("pa1\r" + more + "\r").end, RunEnd::WaitingForKey);
    ASSERT_EQ(store.stock_count, 1);
    // One wand of three takes a third of the 9 charges: 3 go with it and 6 stay with the other
    // two. The ac of 3 has to be back at 0 on the stack that remains.
    EXPECT_EQ(std::make_tuple(int{store.stock[0].number}, store.stock[0].pval, store.stock[0].ac),
              std::make_tuple(2, 6, 0));
    EXPECT_EQ(std::make_pair(int{inventory[0].number}, int{inventory[0].pval}), std::make_pair(1, 3));
}

TEST_F(StoreTrade, BuyingUpTheStockBringsNewStock) {
    StoreRecord& store = ready(general_store);
    set_option(opt::auto_haggle, true);
    stock_with(store, {plain(TV_POTION, 0, 100, 1)});
    // The stack holds one potion, so no quantity is asked and none is typed.
    ASSERT_EQ(visit("pa" + more + "\r").end, RunEnd::WaitingForKey);
    // Either message may come when the shelves are empty, and in both cases there must be new
    // stock on the screen.
    EXPECT_TRUE(shown("The shopkeeper brings out new stock.") || shown("The shopkeeper retires."));
    EXPECT_GT(store.stock_count, 0);
    EXPECT_EQ(trimmed(at(6, 0, 3)), "a)");
}

TEST_F(StoreTrade, AWornCursedItemIsNotSoldButACursedOneInThePackIs) {
    StoreRecord& store = ready(general_store);
    set_option(opt::auto_haggle, true);
    // Not yet known, a cursed blade seems worth its kind's price.
    Item blade = make(TV_SWORD, 4);
    // This drops every other mark, so the blade is cursed but not known to be. plain would not do
    // here, as it clears the curse and makes the item fully known.
    blade.ident = IDENT_CURSED;
    item_kinds.records[blade.kind].aware = 1;
    hold(INVEN_WIELD, blade);
    // With nothing in the pack the selector opens on the equipment.
    ASSERT_EQ(visit("sa").end, RunEnd::WaitingForKey);
    EXPECT_TRUE(shown("Hmmm, it seems to be cursed.")) << testing::PrintToString(messages());
    EXPECT_EQ(inventory[INVEN_WIELD].kind, blade.kind);

    ASSERT_GT(item_value(blade), 0);
    // The same blade again, now in the pack, while the first one is still worn. Since the pack is
    // no longer empty, the letter a now means this one.
    hold(0, blade);
    const int32_t gold = player->gold;
    forget_messages();
    ASSERT_EQ(visit("sa" + more + "\r").end, RunEnd::WaitingForKey);
    EXPECT_GT(player->gold, gold);
    EXPECT_EQ(inventory[0].kind, 0);
    EXPECT_EQ(store.stock_count, 0);  // worth nothing once known: the store does not keep it
    const std::vector<std::string> cries = {"Arrgghh!", "You bastard!", "You hear someone sobbing...",
                                            "The shopkeeper howls in agony!"};
    int cried = 0;
    for (const std::string& c : cries) cried += shown(c);
    // Exactly one of the four cries is expected, whichever it is.
    EXPECT_EQ(cried, 1);
}

TEST_F(StoreTrade, SellingFromTheFloorShrinksOnlyTheFloorObject) {
    StoreRecord& store = ready(general_store);
    set_option(opt::auto_haggle, true);
    Item charges = plain(TV_WAND, 0, 300, 2);
    charges.pval = 4;
    charges.ac = 2;
    charges.timeout = 9;
    // Food in pack slot a shows that the sale leaves the pack alone: its 5 must still be there
    // afterwards.
    hold(0, plain(TV_FOOD, 35, 3, 5));
    const int index = lay_here(charges);
    // A theme that lets a wand in.
    for (int i = 0; i < 4; ++i) field_list[current_entrance].data[static_cast<size_t>(ENTRANCE_THEME + i)] = 25;
    // The - picks the floor instead of a pack letter, and 1 sells one wand of the two, so the
    // floor record survives with one left.
    ASSERT_EQ(visit("s-1\r" + more + "\r").end, RunEnd::WaitingForKey);
    EXPECT_EQ(item_list[index].number, 1);
    EXPECT_EQ(inventory[0].number, 5);
    ASSERT_EQ(store.stock_count, 1);
    EXPECT_EQ(store.stock[0].tval, TV_WAND);
    // The wands lay there with an ac of 2 and a timeout of 9; the store's copy must have neither.
    EXPECT_EQ(std::make_pair(store.stock[0].ac, store.stock[0].timeout), std::make_pair(int16_t{0}, int16_t{0}));
    bool named = false;
    for (const std::string& m : messages()) named |= m.rfind("You sold ", 0) == 0;
    EXPECT_TRUE(named);
}

TEST_F(StoreTrade, AFullStoreTakesOnlyWhatMerges) {
    StoreRecord& store = ready(general_store);
    set_option(opt::auto_haggle, true);
    const std::vector<Item> items = kinds(STORE_STOCK_SLOTS + 1);
    // All but the last kind fill every slot. The last one goes to the player, so it differs from
    // each stack in the store and has nothing to merge with.
    stock_with(store, std::vector<Item>(items.begin(), items.end() - 1));
    for (int i = 0; i < store.stock_count; ++i) ASSERT_TRUE(store_accepts_item(store.stock[i]));
    hold(0, items.back());
    ASSERT_EQ(visit("sa1\r").end, RunEnd::WaitingForKey);
    EXPECT_TRUE(shown("I have not the room in my store to keep it."));
    EXPECT_EQ(inventory[0].number, 2);
}

TEST_F(StoreTrade, TheHomeKeepsItsOrderAndRoom) {
    StoreRecord& home = ready(BUILDING_KIND_HOME, 1);
    std::vector<Item> held = kinds(13);
    stock_with(home, held);
    // kinds follows the order of the kind table, so the stock is sorted by the home's own rule
    // before an item is dropped into it.
    std::sort(home.stock, home.stock + home.stock_count,
              [](const Item& a, const Item& b) { return home_item_goes_before(a, b); });
    // A dagger goes after every potion, scroll and ration: onto page 2.
    Item dagger = plain(TV_SWORD, 4, 10);
    hold(0, dagger);
    // With 13 stacks held, the dagger becomes the fourteenth, the second row of page 2, and the
    // screen moves to that page. The (a) in the message is its letter in the pack.
    ASSERT_EQ(visit("da" + more).end, RunEnd::WaitingForKey);
    ASSERT_EQ(home.stock_count, 14);
    EXPECT_TRUE(shown("You drop a Dagger (1d4) (+0,+0) (a).")) << testing::PrintToString(messages());
    EXPECT_EQ(at(5, 20, 8), "(Page 2)");

    std::vector<Item> full = kinds(STORE_STOCK_SLOTS + 1);
    stock_with(home, std::vector<Item>(full.begin(), full.end() - 1));
    hold(0, full.back());
    forget_messages();
    ASSERT_EQ(visit("da1\r").end, RunEnd::WaitingForKey);
    EXPECT_TRUE(shown("Your home is full."));
    // The refused stack still fills slot 0, so this one is b. It is of the same kind as the home's
    // first stack, and a full home can still merge it: 2 plus the 1 dropped makes 3.
    hold(1, full[0]);
    ASSERT_EQ(visit("db1\r").end, RunEnd::WaitingForKey);
    EXPECT_EQ(home.stock[0].number, 3);
}

TEST_F(StoreTrade, AnOverflowingPackFillsTheHomeOrEndsTheVisit) {
    StoreRecord& home = ready(BUILDING_KIND_HOME, 1);
    hold(INVEN_OVERFLOW, plain(TV_POTION, 0, 100, 2));
    // Enter does nothing of its own on this screen, but it lets a command go by, after which the
    // overflow is dealt with.
    ASSERT_EQ(visit("\r").end, RunEnd::WaitingForKey);
    EXPECT_TRUE(shown("Your pack overflows!"));
    EXPECT_EQ(inventory[INVEN_OVERFLOW].kind, 0);
    ASSERT_EQ(home.stock_count, 1);

    // Every slot is taken and a sword matches none of the stacks, so the home can neither add nor
    // merge it and the visit ends.
    stock_with(home, kinds(STORE_STOCK_SLOTS));
    Item stranger = plain(TV_SWORD, 4, 10);
    hold(INVEN_OVERFLOW, stranger);
    forget_messages();
    ASSERT_EQ(visit("\r\x1b").end, RunEnd::Returned);
    EXPECT_TRUE(shown("Your pack is so full that you flee your home..."));

    home.x = 0;  // the store's entrance alone lies under the player
    // The sword is still in the overflow slot from the visit before, so it is not put there again.
    // Here the player has to leave although this stock was never filled.
    ready(general_store);
    forget_messages();
    ASSERT_EQ(visit("\r\x1b").end, RunEnd::Returned);
    EXPECT_TRUE(shown("Your pack is so full that you flee the store..."));
}

TEST_F(StoreTrade, LeavingUsesNoTimeAndASeeksTheMapAgain) {
    StoreRecord& store = ready(general_store);
    stock_with(store, kinds(3));
    player->energy_used = 100;
    // The marks are cleared and energy_used is set to 100 beforehand, so that what is found
    // afterwards can only be the work of the visit.
    player->update = player->redraw = player->window = 0;
    ASSERT_EQ(visit("\r z \x1b").end, RunEnd::Returned);
    EXPECT_EQ(game_turn, now);
    EXPECT_EQ(player->energy_used, 0);
    EXPECT_EQ(screen_busy, 0);
    EXPECT_EQ(player->command_queued, 0);
    // Comparing the masked value with the mask itself asks for every bit of it to be set; other
    // bits may be set as well. The two checks below work the same way.
    EXPECT_EQ(player->update & 0x1100000u, 0x1100000u);
    EXPECT_EQ(player->redraw & 0x7000400u, 0x7000400u);
    EXPECT_EQ(player->window & 0x480u, 0x480u);
}

TEST_F(StoreTrade, KeysOfTheScreen) {
    StoreRecord& store = ready(general_store);
    stock_with(store, kinds(3));
    struct Case {
        std::string keys;
        bool rogue_like;
        const char* message;
    };
    // The letter l is refused with the usual keys but looks at an item with the rogue-like ones,
    // where it takes a stock letter. A null message means that the key must pass without a word.
    for (const Case& c : std::vector<Case>{{"z", false, "That command does not work in stores."},
                                           {"l", false, "That command does not work in stores."},
                                           {"la", true, "You see nothing special."},
                                           {"\r", false, nullptr}}) {
        SCOPED_TRACE(c.keys);
        set_option(opt::rogue_like_commands, c.rogue_like);
        forget_messages();
        ASSERT_EQ(visit(c.keys).end, RunEnd::WaitingForKey);
        if (c.message == nullptr) {
            EXPECT_TRUE(messages().empty()) << testing::PrintToString(messages());
        } else {
            EXPECT_TRUE(shown(c.message)) << testing::PrintToString(messages());
        }
    }
    // The last case may have changed the option, and the keys below are meant in the usual set.
    set_option(opt::rogue_like_commands, false);
    // The pack list from the dispatcher's table, then the store again.
    hold(0, plain(TV_FOOD, 35, 3, 5));
    // Without an Escape the list stays up and can be read. The second visit closes it and must
    // find the store's own screen drawn again; the C pair does the same for the character sheet.
    ASSERT_EQ(visit("i").end, RunEnd::WaitingForKey);
    EXPECT_NE(harness->row(0).find("Inventory"), std::string::npos) << harness->row(0);
    ASSERT_EQ(visit("i\x1b").end, RunEnd::WaitingForKey);
    EXPECT_EQ(at(5, 3, 16), "Item Description");
    ASSERT_EQ(visit("C").end, RunEnd::WaitingForKey);
    EXPECT_EQ(harness->row(2).rfind("Name", 0), 0u) << harness->row(2);
    ASSERT_EQ(visit("C\x1b").end, RunEnd::WaitingForKey);
    EXPECT_EQ(at(5, 3, 16), "Item Description");
    // Ctrl-R, after which the store's screen must still be in place.
    ASSERT_EQ(visit("\x12").end, RunEnd::WaitingForKey);
    EXPECT_EQ(at(5, 3, 16), "Item Description");
}

}  // namespace

namespace {

TEST_F(StoreTrade, TheRepeatCommandReplaysTheLastStockLetter) {
    StoreRecord& store = ready(general_store);
    stock_with(store, kinds(3));
    // Here x examines, b picks the second stack and n repeats the command with the same letter.
    ASSERT_EQ(visit("xbn").end, RunEnd::WaitingForKey);
    int examined = 0;
    for (const std::string& m : messages()) examined += m.rfind("Examining ", 0) == 0;
    EXPECT_EQ(examined, 2) << testing::PrintToString(messages());
    // A repeat that asked for the letter again would also end in WaitingForKey, so the top row is
    // checked for a prompt left standing.
    EXPECT_EQ(harness->row(0).find("Which item"), std::string::npos) << harness->row(0);
}

}  // namespace

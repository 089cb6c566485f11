// Prices, the bargain record, insults, offers typed on the top row and the
// two haggles, on the memory port with the shipped data.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game/game_loop.h"
#include "level/field_pool.h"
#include "object/item.h"
#include "object/item_value.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "player/virtues.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "world/store_fixture.h"
#include "world/store_owners.h"
#include "world/store_prices.h"
#include "world/stores.h"

namespace {

constexpr int general_store = 0;

class StorePrices : public StoreTest {
protected:
    // The base class has just set the turn to 100000. These tests use 50000, the base from which
    // the closing times below are worked out.
    void SetUp() override {
        StoreTest::SetUp();
        open_store(general_store);
        saved_turn = game_turn;
        game_turn = 50000;
    }
    void TearDown() override {
        game_turn = saved_turn;
        StoreTest::TearDown();
    }
    // A known potion worth value.
    static Item worth(int32_t value, int number = 1) {
        Item item = make(TV_POTION, 0, number);
        // The cost is overwritten so that a test can choose any value. The check confirms that
        // item_value follows it, since the expected prices rest on that.
        item.cost = value;
        EXPECT_EQ(item_value(item), value);
        return item;
    }
    RunOutcome run(const std::function<void()>& code) { return harness->run(code); }
    int32_t saved_turn = 0;
};

// For a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is empty.
std::string trimmed(const std::string& row) { return row.substr(0, row.find_last_not_of(' ') + 1); }

TEST_F(StorePrices, ThePriceRuleByGreedFlagsRaceAndCharisma) {
    use_keeper_of_race(RACE_HUMAN);
    struct Case {
        int32_t value;
        uint8_t flags;
        int greed;
        int charisma;
        int32_t sells, buys;
    };
    // At greed 170 and charisma 15, a value of 100 sells for 170 and is bought for 30, as far
    // below the value as the other is above it. The flags multiply the selling price by 2, 4 or 8,
    // while the buying price is halved once to 15 in all three cases. A value of 1 gives 2 and 1,
    // so the purchase does not fall to nothing, but a value of 0 stays 0.
    const std::vector<Case> cases = {
        {100, 0, 170, 15, 170, 30},
        {100, STORE_FLAG_DOUBLE, 170, 15, 340, 15},
        {100, STORE_FLAG_QUADRUPLE, 170, 15, 680, 15},
        {100, STORE_FLAG_DOUBLE | STORE_FLAG_QUADRUPLE, 170, 15, 1360, 15},
        {0, 0, 170, 15, 0, 0},
        {1, 0, 170, 15, 2, 1},
        {100, 0, 170, 0, 200, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " flags " << int{c.flags} << " charisma " << c.charisma);
        // Set by hand over the flags read from the entrance, so one open store serves all the
        // cases.
        current_building_flags = c.flags;
        player->stat_index[STAT_CHR] = static_cast<int16_t>(c.charisma);
        const Item item = worth(c.value);
        EXPECT_EQ(store_price_for(item, c.greed, false), c.sells);
        EXPECT_EQ(store_price_for(item, c.greed, true), c.buys);
    }
    // Eight times a huge value with the table's highest factor and the
    // lowest charisma would pass 32 bits.
    use_keeper_of_race(RACE_DWARF);
    player->race_id = RACE_HALF_GIANT;
    player->stat_index[STAT_CHR] = 0;
    current_building_flags = STORE_FLAG_DOUBLE | STORE_FLAG_QUADRUPLE;
    // The price stops at the largest 32-bit signed number instead of wrapping to a negative one.
    EXPECT_EQ(store_price_for(worth(1000000000), 250, false), 2147483647);
}

TEST_F(StorePrices, TheListShowsTheOpeningTheFinalOrTheFixedPrice) {
    const ShopOwner& keeper = use_keeper_of_race(RACE_HUMAN);
    Item item = worth(1000);
    // The keeper opens at max_inflation and will settle at min_inflation.
    const int32_t opening = store_price_for(item, keeper.max_inflation, false);
    const int32_t final_price = store_price_for(item, keeper.min_inflation, false);
    EXPECT_EQ(stock_list_price(item), opening);
    set_option(opt::auto_haggle, true);
    // Automatic haggling costs a tenth on top of the final price, rounded down.
    EXPECT_EQ(stock_list_price(item), final_price + final_price / 10);
    // A record this good counts as settled, which takes the extra tenth off again even with the
    // option still on.
    current_store->good_buys = 32767;
    EXPECT_EQ(stock_list_price(item), final_price);
    set_option(opt::auto_haggle, false);
    current_store->good_buys = 0;
    // With the option off and the record back at 0, the flag alone must bring the final price.
    item.ident |= IDENT_FIXED_PRICE;
    EXPECT_EQ(stock_list_price(item), final_price);
}

TEST_F(StorePrices, TheBargainRecordSettlesPricesAndCountsHaggles) {
    struct Settle {
        int16_t good, bad;
        int32_t price;
        bool settled;
    };
    // The cases sit on either side of each limit: a price of 9 is settled without any record and
    // 10 is not. At 10 it takes 6 good haggles where 5 fail, and at 500 with 3 bad ones it takes
    // 25 where 24 fail. 32767 good haggles settle any price here, even against as many bad ones.
    for (const Settle& c : std::vector<Settle>{{0, 0, 9, true},     {0, 0, 10, false},  {6, 0, 10, true},
                                               {5, 0, 10, false},   {32767, 32767, 1000000, true},
                                               {25, 3, 500, true},  {24, 3, 500, false}}) {
        current_store->good_buys = c.good;
        current_store->bad_buys = c.bad;
        EXPECT_EQ(store_price_is_settled(c.price), c.settled) << c.good << "/" << c.bad << " " << c.price;
    }
    struct Record {
        bool auto_haggle;
        int16_t good, bad;
        int32_t price, final_price;
        int16_t good_after, bad_after;
    };
    // Paying exactly the final price adds a good haggle, paying 120 against 100 adds a bad one.
    // Counters at 32767 stay there, since one more would overflow 16 bits. Nothing is counted
    // under automatic haggling or for a price of 9.
    for (const Record& c : std::vector<Record>{{false, 0, 0, 100, 100, 1, 0},
                                               {false, 0, 0, 120, 100, 0, 1},
                                               {false, 32767, 32767, 100, 100, 32767, 32767},
                                               {false, 32767, 32767, 120, 100, 32767, 32767},
                                               {true, 0, 0, 100, 100, 0, 0},
                                               {false, 0, 0, 9, 9, 0, 0}}) {
        set_option(opt::auto_haggle, c.auto_haggle);
        // The call changes both counters, so each case sets them afresh.
        current_store->good_buys = c.good;
        current_store->bad_buys = c.bad;
        record_haggle_result(c.price, c.final_price);
        EXPECT_EQ(current_store->good_buys, c.good_after) << c.price << "/" << c.final_price;
        EXPECT_EQ(current_store->bad_buys, c.bad_after) << c.price << "/" << c.final_price;
    }
}

TEST_F(StorePrices, TooManyInsultsLockTheDoorsForAWhile) {
    const ShopOwner& keeper = use_keeper_of_race(RACE_HUMAN);
    StoreRecord& store = *current_store;
    store.good_buys = 7;
    store.bad_buys = 3;
    const std::vector<std::string> insulted = {"Try again.", "Ridiculous!", "You will have to do better than that!",
                                               "Do you wish to do business or not?", "You've got to be kidding!",
                                               "You'd better be kidding!", "You try my patience.",
                                               "Hmmm, nice weather we're having."};
    // The keeper puts up with insult_max insults, each answered by one remark and a false result.
    // The next one, after the loop, is the one that closes the store.
    for (int i = 0; i < keeper.insult_max; ++i) {
        forget_messages();
        EXPECT_FALSE(store_take_insult());
        EXPECT_EQ(store.closed_until, 0);
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_NE(std::find(insulted.begin(), insulted.end(), messages()[0]), insulted.end()) << messages()[0];
    }
    forget_messages();
    EXPECT_TRUE(store_add_insult());
    const std::vector<std::string> said = messages();
    // Closing takes two messages, the second of them an exclamation.
    ASSERT_EQ(said.size(), 2u);
    EXPECT_NE(said[1].find('!'), std::string::npos);
    // Closing also wipes the record, so the good and bad haggles set above must be gone.
    EXPECT_EQ(std::make_tuple(store.insults, store.good_buys, store.bad_buys), std::make_tuple(0, 0, 0));
    // The closing time is drawn at random, so the test accepts the whole range from 75000 to
    // 100000.
    EXPECT_GE(store.closed_until, 50000 + 25000);
    EXPECT_LE(store.closed_until, 50000 + 50000);
    store.insults = 1;
    // Called twice on a count of 1: the second call must leave it at 0, not below.
    store_forgive_insult();
    store_forgive_insult();
    EXPECT_EQ(store.insults, 0);
}

TEST_F(StorePrices, OffersAreTypedAsNumbersStepsOrAcceptance) {
    int32_t offer = 0;
    bool answered = false;
    // offer is shared by the calls, so each step below starts from the amount the last one left.
    // answered changes only when the prompt returns, so it means nothing after a run that stopped
    // waiting for a key.
    auto ask = [&](const std::string& keys, int32_t price = 500, bool final = false) {
        harness->type(keys);
        return run([&] { answered = read_haggle_offer("What do you offer? ", offer, price, final); });
    };
    // While steps are not allowed, "+10" is refused with a message and the prompt reads on to 120.
    haggle_increments_allowed = false;
    haggle_last_increment = 0;
    ASSERT_EQ(ask("+10\r120\r").end, RunEnd::Returned);
    EXPECT_TRUE(answered);
    EXPECT_EQ(offer, 120);
    EXPECT_TRUE(shown("Invalid response."));

    // The step is now added to the standing offer: 120 + 10 = 130.
    haggle_increments_allowed = true;
    ASSERT_EQ(ask("+10\r").end, RunEnd::Returned);
    EXPECT_EQ(offer, 130);
    // With no keys typed the run stops at the prompt, which leaves the suggested step on the top
    // row to be read.
    ASSERT_EQ(ask("").end, RunEnd::WaitingForKey);
    EXPECT_EQ(trimmed(harness->row(0)), "What do you offer?  [+10]");
    ASSERT_EQ(ask("\r").end, RunEnd::Returned);
    EXPECT_EQ(offer, 140);  // the step again
    // A step down works the same way: 140 - 25 = 115.
    ASSERT_EQ(ask("-25\r").end, RunEnd::Returned);
    EXPECT_EQ(offer, 115);

    // For a final offer the suggestion is to accept, so a bare Return takes the price of 500
    // passed in, whatever was offered before.
    ASSERT_EQ(ask("", 500, true).end, RunEnd::WaitingForKey);
    EXPECT_EQ(trimmed(harness->row(0)), "What do you offer?  [accept]");
    ASSERT_EQ(ask("\r", 500, true).end, RunEnd::Returned);
    EXPECT_EQ(offer, 500);

    struct Typed {
        const char* keys;
        int32_t offer;
    };
    // Text that is no number reads as 0, a number too large for 32 bits is cut to the maximum, and
    // leading blanks are skipped.
    for (const Typed& t : std::vector<Typed>{{"abc\r", 0}, {"99999999999\r", 2147483647}, {"  77\r", 77}}) {
        ASSERT_EQ(ask(t.keys).end, RunEnd::Returned);
        EXPECT_TRUE(answered);
        EXPECT_EQ(offer, t.offer) << t.keys;
    }
    // Close enough to the limit that adding the step would overflow; the sum is held at the
    // maximum.
    offer = 2147483000;
    ASSERT_EQ(ask("+99999999999\r").end, RunEnd::Returned);
    EXPECT_EQ(offer, 2147483647);
    ASSERT_EQ(ask("\x1b").end, RunEnd::Returned);
    EXPECT_FALSE(answered);
}

TEST_F(StorePrices, AnOfferBelowTheLastOneIsAnInsult) {
    use_keeper_of_race(RACE_HUMAN);
    int32_t offer = 0;
    bool cancelled = true;
    // Direction 1 is a purchase, where offers must not fall. After 100, the 80 counts as an insult
    // and is asked again, then 120 is accepted.
    harness->type("80\r120\r");
    ASSERT_EQ(run([&] { cancelled = read_haggle_offer_guarded("What do you offer? ", offer, 100, 1, 500, false); }).end,
              RunEnd::Returned);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(offer, 120);
    EXPECT_EQ(current_store->insults, 1);
    // Direction -1 is a sale, where the demand must not rise, so 130 after 120 is the second
    // insult. The keys have then run out, which is why the run ends at the prompt.
    harness->type("130\r");
    ASSERT_EQ(run([&] { cancelled = read_haggle_offer_guarded("What price do you ask? ", offer, 120, -1, 50, false); }).end,
              RunEnd::WaitingForKey);  // a demand above the last one is taken back to 120 and asked again
    EXPECT_EQ(current_store->insults, 2);
}

class StoreHaggles : public StorePrices {
protected:
    // The search starts at group 1, past the general store's group 0. keeper points at the row
    // returned, so the tests can work out prices from its inflation and purse.
    void SetUp() override {
        StorePrices::SetUp();
        // A keeper of the first groups has the purse to haggle over dear items.
        keeper = &use_keeper_of_race(RACE_HUMAN, 1);
    }
    const ShopOwner* keeper = nullptr;
};

TEST_F(StoreHaggles, ACheapItemHasItsFinalOfferAtOnce) {
    const Item item = worth(3);
    int32_t price = 0;
    // Run without keys first, to stop at the prompt and read the screen. The second run below
    // haggles from the start and accepts with Return.
    ASSERT_EQ(run([&] { haggle_purchase(item, price); }).end, RunEnd::WaitingForKey);
    EXPECT_TRUE(shown("You eventually agree upon the price."));
    const int32_t final_price = store_price_for(item, keeper->min_inflation, false);
    EXPECT_EQ(trimmed(harness->row(1)), "Final Offer :  " + std::to_string(final_price));
    harness->type("\r");
    bool cancelled = true;
    ASSERT_EQ(run([&] { cancelled = haggle_purchase(item, price); }).end, RunEnd::Returned);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(price, final_price);
}

TEST_F(StoreHaggles, TheAskAgreesAtOnceAndAnOfferAboveItIsMisheard) {
    const Item item = worth(100, 3);
    // The haggle is over the whole stack, so the price for one is multiplied by 3.
    const int32_t ask = store_price_for(item, keeper->max_inflation, false) * 3;
    int32_t price = 0;
    bool cancelled = true;
    harness->type(std::to_string(ask) + "\r");
    ASSERT_EQ(run([&] { cancelled = haggle_purchase(item, price); }).end, RunEnd::Returned);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(price, ask);
    // The full ask is more than the final price, so the purchase goes down as a bad haggle.
    EXPECT_EQ(current_store->bad_buys, 1);

    forget_messages();
    // One coin above the ask is not taken as an offer. The prompt comes back, and Escape ends the
    // haggle as cancelled.
    harness->type(std::to_string(ask + 1) + "\r\x1b");
    ASSERT_EQ(run([&] { cancelled = haggle_purchase(item, price); }).end, RunEnd::Returned);
    EXPECT_TRUE(cancelled);
    const std::vector<std::string> misheard = {"I must have heard you wrong.", "I'm sorry, I missed that.",
                                               "I'm sorry, what was that?", "Sorry, what was that again?"};
    // One of the four remarks is drawn at random, so the test counts how many were shown and
    // expects exactly one.
    int heard = 0;
    for (const std::string& m : misheard) heard += shown(m);
    EXPECT_EQ(heard, 1);
}

TEST_F(StoreHaggles, TheCounterLinesCarryTheLastOfferAndTheNewPrice) {
    const Item item = worth(1000);
    const int32_t ask = store_price_for(item, keeper->max_inflation, false);
    int32_t price = 0;
    // Half the ask is too low to be agreed, so the keeper must answer with a lower price of his
    // own.
    harness->type(std::to_string(ask / 2) + "\r");
    ASSERT_EQ(run([&] { haggle_purchase(item, price); }).end, RunEnd::WaitingForKey);
    const std::string row = harness->row(1);
    // The row has two parts: the keeper's price in columns 0 to 38 and the player's last offer
    // from column 39 on.
    EXPECT_EQ(trimmed(row.substr(39)), "Your last offer: " + std::to_string(ask / 2));
    const std::string asking = trimmed(row.substr(0, 39));
    ASSERT_EQ(asking.rfind("Asking :  ", 0), 0u) << asking;
    // "Asking :  " is 10 characters long, so the number starts at index 10. The same digits must
    // turn up in the latest message.
    const std::string counter = asking.substr(10);
    EXPECT_LT(std::stol(counter), ask);
    ASSERT_FALSE(messages().empty());
    EXPECT_NE(messages().back().find(counter), std::string::npos) << messages().back();

    const int32_t bid = store_price_for(item, keeper->max_inflation, true);
    // A demand halfway between the keeper's bid and the marked-up value, so it is neither agreed
    // at once nor out of reach. With a max_inflation of 170 and a bid of 300 it would be (1700 +
    // 300) / 2 = 1000.
    const int32_t demand = (1000 * keeper->max_inflation / 100 + bid) / 2;
    // The Escape leaves the purchase, so the sale that follows in the same run reads the demand.
    harness->type("\x1b" + std::to_string(demand) + "\r");
    ASSERT_EQ(run([&] {
                  haggle_purchase(item, price);
                  haggle_sale(item, price);
              }).end,
              RunEnd::WaitingForKey);
    const std::string sale_row = harness->row(1);
    EXPECT_EQ(trimmed(sale_row.substr(39)), "Your last bid " + std::to_string(demand));
    EXPECT_EQ(sale_row.rfind("Offer :  ", 0), 0u) << sale_row;
    // "Offer :  " takes 9 characters, and the next 30 reach just up to column 39, where the last
    // bid begins. The keeper must have raised his first bid.
    EXPECT_GT(std::stol(sale_row.substr(9, 30)), bid);
}

TEST_F(StoreHaggles, AFourthFinalOfferEndsTheHaggleWithAnInsult) {
    current_store->good_buys = 32767;  // every price settled: the final offer comes first
    const Item item = worth(100);
    int32_t price = 0;
    bool cancelled = false;
    // Each offer is higher than the one before, so none is an insult in itself. The single insult
    // counted comes from the haggle breaking off at the fourth refusal.
    harness->type("50\r70\r90\r100\r");
    ASSERT_EQ(run([&] { cancelled = haggle_purchase(item, price); }).end, RunEnd::Returned);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(current_store->insults, 1);

    current_store->insults = 0;
    // The demands of a sale fall for the same reason, and the count was reset so that 1 again
    // means the ending alone.
    harness->type("160\r150\r140\r130\r");
    ASSERT_EQ(run([&] { cancelled = haggle_sale(item, price); }).end, RunEnd::Returned);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(current_store->insults, 1);
}

TEST_F(StoreHaggles, AutoHaggleAndAFullPurseSettleAtOnce) {
    set_option(opt::auto_haggle, true);
    const Item item = worth(1000, 2);
    const int32_t final_buy = store_price_for(item, keeper->min_inflation, false);
    const int32_t final_sell = store_price_for(item, keeper->min_inflation, true);
    int32_t price = 0;
    for (bool buying : {true, false}) {
        forget_messages();
        harness->type("\r");
        ASSERT_EQ(run([&] { EXPECT_FALSE(buying ? haggle_purchase(item, price) : haggle_sale(item, price)); }).end,
                  RunEnd::Returned);
        // The player gives up a tenth either way, paying more when buying and getting less when
        // selling. It is rounded down for one item before the stack of 2 is counted: a final price
        // of 1255 would give (1255 + 125) * 2 = 2760.
        EXPECT_EQ(price, buying ? (final_buy + final_buy / 10) * 2 : (final_sell - final_sell / 10) * 2);
        EXPECT_TRUE(shown("You quickly agree upon the price."));
    }
    // Automatic haggling must leave the bargain record alone.
    EXPECT_EQ(std::make_pair(current_store->good_buys, current_store->bad_buys), std::make_pair(int16_t{0}, int16_t{0}));

    set_option(opt::auto_haggle, false);
    // An item worth far more than the keeper can pay. There is nothing to haggle over, so the
    // price is the limit of his purse, max_cost * 100.
    const Item treasure = worth(100000000);
    harness->type("\r");
    ASSERT_EQ(run([&] { EXPECT_FALSE(haggle_sale(treasure, price)); }).end, RunEnd::Returned);
    EXPECT_TRUE(shown("You instantly agree upon the price."));
    EXPECT_EQ(price, keeper->max_cost * 100);
}

TEST_F(StorePrices, TheKeeperReactsToWhatASoldItemTurnedOutToBe) {
    // The remark within a group is drawn at random, so the test accepts any of the four, while the
    // sound is fixed for the group.
    const std::vector<std::string> worthless = {"Arrgghh!", "You bastard!", "You hear someone sobbing...",
                                                "The shopkeeper howls in agony!"};
    const std::vector<std::string> overpaid = {"Damn!", "You fiend!", "The shopkeeper curses at you.",
                                               "The shopkeeper glares at you."};
    const std::vector<std::string> good = {"Cool!", "You've made my day!", "The shopkeeper giggles.",
                                           "The shopkeeper laughs loudly."};
    const std::vector<std::string> great = {"Yipee!", "I think I'll retire!", "The shopkeeper jumps for joy.",
                                            "The shopkeeper smiles gleefully."};
    struct Case {
        int32_t price, value, guess;
        const std::vector<std::string>* remarks;
        int sound;
        int honor_low, honor_high, justice, sacrifice;
    };
    // With 50 paid and a guess of 40, the true value picks the group: 0 is worthless, 30 overpaid,
    // 100 good and 400 great. Sacrifice rises when the great item went for 50 but not for 100. A
    // value equal to the guess draws no reaction, nor does one of 1000 when 1500 was paid.
    const std::vector<Case> cases = {
        {50, 0, 40, &worthless, 17, -1, -1, -1, 0},  {50, 30, 40, &overpaid, 18, -1, 0, -1, 0},
        {50, 100, 40, &good, 19, 0, 0, 0, 0},        {50, 400, 40, &great, 20, 0, 0, 0, 1},
        {100, 400, 40, &great, 20, 0, 0, 0, 0},      {50, 40, 40, nullptr, 0, 0, 0, 0, 0},
        {1500, 1000, 40, nullptr, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.price << " " << c.value << " " << c.guess);
        forget_messages();
        sounds.clear();
        // All virtue slots are cleared for each case, then three are given known virtues, so the
        // changes can be read back by index.
        for (int i = 0; i < virtue_slot_count; ++i) player->virtue_ids[i] = player->virtue_values[i] = 0;
        player->virtue_ids[0] = VIRTUE_HONOR;
        player->virtue_ids[1] = VIRTUE_JUSTICE;
        player->virtue_ids[2] = VIRTUE_SACRIFICE;
        react_to_sale_price(c.price, c.value, c.guess);
        const std::vector<std::string> said = messages();
        if (c.remarks == nullptr) {
            EXPECT_TRUE(said.empty());
            EXPECT_TRUE(sounds.empty());
        } else {
            ASSERT_EQ(said.size(), 1u);
            EXPECT_NE(std::find(c.remarks->begin(), c.remarks->end(), said[0]), c.remarks->end()) << said[0];
            EXPECT_EQ(sounds, std::vector<int>{c.sound});
        }
        // Honor is checked as a range because the overpaid case may or may not lower it; the other
        // two virtues must match exactly.
        EXPECT_GE(player->virtue_values[0], c.honor_low);
        EXPECT_LE(player->virtue_values[0], c.honor_high);
        EXPECT_EQ(player->virtue_values[1], c.justice);
        EXPECT_EQ(player->virtue_values[2], c.sacrifice);
    }
}

}  // namespace

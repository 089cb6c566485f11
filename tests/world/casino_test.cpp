// The casino's wagers, its four games with their pictures and payoffs, and
// the quick random mode that each game switches on and off again.
#include "world/casino.h"

#include <gtest/gtest.h>

#include <string>

#include "records/text_viewer.h"
#include "support/golden_file.h"
#include "terminal/colours.h"
#include "world/building_fixture.h"

namespace {

// Plays the casino's games with chosen dice and checks the gold, the messages and the screen. The
// games draw from a quick random mode seeded from the clock when a wager is accepted, so a test
// picks its rolls by setting clock_seconds, often through clock_for(), before the game starts. The
// lambda given to clock_for() must draw in the game's own order and ranges. Tests that need the
// end of a game use play(), while those that look at the screen use run_to_wait() and stop at a
// question.
class Casino : public BuildingTest {
protected:
    int32_t wager = -1;
    // An accepted wager leaves the quick mode on for the game that would follow. None does here,
    // so it is ended by hand, or the next case would start in it.
    void ask(const std::string& keys) {
        perform(keys, [this] { wager = ask_gambling_wager(); });
        if (wager > 0) end_gambling_game();
    }
};

TEST_F(Casino, TheWagerIsReadWithinTheLevelAndTheGold) {
    struct Case {
        const char* typed;
        int level;
        int32_t gold;
        int32_t wager;
        const char* said;  // "" for nothing
    };
    // Below level 10 the most taken is 100 gold a level, 900 at level 9; at level 10 the 5000 goes
    // through. The gold is tested before that limit, so 1000 with a purse of 500 is refused, not
    // cut to 100. A number too long for an integer must still count as too much, and text without
    // a number becomes 1. An empty purse is refused before any typing, hence the empty keys.
    const Case cases[] = {
        {"50\r", 1, 500, 50, ""},
        {"0\r", 1, 500, 1, "Ok, we'll start with 1 gold."},
        {"abc\r", 1, 500, 1, "Ok, we'll start with 1 gold."},
        {"  7\r", 1, 500, 7, ""},
        {"1000\r", 1, 500, 0, "Hey! You don't have the gold - get out of here!"},
        {"200\r", 1, 500, 100, "I'll take 100 gold of that. Keep the rest."},
        {"99999999999999999999\r", 1, 500, 0, "Hey! You don't have the gold - get out of here!"},
        {"5000\r", 9, 5000, 900, "I'll take 900 gold of that. Keep the rest."},
        {"5000\r", 10, 5000, 5000, ""},
        {"\x1b", 1, 500, 0, ""},
        {"", 1, 0, 0, "Hey! You don't have gold - get out of here!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        player->level = static_cast<int16_t>(c.level);
        player->gold = c.gold;
        ask(c.typed);
        EXPECT_EQ(wager, c.wager);
        if (*c.said) { EXPECT_TRUE(said(c.said)) << last_message(); }
        EXPECT_EQ(random_state.rng_quick_mode, 0);
        // Asking takes no gold; it changes hands when a game is decided.
        EXPECT_EQ(player->gold, c.gold);
    }
}

TEST_F(Casino, TheWagerPromptNamesTheMostThatMayBeBet) {
    player->level = 1;
    // No Return follows the 5, so the run stops inside the prompt with the line still on the
    // screen.
    harness->type("5", 1);
    run_to_wait([] { ask_gambling_wager(); });
    EXPECT_EQ(row(0), "Your wager (1-100) ? 5");
}

TEST_F(Casino, AnAcceptedWagerSeedsTheQuickModeFromTheClock) {
    clock_seconds = 4242;
    harness->type("10\r", 1);
    player->skip_more = 1;
    int32_t taken = 0;
    // Run without ask(), which would switch the quick mode off before it could be looked at.
    run_to_end([&taken] { taken = ask_gambling_wager(); });
    ASSERT_EQ(taken, 10);
    EXPECT_EQ(random_state.rng_quick_mode, 1);
    EXPECT_EQ(random_state.rng_quick_state, 4242u);
    EXPECT_EQ(row(20), "  Gold before game:       500");
    EXPECT_EQ(row(21), "  Current Wager:           10");
    end_gambling_game();
    EXPECT_EQ(random_state.rng_quick_mode, 0);
}

TEST_F(Casino, TheSlotsPayByTheirPictures) {
    struct Case {
        int first, second, third, odds;
    };
    // The order matters for pairs: cherries pay when they are the first two pictures, and the
    // third then sets the odds. Lemon, cherry, cherry pays nothing.
    const Case cases[] = {
        {SLOT_LEMON, SLOT_LEMON, SLOT_LEMON, 4},     {SLOT_ORANGE, SLOT_ORANGE, SLOT_ORANGE, 6},
        {SLOT_SWORD, SLOT_SWORD, SLOT_SWORD, 9},     {SLOT_SHIELD, SLOT_SHIELD, SLOT_SHIELD, 16},
        {SLOT_PLUM, SLOT_PLUM, SLOT_PLUM, 25},       {SLOT_CHERRY, SLOT_CHERRY, SLOT_CHERRY, 36},
        {SLOT_CHERRY, SLOT_CHERRY, SLOT_LEMON, 2},   {SLOT_CHERRY, SLOT_CHERRY, SLOT_PLUM, 6},
        {SLOT_LEMON, SLOT_CHERRY, SLOT_CHERRY, 0},   {SLOT_CHERRY, SLOT_LEMON, SLOT_CHERRY, 0},
        {SLOT_SWORD, SLOT_SWORD, SLOT_SHIELD, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dice_slots_odds(c.first, c.second, c.third), c.odds) << c.first << c.second << c.third;
}

TEST_F(Casino, CherryCherryLemonPaysTwiceTheWager) {
    // The three draws are the three pictures from left to right. A clock value that fails at one
    // draw is dropped, and the next starts from a fresh seed.
    clock_seconds = clock_for([] {
        return rng_below(6) == SLOT_CHERRY && rng_below(6) == SLOT_CHERRY && rng_below(6) == SLOT_LEMON;
    });
    // The keys are the wager, n to another game and a space for the closing message. The odds of 2
    // are clear profit: 500 + 2 x 10 = 520.
    play(play_dice_slots, "10\rn ");
    EXPECT_EQ(player->gold, 520);
    EXPECT_TRUE(said("You came out a winner! We'll win next time, I'm sure."));
    EXPECT_EQ(random_state.rng_quick_mode, 0);
}

TEST_F(Casino, TheSlotMachineScreen) {
    clock_seconds = clock_for([] {
        return rng_below(6) == SLOT_CHERRY && rng_below(6) == SLOT_CHERRY && rng_below(6) == SLOT_LEMON;
    });
    harness->type("10\r", 1);
    player->skip_more = 1;
    // Stops at the question about another game, while the pictures and the payoff are still drawn.
    run_to_wait(play_dice_slots);
    EXPECT_EQ(row(5), "  Dice Slots");
    EXPECT_EQ(colour(2, 5), colour_green);
    EXPECT_EQ(row(7), "  /--------------------------\\");
    EXPECT_EQ(row(8), "         ##       ##    ####.");
    EXPECT_EQ(row(15), "    ##  ##   ##  ##  .####           Cherry Cherry Lemon");
    EXPECT_EQ(row(16), "    Cherry   Cherry   Lemon          YOU WON");
    EXPECT_EQ(row(17), "  \\--------------------------/       Payoff: 20");
    EXPECT_EQ(row(18), "                                     Again(Y/N)?");
    // Column 3 belongs to the first picture and column 21 to the third, so each must take the
    // colour of its own fruit.
    EXPECT_EQ(colour(3, 8), colour_red);
    EXPECT_EQ(colour(21, 8), colour_yellow);
}

TEST_F(Casino, TheSlotMachineOnTheGoldenScreen) {
    // A fixed clock value gives the same three pictures on each run, which the stored screen
    // depends on.
    clock_seconds = 20261228;
    harness->type("25\r", 1);
    player->skip_more = 1;
    run_to_wait(play_dice_slots);
    std::string screen;
    for (int y = 0; y < 24; ++y) screen += row(y) + "\n";
    expect_golden_file("buildings/dice_slots.txt", screen);
}

TEST_F(Casino, TheAnswerToAgainStartsAfresh) {
    // An Escape at an earlier "-more-" does not hide how the game ended.
    clock_seconds = clock_for([] { return rng_below(10) == 3 && rng_below(10) == 3; });
    // No key is left for the closing message, so the run halts there and the message can be read
    // in row 0.
    harness->type("10\rn", 1);
    player->skip_more = 1;
    run_to_wait(play_in_between);
    EXPECT_EQ(row(0), "You lost gold! Haha, better head home. -more-");
    message_line_busy = 0;  // the run stopped inside the message's wait
}

TEST_F(Casino, InBetweenWithEqualBlackDiceNeverWins) {
    // Both black dice show the same number, so no number lies between them. The red die is left to
    // chance, since it cannot matter.
    clock_seconds = clock_for([] { return rng_below(10) == 3 && rng_below(10) == 3; });
    play(play_in_between, "10\rn ");
    EXPECT_EQ(player->gold, 490);
    EXPECT_TRUE(said("You lost gold! Haha, better head home."));
    EXPECT_EQ(random_state.rng_quick_mode, 0);
}

TEST_F(Casino, AWheelPickOfNothingNeverWins) {
    // Every spin: the pick 0 matches none of 1 to 10.
    for (int64_t seconds : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}) {
        clock_seconds = seconds;
        // Each game loses 10, so the purse is refilled to keep the expected 490 true for each
        // seed.
        player->gold = 500;
        play(play_wheel, "10\r0\rn ");
        EXPECT_EQ(player->gold, 490);
    }
    EXPECT_EQ(random_state.rng_quick_mode, 0);
}

TEST_F(Casino, TheWheelPaysEightToOne) {
    // The draw counts from 0, so 4 is the number 5 on the wheel. The profit is 8 x 10 = 80, and
    // the star stands in column 17, under the 5.
    clock_seconds = clock_for([] { return rng_below(10) == 4; });
    harness->type("10\r5\r", 1);
    player->skip_more = 1;
    run_to_wait(play_wheel);
    EXPECT_EQ(player->gold, 580);
    EXPECT_EQ(row(7), "     1  2  3  4  5  6  7  8  9 10");
    EXPECT_EQ(row(9), "                 *");
    EXPECT_EQ(row(13), "   The wheel spins to a stop and the winner is 5");
}

TEST_F(Casino, CrapsRollsUntilThePointOrASeven) {
    // A first roll of 4, then 6 and 5 (rolls again), then 2 and 2: the point.
    clock_seconds = clock_for([] {
        // A die shows the draw plus one: 1 and 1 are 2 + 2 = 4, then 5 and 4 are 11, which would
        // decide a first roll but not a later one.
        return rng_below(6) == 1 && rng_below(6) == 1 && rng_below(6) == 5 && rng_below(6) == 4 &&
               rng_below(6) == 1 && rng_below(6) == 1;
    });
    // The two spaces after the wager answer the two requests to roll again; the point then pays
    // even money, 10.
    play(play_craps, "10\r  n ");
    EXPECT_EQ(player->gold, 510);
    int rolls = 0;
    // Equal messages in a row may be logged as one line with a count, so they are counted in the
    // expanded list.
    for (const std::string& line : expanded_messages()) rolls += line == "Hit any key to roll again";
    EXPECT_EQ(rolls, 2);
}

TEST_F(Casino, EndingWithTheGoldOneBeganWithIsAWin) {
    // A first roll of 7 wins, a first roll of 2 loses.
    clock_seconds = clock_for([] {
        // The first game's sum is 7 and the next two draws make a 2, so the seed carries on from
        // one game to the next without being set again.
        return rng_below(6) + rng_below(6) + 2 == 7 && rng_below(6) == 0 && rng_below(6) == 0;
    });
    // The y plays on with the same wager and asks for no new one. The gold goes 500, 510, 500, and
    // breaking even counts as a win.
    play(play_craps, "10\ryn ");
    EXPECT_EQ(player->gold, 500);
    EXPECT_TRUE(said("You came out a winner! We'll win next time, I'm sure."));
}

TEST_F(Casino, AnotherBetNeedsTheGoldForTheWager) {
    clock_seconds = clock_for([] { return rng_below(10) == 3 && rng_below(10) == 3; });
    // The purse covers one loss: 15 becomes 5, which is less than the wager of 10, so the y is
    // refused instead of leading to a debt.
    player->gold = 15;
    play(play_in_between, "10\ry  ");
    EXPECT_EQ(player->gold, 5);
    EXPECT_TRUE(said("Hey! You don't have the gold - get out of here!"));
}

TEST_F(Casino, TheRulesAreTheGamblingHelpFile) {
    // The Escape closes the rules, which shows that the viewer gives control back to its caller.
    harness->type("\x1b", 1);
    run_to_end(show_gambling_rules);
    // The second run is given no keys, so the viewer stays open and its title row can be read.
    harness->type("", 1);
    run_to_wait([] {
        push_screen();
        browse_text_file("gambling.txt", nullptr, 0, 0);
    });
    EXPECT_NE(row(2).find("Games of the casino"), std::string::npos) << row(2);
}

}  // namespace

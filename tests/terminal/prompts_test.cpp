/*
 * Checks the prompts that ask for a key, an amount or a line of text, and the text flow that wraps
 * words. Keys are queued first and the prompt then runs inside run_to_end; run_to_wait with no
 * keys leaves the question on the screen to be looked at. Amounts also pass through a repeat
 * queue, which records answers and can supply them again.
 */
#include <string>

#include "terminal/prompts.h"
#include "terminal/screen_fixture.h"

namespace {

class Prompts : public ScreenTest {};

TEST_F(Prompts, YesNoShowsItsChoicesAndAcceptsOnlyThemUnlessQuick) {
    run_to_wait([] { ask_yes_no("Really? "); });
    EXPECT_EQ(row(0), "Really? [y/n]");

    struct Case {
        bool quick;
        const char* keys;  // the last one after a pause, so a bell's flush spares it
        bool yes;
        int bells;
    };
    // Escape, typed as a back-quote, means no. With quick off x rings the bell and the question
    // stays; with quick on it counts as no.
    const Case cases[] = {
        {false, "Y", true, 0},
        {false, "y", true, 0},
        {false, "n", false, 0},
        {false, "`", false, 0},
        {false, "xY", true, 1},
        {true, "x", false, 0},
        {true, "y", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        restart();
        set_option(opt::quick_messages, c.quick);
        std::string keys = c.keys;
        harness->type(keys.substr(0, keys.size() - 1)).pause(100).type(keys.substr(keys.size() - 1));
        bool yes = !c.yes;
        run_to_end([&] { yes = ask_yes_no("Really? "); });
        EXPECT_EQ(yes, c.yes);
        EXPECT_EQ(bells(), c.bells);
        EXPECT_EQ(row(0), "");
    }
    set_option(opt::quick_messages, false);
}

TEST_F(Prompts, OneOfKeysListsTheKeysWithinTheRow) {
    run_to_wait([] { ask_one_of_keys("Which hand? ", "LRlr"); });
    EXPECT_EQ(row(0), "Which hand? [L/R/l/r]");

    restart();
    harness->type("\x1b");
    uint8_t key = 0;
    run_to_end([&] { key = ask_one_of_keys("Which hand? ", "LRlr"); });
    EXPECT_EQ(key, 27);
    // The script has no key left here: an empty list gives 0 without waiting for one.
    run_to_end([&] { key = ask_one_of_keys("Which hand? ", ""); });
    EXPECT_EQ(key, 0);

    // A full-width prompt leaves room for three keys; the rest still count.
    std::string prompt(75, 'p');
    restart();
    run_to_wait([&] { ask_one_of_keys(prompt.c_str(), "abcdefgh"); });
    EXPECT_EQ(row(0), std::string(70, 'p') + "[a/b/c]");
    restart();
    harness->type("h");
    run_to_end([&] { key = ask_one_of_keys(prompt.c_str(), "abcdefgh"); });
    EXPECT_EQ(key, 'h');
}

TEST_F(Prompts, QuantityShowsTheDefaultAndRecordsTheAnswer) {
    run_to_wait([] { prompt_for_quantity(nullptr, 10); });
    EXPECT_EQ(row(0), "Quantity (1-10): 1");
    EXPECT_EQ(colour(17, 0), 11);

    struct Case {
        const char* keys;
        int amount;
        bool recorded;
    };
    // A letter asks for the maximum, an empty answer takes the default 1, and 99 is lowered to 10.
    // Backspace first wipes the default, which leaves 0. Answers of 0 are not recorded.
    const Case cases[] = {
        {"7\r", 7, true},
        {"a\r", 10, true},
        {"\x1b", 0, false},
        {"0\r", 0, false},
        {"\r", 1, true},
        {"\b\r", 0, false},
        {"99\r", 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        restart();
        harness->type(c.keys);
        int amount = -1;
        run_to_end([&] { amount = prompt_for_quantity(nullptr, 10); });
        EXPECT_EQ(amount, c.amount);
        int32_t recorded = 0;
        // Rewinds the queue so that the pop returns what the prompt has just recorded.
        repeat_queue.read_position = 0;
        EXPECT_EQ(pop_repeat_key(&recorded), c.recorded);
        if (c.recorded) {
            EXPECT_EQ(recorded, c.amount);
        }
    }
}

TEST_F(Prompts, QuantityTakesAPendingCountOrAReplayWithoutAsking) {
    // The waiting count is used up, and like an answer it is held to the maximum: 15 becomes 10.
    player->command_count = 15;
    int amount = 0;
    run_to_end([&] { amount = prompt_for_quantity("How many? ", 10); });
    EXPECT_EQ(amount, 10);
    EXPECT_EQ(player->command_count, 0);

    repeat_queue.values[0] = 'd';
    repeat_queue.values[1] = 42;
    repeat_queue.write_count = 2;
    // The d counts as read already, so the prompt takes the 42 and lowers it to 10.
    repeat_queue.read_position = 1;
    run_to_end([&] { amount = prompt_for_quantity(nullptr, 10); });
    EXPECT_EQ(amount, 10);
}

TEST_F(Prompts, InputLineEditsWithinItsField) {
    struct Case {
        int column;
        int max_length;
        const char* keys;
        const char* after_pause;  // a bell drops the keys typed ahead of it
        bool accepted;
        const char* text;
        int bells;
    };
    // The first key replaces the default text, so ab, backspace, c gives ac. At column 75 five
    // characters fit in the row and the sixth rings; a maximum of 0 still takes one character.
    const Case cases[] = {
        {10, 20, "\r", "", true, "Default", 0},
        {10, 20, "\b\r", "", true, "", 0},
        {10, 20, "ab\bc\r", "", true, "ac", 0},
        {10, 20, "abc\x1b", "", false, "", 0},
        {10, 20, "a\x01", "\r", true, "a", 1},
        {75, 20, "abcdef", "\r", true, "abcde", 1},
        {10, 0, "xy", "\r", true, "x", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        restart();
        harness->type(c.keys).pause(100).type(c.after_pause);
        char buffer[32] = "Default";
        bool accepted = !c.accepted;
        run_to_end([&] {
            place_cursor(5, c.column);
            accepted = edit_input_line(buffer, c.max_length);
        });
        EXPECT_EQ(accepted, c.accepted);
        EXPECT_STREQ(buffer, c.text);
        EXPECT_EQ(bells(), c.bells);
    }
}

TEST_F(Prompts, PressAnyKeyWaitsOnItsRow) {
    run_to_wait([] { prompt_press_any_key(23); });
    // The 23 blanks are the column of the text; the 23 passed in is the row.
    EXPECT_EQ(row(23), std::string(23, ' ') + "[Press any key to continue]");
    restart();
    harness->type("q");
    run_to_end([] { prompt_press_any_key(23); });
    EXPECT_EQ(row(23), "");
}

TEST_F(Prompts, FlowTextCarriesAWordThatWouldCrossTheEdge) {
    run_to_end([] {
        place_cursor(2, 70);
        // The first two words end at column 76; threefold would cross the edge and moves down
        // whole. After the newline the row starts with a blank.
        flow_text("one two threefold\nnext");
    });
    EXPECT_EQ(row(2), std::string(70, ' ') + "one two");
    EXPECT_EQ(row(3), "threefold");
    EXPECT_EQ(row(4), " next");

    // A word that ends just before the last column leaves its space there
    // and is not glued to the next word.
    restart();
    run_to_end([] {
        place_cursor(2, 71);
        // The first word fills columns 71 to 78 and its space takes 79, so the second starts the
        // row below without a blank.
        flow_text("abcdefgh next");
    });
    EXPECT_EQ(row(2), std::string(71, ' ') + "abcdefgh");
    EXPECT_EQ(row(3), "next");
}

}  // namespace

// The message commands on the memory port: the last message again, and the
// recall with its scrolling, find and highlight.
#include "game/interface_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "terminal/colours.h"
#include "terminal/message_log.h"
#include "terminal/prompts.h"
#include "terminal/screen_fixture.h"

namespace {

class MessageRecall : public ScreenTest {
protected:
    // The log each browse starts from, oldest first.
    std::vector<std::pair<std::string, uint8_t>> log;
    // count messages "message 0" (the oldest) to "message count-1".
    void log_messages(int count) {
        log.clear();
        for (int i = 0; i < count; ++i) log.emplace_back("message " + std::to_string(i), colour_white);
    }
    void fresh_screen_with_log() {
        restart();
        for (const auto& [text, colour] : log) append_message(text.c_str(), colour);
    }
    // The title row after the keys, and the bells they rang.
    struct Seen {
        std::string title;
        int bells;
    };
    Seen browse(const std::string& keys) {
        fresh_screen_with_log();
        const int before = bells();
        harness->type(keys);
        run_to_wait(message_history_command);
        return {row(0), bells() - before};
    }
};

TEST_F(MessageRecall, ScrollsThroughTheLogAndRingsWhenItCannot) {
    struct Case {
        int messages;
        const char* keys;
        const char* title;
        int bells;
    };
    const Case cases[] = {
        {5, "", "Message Recall (0-4 of 5), Offset 0", 0},
        {5, "p", "Message Recall (0-4 of 5), Offset 0", 1},
        {5, "n", "Message Recall (0-4 of 5), Offset 0", 1},
        {30, "", "Message Recall (0-19 of 30), Offset 0", 0},
        {30, "p", "Message Recall (20-29 of 30), Offset 0", 0},
        {30, "pp", "Message Recall (20-29 of 30), Offset 0", 1},
        {30, "p-", "Message Recall (10-29 of 30), Offset 0", 0},
        {30, "p-2", "Message Recall (9-28 of 30), Offset 0", 0},
        {30, "8\r", "Message Recall (2-21 of 30), Offset 0", 0},
        {30, "+", "Message Recall (10-29 of 30), Offset 0", 0},
        {30, "2", "Message Recall (0-19 of 30), Offset 0", 1},
        {30, "66", "Message Recall (0-19 of 30), Offset 80", 0},
        {30, "644", "Message Recall (0-19 of 30), Offset 0", 0},
        {30, "4", "Message Recall (0-19 of 30), Offset 0", 0},
    };
    for (const Case& c : cases) {
        log_messages(c.messages);
        const Seen seen = browse(c.keys);
        EXPECT_EQ(seen.title, c.title) << c.messages << " " << c.keys;
        EXPECT_EQ(seen.bells, c.bells) << c.messages << " " << c.keys;
    }
}

TEST_F(MessageRecall, ShowsEachMessageInItsRowFromTheOffset) {
    log = {{"an old red one", colour_red}, {"short", colour_white}, {std::string(50, 'x') + "tail", colour_white}};
    browse("6");
    EXPECT_EQ(row(21), "xxxxxxxxxxtail") << "offset 40";
    EXPECT_EQ(row(20), "") << "a message shorter than the offset shows nothing";
    EXPECT_EQ(row(23), "[Press 'p' for older, 'n' for newer, ..., or ESCAPE]");
    browse("");
    EXPECT_EQ(row(19), "an old red one");
    EXPECT_EQ(colour(0, 19), colour_red);
}

TEST_F(MessageRecall, FindsOlderMessagesAndHighlightsTheText) {
    for (const char* text : {"an orc and an orc", "nothing", "the orc hits you", "newest"})
        log.emplace_back(text, colour_white);
    // A find that matches nothing rings and stays.
    Seen seen = browse("/dragon\r");
    EXPECT_EQ(seen.title, "Message Recall (0-3 of 4), Offset 0");
    EXPECT_EQ(seen.bells, 1);
    // A match becomes the first shown, highlighted.
    seen = browse("/orc\r");
    EXPECT_EQ(seen.title, "Message Recall (1-3 of 4), Offset 0");
    EXPECT_EQ(seen.bells, 0);
    EXPECT_EQ(row(21), "the orc hits you");
    EXPECT_EQ(colour(4, 21), colour_yellow);
    EXPECT_EQ(colour(3, 21), colour_white);
    // The next find goes on from there.
    seen = browse("/orc\r/orc\r");
    EXPECT_EQ(seen.title, "Message Recall (3-3 of 4), Offset 0");
    // Both occurrences in one message, and nothing else.
    seen = browse("=orc\r");
    EXPECT_EQ(seen.bells, 0);
    const int oldest = 21 - 3;
    EXPECT_EQ(row(oldest), "an orc and an orc");
    for (int x = 0; x < 17; ++x) {
        const bool in_orc = (x >= 3 && x < 6) || (x >= 14 && x < 17);
        EXPECT_EQ(colour(x, oldest), in_orc ? colour_yellow : colour_white) << x;
    }
    // An empty highlight colours nothing and the browse goes on; an empty
    // find moves one older.
    seen = browse("=\r");
    for (int x = 0; x < 17; ++x) EXPECT_EQ(colour(x, oldest), colour_white) << x;
    seen = browse("/\r");
    EXPECT_EQ(seen.title, "Message Recall (1-3 of 4), Offset 0");
}

TEST_F(MessageRecall, EscapeGivesTheScreenBack) {
    log_messages(3);
    fresh_screen_with_log();
    put_text("the map", 5, 0);
    harness->type("8\x1b");
    run_to_end(message_history_command);
    EXPECT_EQ(row(5), "the map");
    EXPECT_EQ(screen_save_depth, 0);
}

TEST_F(MessageRecall, PreviousMessageInItsOwnColour) {
    log = {{"older", colour_white}, {"You feel better.", colour_light_green}};
    fresh_screen_with_log();
    run_to_end(previous_message_command);
    EXPECT_EQ(row(0), "> You feel better.");
    EXPECT_EQ(colour(2, 0), colour_light_green);
}

}  // namespace

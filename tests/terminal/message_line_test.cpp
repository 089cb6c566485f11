/*
 * Checks how messages are laid out on the top row, when a -more- prompt stops them, what goes into
 * the log, and how saved screens nest. run_to_wait shows the screen at an unanswered prompt, while
 * run_to_end needs the keys for its prompts queued beforehand. restart lets one test do both with
 * the same messages.
 */
#include <string>

#include "terminal/screen_fixture.h"

namespace {

class MessageLine : public ScreenTest {};

std::string text_of(char c, size_t n) { return std::string(n, c); }

TEST_F(MessageLine, MessagesShareTheRowUntilTheNextOneDoesNotFit) {
    std::string a = text_of('a', 30), b = text_of('b', 30), c = text_of('c', 20);
    run_to_wait([&] {
        show_message(a.c_str());
        show_message(b.c_str());
        EXPECT_EQ(row(0), a + " " + b);
        // a and b fill columns 0 to 60, so c would start at 62 and reach column 81. The prompt
        // takes column 62 instead.
        show_message(c.c_str());
    });
    EXPECT_EQ(row(0), a + " " + b + " -more-");
    EXPECT_EQ(colour(62, 0), more_prompt_colour);

    restart();
    harness->type(" ");
    run_to_end([&] {
        show_message(a.c_str());
        show_message(b.c_str());
        show_message(c.c_str());
    });
    EXPECT_EQ(row(0), c);
    EXPECT_EQ(message_column, 21);
}

TEST_F(MessageLine, LongMessageBreaksAtTheLastSpaceAndShowsEveryCharacter) {
    std::string text = text_of('x', 50) + " " + text_of('y', 49);
    run_to_wait([&] { show_message(text.c_str()); });
    EXPECT_EQ(row(0), text_of('x', 50) + " -more-");

    restart();
    harness->type(" ");
    run_to_end([&] { show_message(text.c_str()); });
    // The rest starts with one added blank, followed by the space at which the text was broken.
    EXPECT_EQ(row(0), "  " + text_of('y', 49));

    // Without a space the break falls at 72; the 72nd character leads on.
    std::string solid;
    // Changing letters make a lost or doubled character at the break visible, which a run of one
    // letter would hide.
    for (int i = 0; i < 100; ++i) solid += static_cast<char>('A' + i % 26);
    restart();
    run_to_wait([&] { show_message(solid.c_str()); });
    EXPECT_EQ(row(0), solid.substr(0, 72) + " -more-");
    restart();
    harness->type(" ");
    run_to_end([&] { show_message(solid.c_str()); });
    EXPECT_EQ(row(0), " " + solid.substr(72));
}

TEST_F(MessageLine, MoreAcceptsOnlyItsKeysUnlessQuick) {
    std::string a = text_of('a', 60), b = text_of('b', 30);
    struct Case {
        bool quick;
        const char* first;  // then, after a pause, a space
        int bells;
        size_t keys_left;
    };
    // x is refused with a bell when quick is off, and the later space answers; a return, or x with
    // quick on, is taken at once and leaves the space unread.
    const Case cases[] = {
        {false, "x", 1, 0},
        {false, "\r", 0, 1},
        {true, "x", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        restart();
        set_option(opt::quick_messages, c.quick);
        harness->type(c.first).pause(100).type(" ");
        run_to_end([&] {
            show_message(a.c_str());
            show_message(b.c_str());
        });
        EXPECT_EQ(bells(), c.bells);
        EXPECT_EQ(harness->port().keys_left(), c.keys_left);
        EXPECT_EQ(row(0), b);
    }
    set_option(opt::quick_messages, false);
}

TEST_F(MessageLine, EscapeSkipsEveryLaterMoreUntilAQuestion) {
    std::string a = text_of('a', 60), b = text_of('b', 60), c = text_of('c', 60);
    // One Escape serves both prompts that b and c would raise.
    harness->type("\x1b");
    run_to_end([&] {
        show_message(a.c_str());
        show_message(b.c_str());
        show_message(c.c_str());
    });
    EXPECT_TRUE(player->skip_more);
    EXPECT_EQ(row(0), c);
}

TEST_F(MessageLine, RepeatsInPlayFoldInTheLog) {
    character_in_play = 1;
    run_to_end([&] {
        for (int i = 0; i < 5; ++i) show_message("Hi.");
    });
    // The row shows the repeats one by one; the log holds a single entry with a count.
    EXPECT_EQ(row(0), "Hi. Hi. Hi. Hi. Hi.");
    EXPECT_EQ(count_messages(), 1);
    EXPECT_STREQ(message_text_by_age(0), "Hi. <5x>");
    EXPECT_TRUE(player->window & 0x40);
}

TEST_F(MessageLine, FormattedMessagesGoThroughTheFormatEngine) {
    run_to_end([] { show_message_formatted("%^s hits you (%d).", "the orc", 7); });
    EXPECT_EQ(row(0), "The orc hits you (7).");
}

TEST_F(MessageLine, OverlongTextIsNeitherShownNorLogged) {
    character_in_play = 1;
    std::string text = text_of('z', 1001);
    run_to_end([&] { show_message(text.c_str()); });
    EXPECT_EQ(row(0), "");
    EXPECT_EQ(count_messages(), 0);
}

TEST_F(MessageLine, ColourRuleMakesEverythingWhite) {
    for (bool colour_off : {false, true}) {
        SCOPED_TRACE(colour_off);
        restart();
        set_option(opt::use_color, !colour_off);
        // One pass turns colours off and the other turns ironman_drusk on; either alone turns the
        // requested colour 4 into 1.
        set_option(opt::ironman_drusk, !colour_off);
        run_to_end([] { show_message_colour(4, "Red alert."); });
        EXPECT_EQ(colour(0, 0), 1);
    }
    set_option(opt::use_color, true);
    set_option(opt::ironman_drusk, false);
}

TEST_F(MessageLine, NestedScreenSavesRestoreOnceAndUnmatchedPopsAreIgnored) {
    harness->type(" ");  // for the "-more-" of the message inside
    run_to_end([&] {
        show_message("Before.");
        // With the line no longer busy, saving the screen asks for no -more- for this message; the
        // one space queued is needed further on.
        message_line_busy = 0;
        push_screen();
        push_screen();
        EXPECT_EQ(screen_busy, 2);
        terminal_blank_all();
        show_message("Inside.");
        // The first pop just lowers the count; the picture from before the first push comes back
        // with the second.
        pop_screen();
        EXPECT_EQ(row(0), "");  // blanked by the flush, still the inner screen
        pop_screen();
        EXPECT_EQ(row(0), "Before.");
        // A pop too many leaves both counters at 0, so the next push counts from 0 to 1.
        pop_screen();
        EXPECT_EQ(screen_save_depth, 0);
        EXPECT_EQ(screen_busy, 0);
        push_screen();
        EXPECT_EQ(screen_save_depth, 1);
    });
}

}  // namespace

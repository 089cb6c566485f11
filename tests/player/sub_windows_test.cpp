// The sub-window refreshers: which windows they visit and the message-log
// display they paint themselves.
#include "player/sub_windows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "player/deferred_work.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/prompts.h"
#include "terminal/screen_fixture.h"
#include "terminal/terminal.h"

namespace {

// A second terminal of 20 x 4 in slot 1 beside the main window.
class SubWindows : public ScreenTest {
protected:
    // The main terminal is recorded before the switch to the side terminal, because
    // terminal_blank_all is called on whichever terminal is current. Blanking the side here lets
    // the tests read empty rows as "nothing was painted".
    void SetUp() override {
        ScreenTest::SetUp();
        std::memcpy(saved_flags, window_flags, sizeof saved_flags);
        std::memset(window_flags, 0, sizeof window_flags);
        terminal_setup(&side, 20, 4, 16);
        terminal_windows[1] = &side;
        main_window = current_terminal;
        terminal_make_current(&side);
        terminal_blank_all();
        terminal_make_current(main_window);
    }
    // The main window is made current before the side terminal is released, so current_terminal is
    // not left pointing at a released one.
    void TearDown() override {
        terminal_make_current(main_window);
        terminal_release(&side);
        std::memcpy(window_flags, saved_flags, sizeof saved_flags);
        ScreenTest::TearDown();
    }
    // Trailing blanks are cut. On an all-blank row find_last_not_of returns npos, and adding 1
    // wraps it to 0, so the result is an empty string.
    std::string side_row(int y) {
        std::string text(side.working->char_rows[y], side.width);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
    uint8_t side_colour(int x, int y) { return side.working->attr_rows[y][x]; }

    Terminal side{};
    Terminal* main_window = nullptr;
    // Its size sets how much of window_flags is saved and restored, so the two arrays have to keep
    // the same length.
    uint32_t saved_flags[8];
};

// With four rows and two messages the newest lands on row 3 and the older on row 2. The long text
// keeps its first 20 characters, the width of the side terminal.
TEST_F(SubWindows, MessageLogNewestAtTheBottomAndCut) {
    window_flags[1] = WINDOW_MESSAGES;
    character_in_play = 1;
    append_message("first", 4);
    append_message("a message far longer than the window", 11);
    // Something left from before on the upper rows is blanked.
    terminal_make_current(&side);
    terminal_emit_text_at(0, 0, -1, 1, "old text here");
    terminal_make_current(main_window);

    refresh_message_windows();
    EXPECT_EQ(current_terminal, main_window) << "the main window is current again";
    EXPECT_EQ(side_row(0), "");
    EXPECT_EQ(side_row(1), "");
    EXPECT_EQ(side_row(2), "first");
    EXPECT_EQ(side_colour(0, 2), 4);
    EXPECT_EQ(side_row(3), "a message far longer");
    EXPECT_EQ(side_colour(0, 3), 11);

    // The log is not touched between the two refreshes, so a change from 4 to 1 shows that the
    // option is consulted when painting, not when the message is stored.
    set_option(opt::use_color, false);
    refresh_message_windows();
    EXPECT_EQ(side_colour(0, 2), 1) << "white without colour";
}

TEST_F(SubWindows, OnlyWindowsThatShowTheDisplayArePainted) {
    character_in_play = 1;
    append_message("news", 1);
    // The main window shows something else; slot 1 does not show messages.
    window_flags[0] = WINDOW_PACK;
    window_flags[1] = WINDOW_EQUIPMENT;
    put_text_colour(1, "main stays", 5, 0);
    refresh_message_windows();
    EXPECT_EQ(side_row(3), "");
    EXPECT_EQ(row(5), "main stays");

    // Through the window work, a slot without a terminal is passed over.
    terminal_windows[1] = nullptr;
    // Slot 2 is flagged too, so the request meets flagged slots but no terminal to paint, and must
    // still be cleared.
    window_flags[2] = WINDOW_MESSAGES;
    window_flags[1] = WINDOW_MESSAGES;
    player->window = WINDOW_MESSAGES;
    run_pending_window_updates();
    EXPECT_EQ(player->window, 0u) << "no window holding a terminal shows messages";
    EXPECT_EQ(side_row(3), "");
    // The flag on slot 1 is still set, so putting the terminal back and asking again is enough to
    // get the message painted.
    terminal_windows[1] = &side;
    player->window = WINDOW_MESSAGES;
    run_pending_window_updates();
    EXPECT_EQ(side_row(3), "news");
}

TEST_F(SubWindows, ACharacterWindowShowsTheFirstSheetPage) {
    // The whole record is copied because the test overwrites many of its fields; the last
    // statement puts it back.
    const PlayerRecord saved = *player;
    player->sex = SEX_MALE;
    player->race_id = RACE_HUMAN;
    player->class_id = CLASS_WARRIOR;
    player->realm1 = player->realm2 = 0;
    player->level = 1;
    player->exp_factor = 100;
    character_in_play = 1;
    window_flags[1] = WINDOW_CHARACTER;
    put_text_colour(1, "main stays", 5, 0);
    player->window = WINDOW_CHARACTER;
    run_pending_window_updates();
    EXPECT_EQ(side_row(2).substr(0, 10), "Name     :");
    EXPECT_EQ(side_row(3).substr(0, 10), "Sex      :");
    EXPECT_EQ(row(5), "main stays");
    *player = saved;
}

}  // namespace

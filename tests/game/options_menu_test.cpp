// The options command on the memory port: what each screen shows and what
// its keys change.
#include "game/options_menu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "data/temp_lib.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "support/game_harness.h"
#include "support/option_snapshot.h"
#include "terminal/file_io.h"
#include "terminal/key_input.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/terminal.h"

namespace {

// For a blank or empty row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is
// an empty string.
std::string trimmed(std::string text) { return text.substr(0, text.find_last_not_of(' ') + 1); }

// The menu works on global tables, flags and screen state, so the fixture puts these into a known
// state before each test and clears or restores them after it. Tests read what was drawn through
// row(), or grid_row() where the port may not have been refreshed yet.
class OptionsMenu : public testing::Test {
protected:
    void SetUp() override {
        // The menu's syncs write the table into the stores: all of them go
        // back as they were, or a later test meets this one's options.
        saved_options = OptionSnapshot::take();
        std::memcpy(saved_windows, window_flags, sizeof saved_windows);
        // Table and stores start out equal. The ring_bell byte below has to be set after this,
        // since the sync copies the table over the stores.
        sync_option_table(OPTION_SYNC_ALL);
        message_line_busy = 0;
        player->skip_more = 0;
        player->not_scored = 0;
        player->window = 0;
        player->redraw = 0;
        option_byte(opt::ring_bell) = 1;  // so that the port counts the bells
    }
    // Runs after a failed ASSERT too, so whatever a test may leave set is cleared here and not at
    // the end of the test.
    void TearDown() override {
        // A run that stopped for want of a key leaves its saved screen behind.
        screen_save_depth = 0;
        screen_busy = 0;
        message_line_busy = 0;
        player->skip_more = 0;
        flush_requested = false;
        saved_options.restore();
        std::memcpy(window_flags, saved_windows, sizeof saved_windows);
        // The flags are separate globals reached through the pointers in the two tables.
        for (const CheatOption& c : cheat_options) *c.flag = 0;
        for (const CheatOption& c : autosave_options) *c.flag = 0;
        autosave_frequency = 0;
        delay_factor = hitpoint_warning = panel_scroll_x = panel_scroll_y = 0;
        player->not_scored = 0;
    }

    // Runs the command from play (mask 6) over the keys; true when it
    // stopped waiting for one more key, with the screen as it was then.
    RunEnd run(const std::string& keys, int mask = OPTION_SYNC_WORLD | OPTION_SYNC_PLAYER) {
        // The keys are queued before the command starts. Once they are used up the command is
        // stopped at its next wait, so a test ends its key string on the screen it wants to look
        // at. RunEnd::Returned means that the command left by itself.
        game.type(keys);
        return game.run([mask] { options_command(mask); }).end;
    }
    // A row as the port last showed it.
    std::string row(int y) const { return trimmed(game.row(y)); }
    // A row of the terminal's working grid, refreshed or not.
    static std::string grid_row(int y) {
        std::string text;
        for (int x = 0; x < 80; ++x) {
            uint8_t attr;
            char ch = ' ';
            terminal_read_cell(x, y, &attr, &ch);
            // A cell holding a zero byte counts as a space, or the zero would end up inside the
            // string and spoil the comparison.
            text += ch ? ch : ' ';
        }
        return trimmed(text);
    }

    // Must be declared before game: members are built in this order, and game takes lib.root().
    // They are destroyed in reverse, so the directory outlives the harness.
    TempLib lib;
    GameHarness game{lib.root()};
    OptionSnapshot saved_options;
    uint32_t saved_windows[8];
};

TEST_F(OptionsMenu, MenuShowsEveryChoice) {
    ASSERT_EQ(run(""), RunEnd::WaitingForKey);
    std::vector<std::string> expected = {
        "Pavrik options",
        "",
        "     (1) User Interface Options",
        "     (2) Disturbance Options",
        "     (3) Game-Play Options",
        "     (4) Efficiency Options",
        "     (5) Display Options",
        "     (6) Birth Options",
        "     (7) Artificial Intelligence Options",
        "     (8) Testing Options",
        "",
        "     (D) Base Delay Factor",
        "     (H) Hitpoint Warning",
        "     (A) Autosave Options",
        "     (W) Window Flags",
        "     (C) Cheating Options",
        "     (S) Window Scrolling",
        "     (|) Dump Options to a Pref File",
        "Command:",
    };
    // The title stands on row 2, so expected[18], the "Command:" line, is checked on row 20.
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(row(2 + static_cast<int>(i)), expected[i]) << "row " << 2 + i;
    EXPECT_EQ(row(0), "");
    EXPECT_EQ(game.port().bells(), 0);
}

TEST_F(OptionsMenu, EscapeRestoresTheScreenAndAsksForTheEquipmentRow) {
    // Row 5 is where the menu draws its second choice, so this text is really overwritten and has
    // to come back from the saved screen.
    terminal_emit_text_at(0, 5, -1, 1, "under the menu");
    game.type("x").pause(1);
    ASSERT_EQ(run("\x1b"), RunEnd::Returned);
    EXPECT_EQ(game.port().bells(), 1) << "a key without a meaning";
    // The working grid is read because the restored screen need not have been shown on the port
    // when the command returns.
    EXPECT_EQ(grid_row(5), "under the menu");
    EXPECT_NE(player->redraw & 0x400u, 0u);
    EXPECT_EQ(screen_save_depth, 0);
}

TEST_F(OptionsMenu, PageShowsItsEntriesWithTheCursorInLightBlue) {
    ASSERT_EQ(run("1"), RunEnd::WaitingForKey);
    EXPECT_EQ(row(0), "User Interface Options (RET to advance, y/n to set, ESC to accept)");
    // The description is padded to 48 columns, here 19 letters and 29 spaces. The colon therefore
    // stands in column 48 and the value in column 50, which is where the cursor is expected below.
    EXPECT_EQ(row(2), std::string("Rogue-like commands") + std::string(48 - 19, ' ') + ": yes  (rogue_like_commands)");
    EXPECT_EQ(row(4), "Prompt for various information                  : no   (other_query_flag)");
    // The low four bits of a cell's colour are compared: 14 on the cursor's row and 1 on the
    // others.
    EXPECT_EQ(game.colour(0, 2) & 0x0F, 14);
    EXPECT_EQ(game.colour(0, 3) & 0x0F, 1);
    EXPECT_EQ(game.port().cursor_row(), 2);
    EXPECT_EQ(game.port().cursor_column(), 50);
}

TEST_F(OptionsMenu, HelpOnAnEntryOpensItsPlaceInTheOptionHelp) {
    // The temporary library is given the real help text from the source tree. The line number and
    // total expected below depend on that text, so editing it can change them.
    std::filesystem::copy_file(DREMOOR_SOURCE_DIR "/lib/help/option.txt", lib.path("help/option.txt"));
    ASSERT_EQ(run("1?"), RunEnd::WaitingForKey);
    EXPECT_EQ(row(0), "[Pavrik 2.6.0, Help file 'option.txt', Line 9/312]");
    EXPECT_EQ(row(2), " Rogue-like commands (rogue_like_commands)");
    // The first run stopped inside the help. This one starts the command anew and adds the Escape
    // that leads from the help back to the page.
    ASSERT_EQ(run("1?\x1b"), RunEnd::WaitingForKey);
    EXPECT_EQ(row(0), "User Interface Options (RET to advance, y/n to set, ESC to accept)");
}

TEST_F(OptionsMenu, AMissingOptionHelpSaysSoAtEachAsking) {
    // No option.txt is copied into the temporary library here, so opening it fails.
    ASSERT_EQ(run("1?"), RunEnd::WaitingForKey);
    EXPECT_EQ(row(0), "Cannot open 'option.txt'. -more-");
    message_line_busy = 0;  // that run stopped inside the message's wait
    // Escape at that "-more-" still lets the next asking say so.
    ASSERT_EQ(run("1?\x1b" "2?"), RunEnd::WaitingForKey);
    EXPECT_EQ(row(0), "Cannot open 'option.txt'. -more-");
}

TEST_F(OptionsMenu, PageKeysMoveWrapAndSet) {
    // Page 7 has one entry; page 1: back from the first wraps to the last.
    ASSERT_EQ(run("1-y"), RunEnd::WaitingForKey);
    // The cursor goes from row 2 back to the last entry on row 22, y sets that entry and steps on,
    // and the step wraps to row 2 again.
    EXPECT_EQ(option_table[opt::use_command].value, 1);
    EXPECT_EQ(game.port().cursor_row(), 2) << "setting the last entry wraps to the first";
    EXPECT_TRUE(row(22).find("Allow unified use command") == 0) << row(22);
    EXPECT_TRUE(row(22).find(": yes  (use_command)") != std::string::npos);
}

TEST_F(OptionsMenu, BirthOptionsChangeOnlyDuringBirth) {
    // ironman_shops is the third entry of page 6.
    struct Case {
        int mask;
        uint8_t after;
    } cases[] = {{OPTION_SYNC_WORLD | OPTION_SYNC_PLAYER, 0}, {OPTION_SYNC_ALL, 1}};
    for (const Case& c : cases) {
        // Both the table and the store go back to 0 before each case, so a 1 found afterwards can
        // only come from this run.
        option_table[opt::ironman_shops].value = 0;
        sync_option_table(OPTION_SYNC_ALL);
        // Space and Return step from the first entry to the third, y tries to set it, Escape
        // leaves the page and the last 6 opens it again to show the kept value. The literal is
        // split because a hex escape swallows the hex digits after it: "\x1b6" would be read as a
        // single character code.
        ASSERT_EQ(run("6 \ry\x1b" "6", c.mask), RunEnd::WaitingForKey);
        EXPECT_EQ(option_table[opt::ironman_shops].value, c.after) << c.mask;
        EXPECT_EQ(option_byte(opt::ironman_shops), c.after) << c.mask;
        // The third entry is on row 4. Cutting off the 48 columns of description leaves the value
        // and the name.
        EXPECT_EQ(row(4).substr(48), c.after ? ": yes  (ironman_shops)" : ": no   (ironman_shops)");
        // The run stopped inside the menu with a screen still saved, which the next case must not
        // inherit.
        screen_save_depth = 0;
        screen_busy = 0;
    }
}

TEST_F(OptionsMenu, CheatsMarkTheGameForGood) {
    // From the first row, - wraps back to the last cheat on row 7 and y sets it, moving on to row
    // 2. The second - returns to row 7, and n clears the same cheat again.
    ASSERT_EQ(run("c-y-n"), RunEnd::WaitingForKey);
    EXPECT_EQ(row(0), "Cheaters never win (RET to advance, y/n to set, ESC to accept)");
    EXPECT_EQ(row(7), "Allow player to avoid death                     : no   (cheat_live)");
    EXPECT_EQ(cheat_live, 0);
    EXPECT_EQ(player->not_scored, 0x20) << "switching off clears nothing";
    EXPECT_EQ(game.port().cursor_row(), 2) << "n moved on, wrapping to the first row";
}

TEST_F(OptionsMenu, AutosaveFlagsAndFrequency) {
    // y sets the first flag and moves to the second row. The three presses of f then take the
    // frequency from 0 to 250.
    ASSERT_EQ(run("ay" "fff"), RunEnd::WaitingForKey);
    EXPECT_EQ(row(0), "Autosave (RET to advance, y/n to set, 'F' for frequency, ESC to accept)");
    EXPECT_EQ(row(2), "Autosave when entering new levels               : yes  (autosave_l)");
    EXPECT_EQ(row(3), "Timed autosave                                  : no   (autosave_t)");
    EXPECT_EQ(row(5), "Timed autosave frequency: every 250 turns");
    EXPECT_EQ(autosave_l, 1);
    EXPECT_EQ(game.port().cursor_row(), 3);
    game.type("fffffff" "\r");
    // The editor is called directly and goes on from the 250 left by the first run, so seven
    // presses more make ten in all.
    ASSERT_EQ(game.run([] { edit_autosave_options("Autosave"); }).end, RunEnd::WaitingForKey);
    EXPECT_EQ(autosave_frequency, 0) << "ten presses go round once";
    EXPECT_EQ(row(5), "Timed autosave frequency: every 0 turns");
}

TEST_F(OptionsMenu, NumericSettingsShowTheirValues) {
    struct Case {
        const char* keys;
        // The row where the current value is shown. The y-scroll has its own row, 23, below the
        // x-scroll on 22.
        int row;
        const char* shown;
        const char* command;
        const char* prompt;
    } cases[] = {
        {"d3", 22, "Current base delay factor: 3 (27 msec)", "Command: Base Delay Factor",
         "Delay Factor (0-9 or ESC to accept):"},
        {"h4", 22, "Current hitpoint warning: 40%", "Command: Hitpoint Warning",
         "Hitpoint Warning (0-9 or ESC to accept):"},
        {"s1", 22, "Current x-scroll (grids): 1", "Command: Window Scrolling",
         "X-scroll factor (2-9 or ESC to accept):"},
        {"s1\x1b" "7", 23, "Current y-scroll (grids): 7", "Command: Window Scrolling",
         "Y-scroll factor (2-9 or ESC to accept):"},
    };
    // The settings are globals that keep their values from case to case, which is why all four can
    // be checked after the loop.
    for (const Case& c : cases) {
        ASSERT_EQ(run(c.keys), RunEnd::WaitingForKey) << c.keys;
        EXPECT_EQ(row(c.row), c.shown);
        // The name of the chosen command goes to row 18, while row 20, where the menu had
        // "Command:", takes the prompt.
        EXPECT_EQ(row(18), c.command);
        EXPECT_EQ(row(20), c.prompt);
        screen_save_depth = 0;
        screen_busy = 0;
    }
    // Each run was stopped right after its digit, so a digit takes effect at once and does not
    // wait for the Escape that accepts it.
    EXPECT_EQ(delay_factor, 3);
    EXPECT_EQ(hitpoint_warning, 4);
    EXPECT_EQ(panel_scroll_x, 1) << "steps below 2 are taken";
    EXPECT_EQ(panel_scroll_y, 7);

    game.type("dx").pause(1);
    // After the bell for x the first Escape leaves the prompt and the second leaves the menu. The
    // factor stays at 3.
    ASSERT_EQ(run("\x1b\x1b"), RunEnd::Returned);
    EXPECT_EQ(game.port().bells(), 1);
    EXPECT_EQ(delay_factor, 3);
}

TEST_F(OptionsMenu, WindowFlagsEditor) {
    std::memset(window_flags, 0, sizeof window_flags);
    // 0x41 holds flags 6 and 0, and window 3 starts with flag 1. The test shows that t takes flag
    // 6 from window 1 but leaves its flag 0, and drops flag 1 from window 3.
    window_flags[1] = 0x41;
    window_flags[3] = 0x02;
    // y in window 0 does nothing; then to window 3, flag 6, and t.
    ASSERT_EQ(run("wy666222222t"), RunEnd::WaitingForKey);
    EXPECT_EQ(window_flags[0], 0u);
    EXPECT_EQ(window_flags[3], 0x40u) << "the window shows this display alone";
    EXPECT_EQ(window_flags[1], 0x01u) << "and no other window shows it";
    EXPECT_EQ(row(0), "Window Flags (<dir>, t, y, n, ESC)");
    // Names are too wide for columns five apart, so even windows are named on row 2 and odd ones
    // on row 3. Window n starts at column 32 + 5 * n: 32 for window 0, 37 for window 1, 42 for
    // window 2.
    EXPECT_EQ(row(2).substr(32), "Pavrik    Term-2    Term-4    Term-6");
    EXPECT_EQ(row(3).substr(37), "Term-1    Term-3    Term-5    Term-7");
    EXPECT_EQ(row(11), "Display messages                   .    .    .    X    .    .    .    .");
    EXPECT_EQ(row(9), "(Unused option)                    .    .    .    .    .    .    .    .");
    // Flag 6 is on row 5 + 6 = 11 and window 3 in column 35 + 5 * 3 = 50. The flag's label and the
    // cell under the cursor are lit, while column 45, window 2 on the same row, keeps colour 1.
    EXPECT_EQ(game.colour(50, 11) & 0x0F, 14);
    EXPECT_EQ(game.colour(0, 11) & 0x0F, 14);
    EXPECT_EQ(game.colour(45, 11) & 0x0F, 1);
    EXPECT_EQ(game.port().cursor_row(), 11);
    EXPECT_EQ(game.port().cursor_column(), 50);
}

TEST_F(OptionsMenu, WindowCursorStepsBackWrapToTheLastWindowAndFlag) {
    ASSERT_EQ(run("w48"), RunEnd::WaitingForKey);
    // From window 0 and flag 0, 4 wraps to window 7 and 8 wraps to flag 15, which gives row 20 and
    // column 70.
    EXPECT_EQ(game.port().cursor_row(), 5 + 15);
    EXPECT_EQ(game.port().cursor_column(), 35 + 5 * 7);
    EXPECT_EQ(game.colour(0, 20) & 0x0F, 14);
}

TEST_F(OptionsMenu, WindowEditorAsksForEveryDisplay) {
    // The first Escape leaves the editor and the second the menu. SetUp cleared player->window, so
    // the bits found were set during this run.
    ASSERT_EQ(run("w\x1b\x1b"), RunEnd::Returned);
    EXPECT_EQ(player->window, WINDOW_ALL_DISPLAYS) << "the visible-monster list too";
}

TEST_F(OptionsMenu, DumpWritesTheOptionFile) {
    ASSERT_EQ(run("|"), RunEnd::WaitingForKey);
    EXPECT_EQ(row(0), "Saved default options. -more-");
    message_line_busy = 0;  // that run stopped inside the message's wait
    // Escape at that "-more-" still lets the next choice say what it did.
    ASSERT_EQ(run("|\x1b|"), RunEnd::WaitingForKey);
    EXPECT_EQ(row(0), "Saved default options. -more-");
    std::string text = lib.read("user/pref-opt.prf");
    // rfind with position 0 can match nowhere but at the start, so a result of 0 means that the
    // file begins with this text.
    EXPECT_EQ(text.rfind("# File: pref-opt.prf\n\n# Allow user specification of various options\n\nY:rogue_like_commands\n", 0),
              0u);
}

TEST_F(OptionsMenu, AFailedDumpSaysSoAndKeepsTheOldFile) {
    lib.write("user/pref-opt.prf", "Y:kept\n");
    fail_file_operation(FileOperation::rename, 1);
    const RunEnd end = run("|");
    // Disarmed before the ASSERT, which would leave the test at once on failure and let later
    // tests meet a failing rename.
    fail_file_operation(FileOperation::rename, 0);
    ASSERT_EQ(end, RunEnd::WaitingForKey);
    EXPECT_EQ(row(0), "Failed to save default options. -more-");
    EXPECT_EQ(lib.read("user/pref-opt.prf"), "Y:kept\n");
}

}  // namespace

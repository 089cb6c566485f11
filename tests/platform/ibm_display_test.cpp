// The display module on the memory port, through the terminal it sets up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/program_entry.h"
#include "platform/ibm_display.h"
#include "support/game_harness.h"
#include "support/run_program.h"
#include "terminal/terminal.h"

namespace {

// Takes keys without waiting until none is left, so the queue is empty afterwards and a second
// call returns an empty string.
std::string queued_keys() {
    std::string keys;
    char key;
    while (terminal_next_key(&key, false, true) == 0) keys += key;
    return keys;
}

class IbmDisplayTest : public testing::Test {
protected:
    // Built anew for each test, so port counters, clock and colour table changes start fresh.
    // Without a second argument the harness has a VGA.
    GameHarness game{source_path("lib")};
};

// The event holds the scan code, the character and the shift state, in that order; keys is the
// exact byte string that must reach the terminal queue.
struct KeyRuleCase {
    const char* what;
    PcKeyEvent event;
    std::string keys;
};

TEST_F(IbmDisplayTest, KeysWithoutACharacterBecomeTriggerSequences) {
    // A sequence is byte 0x1F, the letters of the held modifiers, "x", the scan code in two hex
    // digits and a carriage return: Ctrl, Shift and Alt with 0x48 give "CSAx48". The literals are
    // split after \x1f because a following C would be read as another hex digit.
    const KeyRuleCase cases[] = {
        {"keypad 8", {0x48, 0, 0}, "\x1f" "x48\r"},
        {"keypad 8 with shift", {0x48, 0, shift_state_left_shift}, "\x1f" "Sx48\r"},
        {"right shift too", {0x48, 0, shift_state_right_shift}, "\x1f" "Sx48\r"},
        {"ctrl, shift and alt", {0x48, 0, shift_state_ctrl | shift_state_left_shift | shift_state_alt},
         "\x1f" "CSAx48\r"},
        {"grey cursor key", {0x48, 0xE0, 0}, "\x1f" "x48\r"},
        {"F12", {0x86, 0, 0}, "\x1f" "x86\r"},
        {"grey keypad Enter", {0xE0, 13, 0}, "\r"},
        {"grey keypad slash", {0xE0, '/', 0}, "/"},
        {"plain letter", {0x1E, 'a', 0}, "a"},
        {"highest character scan code", {58, 'c', 0}, "c"},
        {"alt with a letter", {0x1E, 0, shift_state_alt}, ""},
    };
    for (const KeyRuleCase& c : cases) {
        SCOPED_TRACE(c.what);
        game.port().add_key(c.event);
        // Zero means that an event was read, even in the Alt case, which puts nothing in the
        // queue.
        EXPECT_EQ(ibm_display_poll_key(1), 0);
        EXPECT_EQ(queued_keys(), c.keys);
    }
    EXPECT_EQ(ibm_display_poll_key(0), 1) << "nothing left to read";
}

TEST_F(IbmDisplayTest, NamedKeysAndTextScriptArriveAsTheGameReadsThem) {
    game.type("ab").pause(500).press(PcKey::Up, shift_state_ctrl);
    char key;
    ASSERT_EQ(terminal_next_key(&key, false, true), 0);
    EXPECT_EQ(key, 'a');
    EXPECT_EQ(terminal_next_key(&key, false, true), 0);
    EXPECT_EQ(key, 'b');
    EXPECT_EQ(terminal_next_key(&key, false, true), 1) << "the third key is half a second away";
    // The pause holds the third key back until 500 ms have passed on the port's clock. A delay of
    // 499 falls one short, and the next delay of 1 releases it.
    terminal_control(terminal_control_delay, 499);
    EXPECT_EQ(terminal_next_key(&key, false, true), 1);
    terminal_control(terminal_control_delay, 1);
    // Ctrl with Up has a scan code of its own, 0x8D, where the plain key has 0x48.
    EXPECT_EQ(queued_keys(), "\x1f" "Cx8D\r");

    RunOutcome out = game.run([] {
        char k;
        terminal_next_key(&k, true, true);
    });
    EXPECT_EQ(out.end, RunEnd::WaitingForKey) << "a wait past the script fails instead of hanging";
}

TEST_F(IbmDisplayTest, RefreshShowsTextInColourBytesWithTheVgaPalette) {
    terminal_emit_text_at(0, 0, -1, 1, "Hello");
    terminal_emit_text_at(10, 5, -1, 11, "yellow");
    terminal_place_cell(79, 23, 0x84, '#');  // only the low bits choose the colour
    terminal_refresh();
    EXPECT_EQ(game.row(0).substr(0, 12), "Hello       ");
    EXPECT_EQ(game.row(5).substr(10, 6), "yellow");
    EXPECT_EQ(game.colour(0, 0), 1);
    EXPECT_EQ(game.colour(10, 5), 11);
    EXPECT_EQ(game.colour(79, 23), 4);
    // The cursor rests after the last text written, at column 10 + 6 = 16 of row 5. Placing the
    // single cell at the corner did not move it.
    EXPECT_EQ(game.port().cursor_row(), 5);
    EXPECT_EQ(game.port().cursor_column(), 16);
    EXPECT_EQ(game.port().char_at(3, 3), 0) << "fresh cells hold character 0; row text shows a space";
    EXPECT_EQ(game.row(3), std::string(80, ' '));
}

TEST_F(IbmDisplayTest, CursorShapeFollowsTheTerminalsCursor) {
    terminal_move_cursor(2, 2);
    terminal_set_cursor_visible(0);
    terminal_refresh();
    EXPECT_FALSE(game.port().cursor_visible());
    terminal_set_cursor_visible(1);
    terminal_refresh();
    EXPECT_TRUE(game.port().cursor_visible());
}

TEST_F(IbmDisplayTest, WithAVgaReactReloadsThePaletteOnlyAfterAChange) {
    EXPECT_EQ(vga_present, 1);
    EXPECT_EQ(game.port().palette_loads(), 1) << "start loads the colour table";
    // The table holds 8 bits for each part of a colour and the palette takes 6, so 255 arrives as
    // 63, and the 100 set below as 25.
    EXPECT_EQ(game.port().palette(3)[0], 255 >> 2);
    // Counted before the call, so that a reload with the same colours would show up as extra
    // writes.
    int writes = game.port().port_writes();
    terminal_control(terminal_control_react, 0);
    EXPECT_EQ(game.port().port_writes(), writes) << "no change, no port touched";

    colour_table[4].red = 100;
    terminal_control(terminal_control_react, 0);
    EXPECT_EQ(game.port().palette_loads(), 2);
    EXPECT_EQ(game.port().palette(4)[0], 100 >> 2);
}

// Builds its own harness because the fixture's one comes with a VGA. Here a cell's colour byte is
// the table's bios_colour, not the colour number.
TEST(IbmDisplayWithoutVga, BiosColourFieldTakesEffectOnCellsPaintedAfterReact) {
    GameHarness game(source_path("lib"), false);
    EXPECT_EQ(vga_present, 0);
    EXPECT_EQ(game.port().palette_loads(), 0);
    EXPECT_EQ(colour_table[3].bios_colour, 12) << "filled from the colour map at start";
    terminal_emit_text_at(0, 0, -1, 3, "o");
    terminal_refresh();
    EXPECT_EQ(game.colour(0, 0), 12);

    colour_table[3].green = 0;
    terminal_control(terminal_control_react, 0);
    terminal_emit_text_at(1, 0, -1, 3, "o");
    terminal_refresh();
    EXPECT_EQ(game.colour(1, 0), 12) << "red, green and blue mean nothing without a palette";

    colour_table[3].bios_colour = 5;
    // Reacting takes up the new value but repaints nothing, so the cell at column 0 keeps 12 while
    // the one drawn next gets 5.
    terminal_control(terminal_control_react, 0);
    EXPECT_EQ(game.colour(0, 0), 12) << "cells already shown keep their colour";
    terminal_emit_text_at(2, 0, -1, 3, "o");
    terminal_refresh();
    EXPECT_EQ(game.colour(2, 0), 5);
}

TEST_F(IbmDisplayTest, ControlCodesRingDelayFlushAndRefuseTheRest) {
    terminal_control(terminal_control_noise, 0);
    EXPECT_EQ(game.port().bells(), 1);
    // A delay of zero leaves no entry, so the list below holds just the 30.
    terminal_control(terminal_control_delay, 0);
    terminal_control(terminal_control_delay, 30);
    EXPECT_EQ(game.port().delays(), std::vector<int>{30});
    EXPECT_EQ(game.port().clock_ms(), 30u);

    game.type("xyz");
    // The three keys are still on the port, not yet in the terminal's queue, so discarding has to
    // empty both.
    EXPECT_EQ(terminal_discard_keys(), 0);
    EXPECT_EQ(game.port().keys_left(), 0u) << "the keyboard is left empty";
    EXPECT_EQ(queued_keys(), "");

    // A result of 1 refuses a code and 0 accepts it.
    for (int code : {6, 8, 9, 11, 12, 99}) EXPECT_EQ(ibm_display_control(code, 0), 1) << code;
    for (int code : {2, 3, 4, 5, 7, 10, 13}) EXPECT_EQ(ibm_display_control(code, 0), 0) << code;
}

TEST(IbmDisplayRelease, QuitHookGivesBackAClearTextScreenWithTheCursorOn) {
    auto game = std::make_unique<GameHarness>(source_path("lib"));
    MemoryPort* port = &game->port();
    terminal_emit_text_at(0, 0, -1, 1, "gone");
    // Hidden beforehand, so that finding it visible after the hook proves that it was switched
    // back on.
    terminal_set_cursor_visible(0);
    terminal_refresh();
    quit_hook_release_windows(nullptr);
    EXPECT_TRUE(port->released());
    // Row 24 is the line just below the game's rows 0 to 23.
    EXPECT_EQ(port->cursor_row(), 24);
    EXPECT_EQ(port->cursor_column(), 0);
    EXPECT_TRUE(port->cursor_visible());
    EXPECT_EQ(port->video_mode(), video_mode_colour_text);
    EXPECT_EQ(port->row_text(0), std::string(80, ' '));
    EXPECT_EQ(terminal_windows[0], nullptr);
    EXPECT_EQ(terminal_refresh(), 1) << "nothing is drawn into a released terminal";
}

}  // namespace

namespace {

// Text on the game screen, refreshed to the port.
void show_rows() {
    for (int y = 0; y < 24; ++y) {
        const std::string text = "row " + std::to_string(y);
        terminal_emit_text_at(0, y, -1, 1, text.c_str());
    }
    // Puts the cursor away from the end of the last text, so a test can tell a restored position
    // from one left behind by drawing.
    terminal_move_cursor(7, 3);
    terminal_refresh();
}

TEST_F(IbmDisplayTest, AResizeRepaintsTheWholeGameScreenAtTheNextKeyWait) {
    show_rows();
    const int copied = game.port().rows_copied();
    // The arguments are rows, then columns. The resize is queued ahead of the key, so the wait
    // must deal with it before it returns 'a'.
    game.port().add_resize(30, 100);
    game.type("a");
    char key = 0;
    ASSERT_EQ(terminal_next_key(&key, true, true), 0);
    EXPECT_EQ(key, 'a');
    EXPECT_GE(game.port().rows_copied() - copied, 25) << "every row sent again";
    for (int y = 0; y < 24; ++y) EXPECT_EQ(game.row(y).substr(0, 6).find("row " + std::to_string(y)), 0u) << y;
    EXPECT_EQ(game.port().cursor_row(), 3);
    EXPECT_EQ(game.port().cursor_column(), 7);
    int width = 0, height = 0;
    terminal_dimensions(&width, &height);
    EXPECT_EQ(width, 80);
    EXPECT_EQ(height, 24) << "the terminal keeps its size";
}

TEST_F(IbmDisplayTest, BelowTheGamesSizeOnlyTheNoticeShowsAndKeysTypedMeanwhileAreDropped) {
    show_rows();
    // Both measures are too small here, 20 rows against 24 and 70 columns against 80; the notice
    // names columns first.
    game.port().add_resize(20, 70);
    game.type("xy");
    char key = 0;
    EXPECT_EQ(terminal_next_key(&key, false, true), 1) << "no key while the game cannot be seen";
    EXPECT_EQ(game.row(0).substr(0, 53), "The terminal is 70x20; the game needs at least 80x24.");
    EXPECT_EQ(game.row(1).find_first_not_of(' '), std::string::npos);
    // The game draws on meanwhile: its rows wait for the repaint.
    terminal_emit_text_at(0, 5, -1, 1, "drawn while small");
    terminal_refresh();
    EXPECT_EQ(game.row(5).find_first_not_of(' '), std::string::npos);
    // The order matters: 'w' comes before the resize and is dropped, while 'z' comes 50 ms after
    // it and is delivered. Exactly 24 by 80 is already large enough.
    game.type("w");
    game.port().add_resize(24, 80);
    game.pause(50).type("z");
    ASSERT_EQ(terminal_next_key(&key, true, true), 0);
    EXPECT_EQ(key, 'z');
    EXPECT_EQ(queued_keys(), "");
    EXPECT_EQ(game.row(0).substr(0, 5), "row 0");
    EXPECT_EQ(game.row(5).substr(0, 17), "drawn while small");
}

}  // namespace

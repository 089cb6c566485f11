// The terminal layer against a fake display that records every hook call.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "terminal/terminal.h"

namespace {

// The hooks below append one string per call, and tests compare the whole list, so an extra,
// absent or reordered call fails them. Clear it just before the step under test.
std::vector<std::string> calls;
int keys_arriving_after = 0;  // event waits before the fake display delivers a key

std::string cells_text(int n, const char* chars) {
    std::string s;
    // Character 0 marks a cell nothing was written to; showing it as '~' keeps it visible in a
    // failed comparison.
    for (int i = 0; i < n; ++i) s += chars[i] ? chars[i] : '~';
    return s;
}

void record_init(Terminal*) { calls.push_back("init"); }
void record_release(Terminal*) { calls.push_back("release"); }
int record_control(int code, int argument) {
    calls.push_back("control " + std::to_string(code) + "," + std::to_string(argument));
    // The counter drops only for an event request that may wait (argument 1). Set to 3, it queues
    // 'k' during the third wait; left at 0, it goes to -1 and below, so no key ever comes.
    if (code == terminal_control_event && argument == 1 && --keys_arriving_after == 0)
        terminal_enqueue_key('k');
    return 0;
}
// A second control hook with its own prefix, so a test with two terminals can tell which of them
// was told.
int record_other_control(int code, int argument) {
    calls.push_back("other " + std::to_string(code) + "," + std::to_string(argument));
    return 0;
}
int record_cursor(int x, int y) {
    calls.push_back("cursor " + std::to_string(x) + "," + std::to_string(y));
    return 0;
}
int record_wipe(int x, int y, int n) {
    calls.push_back("wipe " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(n));
    return 0;
}
int record_text(int x, int y, int n, uint8_t attr, const char* chars) {
    calls.push_back("text " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(n) + "," +
                    std::to_string(attr) + "," + cells_text(n, chars));
    return 0;
}
int record_picture(int x, int y, int n, const uint8_t* attrs, const char* chars) {
    std::string a;
    for (int i = 0; i < n; ++i) a += (i ? "/" : "") + std::to_string(attrs[i]);
    calls.push_back("picture " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(n) + "," + a +
                    "," + cells_text(n, chars));
    return 0;
}

using Calls = std::vector<std::string>;

// A 10x4 terminal with the recording hooks, current, with its first full
// repaint already done and forgotten.
class TerminalTest : public testing::Test {
protected:
    Terminal term{};

    // The hooks must be in place before the terminal is made current, since that step runs
    // init_hook. The refresh then uses up the first full repaint, and clearing the log leaves each
    // test with only its own calls.
    void SetUp() override {
        calls.clear();
        keys_arriving_after = 0;
        terminal_setup(&term, 10, 4, 256);
        term.init_hook = record_init;
        term.release_hook = record_release;
        term.control_hook = record_control;
        term.cursor_hook = record_cursor;
        term.wipe_hook = record_wipe;
        term.text_hook = record_text;
        term.picture_hook = record_picture;
        terminal_windows[0] = &term;
        terminal_make_current(&term);
        terminal_refresh();
        calls.clear();
    }
    // A test may have released the terminal already, which the working pointer shows. The globals
    // are cleared because term is a member of the fixture and dies with it.
    void TearDown() override {
        if (term.working) terminal_release(&term);
        current_terminal = nullptr;
        terminal_windows[0] = nullptr;
    }
    // Refreshes and returns the hook calls it made.
    Calls refreshed() {
        // Expects 0, the result of a refresh that had something to do; with nothing changed
        // terminal_refresh returns 1, so tests of that case call it directly.
        calls.clear();
        EXPECT_EQ(terminal_refresh(), 0);
        return calls;
    }
};

// Fresh cells have attribute 0 and character 0, yet each row is wiped over its full width of 3
// after the clearing call. The second refresh finds nothing left to send. The local terminal is
// released and term made current again before it goes out of scope.
TEST_F(TerminalTest, FirstRefreshClearsAndWipesFreshCellsEvenThoughTheirCharacterIsZero) {
    Terminal fresh{};
    terminal_setup(&fresh, 3, 2, 16);
    fresh.control_hook = record_control;
    fresh.cursor_hook = record_cursor;
    fresh.wipe_hook = record_wipe;
    fresh.text_hook = record_text;
    terminal_make_current(&fresh);
    EXPECT_EQ(refreshed(), (Calls{"control 3,0", "control 4,0", "wipe 0,0,3", "control 5,0", "wipe 0,1,3",
                                  "control 5,1", "cursor 0,0", "control 6,0"}));
    EXPECT_EQ(terminal_refresh(), 1);
    terminal_release(&fresh);
    terminal_make_current(&term);
}

TEST_F(TerminalTest, TextPainterSendsOneCallPerRunOfChangedCellsOfOneAttribute) {
    terminal_emit_text_at(2, 1, -1, 1, "ab");
    terminal_place_cell(4, 1, 2, 'c');
    terminal_place_cell(6, 1, 1, 'd');
    terminal_place_cell(7, 1, 0, 'e');  // attribute 0 is wiped whatever its character
    terminal_place_cell(0, 3, 1, 'f');
    // Columns 2 and 3 share attribute 1 and go together; column 4 starts a new run by its
    // attribute, and untouched column 5 separates 4 from 6. Rows 0 and 2 cause no calls. The
    // cursor is at 4,1 because emitting "ab" moved it there, while placing cells does not move it.
    EXPECT_EQ(refreshed(), (Calls{"control 4,0", "text 2,1,2,1,ab", "text 4,1,1,2,c", "text 6,1,1,1,d",
                                  "wipe 7,1,1", "control 5,1", "text 0,3,1,1,f", "control 5,3", "cursor 4,1",
                                  "control 6,0"}));

    // With this flag a run of attribute 0 goes to the text hook instead of being wiped. The
    // character changes from 'e' to 'g' so that the cell differs and is sent again.
    term.text_for_dark_runs = 1;
    terminal_place_cell(7, 1, 0, 'g');
    EXPECT_EQ(refreshed(), (Calls{"control 4,0", "text 7,1,1,0,g", "control 5,1", "cursor 4,1", "control 6,0"}));
}

TEST_F(TerminalTest, PicturePainterRunsAcrossAttributesAndMixedPainterIsolatesHighAttributes) {
    term.all_cells_as_pictures = 1;
    terminal_emit_text_at(1, 0, -1, 1, "ab");
    terminal_place_cell(3, 0, 2, 'c');
    terminal_place_cell(5, 0, 3, 'd');
    // The picture hook takes one attribute per cell, so a change of attribute does not end a run:
    // columns 1 to 3 go in one call, and only the unchanged column 4 splits off column 5.
    EXPECT_EQ(refreshed(),
              (Calls{"control 4,0", "picture 1,0,3,1/1/2,abc", "picture 5,0,1,3,d", "control 5,0", "cursor 3,0",
                     "control 6,0"}));

    term.all_cells_as_pictures = 0;
    term.high_attr_as_pictures = 1;
    terminal_emit_text_at(0, 2, -1, 1, "xyz");
    // Overwrites the 'y' before any refresh, so only 'Y' is ever sent. Its attribute 0x81 (129)
    // has the high bit set, which makes it a picture call of its own and splits "x" and "z" into
    // two text calls.
    terminal_place_cell(1, 2, 0x81, 'Y');
    EXPECT_EQ(refreshed(), (Calls{"control 4,0", "text 0,2,1,1,x", "picture 1,2,1,129,Y", "text 2,2,1,1,z",
                                  "control 5,2", "cursor 3,2", "control 6,0"}));
}

TEST_F(TerminalTest, RefreshDoesNothingWithoutAChangeAndOnlyMovesTheCursorAfterAMove) {
    EXPECT_EQ(terminal_refresh(), 1);
    uint8_t attr;
    char ch;
    terminal_read_cell(0, 0, &attr, &ch);
    terminal_place_cell(0, 0, attr, ch);  // the value it already has
    EXPECT_EQ(terminal_refresh(), 1);

    terminal_move_cursor(4, 2);
    terminal_set_cursor_visible(1);
    // No cell changed, so no row is painted and the cursor is moved before it is shown. When cells
    // did change, as in the tests above, control 4,0 comes first, ahead of the painting.
    EXPECT_EQ(refreshed(), (Calls{"cursor 4,2", "control 4,1", "control 6,0"}));
}

TEST_F(TerminalTest, CursorAfterTheRowEndIsParkedInTheLastColumnAndHidden) {
    terminal_set_cursor_visible(1);
    // Five characters from column 5 fill the row of 10 and leave the cursor at column 10, past its
    // end. The display gets 9,3 instead, and no control 4,1 follows although the cursor was set
    // visible.
    terminal_emit_text_at(5, 3, -1, 7, "12345");
    EXPECT_EQ(refreshed(), (Calls{"control 4,0", "text 5,3,5,7,12345", "control 5,3", "cursor 9,3", "control 6,0"}));
}

TEST_F(TerminalTest, SoftwareCursorRepaintsTheCellItLeaves) {
    term.software_cursor = 1;
    terminal_emit_char_at(2, 1, 5, 'q');
    terminal_set_cursor_visible(1);
    refreshed();
    terminal_move_cursor(6, 0);
    // Emitting 'q' at 2,1 left the cursor on 3,1. Moving away must redraw that cell, or the drawn
    // cursor would stay there; it has attribute 0, so it is wiped.
    EXPECT_EQ(refreshed(), (Calls{"wipe 3,1,1", "cursor 6,0", "control 6,0"}));
}

TEST_F(TerminalTest, AvoidLastCellNeverPaintsTheBottomRightCell) {
    term.avoid_last_cell = 1;
    terminal_place_cell(8, 3, 1, 'a');
    terminal_place_cell(9, 3, 1, 'b');
    // Both cells have attribute 1 and would otherwise form one run of two; the run is cut to the
    // 'a' at column 8.
    EXPECT_EQ(refreshed(), (Calls{"control 4,0", "text 8,3,1,1,a", "control 5,3", "cursor 0,0", "control 6,0"}));
    terminal_place_cell(9, 3, 1, 'c');
    calls.clear();
    terminal_refresh();
    for (const auto& call : calls) EXPECT_EQ(call.find("9,3"), std::string::npos) << call;
}

TEST_F(TerminalTest, RepaintAllClearsAndSendsOnlyCellsThatDifferFromTheBlank) {
    term.blank_attr = 1;
    terminal_blank_all();
    terminal_place_cell(3, 2, 4, 'z');
    Calls got = refreshed();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.front(), "control 3,0");
    EXPECT_NE(std::find(got.begin(), got.end(), "text 3,2,1,4,z"), got.end());
    // Every other cell equals the blank the display was cleared to.
    EXPECT_EQ(std::count_if(got.begin(), got.end(), [](const std::string& c) { return c.rfind("text", 0) == 0; }),
              1);
}

// A result of 0 means the cursor is still usable; once the text reaches the row end, the result is
// the number of characters written. An n of -1 takes the whole text.
struct EmitCase {
    const char* what;
    int x;
    const char* text;
    int n;
    int result;
    bool unusable_after;
    const char* row_after;  // row 0 of the working screen, '~' for character 0
};

TEST_F(TerminalTest, EmitTextCutsAtTheRowEndAndReportsWhatItWrote) {
    const EmitCase cases[] = {
        {"fits", 1, "abc", -1, 0, false, "~abc~~~~~~"},
        {"n shorter than the text", 1, "abc", 2, 0, false, "~ab~~~~~~~"},
        {"ends exactly at the edge", 8, "ab", -1, 2, true, "~~~~~~~~ab"},
        {"runs past the edge", 7, "abcdef", -1, 3, true, "~~~~~~~abc"},
    };
    for (const EmitCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs an empty grid and a usable cursor, so the fixture is torn down and set
        // up again by hand.
        TearDown();
        SetUp();
        EXPECT_EQ(terminal_emit_text_at(c.x, 0, c.n, 1, c.text), c.result);
        int x, y;
        EXPECT_EQ(terminal_cursor_position(&x, &y), c.unusable_after ? 1 : 0);
        std::string row;
        for (int col = 0; col < 10; ++col) {
            uint8_t a;
            char ch;
            terminal_read_cell(col, 0, &a, &ch);
            row += ch ? ch : '~';
        }
        EXPECT_EQ(row, c.row_after);
        if (c.unusable_after) {
            EXPECT_EQ(terminal_emit_char(1, 'z'), -1);
            EXPECT_EQ(terminal_emit_text(-1, 1, "z"), -1);
        }
    }
}

TEST_F(TerminalTest, EmitCharAndPlaceCellRefusals) {
    // The refusals differ by cause: -1 for a position outside the terminal or an unusable cursor,
    // -2 for character 0. A result of 1 is no refusal, as the character was written.
    EXPECT_EQ(terminal_emit_char_at(9, 0, 1, 'a'), 1) << "the last column makes the cursor unusable";
    EXPECT_EQ(terminal_emit_char(1, 'b'), -1);
    EXPECT_EQ(terminal_emit_char_at(3, 0, 1, 0), -2);
    EXPECT_EQ(terminal_emit_char_at(10, 0, 1, 'a'), -1);
    EXPECT_EQ(terminal_place_cell(-1, 0, 1, 'a'), -1);
    EXPECT_EQ(terminal_place_cell(0, 4, 1, 'a'), -1);
    EXPECT_EQ(terminal_place_cell(0, 0, 1, 0), -2);
    EXPECT_EQ(terminal_move_cursor(0, 4), -1);
    EXPECT_EQ(terminal_blank_run(10, 0, 1), -1);
}

TEST_F(TerminalTest, QueuedCellsAreClippedToTheTerminal) {
    const uint8_t attrs[] = {1, 2, 3, 4};
    // Starting at -2 drops 'a' and 'b', so 'c' lands in column 0 and must keep its own attribute
    // 3. At column 8 only 'e' and 'f' fit. The remaining calls lie wholly outside and leave no
    // trace, and queueing does not move the cursor from 0,0.
    terminal_queue_cells(-2, 1, 4, attrs, "abcd");
    terminal_queue_cells(8, 2, 4, attrs, "efgh");
    terminal_queue_cells(0, 4, 4, attrs, "ijkl");
    terminal_queue_cells(0, -1, 4, attrs, "mnop");
    terminal_queue_cell(10, 0, 1, 'q');
    terminal_queue_cell(0, 200, 1, 'r');
    terminal_queue_cell(-1, 0, 1, 's');
    EXPECT_EQ(refreshed(), (Calls{"control 4,0", "text 0,1,1,3,c", "text 1,1,1,4,d", "control 5,1",
                                  "text 8,2,1,1,e", "text 9,2,1,2,f", "control 5,2", "cursor 0,0", "control 6,0"}));
}

TEST_F(TerminalTest, BlankRunStopsAtTheRowEndAndMovesTheCursor) {
    terminal_emit_text_at(0, 1, -1, 3, "abcdefghij");
    term.blank_attr = 2;
    term.blank_char = '.';
    // Only columns 7 to 9 are blanked, however large the count. The full row of text had left the
    // cursor unusable; the blanking makes it usable again at the start of the run.
    EXPECT_EQ(terminal_blank_run(7, 1, 255), 0);
    int x, y;
    EXPECT_EQ(terminal_cursor_position(&x, &y), 0);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 1);
    uint8_t a;
    char ch;
    terminal_read_cell(6, 1, &a, &ch);
    EXPECT_EQ(ch, 'g');
    terminal_read_cell(9, 1, &a, &ch);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(ch, '.');
}

TEST_F(TerminalTest, SnapshotRestoresCellsAndCursorAndRepaintsOnlyTheDifferences) {
    uint8_t a;
    char ch;
    terminal_emit_text_at(0, 0, -1, 1, "hi");
    terminal_restore_snapshot();  // none taken yet: an empty grid
    terminal_read_cell(0, 0, &a, &ch);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(ch, 0);

    terminal_emit_text_at(0, 0, -1, 1, "hi");
    refreshed();
    terminal_snapshot_screen();
    // Neither this text nor the 'x' is refreshed before the restore, so the display still shows
    // "hi" and the restored cells already match it.
    terminal_emit_text_at(0, 0, -1, 1, "ho");
    terminal_place_cell(5, 3, 1, 'x');
    terminal_restore_snapshot();
    EXPECT_EQ(refreshed(), (Calls{"control 4,0", "control 5,0", "control 5,1", "control 5,2", "control 5,3",
                                  "cursor 2,0", "control 6,0"}))
        << "every row is looked at, but no cell equal to the display is sent";
}

TEST_F(TerminalTest, KeyQueueKeepsCapacityLessOneKeysAndLosesThemAllOnTheNext) {
    // The queue was set up with capacity 256, so 255 keys fit. The next one returns 1 and empties
    // the queue, which is why the later read finds nothing and gives key 0.
    for (int i = 0; i < 255; ++i) ASSERT_EQ(terminal_enqueue_key('a'), 0) << i;
    char key;
    EXPECT_EQ(terminal_next_key(&key, false, false), 0);
    EXPECT_EQ(terminal_enqueue_key('b'), 1);
    calls.clear();
    EXPECT_EQ(terminal_next_key(&key, false, true), 1);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(calls, (Calls{"control 9,0", "control 1,0"}));
    EXPECT_EQ(terminal_enqueue_key(0), -1);
}

TEST_F(TerminalTest, UnreadKeyIsReadBeforeOlderKeysAndTakeRemoves) {
    terminal_enqueue_key('a');
    terminal_enqueue_key('b');
    EXPECT_EQ(terminal_unread_key('z'), 0);
    std::string got;
    char key;
    // The last two arguments are whether to wait and whether to take the key. This call only
    // looks, so 'z' is still there for the loop to read first.
    EXPECT_EQ(terminal_next_key(&key, false, false), 0);
    EXPECT_EQ(key, 'z');
    while (terminal_next_key(&key, false, true) == 0) got += key;
    EXPECT_EQ(got, "zab");
    EXPECT_EQ(terminal_unread_key(0), -1);
}

TEST_F(TerminalTest, WaitingAsksTheDisplayUntilAKeyArrives) {
    keys_arriving_after = 3;
    // Keeps control 9, which the test above sees when the queue is empty, out of the log, so that
    // only the three event waits remain.
    term.no_idle_signal = 1;
    char key;
    EXPECT_EQ(terminal_next_key(&key, true, true), 0);
    EXPECT_EQ(key, 'k');
    EXPECT_EQ(calls, (Calls{"control 1,1", "control 1,1", "control 1,1"}));

    terminal_enqueue_key('x');
    calls.clear();
    EXPECT_EQ(terminal_discard_keys(), 0);
    EXPECT_EQ(calls, (Calls{"control 2,0"}));
    EXPECT_EQ(terminal_next_key(&key, false, true), 1);

    term.control_hook = nullptr;
    EXPECT_EQ(terminal_next_key(&key, true, true), 1) << "no display to ask: no endless wait";
    EXPECT_EQ(terminal_control(7, 0), -1);
    EXPECT_EQ(terminal_call_user_hook(0), -1);
}

TEST_F(TerminalTest, MakeCurrentInitialisesOnceAndTellsBothTerminals) {
    Terminal other{};
    terminal_setup(&other, 5, 5, 16);
    other.init_hook = record_init;
    other.control_hook = record_other_control;
    calls.clear();
    EXPECT_EQ(terminal_make_current(&other), 0);
    // The order matters: the old terminal is told it is losing its place, then the new one is
    // initialised, and only then told it is current.
    EXPECT_EQ(calls, (Calls{"control 12,0", "init", "other 12,1"}));
    EXPECT_EQ(terminal_make_current(&other), 1);
    calls.clear();
    terminal_make_current(&term);
    EXPECT_EQ(calls, (Calls{"other 12,0", "control 12,1"})) << "initialised already: no init hook";
    terminal_release(&other);
}

TEST_F(TerminalTest, ReleaseForgetsTheTerminalSoLaterDrawingDoesNothing) {
    calls.clear();
    EXPECT_EQ(terminal_release(&term), 0);
    EXPECT_EQ(calls, (Calls{"release"}));
    EXPECT_EQ(current_terminal, nullptr);
    EXPECT_EQ(terminal_windows[0], nullptr);
    EXPECT_EQ(term.initialised, 0);

    EXPECT_EQ(terminal_place_cell(0, 0, 1, 'a'), -1);
    terminal_queue_cell(0, 0, 1, 'a');
    EXPECT_EQ(terminal_emit_text(-1, 1, "a"), -1);
    EXPECT_EQ(terminal_blank_all(), -1);
    EXPECT_EQ(terminal_refresh(), 1);
    char key;
    // Asks to wait, yet must return 1 at once: with no current terminal no key could ever arrive.
    EXPECT_EQ(terminal_next_key(&key, true, true), 1);
    EXPECT_EQ(terminal_enqueue_key('a'), -1);

    // A second release neither runs the hook nor frees again.
    calls.clear();
    terminal_release(&term);
    EXPECT_TRUE(calls.empty());
}

}  // namespace

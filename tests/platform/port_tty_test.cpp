// The terminal port: its key decoder, what it writes, and how it gives the
// terminal back (on pseudo-terminals of a forked child).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <set>
#include <string>
#include <thread>

#include "game/program_entry.h"
#include "platform/ibm_display.h"
#include "platform/port_tty.h"
#include "terminal/quit.h"
#include "terminal/terminal.h"

namespace {

// The length goes along with the pointer, so a string holding a NUL byte, like the last case of
// the first table, is decoded as one byte and not as empty input.
TtyKeyDecode decode(const std::string& bytes, bool timed_out = false) {
    return tty_decode_key(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), timed_out);
}

struct DecodeCase {
    std::string bytes;
    int scan;
    int ch;
    int shift;
};

// Stands in the character place for the cursor block and the keys around it, and in the scan place
// for the keypad's slash and Enter. The same cursor key from the application keypad has 0 as its
// character, which is how the two are told apart.
constexpr int E0 = 0xE0;
constexpr int shift = shift_state_left_shift;
constexpr int ctrl = shift_state_ctrl;
constexpr int alt = shift_state_alt;

TEST(TtyDecoder, SequencesBecomePcKeysWithModifiers) {
    // The modifier number in a sequence is one more than a bit set of shift 1, alt 2 and ctrl 4.
    // So "1;6B" carries 6 - 1 = 5, ctrl and shift together, and "1;3D" carries 2, alt alone. With
    // ctrl or alt the scan code changes as well: Up is 0x48 plain or shifted but 0x8D with ctrl.
    const DecodeCase cases[] = {
        // Cursor keys, normal and application mode, and xterm modifiers.
        {"\x1b[A", 0x48, E0, 0}, {"\x1bOA", 0x48, E0, 0}, {"\x1b[1;2A", 0x48, E0, shift},
        {"\x1b[1;5A", 0x8D, E0, ctrl}, {"\x1b[1;3D", 0x9B, E0, alt}, {"\x1b[1;6B", 0x91, E0, ctrl | shift},
        {"\x1b[B", 0x50, E0, 0}, {"\x1b[C", 0x4D, E0, 0}, {"\x1b[D", 0x4B, E0, 0},
        // Home, End and the rest of the block.
        {"\x1b[H", 0x47, E0, 0}, {"\x1bOH", 0x47, E0, 0}, {"\x1b[1~", 0x47, E0, 0}, {"\x1b[7~", 0x47, E0, 0},
        {"\x1b[F", 0x4F, E0, 0}, {"\x1bOF", 0x4F, E0, 0}, {"\x1b[4~", 0x4F, E0, 0}, {"\x1b[8~", 0x4F, E0, 0},
        {"\x1b[2~", 0x52, E0, 0}, {"\x1b[3~", 0x53, E0, 0}, {"\x1b[5~", 0x49, E0, 0}, {"\x1b[6~", 0x51, E0, 0},
        {"\x1b[5;5~", 0x84, E0, ctrl}, {"\x1b[E", 0x4C, E0, 0}, {"\x1bOE", 0x4C, E0, 0}, {"\x1b[G", 0x4C, E0, 0},
        // Function keys.
        {"\x1bOP", 0x3B, 0, 0}, {"\x1bOS", 0x3E, 0, 0}, {"\x1b[11~", 0x3B, 0, 0}, {"\x1b[14~", 0x3E, 0, 0},
        {"\x1b[1;2P", 0x54, 0, shift}, {"\x1b[15~", 0x3F, 0, 0}, {"\x1b[17~", 0x40, 0, 0},
        {"\x1b[18~", 0x41, 0, 0}, {"\x1b[19~", 0x42, 0, 0}, {"\x1b[20~", 0x43, 0, 0}, {"\x1b[21~", 0x44, 0, 0},
        {"\x1b[23~", 0x85, 0, 0}, {"\x1b[24~", 0x86, 0, 0}, {"\x1b[24;2~", 0x88, 0, shift},
        {"\x1b[15;5~", 0x62, 0, ctrl}, {"\x1b[21;3~", 0x71, 0, alt},
        {"\x1b[[A", 0x3B, 0, 0}, {"\x1b[[E", 0x3F, 0, 0},  // the Linux console
        // The application keypad.
        {"\x1bOp", 0x52, 0, 0}, {"\x1bOq", 0x4F, 0, 0}, {"\x1bOu", 0x4C, 0, 0}, {"\x1bOx", 0x48, 0, 0},
        {"\x1bOy", 0x49, 0, 0}, {"\x1bOn", 0x53, 0, 0}, {"\x1bOk", 0x4E, '+', 0}, {"\x1bOm", 0x4A, '-', 0},
        {"\x1bOj", 0x37, '*', 0}, {"\x1bOo", E0, '/', 0}, {"\x1bOM", E0, 13, 0},
        // Plain bytes.
        {"a", 0x1E, 'a', 0}, {"A", 0x1E, 'A', shift}, {"?", 0x35, '?', shift}, {"\x01", 0x1E, 1, ctrl},
        {"\x1a", 0x2C, 26, ctrl}, {"\r", 0x1C, 13, 0}, {"\t", 0x0F, 9, 0}, {"\x7f", 0x0E, 8, 0},
        {"\b", 0x0E, 8, 0}, {std::string(1, '\0'), 0x03, 0, ctrl},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        TtyKeyDecode d = decode(c.bytes);
        // Bytes left over from a sequence would be decoded next as if they had been typed, so each
        // case must be used up to its end.
        EXPECT_EQ(d.consumed, static_cast<int>(c.bytes.size()));
        // Stops the test here when there is no key, since the fields compared below would then
        // mean nothing.
        ASSERT_TRUE(d.has_key);
        EXPECT_EQ(d.key.scan, c.scan);
        EXPECT_EQ(d.key.ch, c.ch);
        EXPECT_EQ(d.key.shift, c.shift);
    }
}

// A result of 0 consumed bytes tells the caller to keep what it has and ask again with more. Once
// timed_out is set only the escape itself is taken: of "\x1b[1;" the three bytes "[1;" stay behind
// for later calls.
TEST(TtyDecoder, EscapeWaitsForTheRestOfASequenceUntilSilence) {
    for (const char* prefix : {"\x1b", "\x1b[", "\x1b[1;", "\x1bO", "\x1b[["}) {
        SCOPED_TRACE(testing::PrintToString(std::string(prefix)));
        EXPECT_EQ(decode(prefix).consumed, 0) << "more may come";
        TtyKeyDecode lone = decode(prefix, true);
        EXPECT_EQ(lone.consumed, 1) << "after the timeout the escape is a key of its own";
        EXPECT_EQ(lone.key.ch, 27);
    }
    // No timeout is needed here, because q cannot continue a sequence and the escape is settled at
    // once. The q stays in the input as the next key.
    TtyKeyDecode then_key = decode("\x1bq");
    EXPECT_EQ(then_key.consumed, 1) << "Escape then q, never Alt+q";
    EXPECT_EQ(then_key.key.ch, 27);
}

TEST(TtyDecoder, UnknownOrBrokenInputIsDroppedWhole) {
    struct Case {
        std::string bytes;
        // How many bytes go without giving a key. The x that ends several cases must survive, so a
        // count one too high would show that a real keystroke was swallowed.
        int consumed;
    };
    // In the cut short case the four bytes before the second escape go, which leaves a whole Up
    // sequence to decode. The long case has 2 + 40 + 1 = 43 bytes, of which one call drops 32. Of
    // the two bytes that are not ASCII, one call drops only the first.
    const Case cases[] = {
        {"\x1b[?1;2cx", 7},         // a terminal's answer to an identity query
        {"\x1b[99~x", 5},           // a number no key has
        {"\x1b[<0;1;1Mx", 9},      // a mouse report
        {"\x1bOzx", 3},             // application mode letter with no key
        {"\x1b[[Zx", 4},            // console function key past F5
        {"\xc3\xa9", 1},            // not ASCII
        {"\x1b[12\x1b[A", 4},       // cut short by the next sequence
        {"\x1b[" + std::string(40, '1') + "A", 32},  // too long to be a key
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        TtyKeyDecode d = decode(c.bytes);
        EXPECT_FALSE(d.has_key);
        EXPECT_EQ(d.consumed, c.consumed);
    }
}

// Decodes one UTF-8 sequence; -1 when it is not exactly one code point.
long single_code_point(const std::string& s) {
    // Unsigned, because a plain char may be signed: 0xE2 would then be negative and pass the test
    // for a byte below 0x80.
    auto b = reinterpret_cast<const unsigned char*>(s.data());
    size_t n = s.size();
    if (n == 1 && b[0] < 0x80) return b[0];
    if (n == 2 && (b[0] & 0xE0) == 0xC0 && (b[1] & 0xC0) == 0x80) return (b[0] & 0x1F) << 6 | (b[1] & 0x3F);
    // The full block is E2 96 88: the low bits 2, 0x16 and 8 are joined as 0x2000 + 0x580 + 8 =
    // 0x2588.
    if (n == 3 && (b[0] & 0xF0) == 0xE0 && (b[1] & 0xC0) == 0x80 && (b[2] & 0xC0) == 0x80)
        return (b[0] & 0x0F) << 12 | (b[1] & 0x3F) << 6 | (b[2] & 0x3F);
    // Also the answer for an empty string and for four bytes. It lies below 0x20, so the glyph
    // test fails on it without a check of its own.
    return -1;
}

TEST(TtyGlyphs, EveryByteShowsAsOneDistinctPrintableCharacter) {
    // Byte 0 is checked apart from the loop because it shares the space with byte 32 and would
    // count there as a duplicate.
    EXPECT_STREQ(cp437_glyph(0), " ");
    std::set<long> seen;
    // An int and not a uint8_t, which would wrap from 255 to 0 and never end the loop.
    for (int b = 1; b < 256; ++b) {
        long cp = single_code_point(cp437_glyph(static_cast<uint8_t>(b)));
        ASSERT_GE(cp, 0x20) << b;  // no control character ever reaches the terminal
        EXPECT_NE(cp, 0x7F) << b;
        EXPECT_TRUE(seen.insert(cp).second) << "byte " << b << " shares its glyph";
        if (b >= 32 && b < 127) {
            EXPECT_EQ(cp, b);
        }
    }
    EXPECT_EQ(single_code_point(cp437_glyph(0xDB)), 0x2588);  // full block
    EXPECT_EQ(single_code_point(cp437_glyph(0x01)), 0x263A);
    EXPECT_EQ(single_code_point(cp437_glyph(0xB0)), 0x2591);
    EXPECT_EQ(single_code_point(cp437_glyph(0xFA)), 0x00B7);
}

// A port whose output goes into a pipe that the test reads.
class TtyOutputTest : public testing::Test {
protected:
    // The test reads from the first descriptor, and the port writes to the second.
    int pipe_fds[2] = {-1, -1};
    void SetUp() override {
        ASSERT_EQ(pipe(pipe_fds), 0);
        // The write end stays open during a test, so a blocking read of the empty pipe would never
        // return. Without blocking it gives -1, which ends the loop in written().
        fcntl(pipe_fds[0], F_SETFL, O_NONBLOCK);
    }
    void TearDown() override {
        close(pipe_fds[0]);
        close(pipe_fds[1]);
    }
    // Flushes the port and then empties the pipe, so each call returns only what was sent since
    // the one before. Tests also call it just to throw away output they do not check.
    std::string written(TtyPort& port) {
        port.flush_output();
        std::string out;
        char buffer[65536];
        ssize_t n;
        while ((n = read(pipe_fds[0], buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
        return out;
    }
    // A cell is two bytes, character then colour, so column x starts at byte 2 * x. The text ends
    // at its NUL, so this cannot store character 0, and the caller must keep x plus the length
    // inside the row.
    static void put(uint8_t* row, int x, const char* text, uint8_t colour) {
        for (int i = 0; text[i]; ++i) {
            row[2 * (x + i)] = static_cast<uint8_t>(text[i]);
            row[2 * (x + i) + 1] = colour;
        }
    }
};

TEST_F(TtyOutputTest, RowsSendOnlyTheirChangedSpanInSixteenColours) {
    // No input descriptor, output into the pipe, no 24-bit colour, 24 rows.
    TtyPort port(-1, pipe_fds[1], false, 24);
    uint8_t row[text_screen_columns * 2] = {};
    put(row, 0, "Hi", 7);
    put(row, 3, "\xdb", 12);
    // Rows and columns count from 0 here and from 1 in the escape sequence, so row 2 is addressed
    // as 3;1. Colour 12 is the bright form of 4, red on the PC; red is 1 in the terminal's order,
    // hence 90 + 1 = 91.
    port.copy_row(2, row);
    // The cell between them holds character 0: a space, never a NUL.
    EXPECT_EQ(written(port), "\x1b[3;1H\x1b[37mHi \x1b[91m\xe2\x96\x88");

    port.copy_row(2, row);
    EXPECT_EQ(written(port), "") << "an unchanged row sends nothing";

    // Only column 1 changes, so the cursor goes to 3;2. The colour is sent again although the cell
    // keeps it, because the last one sent was the 91 of the block.
    put(row, 1, "o", 7);
    port.copy_row(2, row);
    EXPECT_EQ(written(port), "\x1b[3;2H\x1b[37mo");

    // Five blanks are stored but four are sent: column 4 held character 0, which already shows as
    // a space, and a new colour on a blank changes nothing to be seen.
    put(row, 0, "     ", 1);
    port.copy_row(2, row);
    EXPECT_EQ(written(port), "\x1b[3;1H    ") << "blanks need no colour";

    port.copy_row(24, row);
    EXPECT_EQ(written(port), "") << "a 24-row terminal has no 25th row";
}

TEST_F(TtyOutputTest, PaletteLoadRedrawsTheScreenInItsColours) {
    TtyPort port(-1, pipe_fds[1], true, 24);
    port.set_video_mode(video_mode_vga_graphics);
    EXPECT_EQ(port.read_video_mode(), video_mode_vga_graphics);
    uint8_t row[text_screen_columns * 2] = {};
    put(row, 0, "x", 3);
    port.copy_row(0, row);
    // Row first, then column: 5 and 6 come back below as 6;7.
    port.place_cursor(5, 6);
    written(port);

    // The index is written once, and the DAC then moves on by itself after every three data bytes,
    // so the loop fills colours 0 to 15 in order. Its components have six bits: for colour 3, 63
    // becomes 255 and 32 becomes 130 in the sequence expected below.
    port.write_port(vga_dac_write_index_port, 0);
    for (int i = 0; i < 16; ++i)
        for (uint8_t v : {uint8_t(i == 3 ? 63 : 0), uint8_t(i == 3 ? 32 : 0), uint8_t(0)})
            port.write_port(vga_dac_data_port, v);
    std::string out = written(port);
    EXPECT_NE(out.find("\x1b[1;1H\x1b[38;2;255;130;0mx"), std::string::npos) << out;
    EXPECT_NE(out.find("\x1b[24;1H"), std::string::npos) << "every row is drawn again";
    EXPECT_EQ(out.find("\x1b[25;1H"), std::string::npos);
    // The cursor sequence is six bytes long and has to be the very last output, since drawing any
    // row after it would move the cursor away.
    EXPECT_EQ(out.substr(out.size() - 6), "\x1b[6;7H") << "the cursor goes back where it was";
}

TEST_F(TtyOutputTest, NoVgaWithoutTwentyFourBitColourAndBellsButNoBackspaces) {
    TtyPort port(-1, pipe_fds[1], false, 24);
    port.set_video_mode(video_mode_vga_graphics);
    // The refusal is silent, so a caller learns of it only by reading the mode back.
    EXPECT_NE(port.read_video_mode(), video_mode_vga_graphics);
    written(port);
    port.write_console("\b\b\b\b", 4);
    port.write_console("\a", 1);
    EXPECT_EQ(written(port), "\a");
}

// Key input through a pipe standing for the terminal.
class TtyInputTest : public testing::Test {
protected:
    int keys[2] = {-1, -1};
    void SetUp() override { ASSERT_EQ(pipe(keys), 0); }
    void TearDown() override {
        close(keys[0]);
        // The hang-up test closes this end itself and sets it to -1, so that it is not closed a
        // second time here.
        if (keys[1] >= 0) close(keys[1]);
    }
    void send(const std::string& bytes) { ASSERT_EQ(write(keys[1], bytes.data(), bytes.size()), ssize_t(bytes.size())); }
};

TEST_F(TtyInputTest, LoneEscapeIsAKeyAfterSilenceAndSequencesCarryTheirShift) {
    TtyPort port(keys[0], -1, false, 24);
    EXPECT_FALSE(port.key_waiting());
    send("\x1b");
    EXPECT_FALSE(port.key_waiting()) << "it may begin a sequence";
    auto start = std::chrono::steady_clock::now();
    // The scan code is in the high byte and the character in the low one: 1 and 27 give 0x011B.
    // This call blocks until the silence has lasted long enough to settle the escape.
    EXPECT_EQ(port.read_key(), 0x011B);
    auto waited = std::chrono::steady_clock::now() - start;
    // The port already saw the escape in key_waiting(), before the clock was started, so the
    // measured wait may fall a little short of the timeout.
    EXPECT_GE(waited, std::chrono::milliseconds(tty_escape_timeout_ms - 5));
    EXPECT_LT(waited, std::chrono::milliseconds(1000));

    send("\x1b[1;2Aq");
    EXPECT_TRUE(port.key_waiting());
    EXPECT_EQ(port.read_key(), 0x48E0);
    // The shift state belongs to the key just read, even though an unshifted q is already waiting
    // behind it.
    EXPECT_EQ(port.read_shift_state(), shift_state_left_shift);
    EXPECT_EQ(port.read_key(), 0x1071);
}

TEST_F(TtyInputTest, SequenceCompletedWhileTheGameWasBusyIsStillOneKey) {
    TtyPort port(keys[0], -1, false, 24);
    send("\x1b");
    EXPECT_FALSE(port.key_waiting());
    // By the clock alone the escape is now overdue. The port must look for new bytes before it
    // decides; otherwise this would read as Escape, then "[" and "B".
    std::this_thread::sleep_for(std::chrono::milliseconds(2 * tty_escape_timeout_ms));
    send("[B");
    EXPECT_EQ(port.read_key(), 0x50E0) << "the rest came before the game looked again";
}

TEST_F(TtyInputTest, KeysThroughTheModuleBecomeTriggers) {
    TtyPort port(keys[0], -1, false, 24);
    ibm_display_reset_colours();
    ibm_display_start_with(&port);
    // Keypad 8 in application mode, shifted Up, and a plain 7. The first two share scan code 48,
    // so in the triggers only the S sets them apart, while the 7 comes through as the character
    // itself.
    send("\x1bOx\x1b[1;2A7");
    std::string got;
    char key;
    while (terminal_next_key(&key, false, true) == 0) got += key;
    EXPECT_EQ(got, "\x1fx48\r\x1fSx48\r7");
    // The display was given the address of a local port, so it is released before that port goes
    // out of scope.
    terminal_release(&ibm_terminal);
}

TEST_F(TtyInputTest, EndOfInputIsAHangUpNotAnEndlessWait) {
    // With the only write end closed, a read returns 0 at once. The port answers by exiting with
    // status 1, which EXPECT_EXIT lets happen in a child process.
    close(keys[1]);
    keys[1] = -1;
    TtyPort port(keys[0], -1, false, 24);
    EXPECT_EXIT(port.read_key(), testing::ExitedWithCode(1), "");
}

// A forked child on a fresh pseudo-terminal of the given size as its
// standard input, output and error.
struct PtyRun {
    std::string output;
    int wait_status = 0;
    // Stays false when no pseudo-terminal could be set up, so a run that never took place fails
    // the tests and does not pass by default.
    bool modes_restored = false;
};

// Runs child() in a forked process and collects its output and wait status. A plain function
// pointer takes only lambdas that capture nothing, so a child reports its findings through its
// exit code.
PtyRun run_on_pty(int columns, int rows, void (*child)()) {
    PtyRun run;
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return run;
    // The parent keeps its own descriptor of the slave side open, so that the terminal modes can
    // still be read after the child has gone. O_NOCTTY keeps the pair from becoming the test
    // program's controlling terminal.
    int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    // Set before the fork, so the child finds the right size from its first look.
    ioctl(master, TIOCSWINSZ, &size);
    termios before{};
    tcgetattr(slave, &before);

    pid_t pid = fork();
    if (pid == 0) {
        dup2(slave, 0);
        dup2(slave, 1);
        dup2(slave, 2);
        close(master);
        child();
        // _exit skips the exit handlers and stdio buffers inherited from the test program, which
        // would otherwise run or be written twice.
        _exit(0);
    }
    bool exited = false;
    // Each silent round waits up to 10 ms, so a child that hangs is given about five seconds.
    for (int rounds = 0; rounds < 500; ++rounds) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 10) > 0 && (p.revents & POLLIN)) {
            char buffer[4096];
            ssize_t n = read(master, buffer, sizeof buffer);
            if (n > 0) run.output.append(buffer, static_cast<size_t>(n));
            continue;
        }
        // Leaves only after a silent round that follows the child's end, so output written just
        // before it exited is still collected. It also keeps waitpid from being called again for a
        // child already reaped.
        if (exited) break;
        exited = waitpid(pid, &run.wait_status, WNOHANG) == pid;
    }
    if (!exited) {
        kill(pid, SIGKILL);
        waitpid(pid, &run.wait_status, 0);
    }
    termios after{};
    tcgetattr(slave, &after);
    // Compares the input, output and local flags and the control characters; the control flags and
    // line speeds are not looked at.
    run.modes_restored = before.c_iflag == after.c_iflag && before.c_oflag == after.c_oflag &&
                         before.c_lflag == after.c_lflag &&
                         std::memcmp(before.c_cc, after.c_cc, sizeof before.c_cc) == 0;
    close(slave);
    close(master);
    return run;
}

constexpr const char* leave_alternate_screen = "\x1b[?1049l";

TEST(TtyPty, RefusesATerminalSmallerThanTheScreen) {
    struct Case {
        int columns, rows;
        bool opens;
    };
    // Each refused size is one short in a single dimension, and 80x24 is the smallest that opens.
    for (Case c : {Case{79, 24, false}, Case{80, 23, false}, Case{80, 24, true}, Case{132, 50, true}}) {
        SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows));
        PtyRun run = run_on_pty(c.columns, c.rows, [] {
            PcServices* port = tty_port_open();
            // _exit runs no destructors or exit handlers, so the terminal has to be given back
            // explicitly first.
            if (port) port->release();
            _exit(port ? 10 : 20);
        });
        ASSERT_TRUE(WIFEXITED(run.wait_status));
        EXPECT_EQ(WEXITSTATUS(run.wait_status), c.opens ? 10 : 20);
        EXPECT_TRUE(run.modes_restored);
        if (!c.opens) {
            // Left alone but for the one line that says what it lacks.
            EXPECT_EQ(run.output, "the terminal is " + std::to_string(c.columns) + "x" + std::to_string(c.rows) +
                                      "; the game needs at least 80x24\r\n");
        }
    }
}

void show_hello_then_terminate() {
    terminal_emit_text_at(0, 0, -1, 1, "Hello");
    terminal_refresh();
    raise(SIGTERM);
    // Reached only if the signal neither kills the process nor ends it in a handler; 4 is a status
    // that no test accepts.
    _exit(4);
}

void check_given_back_after_hello(const PtyRun& run) {
    EXPECT_TRUE(run.modes_restored);
    size_t hello = run.output.find("Hello");
    ASSERT_NE(hello, std::string::npos);
    // The search starts at the text, so a leaving sequence sent before it does not count.
    EXPECT_NE(run.output.find(leave_alternate_screen, hello), std::string::npos);
}

TEST(TtyPty, RefusesWhenOutputOrInputIsNotTheTerminal) {
    for (int redirected : {0, 1}) {
        // Static because the lambda below may not capture; the fork copies the value into the
        // child.
        static int fd_to_redirect;
        fd_to_redirect = redirected;
        PtyRun run = run_on_pty(80, 24, [] {
            dup2(open("/dev/null", O_RDWR), fd_to_redirect);
            _exit(tty_port_open() ? 10 : 20);
        });
        ASSERT_TRUE(WIFEXITED(run.wait_status));
        EXPECT_EQ(WEXITSTATUS(run.wait_status), 20) << "descriptor " << redirected;
        EXPECT_TRUE(run.modes_restored);
    }
}

TEST(TtyPty, DeadlySignalStillGivesTheTerminalBack) {
    PtyRun run = run_on_pty(80, 24, [] {
        if (ibm_display_start() != 0) _exit(3);
        show_hello_then_terminate();
    });
    // Giving the terminal back must not turn the death into an ordinary exit: the parent still has
    // to see SIGTERM as the cause. A status of 3 would mean that the display did not start.
    ASSERT_TRUE(WIFSIGNALED(run.wait_status)) << run.wait_status;
    EXPECT_EQ(WTERMSIG(run.wait_status), SIGTERM);
    check_given_back_after_hello(run);
}

TEST(TtyPty, GamesOwnSignalHandlerGivesTheTerminalBackThroughTheDisplay) {
    PtyRun run = run_on_pty(80, 24, [] {
        if (ibm_display_start() != 0) _exit(3);
        // Installed after the display has started, so it replaces whatever handler was there for
        // SIGTERM, and the terminal comes back only through the call inside it.
        signal(SIGTERM, [](int) {
            ibm_display_release_from_signal();
            _exit(7);
        });
        show_hello_then_terminate();
    });
    ASSERT_TRUE(WIFEXITED(run.wait_status)) << run.wait_status;
    EXPECT_EQ(WEXITSTATUS(run.wait_status), 7);
    check_given_back_after_hello(run);
}

TEST(TtyPty, DiagnosticsFromTheAlternateScreenAreShownAgainAfterIt) {
    PtyRun run = run_on_pty(80, 24, [] {
        program_name = "dremoor";
        if (ibm_display_start() != 0) _exit(3);
        set_quit_hook(quit_hook_release_windows);
        log_diagnostic("Cannot open the news file");
        quit_with_message("Out of Memory!");
    });
    ASSERT_TRUE(WIFEXITED(run.wait_status));
    EXPECT_EQ(WEXITSTATUS(run.wait_status), 1);
    EXPECT_TRUE(run.modes_restored);
    size_t back = run.output.find(leave_alternate_screen);
    ASSERT_NE(back, std::string::npos);
    // Text shown on the alternate screen is gone once that screen is left, so both messages are
    // looked for only in what follows the first leaving sequence.
    std::string after = run.output.substr(back);
    EXPECT_NE(after.find("dremoor: Cannot open the news file"), std::string::npos) << after;
    EXPECT_NE(after.find("dremoor: Out of Memory!"), std::string::npos) << after;
}

}  // namespace

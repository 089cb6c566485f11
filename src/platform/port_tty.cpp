#include "platform/port_tty.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "terminal/quit.h"

void (*tty_input_lost_hook)() = nullptr;

namespace {

// Code page 437 as UTF-8; 0 shows as a space, since a NUL must never reach the terminal.
const char* const cp437_utf8[256] = {
    " ", "\xE2\x98\xBA", "\xE2\x98\xBB", "\xE2\x99\xA5", "\xE2\x99\xA6", "\xE2\x99\xA3", "\xE2\x99\xA0", "\xE2\x80\xA2",
    "\xE2\x97\x98", "\xE2\x97\x8B", "\xE2\x97\x99", "\xE2\x99\x82", "\xE2\x99\x80", "\xE2\x99\xAA", "\xE2\x99\xAB", "\xE2\x98\xBC",
    "\xE2\x96\xBA", "\xE2\x97\x84", "\xE2\x86\x95", "\xE2\x80\xBC", "\xC2\xB6", "\xC2\xA7", "\xE2\x96\xAC", "\xE2\x86\xA8",
    "\xE2\x86\x91", "\xE2\x86\x93", "\xE2\x86\x92", "\xE2\x86\x90", "\xE2\x88\x9F", "\xE2\x86\x94", "\xE2\x96\xB2", "\xE2\x96\xBC",
    " ", "!", "\"", "#", "$", "%", "&", "'",
    "(", ")", "*", "+", ",", "-", ".", "/",
    "0", "1", "2", "3", "4", "5", "6", "7",
    "8", "9", ":", ";", "<", "=", ">", "?",
    "@", "A", "B", "C", "D", "E", "F", "G",
    "H", "I", "J", "K", "L", "M", "N", "O",
    "P", "Q", "R", "S", "T", "U", "V", "W",
    "X", "Y", "Z", "[", "\\", "]", "^", "_",
    "`", "a", "b", "c", "d", "e", "f", "g",
    "h", "i", "j", "k", "l", "m", "n", "o",
    "p", "q", "r", "s", "t", "u", "v", "w",
    "x", "y", "z", "{", "|", "}", "~", "\xE2\x8C\x82",
    "\xC3\x87", "\xC3\xBC", "\xC3\xA9", "\xC3\xA2", "\xC3\xA4", "\xC3\xA0", "\xC3\xA5", "\xC3\xA7",
    "\xC3\xAA", "\xC3\xAB", "\xC3\xA8", "\xC3\xAF", "\xC3\xAE", "\xC3\xAC", "\xC3\x84", "\xC3\x85",
    "\xC3\x89", "\xC3\xA6", "\xC3\x86", "\xC3\xB4", "\xC3\xB6", "\xC3\xB2", "\xC3\xBB", "\xC3\xB9",
    "\xC3\xBF", "\xC3\x96", "\xC3\x9C", "\xC2\xA2", "\xC2\xA3", "\xC2\xA5", "\xE2\x82\xA7", "\xC6\x92",
    "\xC3\xA1", "\xC3\xAD", "\xC3\xB3", "\xC3\xBA", "\xC3\xB1", "\xC3\x91", "\xC2\xAA", "\xC2\xBA",
    "\xC2\xBF", "\xE2\x8C\x90", "\xC2\xAC", "\xC2\xBD", "\xC2\xBC", "\xC2\xA1", "\xC2\xAB", "\xC2\xBB",
    "\xE2\x96\x91", "\xE2\x96\x92", "\xE2\x96\x93", "\xE2\x94\x82", "\xE2\x94\xA4", "\xE2\x95\xA1", "\xE2\x95\xA2", "\xE2\x95\x96",
    "\xE2\x95\x95", "\xE2\x95\xA3", "\xE2\x95\x91", "\xE2\x95\x97", "\xE2\x95\x9D", "\xE2\x95\x9C", "\xE2\x95\x9B", "\xE2\x94\x90",
    "\xE2\x94\x94", "\xE2\x94\xB4", "\xE2\x94\xAC", "\xE2\x94\x9C", "\xE2\x94\x80", "\xE2\x94\xBC", "\xE2\x95\x9E", "\xE2\x95\x9F",
    "\xE2\x95\x9A", "\xE2\x95\x94", "\xE2\x95\xA9", "\xE2\x95\xA6", "\xE2\x95\xA0", "\xE2\x95\x90", "\xE2\x95\xAC", "\xE2\x95\xA7",
    "\xE2\x95\xA8", "\xE2\x95\xA4", "\xE2\x95\xA5", "\xE2\x95\x99", "\xE2\x95\x98", "\xE2\x95\x92", "\xE2\x95\x93", "\xE2\x95\xAB",
    "\xE2\x95\xAA", "\xE2\x94\x98", "\xE2\x94\x8C", "\xE2\x96\x88", "\xE2\x96\x84", "\xE2\x96\x8C", "\xE2\x96\x90", "\xE2\x96\x80",
    "\xCE\xB1", "\xC3\x9F", "\xCE\x93", "\xCF\x80", "\xCE\xA3", "\xCF\x83", "\xC2\xB5", "\xCF\x84",
    "\xCE\xA6", "\xCE\x98", "\xCE\xA9", "\xCE\xB4", "\xE2\x88\x9E", "\xCF\x86", "\xCE\xB5", "\xE2\x88\xA9",
    "\xE2\x89\xA1", "\xC2\xB1", "\xE2\x89\xA5", "\xE2\x89\xA4", "\xE2\x8C\xA0", "\xE2\x8C\xA1", "\xC3\xB7", "\xE2\x89\x88",
    "\xC2\xB0", "\xE2\x88\x99", "\xC2\xB7", "\xE2\x88\x9A", "\xE2\x81\xBF", "\xC2\xB2", "\xE2\x96\xA0", "\xC2\xA0",
};

// 16-colour foregrounds for the CGA colours 0..15.
constexpr int cga_sgr[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};

constexpr char open_sequence[] = "\x1b[?1049h\x1b[?7l\x1b=";
// Starts with CAN so that a sequence cut short by a signal cannot swallow it.
constexpr char release_sequence[] = "\x18\x1b[0m\x1b[2J\x1b[?7h\x1b>\x1b[?25h\x1b[?1049l";

constexpr int minimum_columns = 80;
constexpr int minimum_rows = 24;
constexpr int csi_longest = 32;
// End of input seen this many times in a row means the terminal is gone.
constexpr int empty_reads_for_hang_up = 3;

uint64_t now_ms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<uint64_t>(t.tv_sec) * 1000 + static_cast<uint64_t>(t.tv_nsec) / 1000000;
}

void write_all(int fd, const char* bytes, size_t n) noexcept {
    while (n > 0) {
        ssize_t written = write(fd, bytes, n);
        if (written < 0) {
            if (errno == EINTR) continue;
            return;  // a terminal that is gone takes nothing more
        }
        bytes += written;
        n -= static_cast<size_t>(written);
    }
}

// What it takes to give the terminal back; everything here is usable from a
// signal handler.
struct TerminalRestore {
    int in_fd = -1;
    int out_fd = -1;
    termios saved{};
    volatile sig_atomic_t active = 0;
};
TerminalRestore restore_state;

// Diagnostics shown while the alternate screen is up vanish with it, so they
// are kept and written once more after the terminal is back.
char kept_diagnostics[4096];
volatile size_t kept_length = 0;
TextHook log_hook_before = nullptr;

void keep_diagnostic(const char* text);

void give_terminal_back() noexcept {
    if (!restore_state.active) return;
    restore_state.active = 0;
    write_all(restore_state.out_fd, release_sequence, sizeof release_sequence - 1);
    tcsetattr(restore_state.in_fd, TCSADRAIN, &restore_state.saved);
    write_all(STDERR_FILENO, kept_diagnostics, kept_length);
    if (log_hook == keep_diagnostic) log_hook = log_hook_before;
}

void keep_diagnostic(const char* text) {
    char line[1200];
    int n = std::snprintf(line, sizeof line, "%s: %s\n", program_name ? program_name : "?", text);
    size_t length = n < 0 ? 0 : std::min(static_cast<size_t>(n), sizeof line - 1);
    write_all(STDERR_FILENO, line, length);
    if (kept_length + length <= sizeof kept_diagnostics) {
        std::memcpy(kept_diagnostics + kept_length, line, length);
        kept_length = kept_length + length;
    }
}

// Until the game's own handlers are installed, a deadly signal still gives
// the terminal back before it ends the program.
void restore_then_die(int signal_number) {
    int saved_errno = errno;
    give_terminal_back();
    errno = saved_errno;
    raise(signal_number);
}

void install_fallback_handlers() {
    for (int signal_number : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGILL, SIGABRT, SIGFPE, SIGSEGV, SIGBUS, SIGPIPE}) {
        struct sigaction old{};
        if (sigaction(signal_number, nullptr, &old) != 0) continue;
        if ((old.sa_flags & SA_SIGINFO) || old.sa_handler != SIG_DFL) continue;
        struct sigaction action{};
        action.sa_handler = restore_then_die;
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        sigaction(signal_number, &action, nullptr);
    }
}

void give_terminal_back_at_exit() { give_terminal_back(); }

// Set by the window-change signal; the port looks at it when asked. Without
// SA_RESTART the signal cuts the key wait short, as the other signals do.
volatile sig_atomic_t window_changed = 0;

void note_window_change(int) { window_changed = 1; }

void install_window_change_handler() {
    struct sigaction action{};
    action.sa_handler = note_window_change;
    action.sa_flags = 0;
    sigemptyset(&action.sa_mask);
    sigaction(SIGWINCH, &action, nullptr);
}

// The terminal is gone (end of input, or an error reading it): waiting on
// would spin for ever, so the game's hook ends it, or the port does.
void hang_up() {
    if (!tty_input_lost_hook) quit_with_message("+1");
    tty_input_lost_hook();
}

template <typename Code>
struct KeyCode {
    Code code;
    PcKey key;
};

template <typename Code, size_t N>
bool look_up(const KeyCode<Code> (&table)[N], Code code, PcKey* key) {
    for (const auto& entry : table)
        if (entry.code == code) {
            *key = entry.key;
            return true;
        }
    return false;
}

// The byte after ESC O.
constexpr KeyCode<uint8_t> ss3_keys[] = {
    {'A', PcKey::Up},         {'B', PcKey::Down},        {'C', PcKey::Right},      {'D', PcKey::Left},
    {'H', PcKey::Home},       {'F', PcKey::End},         {'E', PcKey::Centre},     {'P', PcKey::F1},
    {'Q', PcKey::F2},         {'R', PcKey::F3},          {'S', PcKey::F4},         {'p', PcKey::Keypad0},
    {'q', PcKey::Keypad1},    {'r', PcKey::Keypad2},     {'s', PcKey::Keypad3},    {'t', PcKey::Keypad4},
    {'u', PcKey::Keypad5},    {'v', PcKey::Keypad6},     {'w', PcKey::Keypad7},    {'x', PcKey::Keypad8},
    {'y', PcKey::Keypad9},    {'n', PcKey::KeypadDot},   {'k', PcKey::KeypadPlus}, {'m', PcKey::KeypadMinus},
    {'j', PcKey::KeypadStar}, {'o', PcKey::KeypadSlash}, {'M', PcKey::KeypadEnter},
};

// The final byte of ESC [ ... other than "~".
constexpr KeyCode<uint8_t> csi_final_keys[] = {
    {'A', PcKey::Up},   {'B', PcKey::Down}, {'C', PcKey::Right},  {'D', PcKey::Left},
    {'H', PcKey::Home}, {'F', PcKey::End},  {'E', PcKey::Centre}, {'G', PcKey::Centre},
    {'P', PcKey::F1},   {'Q', PcKey::F2},   {'R', PcKey::F3},     {'S', PcKey::F4},
};

// The number of ESC [ n ~.
constexpr KeyCode<int> csi_number_keys[] = {
    {1, PcKey::Home},     {2, PcKey::Insert}, {3, PcKey::Delete}, {4, PcKey::End},  {5, PcKey::PageUp},
    {6, PcKey::PageDown}, {7, PcKey::Home},   {8, PcKey::End},    {11, PcKey::F1},  {12, PcKey::F2},
    {13, PcKey::F3},      {14, PcKey::F4},    {15, PcKey::F5},    {17, PcKey::F6},  {18, PcKey::F7},
    {19, PcKey::F8},      {20, PcKey::F9},    {21, PcKey::F10},   {23, PcKey::F11}, {24, PcKey::F12},
};

// The xterm modifier parameter: one more than the sum of 1 shift, 2 alt, 4 ctrl.
uint8_t shift_from_modifier(int parameter) {
    if (parameter < 2) return 0;
    int m = parameter - 1;
    uint8_t shift = 0;
    if (m & 1) shift |= shift_state_left_shift;
    if (m & 2) shift |= shift_state_alt;
    if (m & 4) shift |= shift_state_ctrl;
    return shift;
}

constexpr TtyKeyDecode need_more = {0, false, {}};

TtyKeyDecode dropped(size_t n) { return {static_cast<int>(n), false, {}}; }

// The Linux console sends F1 to F5 as ESC [ [ A to ESC [ [ E.
constexpr KeyCode<uint8_t> console_function_keys[] = {
    {'A', PcKey::F1}, {'B', PcKey::F2}, {'C', PcKey::F3}, {'D', PcKey::F4}, {'E', PcKey::F5},
};

TtyKeyDecode decode_csi(const uint8_t* b, size_t n, bool timed_out, TtyKeyDecode escape) {
    if (n > 2 && b[2] == '[') {
        if (n == 3) return timed_out ? escape : need_more;
        PcKey key;
        if (!look_up(console_function_keys, b[3], &key)) return dropped(4);
        return {4, true, pc_key_event(key, 0)};
    }
    size_t end = 2;
    while (end < n && !(b[end] >= 0x40 && b[end] <= 0x7E)) {
        // Only parameter and intermediate bytes may stand inside a sequence.
        if (b[end] < 0x20 || b[end] > 0x3F) return dropped(end);
        if (end >= csi_longest) return dropped(end);
        ++end;
    }
    if (end == n) return timed_out ? escape : need_more;

    int parameters[2] = {0, 0};
    int count = 0;
    for (size_t i = 2; i < end; ++i) {
        uint8_t c = b[i];
        if (c >= '0' && c <= '9') {
            if (count < 2) parameters[count] = std::min(parameters[count] * 10 + (c - '0'), 1000);
        } else if (c == ';') {
            ++count;
        } else {
            return dropped(end + 1);  // private or intermediate bytes: not a key we know
        }
    }
    PcKey key;
    bool known = b[end] == '~' ? look_up(csi_number_keys, parameters[0], &key) : look_up(csi_final_keys, b[end], &key);
    if (!known) return dropped(end + 1);
    return {static_cast<int>(end + 1), true, pc_key_event(key, shift_from_modifier(parameters[1]))};
}

}  // namespace

const char* cp437_glyph(uint8_t ch) { return cp437_utf8[ch]; }

TtyKeyDecode tty_decode_key(const uint8_t* b, size_t n, bool timed_out) {
    if (n == 0) return need_more;
    if (b[0] != 27) {
        if (b[0] >= 0x80) return dropped(1);  // the game's keys are ASCII
        return {1, true, pc_ascii_event(static_cast<char>(b[0]))};
    }
    const TtyKeyDecode escape = {1, true, pc_key_event(PcKey::Escape, 0)};
    if (n == 1) return timed_out ? escape : need_more;
    if (b[1] == '[') return decode_csi(b, n, timed_out, escape);
    if (b[1] == 'O') {
        if (n == 2) return timed_out ? escape : need_more;
        PcKey key;
        if (!look_up(ss3_keys, b[2], &key)) return dropped(3);
        return {3, true, pc_key_event(key, 0)};
    }
    // Escape followed by another key: both are keys of their own.
    return escape;
}

TtyPort::TtyPort(int input_fd, int output_fd, bool truecolour, int rows, int columns)
    : in_fd_(input_fd), out_fd_(output_fd), truecolour_(truecolour), rows_(rows), columns_(columns) {}

bool TtyPort::size_changed() {
    if (!window_changed) return false;
    window_changed = 0;
    winsize size{};
    if (ioctl(out_fd_, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return false;
    if (size.ws_row == rows_ && size.ws_col == columns_) return false;
    rows_ = size.ws_row;
    columns_ = size.ws_col;
    // What the terminal showed is gone or moved: everything is sent again.
    clear_screen();
    return true;
}

void TtyPort::flush_output() {
    if (out_.empty()) return;
    write_all(out_fd_, out_.data(), out_.size());
    bytes_written_ += out_.size();
    out_.clear();
}

void TtyPort::set_video_mode(uint8_t mode) {
    if (mode == video_mode_vga_graphics) {
        // Only a terminal with 24-bit colour can show a loaded palette.
        if (truecolour_) mode_ = mode;
        return;
    }
    mode_ = mode;
    clear_screen();
}

void TtyPort::read_cursor_shape(uint8_t* start_line, uint8_t* end_line) {
    *start_line = 6;
    *end_line = 7;
}

void TtyPort::set_cursor_shape(uint8_t start_line, uint8_t) {
    out_ += (start_line & cursor_shape_hidden) ? "\x1b[?25l" : "\x1b[?25h";
}

void TtyPort::clear_screen() {
    out_ += "\x1b[0m\x1b[40m\x1b[2J";
    colour_ = -1;
    std::memset(shown_, 0, sizeof shown_);
}

static void append_move(std::string& out, int row, int column) {
    char move[32];
    std::snprintf(move, sizeof move, "\x1b[%d;%dH", row + 1, column + 1);
    out += move;
}

void TtyPort::place_cursor(int row, int column) {
    append_move(out_, row, column);
    cursor_row_ = row;
    cursor_column_ = column;
}

void TtyPort::set_colour(uint8_t colour) {
    colour &= 0x0F;
    if (colour == colour_) return;
    colour_ = colour;
    char sgr[32];
    if (truecolour_)
        std::snprintf(sgr, sizeof sgr, "\x1b[38;2;%d;%d;%dm", rgb_[colour][0], rgb_[colour][1], rgb_[colour][2]);
    else
        std::snprintf(sgr, sizeof sgr, "\x1b[%dm", cga_sgr[colour]);
    out_ += sgr;
}

static bool blank_cell(const uint8_t* cell) { return cell[0] == 0 || cell[0] == ' '; }

// Cells look the same when both are blank (the background is always black)
// or when character and colour agree.
static bool same_look(const uint8_t* a, const uint8_t* b) {
    if (blank_cell(a) && blank_cell(b)) return true;
    return a[0] == b[0] && (a[1] & 0x0F) == (b[1] & 0x0F);
}

void TtyPort::emit_span(int row, int first, int last) {
    append_move(out_, row, first);
    for (int x = first; x <= last; ++x) {
        const uint8_t* cell = shown_[row][x];
        if (!blank_cell(cell)) set_colour(cell[1]);
        out_ += cp437_utf8[cell[0]];
    }
}

void TtyPort::copy_row(int row, const uint8_t* cells) {
    if (row < 0 || row >= text_screen_rows) return;
    int first = -1, last = -1;
    for (int x = 0; x < text_screen_columns; ++x) {
        const uint8_t* cell = cells + 2 * x;
        if (same_look(shown_[row][x], cell)) continue;
        if (first < 0) first = x;
        last = x;
    }
    std::memcpy(shown_[row], cells, sizeof shown_[row]);
    // A terminal of 24 rows has no room for the text screen's last row.
    if (first >= 0 && row < rows_) emit_span(row, first, last);
}

void TtyPort::write_port(uint16_t port, uint8_t value) {
    if (!dac_.write(port, value)) return;
    for (int i = 0; i < vga_palette_entries; ++i)
        for (int c = 0; c < 3; ++c) rgb_[i][c] = static_cast<uint8_t>(dac_.rgb[i][c] << 2 | dac_.rgb[i][c] >> 4);
    // A palette load recolours the whole screen at once; a terminal has to be
    // drawn again for that.
    colour_ = -1;
    for (int row = 0; row < std::min(rows_, text_screen_rows); ++row) emit_span(row, 0, text_screen_columns - 1);
    place_cursor(cursor_row_, cursor_column_);
}

void TtyPort::write_console(const char* bytes, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        // Backspaces would move the terminal's cursor; only the bell matters.
        if (bytes[i] != '\a') continue;
        out_ += '\a';
        flush_output();
    }
}

void TtyPort::delay_ms(int ms) {
    flush_output();
    timespec left{ms / 1000, static_cast<long>(ms % 1000) * 1000000};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

void TtyPort::release() {
    flush_output();
    give_terminal_back();
}

void TtyPort::release_from_signal() noexcept { give_terminal_back(); }

int TtyPort::escape_wait_left() const {
    uint64_t waited = now_ms() - last_input_ms_;
    return waited >= tty_escape_timeout_ms ? 0 : static_cast<int>(tty_escape_timeout_ms - waited) + 1;
}

bool TtyPort::read_input(int timeout_ms) {
    if (input_length_ == sizeof input_) return true;
    pollfd p{in_fd_, POLLIN, 0};
    int ready = poll(&p, 1, timeout_ms);
    if (ready < 0) {
        if (errno == EINTR) return false;
        if (errno == EAGAIN) return true;
        hang_up();
        return false;
    }
    if (ready == 0) return true;
    if (p.revents & POLLNVAL) {
        hang_up();
        return false;
    }
    ssize_t n = read(in_fd_, input_ + input_length_, sizeof input_ - input_length_);
    if (n > 0) {
        input_length_ += static_cast<size_t>(n);
        last_input_ms_ = now_ms();
        empty_reads_ = 0;
        return true;
    }
    if (n < 0 && errno == EINTR) return false;
    if (n < 0 && errno == EAGAIN) return true;
    if (n < 0 || ++empty_reads_ >= empty_reads_for_hang_up) {
        hang_up();
        return false;
    }
    return true;
}

bool TtyPort::decode_buffered(PcKeyEvent* event) {
    while (input_length_ > 0) {
        bool timed_out = input_length_ == sizeof input_ || escape_wait_left() == 0;
        TtyKeyDecode d = tty_decode_key(input_, input_length_, timed_out);
        if (d.consumed == 0) return false;
        input_length_ -= static_cast<size_t>(d.consumed);
        std::memmove(input_, input_ + d.consumed, input_length_);
        if (d.has_key) {
            *event = d.key;
            return true;
        }
    }
    return false;
}

bool TtyPort::next_event(PcKeyEvent* event, bool wait) {
    for (;;) {
        // Take in what has come first, so that the escape timeout never splits
        // a sequence whose rest is already waiting.
        const bool whole = read_input(0);
        if (decode_buffered(event)) return true;
        if (!whole && wait) return false;
        if (!wait) return false;
        flush_output();
        if (!read_input(input_length_ > 0 ? escape_wait_left() : -1)) return false;
    }
}

bool TtyPort::key_waiting() {
    if (!has_pending_) has_pending_ = next_event(&pending_, false);
    return has_pending_;
}

uint16_t TtyPort::read_key() {
    if (!has_pending_ && !next_event(&pending_, true)) {
        last_shift_ = 0;
        return 0;
    }
    has_pending_ = false;
    last_shift_ = pending_.shift;
    return static_cast<uint16_t>(pending_.scan << 8 | pending_.ch);
}

PcServices* tty_port_open() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return nullptr;
    termios saved{};
    if (tcgetattr(STDIN_FILENO, &saved) != 0) return nullptr;
    winsize size{};
    int rows = minimum_rows;
    int columns = minimum_columns;
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        if (size.ws_row < minimum_rows || size.ws_col < minimum_columns) {
            // The display module's refusal alone would not say what is wrong.
            std::fprintf(stderr, "the terminal is %dx%d; the game needs at least %dx%d\n", size.ws_col, size.ws_row,
                         minimum_columns, minimum_rows);
            return nullptr;
        }
        rows = size.ws_row;
        columns = size.ws_col;
    }

    termios raw = saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
    raw.c_lflag |= ISIG;  // interrupt and quit reach the game's handlers
    raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    raw.c_cc[VSUSP] = _POSIX_VDISABLE;  // Ctrl+Z is a key; a stopped game would leave the terminal raw
    if (tcsetattr(STDIN_FILENO, TCSADRAIN, &raw) != 0) return nullptr;

    restore_state.in_fd = STDIN_FILENO;
    restore_state.out_fd = STDOUT_FILENO;
    restore_state.saved = saved;
    restore_state.active = 1;
    install_fallback_handlers();
    install_window_change_handler();
    static bool exit_restore_registered = false;
    if (!exit_restore_registered) exit_restore_registered = std::atexit(give_terminal_back_at_exit) == 0;
    if (isatty(STDERR_FILENO)) {
        log_hook_before = log_hook;
        log_hook = keep_diagnostic;
    }

    const char* colour_term = std::getenv("COLORTERM");
    bool truecolour = colour_term && (std::strcmp(colour_term, "truecolor") == 0 || std::strcmp(colour_term, "24bit") == 0);
    static TtyPort port(STDIN_FILENO, STDOUT_FILENO, truecolour, rows, columns);
    write_all(STDOUT_FILENO, open_sequence, sizeof open_sequence - 1);
    return &port;
}

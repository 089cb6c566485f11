// A port onto a real terminal: raw mode, the alternate screen, rows drawn with
// ANSI sequences in the palette's colours, code page 437 glyphs as UTF-8, and
// the terminal's key sequences turned into PC keyboard events.
#pragma once

#include <cstdint>
#include <string>

#include "platform/pc_services.h"

// A lone escape byte followed by this much silence is the Escape key.
inline constexpr int tty_escape_timeout_ms = 40;

struct TtyKeyDecode {
    int consumed;  // 0: the bytes begin a longer sequence, wait for more
    bool has_key;  // false: the consumed bytes give no key
    PcKeyEvent key;
};

// Decodes the first key of the bytes read from the terminal; timed_out says
// that no more bytes came within the escape timeout.
TtyKeyDecode tty_decode_key(const uint8_t* bytes, size_t n, bool timed_out);

// What the terminal shows for a code page 437 byte, as UTF-8; 0 is a space.
const char* cp437_glyph(uint8_t ch);

// Run when the terminal has gone (end of input, or an error reading it); the
// wait then returns without a key. Without a hook the program quits, status 1.
extern void (*tty_input_lost_hook)();

class TtyPort : public PcServices {
public:
    // Works on the descriptors as they are: tty_port_open sets the modes.
    // truecolour stands for a VGA: the palette is drawn in 24-bit colour.
    TtyPort(int input_fd, int output_fd, bool truecolour, int rows, int columns = 80);

    uint64_t bytes_written() const { return bytes_written_; }
    void flush_output();

    void set_video_mode(uint8_t mode) override;
    uint8_t read_video_mode() override { return mode_; }
    void read_cursor_shape(uint8_t* start_line, uint8_t* end_line) override;
    void set_cursor_shape(uint8_t start_line, uint8_t end_line) override;
    bool key_waiting() override;
    uint16_t read_key() override;
    uint8_t read_shift_state() override { return last_shift_; }
    void copy_row(int row, const uint8_t* cells) override;
    void clear_screen() override;
    void place_cursor(int row, int column) override;
    void delay_ms(int ms) override;
    uint8_t read_port(uint16_t) override { return 0; }
    void write_port(uint16_t port, uint8_t value) override;
    void write_console(const char* bytes, size_t n) override;
    void screen_size(int* rows, int* columns) override {
        *rows = rows_;
        *columns = columns_;
    }
    bool size_changed() override;
    void frame_done() override { flush_output(); }
    void release() override;
    void release_from_signal() noexcept override;

private:
    bool next_event(PcKeyEvent* event, bool wait);
    bool decode_buffered(PcKeyEvent* event);
    // False when a signal or the loss of the terminal cut the wait short.
    bool read_input(int timeout_ms);
    int escape_wait_left() const;
    void emit_span(int row, int first, int last);
    void set_colour(uint8_t colour);

    int in_fd_;
    int out_fd_;
    bool truecolour_;
    int rows_;
    int columns_;
    uint8_t mode_ = 0;
    std::string out_;
    uint64_t bytes_written_ = 0;
    // What the terminal shows, to send only the cells of a row that changed.
    uint8_t shown_[text_screen_rows][text_screen_columns][2] = {};
    int colour_ = -1;  // the colour the terminal draws in; -1 unknown
    int cursor_row_ = 0;
    int cursor_column_ = 0;
    uint8_t rgb_[vga_palette_entries][3] = {};
    VgaDac dac_;
    uint8_t input_[64] = {};
    size_t input_length_ = 0;
    uint64_t last_input_ms_ = 0;
    int empty_reads_ = 0;
    bool has_pending_ = false;
    PcKeyEvent pending_ = {};
    uint8_t last_shift_ = 0;
};

// The port on standard input and output, in raw mode on the alternate screen;
// null (nothing changed) when they are not a terminal or it is below 80x24.
PcServices* tty_port_open();

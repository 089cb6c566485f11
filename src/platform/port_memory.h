// A port that keeps the screen in memory, for tests: text video memory, a key
// script on a virtual clock, and a record of bells, delays and palette loads.
#pragma once

#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc_services.h"

// Thrown by a blocking key read when the script has no key left: the test
// asked the game for more than it scripted, which must fail, never hang.
struct KeyScriptExhausted : std::runtime_error {
    KeyScriptExhausted() : std::runtime_error("the game waits for a key but the key script is empty") {}
};

class MemoryPort : public PcServices {
public:
    struct ScriptedKey {
        PcKeyEvent event;
        uint64_t due_ms;  // on the virtual clock
        int signal_number = 0;  // not a key: the read raises it and returns 0
        int rows = 0;           // not a key: the read resizes the screen to
        int columns = 0;        // rows x columns and returns 0
    };

    explicit MemoryPort(bool vga = true) : vga_(vga) {}

    // The key script. Each key is due after_ms after the key before it (or
    // after the clock, for the first), so gaps of silence can be scripted.
    void add_key(PcKeyEvent event, uint64_t after_ms = 0);
    void add_text(std::string_view text, uint64_t gap_ms = 0);
    void add_special(PcKey key, uint8_t shift = 0, uint64_t after_ms = 0);
    // A signal in the script: raised by the read that reaches it, as a
    // signal arriving while the game waits for a key.
    void add_signal(int signal_number, uint64_t after_ms = 0);
    // A resize of the screen in the script, as the window changing while the
    // game waits for a key; resize does it at once.
    void add_resize(int rows, int columns, uint64_t after_ms = 0);
    void resize(int rows, int columns);
    size_t keys_left() const { return script_.size(); }

    // What is on the screen: a row as text (character 0 read as a space),
    // the colour byte of a cell, the character byte of a cell.
    std::string row_text(int row) const;
    uint8_t colour_at(int row, int column) const { return video_[row][column][1]; }
    uint8_t char_at(int row, int column) const { return video_[row][column][0]; }
    int cursor_row() const { return cursor_row_; }
    int cursor_column() const { return cursor_column_; }
    bool cursor_visible() const { return !(cursor_start_ & cursor_shape_hidden); }
    uint8_t video_mode() const { return mode_; }

    uint64_t clock_ms() const { return clock_ms_; }
    const std::vector<int>& delays() const { return delays_; }
    int bells() const { return bells_; }
    int palette_loads() const { return palette_loads_; }
    // A palette entry as 6-bit red, green, blue.
    const uint8_t* palette(int index) const { return dac_.rgb[index]; }
    int port_writes() const { return port_writes_; }
    int rows_copied() const { return rows_copied_; }
    bool released() const { return released_; }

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
    void frame_done() override {}
    void release() override { released_ = true; }
    void release_from_signal() noexcept override { released_ = true; }

private:
    bool vga_;
    uint8_t video_[text_screen_rows][text_screen_columns][2] = {};
    int cursor_row_ = 0;
    int cursor_column_ = 0;
    // A shape any text mode might report; only its hidden bit matters.
    uint8_t cursor_start_ = 6;
    uint8_t cursor_end_ = 7;
    uint8_t mode_ = 0;
    uint64_t clock_ms_ = 0;
    std::vector<int> delays_;
    int bells_ = 0;
    int palette_loads_ = 0;
    int port_writes_ = 0;
    int rows_copied_ = 0;
    bool released_ = false;
    int rows_ = text_screen_rows;
    int columns_ = text_screen_columns;
    bool size_changed_ = false;
    VgaDac dac_;
    std::deque<ScriptedKey> script_;
    uint8_t last_shift_ = 0;
};

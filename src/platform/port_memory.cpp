/*
 * Plays a scripted keyboard against a virtual clock and records what the display module does to
 * the screen, palette and bell. Keys, signals and resizes share one queue, which read_key takes
 * from the front. Time moves only when read_key meets an entry not yet due or when delay_ms is
 * called, so runs are repeatable.
 */
#include "platform/port_memory.h"

#include <algorithm>
#include <csignal>
#include <cstring>

// Due times never decrease, so checking the front entry is enough. With the clock at 100 and the
// last entry due at 500, a gap of 50 gives 550; with an empty script, 150.
void MemoryPort::add_key(PcKeyEvent event, uint64_t after_ms) {
    uint64_t base = script_.empty() ? clock_ms_ : std::max(clock_ms_, script_.back().due_ms);
    script_.push_back({event, base + after_ms});
}

// signal_number must not be 0, or read_key takes the entry for a plain key.
void MemoryPort::add_signal(int signal_number, uint64_t after_ms) {
    add_key(PcKeyEvent{}, after_ms);
    script_.back().signal_number = signal_number;
}

void MemoryPort::add_resize(int rows, int columns, uint64_t after_ms) {
    add_key(PcKeyEvent{}, after_ms);
    script_.back().rows = rows;
    script_.back().columns = columns;
}

void MemoryPort::resize(int rows, int columns) {
    rows_ = rows;
    columns_ = columns;
    size_changed_ = true;
    clear_screen();
}

// Reading clears the flag, so several resizes between two asks count as one.
bool MemoryPort::size_changed() {
    const bool changed = size_changed_;
    size_changed_ = false;
    return changed;
}

// The gap also precedes the first character: "ab" with gap 10 from clock 0 falls due at 10 and 20.
void MemoryPort::add_text(std::string_view text, uint64_t gap_ms) {
    for (char c : text) add_key(pc_ascii_event(c), gap_ms);
}

void MemoryPort::add_special(PcKey key, uint8_t shift, uint64_t after_ms) {
    add_key(pc_key_event(key, shift), after_ms);
}

std::string MemoryPort::row_text(int row) const {
    std::string text;
    for (int x = 0; x < text_screen_columns; ++x) {
        uint8_t c = video_[row][x][0];
        text += c ? static_cast<char>(c) : ' ';
    }
    return text;
}

// A refused mode leaves mode_ as it was, which is how the module's probe finds no VGA.
void MemoryPort::set_video_mode(uint8_t mode) {
    // Without a VGA the graphics mode cannot be set, and reads back as text.
    if (mode == video_mode_vga_graphics && !vga_) return;
    mode_ = mode;
    clear_screen();
}

void MemoryPort::read_cursor_shape(uint8_t* start_line, uint8_t* end_line) {
    *start_line = cursor_start_;
    *end_line = cursor_end_;
}

void MemoryPort::set_cursor_shape(uint8_t start_line, uint8_t end_line) {
    cursor_start_ = start_line;
    cursor_end_ = end_line;
}

bool MemoryPort::key_waiting() { return !script_.empty() && script_.front().due_ms <= clock_ms_; }

uint16_t MemoryPort::read_key() {
    if (script_.empty()) throw KeyScriptExhausted();
    ScriptedKey key = script_.front();
    script_.pop_front();
    // Waiting for a key that is not due yet lets the time pass.
    clock_ms_ = std::max(clock_ms_, key.due_ms);
    // The handler runs inside raise, before the 0 is returned and with the entry already off the
    // script.
    if (key.signal_number != 0) {
        last_shift_ = 0;
        std::raise(key.signal_number);
        return 0;
    }
    if (key.rows != 0) {
        last_shift_ = 0;
        resize(key.rows, key.columns);
        return 0;
    }
    last_shift_ = key.event.shift;
    return static_cast<uint16_t>(key.event.scan << 8 | key.event.ch);
}

void MemoryPort::copy_row(int row, const uint8_t* cells) {
    if (row < 0 || row >= text_screen_rows) return;
    std::memcpy(video_[row], cells, sizeof video_[row]);
    ++rows_copied_;
}

void MemoryPort::clear_screen() {
    for (auto& row : video_)
        for (auto& cell : row) {
            cell[0] = ' ';
            cell[1] = 0;
        }
}

void MemoryPort::place_cursor(int row, int column) {
    cursor_row_ = row;
    cursor_column_ = column;
}

void MemoryPort::delay_ms(int ms) {
    delays_.push_back(ms);
    // ms must not be negative, as the cast would turn it into a huge step.
    clock_ms_ += static_cast<uint64_t>(ms);
}

// A full palette load by the module makes 82 port writes but counts as one load, when entry 15
// gets its blue.
void MemoryPort::write_port(uint16_t port, uint8_t value) {
    ++port_writes_;
    if (dac_.write(port, value)) ++palette_loads_;
}

void MemoryPort::write_console(const char* bytes, size_t n) {
    bells_ += static_cast<int>(std::count(bytes, bytes + n, '\a'));
}

// The PC services beneath the display module: the video, keyboard and timer
// calls it makes, the VGA registers it writes, and the console bytes it sends.
// Each port answers them in its own way (a real terminal, or memory for
// tests); the module itself never knows which one it talks to.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int text_screen_rows = 25;
inline constexpr int text_screen_columns = 80;

inline constexpr uint8_t video_mode_colour_text = 0x03;
inline constexpr uint8_t video_mode_vga_graphics = 0x13;
// A cursor shape whose start line has this bit shows no cursor.
inline constexpr uint8_t cursor_shape_hidden = 0x20;

inline constexpr uint16_t vga_input_status_port = 0x3DA;
inline constexpr uint16_t vga_attribute_port = 0x3C0;
inline constexpr uint16_t vga_dac_write_index_port = 0x3C8;
inline constexpr uint16_t vga_dac_data_port = 0x3C9;
inline constexpr uint8_t vga_palette_entries = 16;

// Shift-state bits as the keyboard reports them.
inline constexpr uint8_t shift_state_right_shift = 0x01;
inline constexpr uint8_t shift_state_left_shift = 0x02;
inline constexpr uint8_t shift_state_ctrl = 0x04;
inline constexpr uint8_t shift_state_alt = 0x08;

// Keys whose scan code is above this (other than the grey-key code) have no
// character of their own for the game.
inline constexpr uint8_t last_character_scan_code = 58;
inline constexpr uint8_t grey_key_scan_code = 0xE0;

// One key as the keyboard reports it.
struct PcKeyEvent {
    uint8_t scan;
    uint8_t ch;
    uint8_t shift;
};

class PcServices {
public:
    virtual ~PcServices() = default;

    virtual void set_video_mode(uint8_t mode) = 0;
    virtual uint8_t read_video_mode() = 0;
    virtual void read_cursor_shape(uint8_t* start_line, uint8_t* end_line) = 0;
    virtual void set_cursor_shape(uint8_t start_line, uint8_t end_line) = 0;

    // Whether a key is waiting, without taking it.
    virtual bool key_waiting() = 0;
    // Waits for a key and takes it: scan code in the high byte, character low.
    // 0 when a signal cut the wait short, so that the game can act on it.
    virtual uint16_t read_key() = 0;
    // The shift state that went with the key last read.
    virtual uint8_t read_shift_state() = 0;

    // Shows one row of text_screen_columns (character, colour byte) pairs.
    virtual void copy_row(int row, const uint8_t* cells) = 0;
    virtual void clear_screen() = 0;
    virtual void place_cursor(int row, int column) = 0;
    virtual void delay_ms(int ms) = 0;

    virtual uint8_t read_port(uint16_t port) = 0;
    virtual void write_port(uint16_t port, uint8_t value) = 0;
    virtual void write_console(const char* bytes, size_t n) = 0;

    // The screen's size as the port shows it, in rows and columns.
    virtual void screen_size(int* rows, int* columns) = 0;
    // Whether the size changed since the last ask. A port that answers yes
    // has cleared its screen and forgotten what it showed: the rows sent to
    // it next are drawn whole.
    virtual bool size_changed() = 0;

    // One refresh is complete: the moment to push buffered output out.
    virtual void frame_done() = 0;
    // The display is going away: give the screen back as it was found.
    virtual void release() = 0;
    // The same from a signal handler: async-signal-safe calls only.
    virtual void release_from_signal() noexcept = 0;
};

// The DAC side of the VGA palette: an index register and red, green, blue
// writes that step through the entries. Both ports keep the first 16 entries.
struct VgaDac {
    uint8_t rgb[vga_palette_entries][3] = {};
    int index = 0;
    int component = 0;

    // True when the write completed the last of the entries the game loads.
    bool write(uint16_t port, uint8_t value) {
        if (port == vga_dac_write_index_port) {
            index = value;
            component = 0;
            return false;
        }
        if (port != vga_dac_data_port) return false;
        if (index < vga_palette_entries) rgb[index][component] = value & 0x3F;
        if (++component < 3) return false;
        component = 0;
        return ++index == vga_palette_entries;
    }
};

// Keys without a character of their own, by name.
enum class PcKey : uint8_t {
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Home, Up, PageUp, Left, Centre, Right, End, Down, PageDown, Insert, Delete,
    KeypadMinus, KeypadPlus,
    Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
    KeypadDot, KeypadStar, KeypadSlash, KeypadEnter,
    Escape, Enter, Tab, Backspace,
};

namespace pc_key_detail {

struct Scans {
    uint8_t plain, shift, ctrl, alt, ch;
};

// Standard PC extended codes; 0 where the keyboard has no own code for the
// combination and the plain one is used.
inline constexpr Scans key_scans[] = {
    {0x3B, 0x54, 0x5E, 0x68, 0}, {0x3C, 0x55, 0x5F, 0x69, 0}, {0x3D, 0x56, 0x60, 0x6A, 0},
    {0x3E, 0x57, 0x61, 0x6B, 0}, {0x3F, 0x58, 0x62, 0x6C, 0}, {0x40, 0x59, 0x63, 0x6D, 0},
    {0x41, 0x5A, 0x64, 0x6E, 0}, {0x42, 0x5B, 0x65, 0x6F, 0}, {0x43, 0x5C, 0x66, 0x70, 0},
    {0x44, 0x5D, 0x67, 0x71, 0}, {0x85, 0x87, 0x89, 0x8B, 0}, {0x86, 0x88, 0x8A, 0x8C, 0},
    {0x47, 0, 0x77, 0x97, 0xE0},  // Home
    {0x48, 0, 0x8D, 0x98, 0xE0},  // Up
    {0x49, 0, 0x84, 0x99, 0xE0},  // PageUp
    {0x4B, 0, 0x73, 0x9B, 0xE0},  // Left
    {0x4C, 0, 0x8F, 0, 0xE0},     // Centre
    {0x4D, 0, 0x74, 0x9D, 0xE0},  // Right
    {0x4F, 0, 0x75, 0x9F, 0xE0},  // End
    {0x50, 0, 0x91, 0xA0, 0xE0},  // Down
    {0x51, 0, 0x76, 0xA1, 0xE0},  // PageDown
    {0x52, 0, 0x92, 0xA2, 0xE0},  // Insert
    {0x53, 0, 0x93, 0xA3, 0xE0},  // Delete
    {0x4A, 0, 0x8E, 0, '-'},      // KeypadMinus
    {0x4E, 0, 0x90, 0, '+'},      // KeypadPlus
};

// The keypad digits are the cursor block without the grey character.
inline constexpr PcKey keypad_digit_keys[] = {PcKey::Insert, PcKey::End,   PcKey::Down,  PcKey::PageDown,
                                              PcKey::Left,   PcKey::Centre, PcKey::Right, PcKey::Home,
                                              PcKey::Up,     PcKey::PageUp};

}  // namespace pc_key_detail

// The event the keyboard gives for a named key with the given shift state.
constexpr PcKeyEvent pc_key_event(PcKey key, uint8_t shift) {
    using namespace pc_key_detail;
    switch (key) {
        case PcKey::KeypadStar: return {0x37, '*', shift};
        case PcKey::KeypadSlash: return {grey_key_scan_code, '/', shift};
        case PcKey::KeypadEnter: return {grey_key_scan_code, 13, shift};
        case PcKey::Escape: return {0x01, 27, shift};
        case PcKey::Enter: return {0x1C, 13, shift};
        case PcKey::Tab: return {0x0F, 9, shift};
        case PcKey::Backspace: return {0x0E, 8, shift};
        case PcKey::KeypadDot: {
            PcKeyEvent e = pc_key_event(PcKey::Delete, shift);
            e.ch = 0;
            return e;
        }
        default: break;
    }
    if (key >= PcKey::Keypad0 && key <= PcKey::Keypad9) {
        PcKeyEvent e = pc_key_event(keypad_digit_keys[static_cast<int>(key) - static_cast<int>(PcKey::Keypad0)], shift);
        e.ch = 0;
        return e;
    }
    const Scans& s = key_scans[static_cast<int>(key)];
    uint8_t scan = s.plain;
    if ((shift & shift_state_alt) && s.alt)
        scan = s.alt;
    else if ((shift & shift_state_ctrl) && s.ctrl)
        scan = s.ctrl;
    else if ((shift & (shift_state_left_shift | shift_state_right_shift)) && s.shift)
        scan = s.shift;
    return {scan, s.ch, shift};
}

// The event the keyboard gives for an ASCII character (a US layout), control
// characters as Ctrl with their letter.
constexpr PcKeyEvent pc_ascii_event(char c) {
    struct Row {
        const char* plain;
        const char* shifted;
        uint8_t first_scan;
    };
    constexpr Row rows[] = {
        {"1234567890-=", "!@#$%^&*()_+", 0x02},
        {"qwertyuiop[]", "QWERTYUIOP{}", 0x10},
        {"asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1E},
        {"\\zxcvbnm,./", "|ZXCVBNM<>?", 0x2B},
    };
    auto ch = static_cast<uint8_t>(c);
    switch (ch) {
        case 8:
        case 127: return pc_key_event(PcKey::Backspace, 0);
        case 9: return pc_key_event(PcKey::Tab, 0);
        case 13: return pc_key_event(PcKey::Enter, 0);
        case 27: return pc_key_event(PcKey::Escape, 0);
        case ' ': return {0x39, ' ', 0};
        case 0: return {0x03, 0, shift_state_ctrl};  // Ctrl+@ has no character
        case 28: return {0x2B, 28, shift_state_ctrl};
        case 29: return {0x1B, 29, shift_state_ctrl};
        case 30: return {0x07, 30, shift_state_ctrl};
        case 31: return {0x0C, 31, shift_state_ctrl};
        default: break;
    }
    if (ch >= 1 && ch <= 26) {
        PcKeyEvent letter = pc_ascii_event(static_cast<char>('a' + ch - 1));
        return {letter.scan, ch, shift_state_ctrl};
    }
    for (const Row& row : rows)
        for (int i = 0; row.plain[i]; ++i) {
            if (row.plain[i] == c) return {static_cast<uint8_t>(row.first_scan + i), ch, 0};
            if (row.shifted[i] == c) return {static_cast<uint8_t>(row.first_scan + i), ch, shift_state_left_shift};
        }
    return {0, ch, 0};
}

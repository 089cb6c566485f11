// The terminal layer: a working screen the game draws into, a displayed screen
// mirroring what the display module last showed, a key queue, and the hooks
// through which refresh hands the differences to the display module.
#pragma once

#include <cstdint>

// One grid of (attribute, character) cells with its cursor.
struct ScreenBuffer {
    uint8_t cursor_unusable;  // outside the grid or never placed: no drawing at the cursor
    uint8_t cursor_visible;
    uint8_t cursor_x;
    uint8_t cursor_y;
    uint8_t** attr_rows;
    char** char_rows;
    uint8_t* attr_cells;
    char* char_cells;
};

struct Terminal;

using TerminalInitHook = void (*)(Terminal* terminal);
using TerminalReleaseHook = void (*)(Terminal* terminal);
using TerminalUserHook = int (*)(int n);
using TerminalControlHook = int (*)(int code, int argument);
using TerminalCursorHook = int (*)(int x, int y);
using TerminalWipeHook = int (*)(int x, int y, int n);
using TerminalTextHook = int (*)(int x, int y, int n, uint8_t attr, const char* chars);
using TerminalResizeHook = void (*)();
using TerminalPictureHook = int (*)(int x, int y, int n, const uint8_t* attrs, const char* chars);

struct Terminal {
    uint8_t initialised;
    uint8_t shown;
    uint8_t repaint_all_pending;
    uint8_t avoid_last_cell;
    uint8_t software_cursor;
    uint8_t all_cells_as_pictures;
    uint8_t high_attr_as_pictures;
    uint8_t text_for_dark_runs;
    uint8_t no_idle_signal;
    uint8_t no_row_signal;
    uint8_t blank_attr;
    char blank_char;

    char* keys;
    uint16_t key_write;
    uint16_t key_read;
    uint16_t key_capacity;

    uint8_t width;
    uint8_t height;
    // Nothing dirty: row range (height, 0), column range of a row (width, 0).
    uint8_t dirty_row_min;
    uint8_t dirty_row_max;
    uint8_t* dirty_col_min;
    uint8_t* dirty_col_max;

    ScreenBuffer* displayed;
    ScreenBuffer* working;
    ScreenBuffer* saved;

    TerminalInitHook init_hook;
    TerminalReleaseHook release_hook;
    TerminalUserHook user_hook;
    TerminalControlHook control_hook;
    TerminalCursorHook cursor_hook;
    TerminalWipeHook wipe_hook;
    TerminalTextHook text_hook;
    TerminalResizeHook resize_hook;
    TerminalPictureHook picture_hook;
};

// Control codes: the first argument of the control hook.
inline constexpr int terminal_control_event = 1;      // gather input; 1 wait, 0 only look
inline constexpr int terminal_control_flush = 2;      // drop pending input
inline constexpr int terminal_control_clear = 3;      // clear the whole display
inline constexpr int terminal_control_cursor = 4;     // cursor shape: 0 hide, 1 show
inline constexpr int terminal_control_row_done = 5;   // argument: the row painted
inline constexpr int terminal_control_fresh = 6;      // one refresh finished
inline constexpr int terminal_control_noise = 7;      // ring the bell
inline constexpr int terminal_control_sound = 8;      // argument: sound number
inline constexpr int terminal_control_idle = 9;       // nothing to do while waiting
inline constexpr int terminal_control_react = 10;     // the colour table changed
inline constexpr int terminal_control_activate = 12;  // 1 becoming current, 0 losing it
inline constexpr int terminal_control_delay = 13;     // argument: milliseconds

inline constexpr int terminal_window_count = 8;
extern Terminal* terminal_windows[terminal_window_count];
extern Terminal* current_terminal;

// Life of a terminal.
int terminal_setup(Terminal* terminal, int width, int height, int key_capacity);
int terminal_make_current(Terminal* terminal);
// Also forgets the terminal as current terminal and as window, so nothing
// draws into its freed grids afterwards.
int terminal_release(Terminal* terminal);

// Drawing, on the working screen of the current terminal; x is the column.
// With no current terminal they do nothing and return -1.
int terminal_place_cell(int x, int y, uint8_t attr, char ch);
// Cells outside the terminal are dropped.
void terminal_queue_cell(int x, int y, uint8_t attr, char ch);
void terminal_queue_cells(int x, int y, int n, const uint8_t* attrs, const char* chars);
int terminal_move_cursor(int x, int y);
int terminal_emit_char(uint8_t attr, char ch);
int terminal_emit_text(int n, uint8_t attr, const char* text);
int terminal_emit_char_at(int x, int y, uint8_t attr, char ch);
int terminal_emit_text_at(int x, int y, int n, uint8_t attr, const char* text);
int terminal_blank_run(int x, int y, int n);
int terminal_blank_all();
int terminal_set_cursor_visible(int flag);
int terminal_cursor_visibility(int* flag);
int terminal_cursor_position(int* x, int* y);
int terminal_dimensions(int* width, int* height);
int terminal_read_cell(int x, int y, uint8_t* attr, char* ch);
int terminal_snapshot_screen();
int terminal_restore_snapshot();

// Refresh: 1 when there was nothing to do.
int terminal_refresh();
int terminal_repaint_all();

// Keys.
int terminal_enqueue_key(char key);
int terminal_unread_key(char key);
int terminal_next_key(char* key, bool wait, bool take);
// Run at the start of every terminal_next_key and before each wait inside
// it: where the game acts on what its signal handlers only noted. Null does
// nothing.
extern void (*terminal_safe_point_hook)();
int terminal_discard_keys();

// Hooks: -1 when the current terminal has none.
int terminal_control(int code, int argument);
int terminal_call_user_hook(int n);

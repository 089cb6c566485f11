// The text display module "ibm": the main terminal drawn into an off-screen
// copy of the 80x25 text screen and shown row by row, keys read from the PC
// keyboard, colours from the colour table. It talks to the screen only
// through the PC services of a port.
#pragma once

#include <array>
#include <cstdint>

#include "platform/pc_services.h"
#include "terminal/terminal.h"

// One colour of the colour table.
struct ColourEntry {
    uint8_t bios_colour;
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

inline constexpr int colour_table_size = 256;
// Process-wide; preference files and the colour command change it.
extern std::array<ColourEntry, colour_table_size> colour_table;

inline constexpr int screen_rows = text_screen_rows;
inline constexpr int screen_columns = text_screen_columns;

// The display module's name, which preference files are chosen by: "xxx"
// until program entry has started the module, then "ibm".
extern const char* display_module_name;

// Whether the port has the VGA palette registers; set when the module starts.
extern uint8_t vga_present;
// The main terminal the module draws.
extern Terminal ibm_terminal;

// Starts on the real terminal; non-zero when it cannot be used.
int ibm_display_start();
// Starts on the given port; always 0.
int ibm_display_start_with(PcServices* services);

// The terminal's control hook (the terminal layer's control codes).
int ibm_display_control(int code, int argument);
// 1 when wait is 0 and no key is waiting, else 0 after reading one key.
int ibm_display_poll_key(int wait);

// For signal handlers: gives the screen back with async-signal-safe calls.
void ibm_display_release_from_signal();

// The colour table and colour map as they are before any preference file;
// for tests that start the module more than once.
void ibm_display_reset_colours();

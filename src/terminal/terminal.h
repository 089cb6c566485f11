// Stand-in for the terminal layer: only what program entry needs until the
// real one lands.
#pragma once

#include <cstdint>

struct Terminal {
    uint8_t initialised;
};

inline constexpr int terminal_window_count = 8;
extern Terminal* terminal_windows[terminal_window_count];
extern Terminal* current_terminal;

int terminal_release(Terminal* terminal);

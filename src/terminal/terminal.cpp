#include "terminal/terminal.h"

Terminal* terminal_windows[terminal_window_count] = {};
Terminal* current_terminal = nullptr;

int terminal_release(Terminal* terminal) {
    terminal->initialised = 0;
    return 0;
}

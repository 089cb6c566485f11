// The key loop that the power menus share: the list shown and hidden by
// Space, '*' or '?', an upper-case label asked about first, and the bell for
// any key that names nothing.
#pragma once

#include <cstdint>
#include <functional>

struct PowerMenu {
    const char* prompt;
    // The entry a lower-case label names, or -1.
    std::function<int(uint8_t key)> entry_of_label;
    // What "Use %s? " names for an entry.
    std::function<const char*(int entry)> name_of;
    // Draws the list onto the saved screen.
    std::function<void()> draw_list;
    // The entry that Return chooses, or -1 when Return names nothing.
    int return_entry = -1;
};

// The chosen entry, or -1 when the player pressed Escape. A list still shown
// is hidden first.
int run_power_menu(const PowerMenu& menu);

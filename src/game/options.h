// The game's side of the options: cheats that mark the game as not scored,
// and the option dump; the table itself is terminal/option_table.h.
#pragma once

#include "terminal/option_table.h"

// Switching a cheat on marks the game as not scored; switching it off
// clears nothing.
void set_cheat_option(int index, bool on);

// Replaces user/pref-opt.prf with an X: or Y: line per keyed row: 0, or -1
// when it could not be written whole (the old file is then left as it was).
[[nodiscard]] int write_option_dump();

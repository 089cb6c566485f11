// The command reader: count prefix, raw and control prefixes, keymaps, store
// translations and "^" inscriptions, and the tracking of the command that
// the repeat command replays. It lives with the game, not the terminal,
// because its state is the player record's (command_code, command_count,
// command_dir, command_queued); the keymaps and the repeat queue it uses are
// in terminal/keymaps.h.
#pragma once

#include "terminal/keymaps.h"

inline constexpr int command_count_max = 9999;

// store_mode 1 applies the store translations.
void read_next_command(int store_mode);

void track_repeat_command();

// The command reader: count prefix, raw and control prefixes, keymaps, store
// translations and "^" inscriptions, and the tracking of the command that
// the repeat command replays. It lives with the game, not the terminal,
// because its state is the player record's (command_code, command_count,
// command_dir, command_queued); the keymaps and the repeat queue it uses are
// in terminal/keymaps.h.
#pragma once

#include "terminal/keymaps.h"

inline constexpr int command_count_max = 9999;

inline constexpr int COMMAND_READ_NORMAL = 0;
inline constexpr int COMMAND_READ_STORE = 1;  // the store translations apply
// In a building, a letter that a keymap turns into a walk or a run is taken
// as typed: nothing walks inside, and the services' capitals are among them.
inline constexpr int COMMAND_READ_BUILDING = 2;

void read_next_command(int store_mode);

void track_repeat_command();

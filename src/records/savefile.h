// The savefile, as far as the game loop and the commands use it.
#pragma once

#include "records/save_state.h"

// True when the game can go on: a character was loaded, or there is none
// and a new one must be made. False for a broken savefile.
bool load_character_file();
// Saves with its status message; an autosave says so.
// ---- Stand-in until the savefile lands: nothing is kept, autosaves are counted.
void save_game(bool autosave);
extern int autosave_calls;
// ---- End of stand-in.

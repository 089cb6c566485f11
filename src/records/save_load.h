// Saving and loading the character's savefile: the save command and
// autosave with their status lines, the safe replacement of the file on disk,
// and the load at the start of a game.
#pragma once

#include "records/save_state.h"

// No savefile is larger; a bigger file is refused before it is read.
inline constexpr long long savefile_size_max = 64ll * 1024 * 1024;

// The save command (autosave clear) and autosave: "Saving game..." and its
// outcome on the top row around save_character_file.
void save_game(bool autosave);
// Writes the game beside the savefile and renames it over the old one in one
// step, so that the name always holds a whole save; true once the rename
// succeeded. Sets the character-loaded and saved-since flags then.
[[nodiscard]] bool save_character_file();
// Creates the file exclusively (0644) and writes the whole game through that
// handle, synced and closed, every step checked; on failure the file is
// removed again.
[[nodiscard]] bool save_write_file(const char* path);
// True when the game can go on: a character was loaded, or a new one is to
// be made; false when the savefile exists and could not be read.
bool load_character_file();
// Reads the savefile whole and runs the block reader on it: -1 when it cannot
// be opened or read (or is too large), else the reader's code.
int load_savefile_body();

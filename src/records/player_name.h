// The character's name, its savefile base name and the savefile path, and
// the two ways the player gives the name.
#pragma once

#include <cstddef>

inline constexpr size_t player_name_size = 32;
inline constexpr size_t player_name_max_length = 15;
inline constexpr size_t savefile_base_name_max_length = 8;
inline constexpr size_t savefile_path_size = 1024;

extern char player_name[player_name_size];
extern char savefile_base_name[savefile_base_name_max_length + 1];
extern char savefile_path[savefile_path_size];

// Quits on a name that is too long or holds control characters; derives the
// base name and, when build_path is set, the savefile path in the save directory.
void check_player_name(bool build_path);

// Asks on the top row for the name (15 characters at most) and derives the
// base name again when an answer is given.
void ask_character_name();
// Edits the name where the character sheet shows it, at row 2, column 11.
void edit_name_on_sheet();

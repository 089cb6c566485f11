// The start-up sequence that loads the lib directory before a game begins.
#pragma once

// The status texts of start-up go to this row, from this column.
inline constexpr int startup_status_row = 23;
inline constexpr int startup_status_column = 20;

// Set at start-up: the map may recolour glyphs for the player's state.
extern bool map_state_colours;

void init_game_data();

// Blanks the bottom row and shows the text on it in white.
void show_startup_status(const char* text);

// Logs the text and the three lines that point at a broken lib directory,
// then quits with "Fatal Error.".
[[noreturn]] void quit_lib_missing(const char* text);

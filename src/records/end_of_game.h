// Leaving play: the save-and-quit request, retiring or committing suicide,
// and the end of a game with its death menu, tombstone and final possessions.
#pragma once

#include <cstddef>

// Clears playing and sets leaving, so that the level loop and the game loop end.
void stop_playing();
// The 'Q' command: a winner may retire, anyone else commit suicide.
void retire_or_suicide_command();
// The death screens and score of a dead character, or the save and score
// preview of a living one. What the caller quits with: null, or "+1" when
// the living character's save failed.
const char* finish_game();
// Set once finish_game has begun; a second end must not record the game again.
extern bool game_end_begun;

// The death path of finish_game.
void run_death_menu();
void draw_tombstone();
void show_final_possessions();

// The text centred in 31 columns (a longer text is cut to 31 first).
void centre_in_field(char* out, size_t size, const char* text);

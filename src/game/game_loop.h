// The top-level game loop.
#pragma once

// Plays games until the program ends; new_game forces a new character.
void run_game(bool new_game);

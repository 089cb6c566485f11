#include "game/game_loop.h"

// Stand-in until the game loop lands: there is no game to run yet.
void run_game(bool) {}

#include "game/game_loop.h"

#include "terminal/prompts.h"
#include "terminal/terminal.h"

// Stand-in until the game loop lands: say so, so that a player who got this
// far knows why the program ends here.
void run_game(bool) {
    terminal_blank_all();
    put_line("This build loads its data and stops here: the town, the wilderness", 10, 6);
    put_line("and the dungeon are still being built.", 11, 6);
    prompt_press_any_key(23);
}

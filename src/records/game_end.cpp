#include "records/game_end.h"

#include "player/player_record.h"
#include "records/save_load.h"

void stop_playing() {
    player->playing = 0;
    player->leaving = 1;
}

// ---- Stand-in until the end of the game lands: the save alone, no
// ---- tombstone, no score.
void finish_game() {
    if (player->is_dead)
        save_character_file();
    else
        save_game(false);
}
// ---- End of stand-in.

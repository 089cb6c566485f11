#include "records/game_end.h"

#include "player/player_record.h"

void stop_playing() {
    player->playing = 0;
    player->leaving = 1;
}

// ---- Stand-in until the end of the game lands: no save, no tombstone, no score.
void finish_game() {}
// ---- End of stand-in.

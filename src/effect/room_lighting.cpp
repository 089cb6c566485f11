#include "effect/room_lighting.h"

#include "player/player_record.h"
#include "terminal/message_log.h"

// ---- Stand-ins, until room lighting lands. ----
void darken_room_at(int, int) {}
bool darken_surroundings(int, int) { return true; }
bool brighten_surroundings(int, int) {
    if (player->blindness == 0) show_message("You are surrounded by a white light.");
    return true;
}
// ---- End of stand-ins. ----

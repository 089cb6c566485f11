#include "effect/teleport.h"

// ---- Stand-ins, until teleportation lands. ----
int last_teleport_distance = 0;
int teleport_calls = 0;
void teleport_player_randomly(int distance) {
    ++teleport_calls;
    last_teleport_distance = distance;
}
// ---- End of stand-ins. ----

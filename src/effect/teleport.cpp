#include "effect/teleport.h"

// ---- Stand-ins, until teleportation lands. ----
void teleport_player_randomly(int) {}
// ---- End of stand-ins. ----

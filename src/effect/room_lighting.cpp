#include "effect/room_lighting.h"

// ---- Stand-ins, until room lighting lands. ----
void darken_room_at(int, int) {}
bool darken_surroundings(int, int) { return true; }
// ---- End of stand-ins. ----

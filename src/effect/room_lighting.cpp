#include "effect/room_lighting.h"

// ---- Stand-ins, until room lighting lands. ----
void darken_room_at(int, int) {}
// ---- End of stand-ins. ----

#include "effect/directional_effects.h"

// ---- Stand-ins, until the directional effects lands. ----
bool launch_ball_in_direction(int, int, int, int) { return false; }
// ---- End of stand-ins. ----

#include "effect/projection.h"

// ---- Stand-ins, until the projection engine lands. ----
bool cast_projection(int, int, int, int, int, int, uint16_t) { return false; }
// ---- End of stand-ins. ----

#include "effect/ancient_curse.h"

// ---- Stand-ins, until the ancient curse lands. ----
bool unleash_ancient_curse(bool stop, int&) { return stop; }
// ---- End of stand-ins. ----

#include "effect/ancient_curse.h"

// ---- Stand-ins, until the ancient curse lands. ----
int ancient_curse_calls = 0;
bool unleash_ancient_curse(bool stop, int&) {
    ++ancient_curse_calls;
    return stop;
}
// ---- End of stand-ins. ----

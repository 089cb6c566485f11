#include "effect/genocide_and_probing.h"

// ---- Stand-ins, until genocide and probing land. ----
bool exterminate_by_symbol(bool) { return false; }
bool exterminate_nearby(bool) { return false; }
bool probe_visible_monsters() { return false; }
// ---- End of stand-ins. ----

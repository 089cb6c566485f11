#include "game/realm_spells.h"

// ---- Stand-ins, until the realms' spells land: each is cast and does nothing. ----
bool cast_trump_spell(int, bool) { return true; }
// ---- End of stand-ins. ----

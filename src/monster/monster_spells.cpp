#include "monster/monster_spells.h"

// ---- Stand-in, until monsters cast at each other. ----
bool monster_cast_at_monster(int) { return false; }
// ---- End of stand-in. ----

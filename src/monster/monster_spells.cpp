#include "monster/monster_spells.h"

// ---- Stand-ins, until monster spells land. ----
bool monster_cast_at_player(int) { return false; }
bool monster_cast_at_monster(int) { return false; }
// ---- End of stand-ins. ----

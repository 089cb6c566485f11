#include "monster/summoning.h"

// ---- Stand-ins, until summoning lands. ----
bool summon_race_near(int, int, int, bool, bool, bool) { return false; }
bool summon_monster_near(int, int, int, int, int, bool, bool, bool) { return false; }
// ---- End of stand-ins. ----

#include "effect/elemental_harm.h"

// ---- Stand-ins, until elemental harm lands. ----
bool blast_weapon_curse() { return false; }
bool blast_armour_curse() { return false; }
bool transform_monster_at(int, int) { return false; }
// ---- End of stand-ins. ----

// What monsters cast at the player and at other monsters.
#pragma once

// ---- Stand-ins, until monster spells land: nothing is cast. ----
// Whether the monster cast.
bool monster_cast_at_player(int index);
bool monster_cast_at_monster(int index);
// ---- End of stand-ins. ----

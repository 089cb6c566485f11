// What monsters cast at the player and at other monsters.
#pragma once

// Whether the monster used its turn casting at the player.
bool monster_cast_at_player(int index);

// ---- Stand-in, until monsters cast at each other: nothing is cast. ----
// Whether the monster cast.
bool monster_cast_at_monster(int index);
// ---- End of stand-in. ----

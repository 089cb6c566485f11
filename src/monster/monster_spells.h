// What monsters cast at the player and at other monsters.
#pragma once

// Whether the monster used its turn casting at the player.
bool monster_cast_at_player(int index);
// Whether the monster used its turn casting at a monster it is hostile to.
bool monster_cast_at_monster(int index);

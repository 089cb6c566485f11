// The player's blows against a monster on a neighbouring grid.
#pragma once

// ---- Stand-in until melee lands: the blow uses the turn the caller set and
// ---- does nothing else.
void attack_monster_at(int y, int x);

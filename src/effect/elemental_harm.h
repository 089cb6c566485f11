// The curses that ruin equipment, and the polymorph of a monster.
#pragma once

// ---- Stand-ins, until elemental harm lands. ----
bool blast_weapon_curse();
bool blast_armour_curse();
// The monster on the grid becomes another race: whether it changed (never yet).
bool transform_monster_at(int y, int x);
// ---- End of stand-ins. ----

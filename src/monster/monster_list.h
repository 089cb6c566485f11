// The level's monster list: its slots and the marks kept with it.
#pragma once

#include <cstdint>

// ---- Stand-in until the monster list is built: only the marks that level
// ---- generation reads and resets.
// One past the highest slot taken since the last wipe; starts at 1.
extern int16_t monster_high_water;
// The "M" limit of "misc.txt".
int monster_list_capacity();
// Deletes every monster of the level and resets the marks.
void wipe_monster_list();
// Deletes the monster standing on the grid, if any; nothing stands anywhere
// while monsters are not placed.
void delete_monster_at(int y, int x);

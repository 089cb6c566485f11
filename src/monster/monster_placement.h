// Choosing monster races for a level and placing monsters on it.
#pragma once

#include <cstdint>

#include "monster/race_selection.h"

// ---- Stand-ins until monster placement is built: they place nothing and
// ---- say so, which every caller already handles.
bool place_monster_of_race(int y, int x, int race, bool asleep, bool group_allowed, bool friendly, bool pet);
bool place_random_monster_at(int y, int x, bool asleep, bool group_allowed);
bool allocate_distant_monster(int minimum_distance, bool asleep);

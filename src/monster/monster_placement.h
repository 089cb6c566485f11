// Choosing monster races for a level and placing monsters on it.
#pragma once

#include <cstdint>

using MonsterRaceFilter = bool (*)(int race);

// The dungeon's race filter: the race has a dungeon habitat.
bool race_lives_in_dungeon(int race);
// The filter for the current depth: the dungeon's below ground, none on the
// surface.
MonsterRaceFilter monster_filter_for_level();
// Installs up to two filters (null for none) and recomputes every
// allocation entry's filtered probability.
void prepare_monster_selection(MonsterRaceFilter first, MonsterRaceFilter second);

// ---- Stand-in until race selection is built: no level boosts and no
// ---- population rules.
// A race of level at most the one asked, drawn by filtered probability; 0
// when nothing has weight.
int pick_monster_race(int level);

// ---- Stand-ins until monster placement is built: they place nothing and
// ---- say so, which every caller already handles.
bool place_monster_of_race(int y, int x, int race, bool asleep, bool group_allowed, bool friendly, bool pet);
bool place_random_monster_at(int y, int x, bool asleep, bool group_allowed);
bool allocate_distant_monster(int minimum_distance, bool asleep);

// Choosing monster races: a weighted draw over the allocation table, limited
// by a level and narrowed by up to two race filters, and the fixed filters by
// depth, terrain, wilderness block, escort leader and random quest.
#pragma once

#include <cstdint>

struct MonsterRace;

using MonsterRaceFilter = bool (*)(int race);

// The race record of an index in 1 .. races - 1, else null: race indexes
// come in from figurines, corpses and savefiles.
MonsterRace* monster_race_or_null(int race);

// The filters installed by the last prepare_monster_selection; they stay
// installed after every draw.
extern MonsterRaceFilter race_hook_first;
extern MonsterRaceFilter race_hook_second;
// The filter of the current wilderness block; the hooked_race_ filters ask it.
extern MonsterRaceFilter wild_race_hook;
// The race whose escorts are being chosen.
extern int16_t escort_leader_race;

// Installs up to two filters (null for none) and recomputes every
// allocation entry's filtered probability.
void prepare_monster_selection(MonsterRaceFilter first, MonsterRaceFilter second);
// While set, the weights of the habitat filters, which read nothing but race
// records, are worked out once and kept for reuse; a level's build keeps
// them, since no race record changes while it is built, and places hundreds
// of monsters under the same few filters. Clearing it forgets them.
void keep_selection_weights(bool keep);
// A race of level at most the one asked (now and then a little deeper), by
// the filtered weights; 0 when nothing can be drawn.
int pick_monster_race(int level);

// Whether the game turn falls in the hours that favour nocturnal races.
bool is_monster_night(int32_t turn);

// The dungeon's filter below ground, none on the surface.
MonsterRaceFilter monster_filter_for_level();
// The filter for the terrain at (y, x), or none. On the surface this also
// sets the monster level and wild_race_hook from the wilderness cell.
MonsterRaceFilter monster_filter_for_grid(int y, int x);

bool race_lives_in_dungeon(int race);
bool race_fits_random_quest(int race);
bool race_lives_in_wild_terrain(int race);
bool race_lives_in_ocean(int race);
bool race_lives_on_shore(int race);
bool race_lives_in_town(int race);
bool race_lives_in_grass(int race);
bool dungeon_race_for_water(int race);
bool dungeon_race_without_fire_aura(int race);
bool dungeon_race_for_fire(int race);
bool dungeon_race_for_acid(int race);
bool dungeon_race_for_poison(int race);
bool hooked_race_for_water(int race);
bool hooked_race_without_fire_aura(int race);
bool hooked_race_for_fire(int race);
bool hooked_race_for_acid(int race);
bool hooked_race_for_poison(int race);
// Same habitat, symbol and friendliness as escort_leader_race, no deeper,
// not unique, not the leader itself, and not of the opposite alignment.
bool race_fits_escort(int race);

// Putting new monsters on the level: one monster of a race on a grid (the
// only maker of a MonsterRecord), a race with its group and escorts, a
// random monster for a grid, a horde, and a random monster far from the
// player; and the pass that lifts the marks of waiting and detected monsters.
#pragma once

#include <cstdint>

#include "monster/race_selection.h"

// 1: monsters go only on terrain their race can enter.
extern uint8_t monster_placement_checks_terrain;
// Some monster waits for the repair pass (or detection marked one).
extern uint8_t monster_repair_pending;
// A monster of changing colours stands on the level.
extern uint8_t monster_shimmer_pending;

// 1 while a vault places its monsters: their groups and escorts go only on
// grids of a vault, which on open levels have floor all round them.
extern uint8_t monster_companions_keep_to_vault;

// Whether a grid is free for a new monster: inside the bounds, no wall-like
// terrain, no monster and not the player's.
bool grid_free_for_monster(int y, int x);
// Whether a monster of the race may stand on the terrain, as placement asks
// of every grid it puts one on.
bool race_can_stand_on(int feature, const MonsterRace& race);
// Whether the grid's fields let a monster in: none blocks entry and none of
// their ask-to-enter handlers says no.
bool fields_let_monster_enter(int y, int x);

// One monster, no group; false, with nothing changed, when it cannot stand there.
bool place_single_monster(int y, int x, int race, bool asleep, bool friendly, bool pet);
// The rest of a group around a leader standing on (y, x).
bool place_monster_group(int y, int x, int race, bool asleep, bool friendly, bool pet);
// One monster with its group and escorts.
bool place_monster_of_race(int y, int x, int race, bool asleep, bool group_allowed, bool friendly, bool pet);
// A random race for the grid at the current monster level.
bool place_random_monster_at(int y, int x, bool asleep, bool group_allowed);
// A non-unique leader and 5 to 15 of its kin.
bool place_horde_at(int y, int x);
// A random monster on a random empty grid farther from the player than the
// distance.
bool allocate_distant_monster(int minimum_distance, bool asleep);

// Run by the player's turn while monster_repair_pending is set: waiting
// monsters may act again, and detection marks last one turn after showing.
void repair_detected_monsters();

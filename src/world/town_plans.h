// Town plans: a town's walls, gates, buildings, doors and stairs, laid out
// again from its seed in the dungeon's rows (free while the player is on the
// surface) and copied block by block into the surface window.
#pragma once

#include <cstdint>

struct WildernessBlock;

// The town whose plan the dungeon's rows hold, 0 none.
extern uint16_t plan_town;
// Which 64 of a generated town's 128 plan rows the rows hold, in wilderness
// cells: 0 or 4.
extern int32_t plan_window;
// The down staircase of the plan built last, from the town's top-left grid.
extern int32_t plan_stairs_x;
extern int32_t plan_stairs_y;

void build_town_plan(int town);
void build_vanilla_town_plan(int town);
void build_generated_town_plan(int town);
// Copies what the plan holds for wilderness cell (x, y) into the block, which
// is already in its cache entry, placing the entrances and gate locks.
void copy_town_block(int y, int x, int town, WildernessBlock& block);

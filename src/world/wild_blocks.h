// The surface's grids: the fixed pool of 16 x 16 blocks, the cache that maps
// the 9 x 9 block window onto it, the accessor over that window, and the
// wilderness map whose cells stand for one block each.
#pragma once

#include <array>
#include <cstdint>

#include "level/grid.h"

inline constexpr int BLOCK_SIZE = 16;   // grids per side of a wilderness block
inline constexpr int WINDOW_BLOCKS = 9; // blocks per side of the surface window
inline constexpr int WINDOW_BLOCK_COUNT = WINDOW_BLOCKS * WINDOW_BLOCKS;

struct WildernessBlock {
    std::array<GridCell*, BLOCK_SIZE> rows;
};

struct BlockCache {
    std::array<WildernessBlock*, WINDOW_BLOCK_COUNT> blocks;  // row * 9 + column
    uint8_t x_offset;  // in blocks
    uint8_t y_offset;
};

// The fixed pool of surface blocks, in pool order; the cache holds each once.
extern std::array<WildernessBlock, WINDOW_BLOCK_COUNT> wild_block_pool;
extern BlockCache wild_block_cache;

// Bits of WildernessCell::flags.
inline constexpr uint8_t WILD_ROAD_MINOR = 0x01;
inline constexpr uint8_t WILD_ROAD_MAJOR = 0x02;
inline constexpr uint8_t WILD_WATER = 0x04;
inline constexpr uint8_t WILD_LAVA = 0x08;
inline constexpr uint8_t WILD_KNOWN = 0x20;
inline constexpr uint8_t WILD_ACID = 0x40;

// Terrain values from here up are sea cells (0xFFFF - height).
inline constexpr uint16_t WILD_SEA_FIRST = 0xFFC0;

// One cell of the wilderness map, standing for a block of 16 x 16 grids; the
// final layout, which play and the savefile use.
struct WildernessCell {
    uint16_t terrain;  // wilderness kind index, 0 none, WILD_SEA_FIRST and up sea
    uint8_t town;      // town index, 0 none
    uint8_t flags;
    uint8_t danger;
    uint8_t population_level;
};

// wild_map_rows[y][x]; sized for the largest map at start-up.
extern WildernessCell** wild_map_rows;
// Side of the allocated map in cells.
extern int32_t wild_map_capacity;
// Side of this game's map, at most the capacity: the "misc.txt" limit until
// a game's wilderness sets it.
extern int32_t wild_size;
// The surface's blocks are made again from it.
extern uint32_t wild_seed;

// The surface window's bounds, kept while the player is in the dungeon.
extern uint16_t surface_max_y;
extern uint16_t surface_max_x;
extern uint16_t surface_min_y;
extern uint16_t surface_min_x;

GridCell& grid_in_wilderness(int y, int x);

// Allocates the block pool (put into the cache in pool order) and a
// wilderness map of map_side x map_side cells, all zeroed.
void allocate_wild_blocks(int32_t map_side);
// Puts pool block k into cache entry k, for every entry.
void reset_wild_cache();

// Switches the accessor and the level bounds: to the dungeon's rows for a
// nonzero flag (forgetting the town plan the rows held), else to the surface
// window with its saved bounds, relit at depth 0 and, while a level is in
// play, with its town blocks copied from their plans again.
void switch_level_bounds(int in_dungeon);
// Empties one block before it is rebuilt: terrain, marks, the monsters, the
// piles and the fields of its cells; the flow bytes stay.
void clear_wild_block(WildernessBlock& block);

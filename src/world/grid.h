// The grid of the current level: its cells, the dungeon row array, the surface
// block window, the level bounds and the accessor through which play reaches
// every cell.
#pragma once

#include <array>
#include <cstdint>

// Bits of GridCell::info.
inline constexpr uint8_t GRID_MARK = 0x01;         // memorised by the player's map
inline constexpr uint8_t GRID_GLOW = 0x02;         // permanently lit
inline constexpr uint8_t GRID_VAULT = 0x04;        // part of a vault
inline constexpr uint8_t GRID_MONSTER_LIT = 0x08;  // monster light in play; room grid while generating
inline constexpr uint8_t GRID_PLAYER_LIT = 0x10;   // lit by the player's own light
inline constexpr uint8_t GRID_VIEW = 0x20;         // in the player's view
inline constexpr uint8_t GRID_TEMP = 0x40;         // flood lists; in view before a view update
inline constexpr uint8_t GRID_SEEN = 0x80;         // already memorised when the view update came

struct GridCell {
    uint8_t info;
    uint8_t feature;      // terrain kind index
    int16_t object_head;  // first object of the pile, 0 none
    int16_t monster;      // monster list index, 0 none
    int16_t field_head;   // first field of the grid, 0 none
    uint8_t flow_cost;    // sound-flow steps from the player, 0..31
    uint8_t flow_stamp;   // flow counter when flow_cost was set
};

inline constexpr int DUNGEON_ROWS = 66;
inline constexpr int DUNGEON_COLUMNS = 198;

// Each entry points at a row of DUNGEON_COLUMNS cells; null until allocated.
extern std::array<GridCell*, DUNGEON_ROWS> dungeon_rows;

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

// Level bounds: minimum inclusive, maximum exclusive.
extern int16_t level_min_y;
extern int16_t level_max_y;
extern int16_t level_min_x;
extern int16_t level_max_x;

// The surface window's bounds, kept while the player is in the dungeon.
extern uint16_t surface_max_y;
extern uint16_t surface_max_x;
extern uint16_t surface_min_y;
extern uint16_t surface_min_x;

using GridAccessor = GridCell& (*)(int y, int x);

// The current accessor; callers keep (y, x) inside the level bounds, since
// neither accessor checks (it runs for nearly every grid operation).
extern GridAccessor grid_at;

GridCell& grid_in_dungeon(int y, int x);
GridCell& grid_in_wilderness(int y, int x);

inline bool in_level_bounds(int y, int x) {
    return y >= level_min_y && y < level_max_y && x >= level_min_x && x < level_max_x;
}

// Allocates the dungeon rows, the block pool (put into the cache in pool
// order) and a wilderness map of map_side x map_side cells, all zeroed.
void allocate_grid_storage(int32_t map_side);

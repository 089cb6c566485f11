// The grid of the current level: its cells, the terrain codes they hold, the
// dungeon row array, the level bounds and the accessor through which play
// reaches every cell (the surface's accessor is in world/wild_blocks.h).
#pragma once

#include <array>
#include <cstdint>

#include "level/terrain.h"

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

// Level bounds: minimum inclusive, maximum exclusive.
extern int16_t level_min_y;
extern int16_t level_max_y;
extern int16_t level_min_x;
extern int16_t level_max_x;

using GridAccessor = GridCell& (*)(int y, int x);

// The current accessor; callers keep (y, x) inside the level bounds, since
// neither accessor checks (it runs for nearly every grid operation).
extern GridAccessor grid_at;

GridCell& grid_in_dungeon(int y, int x);

inline bool in_level_bounds(int y, int x) {
    return y >= level_min_y && y < level_max_y && x >= level_min_x && x < level_max_x;
}
// Inside the bounds and off the level's outer rows and columns.
inline bool in_level_interior(int y, int x) {
    return y > level_min_y && y < level_max_y - 1 && x > level_min_x && x < level_max_x - 1;
}

// Allocates the dungeon rows, all zeroed.
void allocate_dungeon_grid();

// The grid of the current level: its cells, the terrain codes they hold, the
// dungeon row array, the level bounds and the accessor through which play
// reaches every cell (the surface's accessor is in world/wild_blocks.h).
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

// Terrain kinds the code names; the rest come only from the terrain file.
inline constexpr uint8_t FEAT_NONE = 0;
inline constexpr uint8_t FEAT_FLOOR = 1;
inline constexpr uint8_t FEAT_OPEN_DOOR = 4;
inline constexpr uint8_t FEAT_BROKEN_DOOR = 5;
inline constexpr uint8_t FEAT_UP_STAIRS = 6;
inline constexpr uint8_t FEAT_DOWN_STAIRS = 7;
inline constexpr uint8_t FEAT_MOSS = 8;           // 8..15 are open ground
inline constexpr uint8_t FEAT_BARE_GROUND = 15;
inline constexpr uint8_t FEAT_CLOSED_DOOR = 32;
inline constexpr uint8_t FEAT_PILLAR = 33;
inline constexpr uint8_t FEAT_SECRET_DOOR = 48;
inline constexpr uint8_t FEAT_RUBBLE = 49;
inline constexpr uint8_t FEAT_MAGMA = 50;
inline constexpr uint8_t FEAT_QUARTZ = 51;
// A streamer's vein plus this is the same vein with treasure.
inline constexpr uint8_t FEAT_TREASURE_STEP = 4;
// Veins whose treasure does not show until it is sensed.
inline constexpr uint8_t FEAT_MAGMA_HIDDEN_TREASURE = 52;
inline constexpr uint8_t FEAT_QUARTZ_HIDDEN_TREASURE = 53;
inline constexpr uint8_t FEAT_MAGMA_TREASURE = 54;
inline constexpr uint8_t FEAT_QUARTZ_TREASURE = 55;
inline constexpr bool is_treasure_vein(int feature) {
    return feature >= FEAT_MAGMA_HIDDEN_TREASURE && feature <= FEAT_QUARTZ_TREASURE;
}
inline constexpr uint8_t FEAT_GRANITE = 56;
inline constexpr uint8_t FEAT_INNER_GRANITE = 57;
inline constexpr uint8_t FEAT_OUTER_GRANITE = 58;
inline constexpr uint8_t FEAT_SOLID_GRANITE = 59;
inline constexpr uint8_t FEAT_PERM_FIRST = 60;  // 60..63 are permanent
inline constexpr uint8_t FEAT_PERM_INNER = 61;
inline constexpr uint8_t FEAT_PERM_OUTER = 62;
inline constexpr uint8_t FEAT_PERM_BOUNDARY = 63;
inline constexpr uint8_t FEAT_PATTERN_START = 65;
inline constexpr uint8_t FEAT_PATTERN_1 = 66;
inline constexpr uint8_t FEAT_PATTERN_2 = 67;
inline constexpr uint8_t FEAT_PATTERN_3 = 68;
inline constexpr uint8_t FEAT_PATTERN_4 = 69;
inline constexpr uint8_t FEAT_PATTERN_HEART = 70;
inline constexpr uint8_t FEAT_PATTERN_FADED = 71;  // the heart once its power is spent
inline constexpr uint8_t FEAT_PATTERN_EXIT = 72;
inline constexpr uint8_t FEAT_PATTERN_TAINTED = 73;  // the last of the Pattern, 65..73
inline constexpr uint8_t FEAT_DEEP_WATER = 83;
inline constexpr uint8_t FEAT_SHALLOW_WATER = 84;
inline constexpr uint8_t FEAT_DEEP_LAVA = 85;
inline constexpr uint8_t FEAT_SHALLOW_LAVA = 86;
inline constexpr uint8_t FEAT_GRASS = 88;
inline constexpr uint8_t FEAT_OPEN_SEA = 92;  // deep water too
inline constexpr uint8_t FEAT_STUMPS = 89;
inline constexpr uint8_t FEAT_DEEP_ACID = 93;
inline constexpr uint8_t FEAT_SHALLOW_ACID = 94;
inline constexpr uint8_t FEAT_TREES = 96;
inline constexpr uint8_t FEAT_OUTCROP = 97;
inline constexpr uint8_t FEAT_HIGH_GROUND_FIRST = 128;  // stairs and vault objects may stand from here up
inline constexpr uint8_t FEAT_SOFT_EARTH = 135;
inline constexpr uint8_t FEAT_DEEP_SWAMP = 136;
inline constexpr uint8_t FEAT_SHALLOW_SWAMP = 137;
// Kinds with all of these bits set (112..127, 240..255) are fixed obstacles.
inline constexpr uint8_t FEAT_OBSTACLE_BITS = 0x70;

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

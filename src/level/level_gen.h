// Making the current level: the level state every part of the game reads,
// the record one dungeon build keeps, and the steps that build, judge and
// rebuild a level until it is acceptable.
#pragma once

#include <array>
#include <cstdint>

#include "level/grid.h"

// ---- Level state.
extern int16_t base_level;     // the depth the level is built for
extern int16_t monster_level;  // raised for a while by some builders
extern int16_t object_level;
extern int16_t level_rating;
extern uint8_t special_artifact_flag;
extern uint8_t level_feeling;  // 0..level_feeling_max
inline constexpr uint8_t level_feeling_max = 10;
extern int32_t level_start_turn;
// Clear while a level is being built; terrain writes are not redrawn then.
extern uint8_t level_ready;
// Percentages that object placement hands to object creation.
extern std::array<uint8_t, 4> item_theme;

// Grid info bit that marks room grids while a level is built.
inline constexpr uint8_t GRID_ROOM = 0x08;

// ---- The record of one dungeon build.
struct GridPoint {
    int16_t y;
    int16_t x;
};

// A bounded list of grids; appends beyond capacity are dropped.
template <int Capacity>
struct GridPointList {
    int32_t count = 0;
    std::array<GridPoint, Capacity> grids{};
    void append(int y, int x) {
        if (count < Capacity) grids[count++] = {static_cast<int16_t>(y), static_cast<int16_t>(x)};
    }
};

inline constexpr int LEVEL_BLOCK_SIZE = 11;  // grids per side of a room block
inline constexpr int LEVEL_BLOCK_ROWS = 6;
inline constexpr int LEVEL_BLOCK_COLUMNS = 18;

struct LevelBuildRecord {
    GridPointList<100> room_centres;
    GridPointList<200> door_candidates;
    GridPointList<500> wall_piercings;
    GridPointList<900> tunnel_grids;
    int32_t block_rows = 0;
    int32_t block_columns = 0;
    uint8_t block_map[LEVEL_BLOCK_ROWS][LEVEL_BLOCK_COLUMNS]{};  // 1 = taken
    int32_t crowded_count = 0;  // nests and pits so far
    // Drawn afresh for every build.
    int tunnel_random_chance = 0;
    int junction_door_chance = 0;
    int tunnel_change_chance = 0;
    int piercing_door_chance = 0;
    int room_attempts = 0;
    int tunnel_continue_chance = 0;
};

// The build under way; null outside a dungeon build.
extern LevelBuildRecord* level_build;

// ---- Small questions about grids.
inline bool strictly_inside_level_bounds(int y, int x) {
    return y > level_min_y && x > level_min_x && y < level_max_y - 1 && x < level_max_x - 1;
}
// Floor-like, with no object pile, monster or field.
bool grid_is_empty_floor_like(const GridCell& cell);

// ---- The driver.
// Makes the current level for the player's depth; never fails.
void generate_level();
// Chooses the level size and builds; false with the reason set on failure.
bool build_level_of_size(const char*& reason);
// One build at the current bounds: false when the stairs or the player
// found no place.
bool build_dungeon_level();
uint8_t rate_level_feeling();
void resize_map_buffers();
bool choose_player_start();
bool scatter_stairs(int feature, int count, int open_neighbours_needed);

inline constexpr int SCATTER_IN_CORRIDORS = 1;
inline constexpr int SCATTER_IN_ROOMS = 2;
inline constexpr int SCATTER_ANYWHERE = 3;
inline constexpr int SCATTER_RUBBLE = 1;
inline constexpr int SCATTER_NOTHING = 2;
inline constexpr int SCATTER_TRAP = 3;
inline constexpr int SCATTER_GOLD = 4;
inline constexpr int SCATTER_OBJECT = 5;
inline constexpr int SCATTER_NIGHTMARE_FIELD = 6;
void scatter_things(int where, int what, int count);

int count_adjacent_corridors(int y, int x);
bool is_door_position(int y, int x);
void maybe_junction_door(int y, int x);
void place_stairs_by_depth(int y, int x);


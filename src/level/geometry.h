// Distances, directions, line of sight and projection paths on the current
// level, and a few small questions about single grids.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "level/grid.h"

// Row and column steps by keypad digit 0..9 (8 up, 2 down, 5 here).
inline constexpr std::array<int, 10> keypad_column_step = {0, -1, 0, 1, -1, 0, 1, -1, 0, 1};
inline constexpr std::array<int, 10> keypad_row_step = {0, 1, 1, 1, 0, 0, 0, -1, -1, -1};

// The eight neighbours in the order searches try them, then "here".
inline constexpr std::array<int, 9> direction_order = {2, 8, 6, 4, 3, 1, 9, 7, 5};
inline constexpr std::array<int, 9> ordered_column_step = {0, 0, 1, -1, 1, -1, 1, -1, 0};
inline constexpr std::array<int, 9> ordered_row_step = {1, -1, 0, 0, 1, 1, -1, -1, 0};

// The eight neighbours going round the compass.
inline constexpr std::array<int, 8> circular_direction_order = {2, 3, 6, 9, 8, 7, 4, 1};

// The distance of an offset of magnitudes dy and dx.
constexpr int offset_distance(int dy, int dx) {
    if (dy == 0) return dx;
    if (dx == 0) return dy;
    const int s = dy * dy + dx * dx;
    int e = std::max(dy, dx) + std::min(dy, dx) / 2;
    for (;;) {
        const int step = (s - e * e) / (2 * e);
        if (step == 0) return e;
        e += step;
    }
}

// Integer approximation of the Euclidean distance; never below it. The sight
// tables use it while compiling.
constexpr int grid_distance(int y1, int x1, int y2, int x2) {
    return offset_distance(y2 > y1 ? y2 - y1 : y1 - y2, x2 > x1 ? x2 - x1 : x1 - x2);
}

// A blocker answers whether one grid stops a line. The coin ring is drawn
// once for every see-through grid tested.
using LineBlocker = bool (*)(const GridCell& cell);
bool blocks_sight(const GridCell& cell);
bool blocks_projection_line(const GridCell& cell);
bool blocks_disintegration(const GridCell& cell);
bool blocks_projection_path(const GridCell& cell, uint16_t projection_flags);

// Walks the slope lines from the first grid to the second, switching to the
// next line when a grid blocks. Neither end is tested; beyond range 20 or
// across the level's outer border the answer is false.
bool line_clear_with(int y1, int x1, int y2, int x2, LineBlocker blocker);
bool line_of_sight_clear(int y1, int x1, int y2, int x2);
bool projection_line_clear(int y1, int x1, int y2, int x2);
bool disintegration_line_clear(int y1, int x1, int y2, int x2);

inline constexpr int projection_path_range = 18;
// Every slope line is shorter than this, so a path always fits.
inline constexpr int projection_path_reserve = 512;  // what callers hold

struct PathGrid {
    uint16_t y;
    uint16_t x;
};
using ProjectionPath = std::array<PathGrid, projection_path_reserve>;

// Fills the grids after (y1, x1) toward (y2, x2) that lie within range 18 of
// it, a target beyond range 20 standing for the grid at range 20 in its
// direction; gives the count. The target and the blocking grid are included.
int build_projection_path(ProjectionPath& path, int y1, int x1, int y2, int x2, uint16_t projection_flags);
// The flagless path ends exactly on the second grid.
bool projection_reaches(int y1, int x1, int y2, int x2);
// One grid further along the line from (y1, x1) toward (y2, x2); the caller
// keeps line and step between calls and starts with step 0.
void step_projection_path(int& y, int& x, int y1, int x1, int y2, int x2, int& line, int& step);

// A random grid within distance d of (y, x), strictly inside the border and
// in line of sight of it; (y, x) itself when none turns up.
void random_grid_near(int& out_y, int& out_x, int y, int x, int d);

bool grid_visible_to_player(int y, int x);
bool player_in_darkness();
bool grid_accepts_object(const GridCell& cell);
bool grid_has_known_trap(const GridCell& cell);

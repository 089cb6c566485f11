// The precomputed slope lines and view table of one octant of a disc of
// radius 20, from which line of sight, projection paths and the player's view
// are walked instead of tracing lines at run time. They never change, so they
// are worked out while compiling and only installed at start-up.
#pragma once

#include <array>
#include <cstdint>

#include "terminal/format.h"
#include "terminal/quit.h"

inline constexpr int sight_radius = 20;
inline constexpr int octant_grid_count = 175;  // origin included
inline constexpr int slope_count = 135;
inline constexpr int no_line = slope_count;  // an alternative line of 135 means none
inline constexpr int32_t slope_scale = 100000;
inline constexpr int slope_bit_words = 5;

// One step of a slope line: its grid in the octant, and where to go on when
// that grid blocks.
struct PathStep {
    uint8_t major;
    uint8_t minor;
    uint8_t alternative_line;
    uint8_t alternative_step;
};

// slope_lines[i] holds slope_line_length[i] steps, in order of travel away
// from the origin; line 0 is the flattest, line 134 the exact diagonal.
extern std::array<PathStep*, slope_count> slope_lines;
extern std::array<int32_t, slope_count> slope_line_length;

// [major][minor]: the lowest and highest line through that grid; every line
// between them passes through it too. 135 and 0 for grids no line reaches.
extern int32_t first_line_through[sight_radius + 1][sight_radius + 1];
extern int32_t last_line_through[sight_radius + 1][sight_radius + 1];

inline constexpr int octant_count = 8;

// One grid of the octant, placed in all eight octants.
struct ViewGridEntry {
    std::array<int16_t, octant_count> column_offset;
    std::array<int16_t, octant_count> row_offset;
    std::array<uint32_t, slope_bit_words> slope_bits;  // bit i: slope i passes through
    // The origin entry stands for "none".
    const ViewGridEntry* next_along_axis;
    const ViewGridEntry* next_on_diagonal;
    uint8_t minor;
    uint8_t major;
    uint8_t distance;  // major + minor / 2
};

// Breadth-first from the origin (entry 0).
extern std::array<ViewGridEntry, octant_grid_count> view_table;

// Scratch of the build: the slopes found so far and each grid's smallest and
// largest corner slope, indexed [minor * 21 + major].
struct SlopeWorkArea {
    int32_t count;
    int32_t slopes[slope_count];
    int32_t smallest[(sight_radius + 1) * (sight_radius + 1)];
    int32_t largest[(sight_radius + 1) * (sight_radius + 1)];
};
static_assert(sizeof(SlopeWorkArea) == 4072);

// Installs every table above; 0. A second call installs them afresh. What
// would stop the build (too many or too few grids or slopes, broken masks)
// stops the compilation instead.
int build_path_tables();

// The steps of the build, usable while compiling.

// Records one corner slope of the grid: kept in the list when it lies in
// 1..100000 and is new, and always counted in the grid's extremes.
constexpr void add_slope(SlopeWorkArea& work, int minor, int major, int32_t slope) {
    if (slope >= 1 && slope <= slope_scale) {
        bool known = false;
        for (int i = 0; i < work.count; ++i)
            if (work.slopes[i] == slope) known = true;
        if (!known) {
            if (work.count >= slope_count) quit_with_message(format_shared("Too many slopes (%d)!", slope_count));
            work.slopes[work.count++] = slope;
        }
    }
    const int g = minor * (sight_radius + 1) + major;
    if (slope < work.smallest[g]) work.smallest[g] = slope;
    if (slope > work.largest[g]) work.largest[g] = slope;
}

// Sort hooks over the work area's slopes; both pointers are the area. They
// are typed, not opaque, so that the sort can run while compiling.
constexpr bool compare_slopes(SlopeWorkArea* u, SlopeWorkArea*, int a, int b) {
    return u->slopes[a] <= u->slopes[b];
}
constexpr void swap_slopes(SlopeWorkArea* u, SlopeWorkArea*, int a, int b) {
    const int32_t kept = u->slopes[a];
    u->slopes[a] = u->slopes[b];
    u->slopes[b] = kept;
}

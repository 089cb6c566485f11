#include "level/sight_tables.h"

#include <algorithm>
#include <cstring>

#include "level/geometry.h"
#include "terminal/memory.h"

std::array<PathStep*, slope_count> slope_lines{};
std::array<int32_t, slope_count> slope_line_length{};
int32_t first_line_through[sight_radius + 1][sight_radius + 1];
int32_t last_line_through[sight_radius + 1][sight_radius + 1];
std::array<ViewGridEntry, octant_grid_count> view_table{};

namespace {

// The tables are worked out while compiling, where the generic sort's opaque
// hooks cannot be followed: this is the same quicksort on positions, pivot
// at the first position, through the work area's typed hooks.
using SlopeCompareHook = bool (*)(SlopeWorkArea* u, SlopeWorkArea* v, int a, int b);
using SlopeSwapHook = void (*)(SlopeWorkArea* u, SlopeWorkArea* v, int a, int b);

constexpr void sort_range(SlopeWorkArea* u, SlopeWorkArea* v, int lo, int hi, SlopeCompareHook compare,
                          SlopeSwapHook swap) {
    if (lo >= hi) return;
    int a = lo;
    int b = hi;
    for (;;) {
        while (!compare(u, v, b, lo)) --b;
        while (!compare(u, v, lo, a)) ++a;
        if (a >= b) break;
        swap(u, v, a, b);
        ++a;
        --b;
    }
    sort_range(u, v, lo, b, compare, swap);
    sort_range(u, v, b + 1, hi, compare, swap);
}

constexpr int table_side = sight_radius + 1;
// The longest line, the one along the axis and one step round it.
constexpr int slope_line_max = 28;

// What the build makes, with the view table's successors as indexes, so that
// all of it is a constant; the indexes become pointers when it is installed.
struct ViewEntryImage {
    std::array<int16_t, octant_count> column_offset{};
    std::array<int16_t, octant_count> row_offset{};
    std::array<uint32_t, slope_bit_words> slope_bits{};
    uint8_t next_along_axis = 0;
    uint8_t next_on_diagonal = 0;
    uint8_t minor = 0;
    uint8_t major = 0;
    uint8_t distance = 0;
};

struct PathTables {
    PathStep steps[slope_count][slope_line_max]{};
    int32_t line_length[slope_count]{};
    int32_t first_through[table_side][table_side]{};
    int32_t last_through[table_side][table_side]{};
    ViewEntryImage view[octant_grid_count]{};
};

constexpr int work_index(int minor, int major) { return minor * table_side + major; }

// Which (major, minor) pairs lie within range, worked out once: the build
// asks for every slope, and a compiler's budget for one constant is limited.
constexpr auto octant_membership = [] {
    std::array<std::array<bool, table_side>, table_side> inside{};
    for (int major = 0; major < table_side; ++major)
        for (int minor = 0; minor < table_side; ++minor)
            inside[major][minor] = grid_distance(0, 0, minor, major) <= sight_radius;
    return inside;
}();

constexpr bool in_octant(int major, int minor) { return octant_membership[major][minor]; }

constexpr bool slope_passes(const SlopeWorkArea& work, int32_t slope, int major, int minor) {
    const int g = work_index(minor, major);
    return work.smallest[g] < slope && slope < work.largest[g];
}

// Grids of the octant in build order: minor ascending, then major ascending.
template <typename Visit>
constexpr void for_each_octant_grid(Visit visit) {
    for (int minor = 0; minor <= sight_radius; ++minor)
        for (int major = minor; major <= sight_radius; ++major)
            if (in_octant(major, minor)) visit(major, minor);
}

constexpr void collect_slopes(SlopeWorkArea& work, PathTables& t) {
    int grids = 0;
    for_each_octant_grid([&](int m, int n) {
        const int g = work_index(n, m);
        work.smallest[g] = 999999999;
        work.largest[g] = 0;
        t.first_through[m][n] = t.first_through[n][m] = no_line;
        t.last_through[m][n] = t.last_through[n][m] = 0;
        if (grids >= octant_grid_count)
            quit_with_message(format_shared("Too many grids (%d >= %d)!", grids, octant_grid_count));
        ++grids;
        // (n -/+ 1/2) / (m +/- 1/2), scaled by 100000.
        const int32_t low = n * 100000000 - 50000000;
        const int32_t high = n * 100000000 + 50000000;
        add_slope(work, n, m, low / (m * 1000 + 500));
        add_slope(work, n, m, low / (m * 1000 - 500));
        add_slope(work, n, m, high / (m * 1000 + 500));
        add_slope(work, n, m, high / (m * 1000 - 500));
    });
    if (grids < octant_grid_count)
        quit_with_message(format_shared("Too few grids (%d < %d)!", grids, octant_grid_count));
    if (work.count < slope_count)
        quit_with_message(format_shared("Too few slopes (%d < %d)!", work.count, slope_count));
}

constexpr void set_offsets(ViewEntryImage& entry, int m, int n) {
    const int row[octant_count] = {n, m, m, n, -n, -m, -m, -n};
    const int column[octant_count] = {m, n, -n, -m, -m, -n, n, m};
    for (int o = 0; o < octant_count; ++o) {
        entry.row_offset[o] = static_cast<int16_t>(row[o]);
        entry.column_offset[o] = static_cast<int16_t>(column[o]);
    }
}

constexpr void build_view_table(const SlopeWorkArea& work, PathTables& t) {
    int created = 1;  // the origin
    // The table is its own queue: a successor is the last entry created when
    // its grid is that one, else a new entry at the end.
    auto successor = [&](int major, int minor) -> uint8_t {
        if (major > sight_radius || !in_octant(major, minor)) return 0;
        const ViewEntryImage& last = t.view[created - 1];
        if (created > 1 && last.major == major && last.minor == minor) return static_cast<uint8_t>(created - 1);
        if (created >= octant_grid_count)
            quit_with_message(format_shared("Too many grids (%d >= %d)!", created, octant_grid_count));
        ViewEntryImage& fresh = t.view[created++];
        fresh.major = static_cast<uint8_t>(major);
        fresh.minor = static_cast<uint8_t>(minor);
        return static_cast<uint8_t>(created - 1);
    };
    for (int e = 0; e < created; ++e) {
        const int m = t.view[e].major;
        const int n = t.view[e].minor;
        set_offsets(t.view[e], m, n);
        if (e != 0) {
            for (int i = 0; i < slope_count; ++i) {
                if (!slope_passes(work, work.slopes[i], m, n)) continue;
                ++t.line_length[i];
                t.view[e].slope_bits[i / 32] |= uint32_t{1} << (i % 32);
            }
        }
        // The successors may add entries, so the entry is looked up afresh.
        const uint8_t along = successor(m + 1, n);
        const uint8_t diagonal = successor(m + 1, n + 1);
        t.view[e].next_along_axis = m == n ? diagonal : along;
        t.view[e].next_on_diagonal = diagonal;
        t.view[e].distance = static_cast<uint8_t>(m + n / 2);
    }
    // Entries 1 and 2, the grids (1, 0) and (1, 1), between them see every slope.
    bool masks_whole = true;
    for (int w = 0; w < slope_bit_words; ++w) {
        const uint32_t both = t.view[1].slope_bits[w] | t.view[2].slope_bits[w];
        const uint32_t whole = w < slope_bit_words - 1 ? 0xFFFFFFFFu : 0x7Fu;
        if (both != whole) masks_whole = false;
    }
    if (!masks_whole) quit_with_message("Incorrect bit masks!");
}

constexpr void build_slope_lines(const SlopeWorkArea& work, PathTables& t) {
    for (int i = 0; i < slope_count; ++i) {
        int k = 0;
        for_each_octant_grid([&](int m, int n) {
            if (m == 0 || !slope_passes(work, work.slopes[i], m, n)) return;
            t.steps[i][k].major = static_cast<uint8_t>(m);
            t.steps[i][k].minor = static_cast<uint8_t>(n);
            ++k;
            if (t.first_through[m][n] > i) t.first_through[m][n] = i;
            if (t.last_through[m][n] < i) t.last_through[m][n] = i;
        });
    }
}

constexpr bool line_passes(const PathTables& t, int line, int major, int minor) {
    return t.first_through[major][minor] <= line && line <= t.last_through[major][minor];
}

constexpr void link_alternatives(PathTables& t) {
    for (int i = 0; i < slope_count; ++i) {
        for (int k = 0; k < t.line_length[i]; ++k) {
            PathStep& step = t.steps[i][k];
            step.alternative_line = static_cast<uint8_t>(no_line);
            step.alternative_step = 0;
            // The next line that misses this grid; the lines between pass
            // through it, since the slopes are sorted.
            for (int j = i + 1; j < slope_count; ++j) {
                if (line_passes(t, j, step.major, step.minor)) continue;
                step.alternative_line = static_cast<uint8_t>(j);
                // Where the two lines part; both share every grid before it.
                const int shared = std::min(t.line_length[i], t.line_length[j]);
                for (int s = 0; s < shared; ++s) {
                    const PathStep& a = t.steps[i][s];
                    const PathStep& b = t.steps[j][s];
                    if (a.major != b.major || a.minor != b.minor) {
                        step.alternative_step = static_cast<uint8_t>(s);
                        break;
                    }
                }
                break;
            }
        }
    }
}

// Pairs beyond the disc are reached by no line.
constexpr void clear_lines_through(PathTables& t) {
    for (int m = 0; m < table_side; ++m)
        for (int n = 0; n < table_side; ++n) {
            t.first_through[m][n] = no_line;
            t.last_through[m][n] = 0;
        }
}

// The sorted slopes and each grid's extremes.
constexpr SlopeWorkArea make_slope_work() {
    PathTables t;
    SlopeWorkArea work{};
    clear_lines_through(t);
    collect_slopes(work, t);
    sort_range(&work, &work, 0, slope_count - 1, compare_slopes, swap_slopes);
    return work;
}

// In steps, each a constant of its own, so that none outgrows what a compiler
// allows one constant to cost.
constexpr SlopeWorkArea slope_work = make_slope_work();

constexpr PathTables make_view_and_lines() {
    PathTables t;
    clear_lines_through(t);
    build_view_table(slope_work, t);
    build_slope_lines(slope_work, t);
    return t;
}

constexpr PathTables view_and_lines = make_view_and_lines();

constexpr PathTables make_path_tables() {
    PathTables t = view_and_lines;
    link_alternatives(t);
    return t;
}

constexpr PathTables path_tables = make_path_tables();

}  // namespace

int build_path_tables() {
    for (int line = 0; line < slope_count; ++line) {
        slope_lines[line] = static_cast<PathStep*>(
            mem_release(slope_lines[line], static_cast<size_t>(slope_line_length[line]) * sizeof(PathStep)));
        slope_line_length[line] = path_tables.line_length[line];
        const size_t bytes = static_cast<size_t>(slope_line_length[line]) * sizeof(PathStep);
        slope_lines[line] = static_cast<PathStep*>(mem_allocate(bytes));
        std::memcpy(slope_lines[line], path_tables.steps[line], bytes);
    }
    std::memcpy(first_line_through, path_tables.first_through, sizeof first_line_through);
    std::memcpy(last_line_through, path_tables.last_through, sizeof last_line_through);
    for (int e = 0; e < octant_grid_count; ++e) {
        const ViewEntryImage& image = path_tables.view[e];
        ViewGridEntry& entry = view_table[e];
        entry.column_offset = image.column_offset;
        entry.row_offset = image.row_offset;
        entry.slope_bits = image.slope_bits;
        entry.next_along_axis = &view_table[image.next_along_axis];
        entry.next_on_diagonal = &view_table[image.next_on_diagonal];
        entry.minor = image.minor;
        entry.major = image.major;
        entry.distance = image.distance;
    }
    return 0;
}

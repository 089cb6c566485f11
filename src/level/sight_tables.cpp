#include "level/sight_tables.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "level/geometry.h"
#include "terminal/format.h"
#include "terminal/memory.h"
#include "terminal/quit.h"

std::array<PathStep*, slope_count> slope_lines{};
std::array<int32_t, slope_count> slope_line_length{};
int32_t first_line_through[sight_radius + 1][sight_radius + 1];
int32_t last_line_through[sight_radius + 1][sight_radius + 1];
std::array<ViewGridEntry, octant_grid_count> view_table{};

namespace {

// Temporary stand-in for the generic sort of the map-panel module, which has
// not landed yet: the same quicksort on positions through two hooks, pivot at
// the first position. Replace by the real sort_by_hooks when it lands.
using SortCompareHook = bool (*)(void* u, void* v, int a, int b);
using SortSwapHook = void (*)(void* u, void* v, int a, int b);
SortCompareHook sort_compare_hook = nullptr;
SortSwapHook sort_swap_hook = nullptr;

void sort_range(void* u, void* v, int lo, int hi) {
    if (lo >= hi) return;
    int a = lo;
    int b = hi;
    for (;;) {
        while (!sort_compare_hook(u, v, b, lo)) --b;
        while (!sort_compare_hook(u, v, lo, a)) ++a;
        if (a >= b) break;
        sort_swap_hook(u, v, a, b);
        ++a;
        --b;
    }
    sort_range(u, v, lo, b);
    sort_range(u, v, b + 1, hi);
}

void sort_by_hooks(void* u, void* v, int n) { sort_range(u, v, 0, n - 1); }
// End of the stand-in.

constexpr int table_side = sight_radius + 1;

int work_index(int minor, int major) { return minor * table_side + major; }

bool in_octant(int major, int minor) { return grid_distance(0, 0, minor, major) <= sight_radius; }

bool slope_passes(const SlopeWorkArea& work, int32_t slope, int major, int minor) {
    const int g = work_index(minor, major);
    return work.smallest[g] < slope && slope < work.largest[g];
}

// Grids of the octant in build order: minor ascending, then major ascending.
template <typename Visit>
void for_each_octant_grid(Visit visit) {
    for (int minor = 0; minor <= sight_radius; ++minor)
        for (int major = minor; major <= sight_radius; ++major)
            if (in_octant(major, minor)) visit(major, minor);
}

void collect_slopes(SlopeWorkArea& work) {
    int grids = 0;
    for_each_octant_grid([&](int m, int n) {
        const int g = work_index(n, m);
        work.smallest[g] = 999999999;
        work.largest[g] = 0;
        first_line_through[m][n] = first_line_through[n][m] = no_line;
        last_line_through[m][n] = last_line_through[n][m] = 0;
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

void set_offsets(ViewGridEntry& entry, int m, int n) {
    const int row[octant_count] = {n, m, m, n, -n, -m, -m, -n};
    const int column[octant_count] = {m, n, -n, -m, -m, -n, n, m};
    for (int o = 0; o < octant_count; ++o) {
        entry.row_offset[o] = static_cast<int16_t>(row[o]);
        entry.column_offset[o] = static_cast<int16_t>(column[o]);
    }
}

void build_view_table(const SlopeWorkArea& work) {
    view_table = {};
    int created = 1;  // the origin
    // The table is its own queue: a successor is the last entry created when
    // its grid is that one, else a new entry at the end.
    auto successor = [&](int major, int minor) -> const ViewGridEntry* {
        if (major > sight_radius || !in_octant(major, minor)) return &view_table[0];
        ViewGridEntry& last = view_table[created - 1];
        if (created > 1 && last.major == major && last.minor == minor) return &last;
        if (created >= octant_grid_count)
            quit_with_message(format_shared("Too many grids (%d >= %d)!", created, octant_grid_count));
        ViewGridEntry& fresh = view_table[created++];
        fresh.major = static_cast<uint8_t>(major);
        fresh.minor = static_cast<uint8_t>(minor);
        return &fresh;
    };
    for (int e = 0; e < created; ++e) {
        ViewGridEntry& entry = view_table[e];
        const int m = entry.major;
        const int n = entry.minor;
        set_offsets(entry, m, n);
        if (e != 0) {
            for (int i = 0; i < slope_count; ++i) {
                if (!slope_passes(work, work.slopes[i], m, n)) continue;
                ++slope_line_length[i];
                entry.slope_bits[i / 32] |= uint32_t{1} << (i % 32);
            }
        }
        entry.next_along_axis = successor(m + 1, n);
        entry.next_on_diagonal = successor(m + 1, n + 1);
        if (m == n) entry.next_along_axis = entry.next_on_diagonal;
        entry.distance = static_cast<uint8_t>(m + n / 2);
    }
    // Entries 1 and 2, the grids (1, 0) and (1, 1), between them see every slope.
    bool masks_whole = true;
    for (int w = 0; w < slope_bit_words; ++w) {
        const uint32_t both = view_table[1].slope_bits[w] | view_table[2].slope_bits[w];
        const uint32_t whole = w < slope_bit_words - 1 ? 0xFFFFFFFFu : 0x7Fu;
        if (both != whole) masks_whole = false;
    }
    if (!masks_whole) quit_with_message("Incorrect bit masks!");
}

void build_slope_lines(const SlopeWorkArea& work) {
    for (int i = 0; i < slope_count; ++i) {
        const size_t bytes = static_cast<size_t>(slope_line_length[i]) * sizeof(PathStep);
        PathStep* line = static_cast<PathStep*>(mem_allocate(bytes));
        std::memset(line, 0, bytes);
        slope_lines[i] = line;
        int k = 0;
        for_each_octant_grid([&](int m, int n) {
            if (m == 0 || !slope_passes(work, work.slopes[i], m, n)) return;
            line[k].major = static_cast<uint8_t>(m);
            line[k].minor = static_cast<uint8_t>(n);
            ++k;
            if (first_line_through[m][n] > i) first_line_through[m][n] = i;
            if (last_line_through[m][n] < i) last_line_through[m][n] = i;
        });
    }
}

bool line_passes(int line, int major, int minor) {
    return first_line_through[major][minor] <= line && line <= last_line_through[major][minor];
}

void link_alternatives() {
    for (int i = 0; i < slope_count; ++i) {
        for (int k = 0; k < slope_line_length[i]; ++k) {
            PathStep& step = slope_lines[i][k];
            step.alternative_line = static_cast<uint8_t>(no_line);
            step.alternative_step = 0;
            // The next line that misses this grid; the lines between pass
            // through it, since the slopes are sorted.
            for (int j = i + 1; j < slope_count; ++j) {
                if (line_passes(j, step.major, step.minor)) continue;
                step.alternative_line = static_cast<uint8_t>(j);
                // Where the two lines part; both share every grid before it.
                const int shared = std::min(slope_line_length[i], slope_line_length[j]);
                for (int s = 0; s < shared; ++s) {
                    const PathStep& a = slope_lines[i][s];
                    const PathStep& b = slope_lines[j][s];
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

}  // namespace

void add_slope(SlopeWorkArea& work, int minor, int major, int32_t slope) {
    if (slope >= 1 && slope <= slope_scale) {
        bool known = false;
        for (int i = 0; i < work.count; ++i)
            if (work.slopes[i] == slope) known = true;
        if (!known) {
            if (work.count >= slope_count) quit_with_message(format_shared("Too many slopes (%d)!", slope_count));
            work.slopes[work.count++] = slope;
        }
    }
    const int g = work_index(minor, major);
    if (slope < work.smallest[g]) work.smallest[g] = slope;
    if (slope > work.largest[g]) work.largest[g] = slope;
}

bool compare_slopes(void* u, void*, int a, int b) {
    const SlopeWorkArea& work = *static_cast<const SlopeWorkArea*>(u);
    return work.slopes[a] <= work.slopes[b];
}

void swap_slopes(void* u, void*, int a, int b) {
    SlopeWorkArea& work = *static_cast<SlopeWorkArea*>(u);
    std::swap(work.slopes[a], work.slopes[b]);
}

int build_path_tables() {
    auto* work = static_cast<SlopeWorkArea*>(mem_allocate(sizeof(SlopeWorkArea)));
    std::memset(work, 0, sizeof(SlopeWorkArea));
    for (int line = 0; line < slope_count; ++line)
        slope_lines[line] = static_cast<PathStep*>(
            mem_release(slope_lines[line], static_cast<size_t>(slope_line_length[line]) * sizeof(PathStep)));
    // Pairs beyond the disc are reached by no line.
    for (int m = 0; m < table_side; ++m)
        for (int n = 0; n < table_side; ++n) {
            first_line_through[m][n] = no_line;
            last_line_through[m][n] = 0;
        }

    collect_slopes(*work);
    sort_compare_hook = compare_slopes;
    sort_swap_hook = swap_slopes;
    sort_by_hooks(work, work, slope_count);
    slope_line_length.fill(0);

    build_view_table(*work);
    build_slope_lines(*work);
    link_alternatives();
    mem_release(work, sizeof(SlopeWorkArea));
    return 0;
}

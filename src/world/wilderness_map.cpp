/*
 * Builds the wilderness map for a new game and puts the player on it. Three fractal fields are
 * made on a fine scale, and their histograms stretch them into byte-sized generation cells.
 * Rivers, lakes, towns and roads then mark those cells in that order, since lakes look for river
 * water and roads need the towns and avoid water. The last step turns the cells into terrain,
 * danger and flags in the real map rows. wild_size must be set before these steps, because it
 * gives the stride of the generation cells and the limits of the clamps.
 */
#include "world/wilderness_map.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "data/array_limits.h"
#include "data/wilderness_kind_file.h"
#include "effect/projection.h"
#include "game/generic_sort.h"
#include "level/field_pool.h"
#include "level/geometry.h"
#include "level/level_gen.h"
#include "monster/monster_list.h"
#include "object/item.h"
#include "player/player_record.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"
#include "world/block_cache.h"
#include "world/plasma.h"
#include "world/towns.h"
#include "world/wild_blocks.h"
#include "world/wild_tree.h"

namespace {

// Marks a cell not made yet. Stored values stay below 16 * wild_size, so a map of 64 cells stops
// at 1023 and cannot produce it by chance.
constexpr uint16_t fine_unset = 0x7FFF;
// Serves two scales: 16 steps of position to a map cell, and 16 field values to a histogram
// bucket. The shifts by 4 below rely on it staying 16.
constexpr int fine_per_cell = 16;
constexpr int settled_law = 19;    // the first town stands on the first cell this lawless or less
constexpr int river_points = 16;
constexpr int river_lattice = 4;
constexpr int river_source_height = 64;  // rivers rise only above it
constexpr int short_line = 6;            // lines this long are marked cell by cell
constexpr int lake_tries = 4;
constexpr int lake_side = 16;
// A lake window starts at 1 to wild_size - 17, so on 64 cells it starts at 47 at most and ends at
// 62, short of the border. The map has to be wider than 17 cells for the draw to have a range.
constexpr int lake_margin = 17;
constexpr uint16_t lake_corner = 4096;
constexpr uint16_t lake_centre = 1024;
constexpr uint16_t lake_level = 2048;
constexpr int lake_shore_height = 64;
constexpr int lake_lava_height = 128;
constexpr int lake_settled = 64;
constexpr int road_reach = 29;  // towns further apart get no road of their own
// Has to be above road_reach, so that a settled pair is not picked again, and not 0, which means
// no link at all.
constexpr int road_settled = 61;
constexpr int busy_road = 255;  // law + population above it makes a major road
constexpr int town_population_level = 64;
constexpr int map_remakes = 10;
constexpr int vanilla_size = 10;
constexpr uint32_t wild_seed_limit = 0x10000000;

// The three fields on their fine scale, then the generation layout, each a
// cell a map cell, row by row.
struct FractalCell {
    uint16_t height;
    uint16_t population;
    uint16_t law;
};
// Rows here are fractal_side long, those of gen_cells wild_size long, so an index into one does
// not fit the other.
std::vector<FractalCell> fractal_cells;
std::vector<WildGenCell> gen_cells;
// The halvings of the fields meet every cell, and read only values already
// made, when the side less one is a power of two: the fields are made on the
// smallest such square that holds the map, and the map is its top-left part.
int fractal_side = 0;

enum class MapField { height, population, law };

uint16_t& field_of(FractalCell& cell, MapField field) {
    if (field == MapField::height) return cell.height;
    return field == MapField::population ? cell.population : cell.law;
}

// Takes fine positions: with 16 to a cell, (40, 16) is column 2, row 1.
FractalCell& fine_cell(int i, int j) {
    return fractal_cells[static_cast<size_t>((j >> 4) * fractal_side + (i >> 4))];
}
bool fine_on_map(int i, int j) { return (i >> 4) < wild_size && (j >> 4) < wild_size; }

// The height on the fine scale at or below which a cell is sea: population
// and law count only on land.
int32_t fine_sea_level = 0;

// Clamps the value, stores it and marks its bucket in the shared histogram. On 64 cells a value of
// 1100 becomes 1023, bucket 63. Cells beyond the map are stored, since later halvings read them,
// but they stay out of the histogram because they are not normalised. For population and law the
// cell's height must already be made.
void set_field_value(MapField field, int i, int j, int32_t value) {
    if (value < 0) value = 0;
    if ((value >> 4) >= wild_size) value = fine_per_cell * wild_size - 1;
    FractalCell& cell = fine_cell(i, j);
    field_of(cell, field) = static_cast<uint16_t>(value);
    if (!fine_on_map(i, j)) return;
    if (field == MapField::height || cell.height > fine_sea_level) wilderness_scratch[value >> 4] = 1;
}

// Midpoint displacement: the four corners are drawn first, then each pass fills the points halfway
// between those of the last one, until neighbours are one cell apart. It leaves the field's
// histogram in wilderness_scratch, which the next field clears, so the range has to be read in
// between.
void make_field(MapField field) {
    const int last = fractal_side - 1;
    const int span = fine_per_cell * last;
    for (FractalCell& cell : fractal_cells) field_of(cell, field) = fine_unset;
    std::fill(wilderness_scratch, wilderness_scratch + wild_size, uint8_t{0});

    const int map_last = wild_size - 1;
    set_field_value(field, 0, 0, rng_below(map_last));
    set_field_value(field, span, 0, rng_below(map_last));
    set_field_value(field, 0, span, rng_below(map_last));
    set_field_value(field, span, span, rng_below(map_last));

    auto value = [field](int i, int j) -> int32_t { return field_of(fine_cell(i, j), field); };
    auto unset = [field](int i, int j) { return field_of(fine_cell(i, j), field) == fine_unset; };
    // Over more than 16 cells the coarse levels are pure noise.
    auto noise = [] { return rng_below(fine_per_cell * wild_size) + 1; };
    // With 64 map cells the side is 65 and the span 1024. The first pass has h = 512 and is noise;
    // from h = 256 down to 16 the values are averages with a shift.
    for (int s = span; s > fine_per_cell;) {
        const int h = s / 2;
        for (int i = h; i <= span - h; i += s)
            for (int j = 0; j <= span; j += s) {
                if (!unset(i, j)) continue;
                // Midpoint of a horizontal edge: the mean of its ends plus a shift of up to about
                // h / 2. For s = 512 the draw gives -255 to 256, halved to -128 to 128, so the
                // shifts shrink with the spacing and the land gets smoother at close range.
                const int32_t v = h > 256 ? noise() : ((value(i - h, j) + value(i + h, j)) >> 1) + ((rng_below(s) - h + 1) >> 1);
                set_field_value(field, i, j, v);
            }
        for (int i = h; i <= span - h; i += s)
            for (int j = 0; j <= span; j += s) {
                if (!unset(j, i)) continue;
                const int32_t v = h > 256 ? noise() : ((value(j, i - h) + value(j, i + h)) >> 1) + ((rng_below(s) - h + 1) >> 1);
                set_field_value(field, j, i, v);
            }
        // The square's centre comes from its four corners, not from the edge midpoints just made.
        for (int i = h; i <= span - h; i += s)
            for (int j = h; j <= span - h; j += s) {
                if (!unset(i, j)) continue;
                const int32_t corners = value(i - h, j - h) + value(i + h, j - h) + value(i - h, j + h) + value(i + h, j + h);
                // 181 / 256 is about 0.707, against 0.5 on the edges: the centre lies the square
                // root of 2 further from its corners than an edge midpoint from its ends. For s =
                // 512 the shift runs from -181 to 181.
                const int32_t v = h > 256 ? noise() : (corners >> 2) + (((rng_below(s) - h + 1) * 181) >> 8);
                set_field_value(field, i, j, v);
            }
        s = h;
    }
}

// The lowest and highest histogram buckets set, each 0 when none is.
void histogram_range(int* lo, int* hi) {
    *lo = *hi = 0;
    // Needed because bucket 0 is a valid lowest bucket, so *lo == 0 cannot tell whether one was
    // found.
    bool any = false;
    for (int k = 0; k < wild_size; ++k) {
        if (wilderness_scratch[k] == 0) continue;
        if (!any) *lo = k;
        *hi = k;
        any = true;
    }
}

bool is_sea_terrain(uint16_t terrain) { return terrain >= WILD_SEA_FIRST; }

bool on_map(int x, int y) { return x >= 0 && y >= 0 && x < wild_size && y < wild_size; }
int clamp_to_map(int v) { return std::clamp(v, 0, wild_size - 1); }

// Halves the line at a midpoint pushed sideways until its pieces are short,
// then hands each short piece to mark (x1, y1, x2, y2, d).
template <typename Mark>
void draw_jittered_line(int x1, int y1, int x2, int y2, Mark mark) {
    // The geometry helpers take y before x, while the line functions here take x first.
    const int d = grid_distance(y1, x1, y2, x2);
    if (d <= short_line) {
        mark(x1, y1, x2, y2, d);
        return;
    }
    const int hx = (x2 - x1) / 2;
    const int hy = (y2 - y1) / 2;
    const int ay = std::abs(hy);
    const int ax = std::abs(hx);
    // The sideways push comes from the other axis, so a flat line bends up or down. From (0, 20)
    // to (20, 20), hx is 10 and hy 0: jx is 0 and jy -4 to 5, which puts the midpoint at (10, 16)
    // to (10, 25). A zero extent skips the draw, as there is no range to draw from.
    const int jx = ay == 0 ? 0 : rng_below(ay) - (ay / 2 - 1);
    const int jy = ax == 0 ? 0 : rng_below(ax) - (ax / 2 - 1);
    // Keeps the midpoint on the map, since mark indexes the generation cells without a check of
    // its own.
    const int mx = clamp_to_map(x1 + hx + jx);
    const int my = clamp_to_map(y1 + hy + jy);
    draw_jittered_line(x1, y1, mx, my, mark);
    draw_jittered_line(mx, my, x2, y2, mark);
}

struct RiverPoint {
    int x, y;
    bool removed;
};
std::array<RiverPoint, river_points> rivers{};

int point_height(const RiverPoint& p) { return wild_gen_cell(p.x, p.y).height; }

// Highest first.
bool compare_point_height(void* u, void*, int a, int b) {
    // Ties count as in order, so equal heights call for no swap.
    const auto* points = static_cast<const RiverPoint*>(u);
    return point_height(points[a]) >= point_height(points[b]);
}

void swap_points(void* u, void*, int a, int b) {
    auto* points = static_cast<RiverPoint*>(u);
    std::swap(points[a], points[b]);
}

// A pair stands in the matrix twice, hence the 2. links counts the entries still open, so a pair
// must be settled only once or the count falls too far.
void settle_pair(std::vector<int>& distance, int n, int i, int j, int& links) {
    distance[static_cast<size_t>(i * n + j)] = distance[static_cast<size_t>(j * n + i)] = road_settled;
    links -= 2;
}

// Normalises the fields into the generation layout; the first cell, in the
// walk by columns, of law 19 or less is the first town's.
bool normalise_fields(const std::array<int, 6>& range, int* first_x, int* first_y) {
    bool found = false;
    for (int x = 0; x < wild_size; ++x)
        for (int y = 0; y < wild_size; ++y) {
            const FractalCell old = fractal_cells[static_cast<size_t>(y * fractal_side + x)];
            WildGenCell& cell = wild_gen_cell(x, y);
            // Clears town and flags too, so this has to run before rivers, lakes and towns mark
            // the cells.
            cell = WildGenCell{};
            cell.height = static_cast<uint8_t>(normalise_wild_value(old.height, range[0], range[1]));
            cell.population = static_cast<uint8_t>(normalise_wild_value(old.population, range[2], range[3]));
            cell.law = static_cast<uint8_t>(normalise_wild_value(old.law, range[4], range[5]));
            if (!found && cell.law <= settled_law) {
                found = true;
                *first_x = x;
                *first_y = y;
            }
        }
    return found;
}

// Copies the finished generation cells into the map rows. It runs last, as flags set on a
// generation cell afterwards would not reach the map.
void make_final_layout() {
    for (int x = 0; x < wild_size; ++x)
        for (int y = 0; y < wild_size; ++y) {
            const WildGenCell gen = wild_gen_cell(x, y);
            WildernessCell& cell = wild_map_rows[y][x];
            // Sea keeps its height inside the terrain number: height 63 gives 0xFFC0 and height 0
            // gives 0xFFFF. Land heights 64 to 255 are stretched to 0 to 254 before the tree sees
            // them.
            if (gen.height <= WILD_SEA_HEIGHT)
                cell.terrain = static_cast<uint16_t>(0xFFFF - gen.height);
            else
                cell.terrain = wild_tree_type(static_cast<uint8_t>((gen.height - 64) * 4 / 3), gen.population, gen.law);
            cell.town = gen.town;
            if (gen.town != 0) {
                cell.danger = 0;
                cell.population_level = town_population_level;
            } else {
                // Danger falls as law rises: law 0 gives 59, law 128 gives 27, and from law 232 up
                // it stays at 1, so that only towns have 0.
                cell.danger = static_cast<uint8_t>(std::max((256 - gen.law) / 4 - 5, 1));
                // At most 15, well below the level of a town cell.
                cell.population_level = static_cast<uint8_t>(gen.population / 16);
            }
            cell.flags = gen.flags;
        }
    // Land beside the sea counts as water.
    for (int x = 0; x < wild_size; ++x)
        for (int y = 0; y < wild_size; ++y) {
            // A walk of its own, because a neighbour needs its terrain before it can be told from
            // sea, and because the copy of the flags above would wipe a mark set early.
            if (!is_sea_terrain(wild_map_rows[y][x].terrain)) continue;
            for (int d = 0; d < 8; ++d) {
                const int nx = x + ordered_column_step[static_cast<size_t>(d)];
                const int ny = y + ordered_row_step[static_cast<size_t>(d)];
                if (on_map(nx, ny) && !is_sea_terrain(wild_map_rows[ny][nx].terrain)) wild_map_rows[ny][nx].flags |= WILD_WATER;
            }
        }
}

// One generated map: false when no town found room on it.
bool make_generated_map() {
    start_wild_generation();
    int first_x = -1, first_y = -1;
    // Without a lawful enough cell the outputs are not written, and -1 tells place_towns that
    // there is no first cell.
    if (!make_wild_fields(&first_x, &first_y)) first_x = first_y = -1;
    make_rivers();
    make_lakes();
    place_towns(first_x, first_y);
    // Entry 0 of the town list is not a town on the map, so a count of 1 means none was placed.
    // Leaving here keeps the real map rows untouched for the next try.
    if (town_count <= 1) return false;
    make_roads();
    make_final_layout();
    return true;
}

}  // namespace

// The reference goes stale when start_wild_generation sizes the cells again.
WildGenCell& wild_gen_cell(int x, int y) { return gen_cells[static_cast<size_t>(y * wild_size + x)]; }

// With lo = 10 and hi = 40, a value of 400 gives (400 - 160) * 16 / 30 = 128. A value of 655, the
// top of bucket 40, would give 264 and is held at 255. Sea cells are left out of the population
// and law histograms, so their values can fall outside the range on either side.
int normalise_wild_value(int value, int lo, int hi) {
    // The top bucket reaches past the span and a field in one bucket has
    // none: both are brought into the byte.
    return std::clamp(((value - 16 * lo) * 16) / std::max(1, hi - lo), 0, 255);
}

void start_wild_generation() {
    // Runs through 2, 3, 5, 9, 17 and so on, each a power of two plus one. A map of 64 cells gets
    // 65, one of 66 gets 129.
    fractal_side = 2;
    while (fractal_side < wild_size) fractal_side = 2 * (fractal_side - 1) + 1;
    fractal_cells.assign(static_cast<size_t>(fractal_side) * static_cast<size_t>(fractal_side), FractalCell{});
    const size_t cells = static_cast<size_t>(wild_size) * static_cast<size_t>(wild_size);
    gen_cells.assign(cells, WildGenCell{});
}

// Height has to come first: its range fixes the sea level, which decides the cells that count in
// the other two histograms.
bool make_wild_fields(int* first_x, int* first_y) {
    std::array<int, 6> range{};
    fine_sea_level = 0;
    make_field(MapField::height);
    histogram_range(&range[0], &range[1]);
    // A quarter of the way up the height range. For buckets 0 to 60 that is 15 * 16 = 240, which
    // normalises to 64, right above WILD_SEA_HEIGHT.
    fine_sea_level = range[0] * 16 + static_cast<uint8_t>((range[1] - range[0]) / 4) * 16;
    make_field(MapField::population);
    histogram_range(&range[2], &range[3]);
    make_field(MapField::law);
    histogram_range(&range[4], &range[5]);
    return normalise_fields(range, first_x, first_y);
}

// The 16 points lie in a 4 by 4 lattice, k % 4 giving the row and k / 4 the column, each moved by
// a random part of a step. On 64 cells, k = 6 gives y from 32 to 48 and x from 16 to 32.
void river_point(int k, int* x, int* y) {
    // A lattice point may fall one past the map when its size divides by 4.
    const int step = wild_size / river_lattice;
    *y = std::min((k % river_lattice) * wild_size / river_lattice + rng_below(step + 1), wild_size - 1);
    *x = std::min((k / river_lattice) * wild_size / river_lattice + rng_below(step + 1), wild_size - 1);
}

void draw_river(int x1, int y1, int x2, int y2) {
    draw_jittered_line(x1, y1, x2, y2, [](int ax, int ay, int bx, int by, int d) {
        // Stops one short of the piece's end, which the next piece begins with. A piece of length
        // 0 never enters the loop, so d is not a zero divisor.
        for (int i = 0; i < d; ++i) wild_gen_cell(ax + i * (bx - ax) / d, ay + i * (by - ay) / d).flags |= WILD_WATER;
    });
}

// Sorts the lattice points by height and joins each source to the nearest point after it in that
// order, so a river does not run to higher ground. An end on land stays in the list and can be a
// source later, which carries the river on.
void make_rivers() {
    for (int k = 0; k < river_points; ++k) {
        RiverPoint& p = rivers[static_cast<size_t>(k)];
        river_point(k, &p.x, &p.y);
        p.removed = false;
    }
    // The sort works through these global hooks, so both must be set before the call.
    sort_compare_hook = compare_point_height;
    sort_swap_hook = swap_points;
    sort_by_hooks(rivers.data(), nullptr, river_points);

    int current = 0;
    // The first point is the highest, so if it is too low, no river can rise.
    if (point_height(rivers[0]) <= river_source_height) return;
    for (;;) {
        const RiverPoint& from = rivers[static_cast<size_t>(current)];
        int nearest = -1;
        int nearest_distance = 0;
        for (int k = current + 1; k < river_points; ++k) {
            const RiverPoint& p = rivers[static_cast<size_t>(k)];
            if (p.removed) continue;
            const int d = grid_distance(from.y, from.x, p.y, p.x);
            if (nearest < 0 || d < nearest_distance) {
                nearest = k;
                nearest_distance = d;
            }
        }
        if (nearest < 0) return;
        RiverPoint& to = rivers[static_cast<size_t>(nearest)];
        draw_river(from.x, from.y, to.x, to.y);
        // A river that reached the sea ends there.
        if (point_height(to) <= WILD_SEA_HEIGHT) to.removed = true;
        int next = current + 1;
        while (next < river_points && rivers[static_cast<size_t>(next)].removed) ++next;
        // The last point has nothing after it to flow to, and once one source is too low, the
        // later ones are too.
        if (next >= river_points - 1 || point_height(rivers[static_cast<size_t>(next)]) <= river_source_height) return;
        current = next;
    }
}

void make_lakes() {
    for (int attempt = 0; attempt < lake_tries; ++attempt) {
        plasma_clear();
        // Corners above lake_level and a centre below it draw the low values, which form the lake,
        // towards the middle of the window.
        plasma_set_corners(lake_corner);
        plasma_set_centre(lake_centre);
        plasma_fill();
        const int x = rng_below(wild_size - lake_margin) + 1;
        const int y = rng_below(wild_size - lake_margin) + 1;
        auto is_lake = [](int c, int r) { return plasma_grid.values[r][c] <= lake_level; };
        bool shore = false;
        bool fed = false;
        // Looks over the lake before anything is written, so a refused lake leaves no trace. Water
        // found on the way does not end the search, since a later cell may still be shore.
        for (int c = 0; c < lake_side && !shore; ++c)
            for (int r = 0; r < lake_side && !shore; ++r) {
                if (!is_lake(c, r)) continue;
                const WildGenCell& cell = wild_gen_cell(x + c, y + r);
                if (cell.height <= lake_shore_height) shore = true;
                if ((cell.flags & WILD_WATER) != 0) fed = true;
            }
        // Uses up the try, so a map may end with fewer than four lakes.
        if (shore) continue;
        // One cell, the window's corner, decides the kind for the whole lake. Law 50, population
        // 30 and height 150 without river water give lava; height 100 gives acid.
        const WildGenCell& corner = wild_gen_cell(x, y);
        uint8_t kind = WILD_WATER;
        if (!fed && corner.law <= lake_settled && corner.population <= lake_settled)
            kind = corner.height > lake_lava_height ? WILD_LAVA : WILD_ACID;
        for (int c = 0; c < lake_side; ++c)
            for (int r = 0; r < lake_side; ++r)
                if (is_lake(c, r)) wild_gen_cell(x + c, y + r).flags |= kind;
    }
}

void nearest_town_gate(int& x, int& y, int town) {
    const TownRecord& record = towns[town];
    // This town type ignores the reference cell: its road end is fixed two cells right of the
    // record's position.
    if (record.type == TOWN_TYPE_VANILLA) {
        x = record.x + 2;
        y = record.y;
        return;
    }
    int best = -1;
    int best_distance = 2 * wild_size;
    for (int g = 0; g < TOWN_GATES; ++g) {
        // Gate offsets count half cells, hence the division by 2. On equal distance the lower gate
        // number wins.
        const int d = grid_distance(y, x, record.y + record.gate_y[g] / 2, record.x + record.gate_x[g] / 2);
        if (d < best_distance) {
            best = g;
            best_distance = d;
        }
    }
    // Leaves x and y as they came in.
    if (best < 0) return;
    const int gx = record.gate_x[best];
    const int gy = record.gate_y[best];
    x = record.x + gx / 2;
    y = record.y + gy / 2;
    // The road ends on the cell just outside the gate.
    if (best == 0) x = record.x + (gx + 1) / 2;
    if (best == 1) x = record.x + (gx - 1) / 2;
    if (best == 2) y = record.y + (gy + 1) / 2;
    if (best == 3) y = record.y + (gy - 1) / 2;
}

void draw_road(int x1, int y1, int x2, int y2) {
    draw_jittered_line(x1, y1, x2, y2, [](int ax, int ay, int bx, int by, int d) {
        // Also keeps a zero d out of the divisions below.
        if (d <= 1) return;
        // Marks both ends, unlike a river, so the road reaches the cell outside the gate.
        for (int i = 0; i <= d; ++i) {
            WildGenCell& cell = wild_gen_cell(ax + i * (bx - ax) / d, ay + i * (by - ay) / d);
            if ((cell.flags & (WILD_WATER | WILD_LAVA | WILD_ACID)) != 0) continue;
            // The choice rests on the cell alone, so roads that cross set the same bit there.
            cell.flags |= cell.law + cell.population > busy_road ? WILD_ROAD_MAJOR : WILD_ROAD_MINOR;
        }
    });
}

void make_roads() {
    const int n = town_count - 1;
    if (n < 2) return;
    // An entry of 0 means no link, 1 to 29 an open pair at that distance, and road_settled a pair
    // already dealt with.
    std::vector<int> distance(static_cast<size_t>(n * n), 0);
    auto d_at = [&distance, n](int i, int j) -> int& { return distance[static_cast<size_t>(i * n + j)]; };
    auto town_of = [](int i) -> const TownRecord& { return towns[i + 1]; };
    int links = 0;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            const int d = grid_distance(town_of(i).y, town_of(i).x, town_of(j).y, town_of(j).x);
            if (d > road_reach) continue;
            d_at(i, j) = d_at(j, i) = d;
            links += 2;
        }
    // Takes the shortest open pair each time and settles it, with or without a road, so the open
    // pairs run out.
    while (links != 0) {
        int pi = -1, pj = -1;
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j) {
                const int d = d_at(i, j);
                if (d > 0 && d <= road_reach && (pi < 0 || d < d_at(pi, pj))) {
                    pi = i;
                    pj = j;
                }
            }
        // Two towns at distance 0 add to links but can never be picked, so the count alone would
        // not end the loop.
        if (pi < 0) break;
        const int pair = d_at(pi, pj);
        int limit = 2 * pair;
        int third = -1;
        for (int k = 0; k < n; ++k) {
            const int a = d_at(pi, k);
            const int b = d_at(pj, k);
            if (a == 0 || b == 0) continue;
            // When the pair is joined, a town already settled with one of them counts as settled
            // with the other as well, which avoids a second road to it.
            if (b == road_settled && a != road_settled) settle_pair(distance, n, pi, k, links);
            if (a == road_settled && b != road_settled) settle_pair(distance, n, pj, k, links);
            if (a + b < limit) {
                third = k;
                limit = a + b;
            }
        }
        const TownRecord& ti = town_of(pi);
        const TownRecord& tj = town_of(pj);
        if (third >= 0) {
            settle_pair(distance, n, pi, pj, links);
            settle_pair(distance, n, pi, third, links);
            settle_pair(distance, n, pj, third, links);
            const TownRecord& tk = town_of(third);
            const int jx = (ti.x + tj.x + tk.x) / 3;
            const int jy = (ti.y + tj.y + tk.y) / 3;
            for (int t : {pi, pj, third}) {
                int x = jx, y = jy;
                nearest_town_gate(x, y, t + 1);
                draw_road(x, y, jx, jy);
            }
            continue;
        }
        settle_pair(distance, n, pi, pj, links);
        // A town near the line between them is on the way already.
        bool blocked = false;
        for (int k = 0; k < n && !blocked; ++k) {
            if (k == pi || k == pj) continue;
            const TownRecord& tk = town_of(k);
            // For a pair 12 apart, a third town blocks the road if it is within 7 of either end
            // and within 4 of the line.
            const bool near = grid_distance(tk.y, tk.x, tj.y, tj.x) <= pair / 2 + 1 ||
                              grid_distance(tk.y, tk.x, ti.y, ti.x) <= pair / 2 + 1;
            blocked = near && point_line_distance(tk.y, tk.x, tj.y, tj.x, ti.y, ti.x) <= pair / 3;
        }
        if (blocked) continue;
        int x1 = tj.x, y1 = tj.y;
        // The gate of the first town is chosen as seen from the second town's position, then the
        // second town's gate as seen from that gate, so the two face each other. Town numbers are
        // one above the matrix index.
        nearest_town_gate(x1, y1, pi + 1);
        int x2 = x1, y2 = y1;
        nearest_town_gate(x2, y2, pj + 1);
        draw_road(x1, y1, x2, y2);
    }
}

void check_wild_tree() {
    for (int i = 0; i < wild_tree_count; ++i) {
        const WildTreeNode& node = wild_tree_nodes[i];
        // Node 0 is the root and no node's child, so a 0 here is an empty slot. This only reports;
        // the map is made all the same.
        if (node.child1 != 0 && node.child2 != 0) continue;
        show_message_formatted("Missing value at %d ", i);
        show_message_formatted("Cutoff %d ", node.cutoff);
    }
}

bool create_wilderness() {
    check_wild_tree();
    allocate_towns(town_capacity);
    if (option_on(opt::vanilla_town)) {
        wild_size = std::min(vanilla_size, wild_map_capacity);
        for (int y = 0; y < wild_size; ++y)
            for (int x = 0; x < wild_size; ++x) wild_map_rows[y][x] = WildernessCell{0, 0, 0, 0, town_population_level};
        make_vanilla_town();
    } else {
        wild_size = std::min(static_cast<int32_t>(array_limits.wilderness_size), wild_map_capacity);
        // A map with no room for a town is made again as the generator
        // stands, a few times.
        bool made = false;
        // Up to 11 maps in all. The random generator is not reset between tries, so each draws new
        // numbers.
        for (int attempt = 0; attempt <= map_remakes && !made; ++attempt) made = make_generated_map();
        if (!made) return false;
    }
    enter_surface();
    return true;
}

void enter_surface() {
    player->x = static_cast<int16_t>(player->wild_x);
    player->y = static_cast<int16_t>(player->wild_y);
    resize_map_buffers();
    wipe_item_list();
    wipe_monster_list();
    field_wipe_all();
    reset_wild_cache();
    // An impossible window, so that the recentring builds every block; the
    // flag says so too where the offsets wrap onto a real window.
    wild_block_cache.x_offset = static_cast<uint8_t>(wild_size + 1);
    // On 64 cells both offsets become 65, off the map. On 255 cells the sum wraps to 0, a real
    // offset, and only the flag below forces the rebuild.
    wild_block_cache.y_offset = static_cast<uint8_t>(wild_size + 1);
    wild_cache_unbuilt = true;
    // Depth 1 for the switch, so that no block is lit before it is built.
    player->depth = 1;
    level_ready = 0;
    switch_level_bounds(0);
    player->depth = 0;
    // Drawn anew on each entry, before the recentring builds the blocks.
    wild_seed = static_cast<uint32_t>(rng_below(static_cast<int32_t>(wild_seed_limit)));
    recentre_wild_cache();
}

/*
 * Shapes the natural parts of a level: fractal caves and lakes, rivers, mineral streamers, rubble
 * spots and blasted areas. For caves and lakes, build_height_map writes heights into the feature
 * bytes of a region, a flood from the centre turns low heights into terrain, and the make
 * functions turn the rest to rock. They share the bounds, cutoffs and terrain in fractal_fill, so
 * the height map must come first. GRID_VAULT serves as the flood's visit mark and is cleared again
 * afterwards. A flood that stays too small is abandoned, and the caller draws a new map.
 */
#include "level/level_gen_caves.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

#include "level/field_pool.h"
#include "level/geometry.h"
#include "level/level_gen.h"
#include "level/level_gen_helpers.h"
#include "level/level_gen_rooms.h"
#include "monster/monster_list.h"
#include "object/item.h"
#include "object/item_placement.h"
#include "player/player_record.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"

// build_height_map sets the bounds and c1; the make functions then set the cutoffs, the terrain
// and the fill count. The bounds stay those of the last map built, so two regions cannot be worked
// on in turn.
FractalFillState fractal_fill;

namespace {

// Heights live in the feature byte; this one means "not yet set".
constexpr int HEIGHT_UNSET = 255;

// The flood's queue: a full queue drops the newcomer.
constexpr int FLOOD_QUEUE_SIZE = 2000;
// A ring shared by all floods, so one flood must finish before the next starts.
std::array<int16_t, FLOOD_QUEUE_SIZE> flood_rows;
std::array<int16_t, FLOOD_QUEUE_SIZE> flood_columns;

// f1 goes with heights up to the first cutoff, f2 up to the second and f3 up to the third; f1 and
// f2 are partly mixed by classify_height_cell.
struct LakeFeatures {
    uint8_t f1, f2, f3;
};
// By lake type 1..11.
constexpr std::array<LakeFeatures, LAKE_TYPE_COUNT + 1> lake_features = {{
    {0, 0, 0},
    {FEAT_DEEP_LAVA, FEAT_SHALLOW_LAVA, FEAT_FLOOR},
    {FEAT_DEEP_WATER, FEAT_SHALLOW_WATER, FEAT_FLOOR},
    {FEAT_FLOOR, FEAT_FLOOR, FEAT_RUBBLE},
    {FEAT_RUBBLE, FEAT_FLOOR, FEAT_RUBBLE},
    {FEAT_FLOOR, FEAT_TREES, FEAT_FLOOR},
    {FEAT_SHALLOW_WATER, FEAT_DEEP_WATER, FEAT_SHALLOW_WATER},
    {FEAT_SHALLOW_LAVA, FEAT_DEEP_LAVA, FEAT_SHALLOW_LAVA},
    {FEAT_FLOOR, FEAT_FLOOR, FEAT_FLOOR},
    {FEAT_RUBBLE, FEAT_RUBBLE, FEAT_FLOOR},
    {FEAT_MOSS, FEAT_MOSS, FEAT_FLOOR},
    {FEAT_INNER_GRANITE, FEAT_INNER_GRANITE, FEAT_FLOOR},
}};

bool on_region_border(int y, int x) {
    return x == fractal_fill.x_min || x == fractal_fill.x_max || y == fractal_fill.y_min || y == fractal_fill.y_max;
}

// The region's border is kept above the cutoff, so that a flood never
// leaves it.
int height_off_the_cutoff(int y, int x, int value) {
    // With c1 at 40, a border height of 25 becomes 41, while 60 stays; inside the border the value
    // passes unchanged.
    return on_region_border(y, x) && value <= fractal_fill.c1 ? fractal_fill.c1 + 1 : value;
}

// The noise of one midpoint: a draw below the step, centred on the half step.
int midpoint_noise(int step, int half_step) { return rng_below(step / 256) - (half_step / 256 - 1); }

// Goes over the region row by row, both borders included, and hands over the row, the column and
// the cell.
template <typename Visit>
void for_region(Visit visit) {
    for (int y = fractal_fill.y_min; y <= fractal_fill.y_max; ++y)
        for (int x = fractal_fill.x_min; x <= fractal_fill.x_max; ++x) visit(y, x, grid_at(y, x));
}

// A mark left behind would make a later flood take the grid for one already visited.
void clear_region_visits() {
    for_region([](int, int, GridCell& cell) { cell.info &= static_cast<uint8_t>(~GRID_VAULT); });
}

// A flood that filled too little leaves nothing of its height map.
void abandon_region() {
    for_region([](int, int, GridCell& cell) {
        cell.feature = FEAT_GRANITE;
        cell.info &= static_cast<uint8_t>(~GRID_VAULT);
    });
}

// The whole-level region: every grid but the level's first row and column.
struct LevelRegion {
    int x_size;
    int y_size;
    int y0;
    int x0;
};
// Sizes are rounded down to even numbers so that the centre has the same span on both sides. A
// level_max_x of 198 gives a size of 196 and a centre of 99, hence columns 1 to 197.
LevelRegion whole_level_region() {
    LevelRegion r{};
    r.x_size = 2 * ((level_max_x - 1) / 2);
    r.y_size = 2 * ((level_max_y - 1) / 2);
    r.y0 = r.y_size / 2 + 1;
    r.x0 = r.x_size / 2 + 1;
    return r;
}

// The null check lets rivers and rubble spots be drawn when no dungeon build is under way.
void add_room_centre(int y, int x) {
    if (level_build != nullptr) level_build->room_centres.append(y, x);
}

}  // namespace

// Works by midpoint displacement: corners and centre are fixed first, then each pass halves the
// step and fills the points between those already set. Whatever the region held before is
// overwritten by raw heights, so a make function has to follow.
void build_height_map(int y0, int x0, int x_size, int y_size, int grd, int roughness, int cutoff) {
    // Halving and doubling makes the size even: 7 becomes 6. The upper limit of 254 gives at most
    // 255 grids a side, which is what the buffer holds; the lower limit keeps the steps from
    // shrinking to zero before the longer side is done.
    const int xh = std::clamp(x_size, 4, 254) / 2;
    const int yh = std::clamp(y_size, 4, 254) / 2;
    x_size = 2 * xh;
    y_size = 2 * yh;
    fractal_fill.x_min = x0 - xh;
    fractal_fill.x_max = x0 + xh;
    fractal_fill.y_min = y0 - yh;
    fractal_fill.y_max = y0 + yh;
    fractal_fill.c1 = cutoff;
    const int maxsize = std::max(x_size, y_size);

    // The heights are worked out in a buffer of their own and written into
    // the feature bytes at the end: the midpoints read each grid several
    // times, and the buffer needs no call through the grid accessor.
    static std::array<uint8_t, 255 * 255> heights;
    const int x_min = fractal_fill.x_min;
    const int y_min = fractal_fill.y_min;
    const int columns = x_size + 1;
    auto height = [&](int y, int x) -> uint8_t& {
        // Rows are packed at the width of this region, not at 255, so an index is valid only for
        // the current map.
        return heights[static_cast<size_t>((y - y_min) * columns + (x - x_min))];
    };
    // The buffer is static and still holds the previous map; only the part this region uses is
    // reset.
    std::fill(heights.begin(), heights.begin() + columns * (y_size + 1), static_cast<uint8_t>(HEIGHT_UNSET));
    const auto corner = static_cast<uint8_t>(maxsize);
    height(fractal_fill.y_min, fractal_fill.x_min) = corner;
    height(fractal_fill.y_min, fractal_fill.x_max) = corner;
    height(fractal_fill.y_max, fractal_fill.x_min) = corner;
    height(fractal_fill.y_max, fractal_fill.x_max) = corner;
    // Set before the passes begin, so the fill below finds it taken and the flood's seed keeps
    // this height.
    height(y0, x0) = FEAT_NONE;

    const int x_end = x_size * 256;
    const int y_end = y_size * 256;
    // Fixed point, 256 to a grid; 256 x 254 still fits the 16 bits.
    auto xstep = static_cast<uint16_t>(256 * x_size);
    auto ystep = static_cast<uint16_t>(256 * y_size);
    // Dropping the fraction can bring two fixed-point positions to the same grid; the first value
    // written there stays.
    auto at = [&](int i, int j) -> uint8_t& { return height(y_min + j / 256, x_min + i / 256); };
    // Both steps halve together, so in a long narrow region one falls below a single grid while
    // the other goes on. Even for 4 by 254 the smaller step is still 8 in the last pass, so the
    // loops advance.
    while (xstep > 256 || ystep > 256) {
        const int xhstep = xstep / 2;
        const int yhstep = ystep / 2;
        // With grd 8 and a width of 64, half steps of 32 and 16 grids are coarse, and averaging
        // starts at 8. The horizontal step decides for all three loops.
        const bool coarse = xhstep / 256 > grd;
        // Sets one unset grid: from noise alone while the steps are coarse,
        // else from its neighbours and the noise.
        auto fill = [&](int i, int j, auto value_of) {
            uint8_t& cell = at(i, j);
            if (cell != HEIGHT_UNSET) return;
            const int value = coarse ? 1 + rng_below(maxsize) : value_of();
            cell = static_cast<uint8_t>(height_off_the_cutoff(y_min + j / 256, x_min + i / 256, value));
        };

        // Midpoints between horizontal neighbours, whose heights stem from the corners or from
        // earlier passes.
        for (int i = xhstep; i <= x_end - xhstep; i += xstep)
            for (int j = 0; j <= y_end; j += ystep)
                fill(i, j, [&] {
                    const int average = (at(i - xhstep, j) + at(i + xhstep, j)) / 2;
                    // For a step of 16 grids the noise is -7 to 8; a roughness of 8 halves that
                    // and 32 doubles it.
                    return average + midpoint_noise(xstep, xhstep) * roughness / 16;
                });
        // The same for midpoints between vertical neighbours, now with the vertical step.
        for (int j = yhstep; j <= y_end - yhstep; j += ystep)
            for (int i = 0; i <= x_end; i += xstep)
                fill(i, j, [&] {
                    const int average = (at(i, j - yhstep) + at(i, j + yhstep)) / 2;
                    return average + midpoint_noise(ystep, yhstep) * roughness / 16;
                });
        // The middle of each square comes from its four corners.
        for (int i = xhstep; i <= x_end - xhstep; i += xstep)
            for (int j = yhstep; j <= y_end - yhstep; j += ystep)
                fill(i, j, [&] {
                    const int average = (at(i - xhstep, j - yhstep) + at(i + xhstep, j - yhstep) +
                                         at(i - xhstep, j + yhstep) + at(i + xhstep, j + yhstep)) /
                                        4;
                    // The division comes before the roughness, so small noise vanishes: at a step
                    // of 16 grids, 8 * 22 / 256 is 0 and the plain average remains.
                    return average + (midpoint_noise(xstep, xhstep) * 22 / 256) * roughness;
                });
        xstep = static_cast<uint16_t>(xhstep);
        ystep = static_cast<uint16_t>(yhstep);
    }
    // Clearing the visit marks here gives the coming flood a region where no grid counts as
    // visited.
    for_region([&](int y, int x, GridCell& cell) {
        cell.feature = height(y, x);
        cell.info &= static_cast<uint8_t>(~GRID_VAULT);
    });
}

// Takes the column before the row, unlike most functions here. The border rule uses the bounds and
// c1 that fractal_fill holds at the time of the call.
void set_height_cell(int x, int y, int value) {
    grid_at(y, x).feature = static_cast<uint8_t>(height_off_the_cutoff(y, x, value));
}

// Turns one height into terrain and tells whether the flood may go on from there. With cutoffs 20,
// 40 and 60, a height of 30 becomes f2 in 74 of 100 cases and otherwise f1, 50 becomes f3, and 70
// becomes a wall.
bool classify_height_cell(int y, int x, int c1, int c2, int c3, int f1, int f2, int f3) {
    GridCell& cell = grid_at(y, x);
    if ((cell.info & GRID_VAULT) != 0) return false;
    // Marked before the height is replaced: on a second visit the feature byte would hold terrain
    // and be misread as a height.
    cell.info |= GRID_VAULT;
    const int h = cell.feature;
    if (h <= c1) {
        cell.feature = static_cast<uint8_t>(1 + rng_below(100) <= 74 ? f1 : f2);
    } else if (h <= c2) {
        cell.feature = static_cast<uint8_t>(1 + rng_below(100) <= 74 ? f2 : f1);
    } else if (h <= c3) {
        cell.feature = static_cast<uint8_t>(f3);
    } else {
        // A wall counts as visited but stops the flood, so it ends up lining the filled area.
        cell.feature = FEAT_OUTER_GRANITE;
        return false;
    }
    return true;
}

// Spreads breadth first in eight directions. The seed itself is not classified at the start; it
// gets its terrain when a neighbour that passed looks back at it.
void flood_from_seed(int y, int x) {
    int head = 0;
    int tail = 0;
    auto push = [&](int ty, int tx) {
        // One slot stays free, because head equal to tail has to mean an empty queue.
        const int next = (tail + 1) % FLOOD_QUEUE_SIZE;
        if (next == head) return;
        flood_rows[tail] = static_cast<int16_t>(ty);
        flood_columns[tail] = static_cast<int16_t>(tx);
        tail = next;
    };
    push(y, x);
    const FractalFillState& f = fractal_fill;
    while (head != tail) {
        const int cy = flood_rows[head];
        const int cx = flood_columns[head];
        head = (head + 1) % FLOOD_QUEUE_SIZE;
        for (int d = 0; d < 8; ++d) {
            const int ty = cy + ordered_row_step[d];
            const int tx = cx + ordered_column_step[d];
            // Touching the edge of the level ends the whole flood, including what is still queued.
            if (!strictly_inside_level_bounds(ty, tx)) return;
            // Border grids are only marked as reached; they keep their raw height until the make
            // function replaces it.
            if (ty <= f.y_min || ty >= f.y_max || tx <= f.x_min || tx >= f.x_max) {
                grid_at(ty, tx).info |= GRID_VAULT;
                continue;
            }
            if (!classify_height_cell(ty, tx, f.c1, f.c2, f.c3, f.f1, f.f2, f.f3)) continue;
            push(ty, tx);
            ++fractal_fill.filled;
        }
    }
}

// Needs a height map built just before, whose bounds it uses in place of the unnamed sizes.
// Returns false, with the region back to granite, when the flood filled fewer than 10 grids.
bool make_fractal_cave(int y0, int x0, int, int, int cutoff, bool lit) {
    fractal_fill.c1 = cutoff;
    // With the upper cutoffs at zero and the usual positive cutoff, a height above c1 fails both
    // later tests and becomes a wall.
    fractal_fill.c2 = fractal_fill.c3 = 0;
    fractal_fill.f1 = fractal_fill.f2 = fractal_fill.f3 = FEAT_FLOOR;
    fractal_fill.filled = 0;
    flood_from_seed(y0, x0);
    if (fractal_fill.filled < 10) {
        abandon_region();
        return false;
    }
    const uint8_t mark = lit ? (GRID_ROOM | GRID_GLOW) : GRID_ROOM;
    for_region([mark](int y, int x, GridCell& cell) {
        // Visited grids are floor, walls around it, or border grids; walls and border join the
        // room as well, so they share its light.
        const bool visited = (cell.info & GRID_VAULT) != 0;
        if (!visited) {
            cell.feature = FEAT_GRANITE;
        } else {
            if (on_region_border(y, x)) cell.feature = FEAT_OUTER_GRANITE;
            cell.info |= mark;
        }
        cell.info &= static_cast<uint8_t>(~GRID_VAULT);
    });
    return true;
}

// Like the cave, but with three height bands whose terrain comes from the type. A type outside the
// table returns false at once and leaves the map untouched.
bool make_fractal_lake(int y0, int x0, int, int, int c1, int c2, int c3, int type) {
    if (type < 1 || type > LAKE_TYPE_COUNT) return false;
    fractal_fill.c1 = c1;
    fractal_fill.c2 = c2;
    fractal_fill.c3 = c3;
    fractal_fill.f1 = lake_features[type].f1;
    fractal_fill.f2 = lake_features[type].f2;
    fractal_fill.f3 = lake_features[type].f3;
    fractal_fill.filled = 0;
    flood_from_seed(y0, x0);
    if (fractal_fill.filled < 3) {
        abandon_region();
        return false;
    }
    // The border still holds raw heights, and the loop below skips it.
    draw_rect_outline(fractal_fill.y_min, fractal_fill.x_min, fractal_fill.y_max, fractal_fill.x_max, FEAT_GRANITE);
    for_region([](int y, int x, GridCell& cell) {
        if (on_region_border(y, x)) return;
        // The flood's outer walls become plain granite, so a lake has no room wall and gets no
        // room mark.
        if ((cell.info & GRID_VAULT) == 0 || cell.feature == FEAT_OUTER_GRANITE) cell.feature = FEAT_GRANITE;
        if (cell.feature == FEAT_DEEP_LAVA || cell.feature == FEAT_SHALLOW_LAVA || cell.feature == FEAT_TREES)
            cell.info |= GRID_GLOW;
    });
    // Has to wait until the loop above has read the marks.
    clear_region_visits();
    return true;
}

void fill_level_cavern() {
    const LevelRegion r = whole_level_region();
    // One cutoff for all three bands leaves the second and third empty, so heights above half the
    // width become rock.
    const int c = r.x_size / 2;
    for (;;) {
        const int grd = 4 + rng_below(5);
        const int roughness = fractal_roughness();
        build_height_map(r.y0, r.x0, r.x_size, r.y_size, grd, roughness, c);
        if (make_fractal_lake(r.y0, r.x0, r.x_size, r.y_size, c, c, c, LAKE_TYPE_CAVERN)) return;
    }
}

void fill_level_lake(int type) {
    // Tested before the loop, since a type that make_fractal_lake refuses would keep the loop
    // running forever.
    if (type < 1 || type > 7) {
        show_message_formatted("Invalid lake type (%d)", type);
        return;
    }
    const LevelRegion r = whole_level_region();
    for (;;) {
        const int grd = 3 + rng_below(5);
        const int roughness = fractal_roughness();
        const int c3 = 3 * r.x_size / 4;
        // For a width of 196, c3 is 147, c1 runs from -5 to 139 and c2 lies halfway between. No
        // height is below zero, so a negative c1 leaves the first band empty.
        int c1 = rng_below(c3 / 2);
        c1 += rng_below(c3 / 2) - 5;
        const int c2 = (c1 + c3) / 2;
        // The highest cutoff is passed here, so border heights are lifted above all three bands.
        build_height_map(r.y0, r.x0, r.x_size, r.y_size, grd, roughness, c3);
        if (make_fractal_lake(r.y0, r.x0, r.x_size, r.y_size, c1, c2, c3, type)) return;
    }
}

// Runs from a random point along one of the four sides to a random point inside, which is recorded
// as a room centre.
void draw_level_river(int deep, int shallow) {
    const int height = level_max_y - level_min_y;
    const int width = level_max_x - level_min_x;
    const int y2 = level_min_y + 1 + rng_below(height - 2);
    const int x2 = level_min_x + 1 + rng_below(width - 2);
    int y1 = 0;
    int x1 = 0;
    switch (1 + rng_below(4)) {
        case 1:
            y1 = level_min_y + 1;
            x1 = level_min_x + 1 + rng_below(width - 2);
            break;
        case 2:
            y1 = level_min_y + 1 + rng_below(height - 2);
            x1 = level_min_x + 1;
            break;
        case 3:
            y1 = level_min_y + 1 + rng_below(height - 2);
            x1 = level_max_x - 2;
            break;
        default:
            y1 = level_max_y - 2;
            x1 = level_min_x + 1 + rng_below(width - 2);
            break;
    }
    const int river_width = 1 + rng_below(2);
    // Segments take the column first, room centres the row first.
    draw_river_segment(x1, y1, x2, y2, deep, shallow, river_width);
    add_room_centre(y2, x2);
}

// Splits the line at a shifted midpoint and draws both halves the same way, until a piece is at
// most 4 long and is painted directly.
void draw_river_segment(int x1, int y1, int x2, int y2, int deep, int shallow, int width) {
    const int length = grid_distance(y1, x1, y2, x2);
    if (length > 4) {
        const int dx = (x2 - x1) / 2;
        const int dy = (y2 - y1) / 2;
        // The sideways shift comes from the vertical half length and the other way round, so the
        // river bends across its course. A half length of 10 columns and 0 rows shifts the
        // midpoint by -8 to 10 rows.
        int cx = dy == 0 ? 0 : 2 * rng_below(std::abs(dy)) + 2 - std::abs(dy);
        int cy = dx == 0 ? 0 : 2 * rng_below(std::abs(dx)) + 2 - std::abs(dx);
        // If the bend would leave the level, the straight midpoint is used.
        if (!strictly_inside_level_bounds(y1 + dy + cy, x1 + dx + cx)) cx = cy = 0;
        draw_river_segment(x1, y1, x1 + dx + cx, y1 + dy + cy, deep, shallow, width);
        draw_river_segment(x1 + dx + cx, y1 + dy + cy, x2, y2, deep, shallow, width);
        // One split in 50 sends out a branch, eight times as far from the start as the bend. It is
        // one narrower, and a river of width 0 no longer branches, which bounds the recursion.
        // Parts beyond the level are skipped when painting.
        if (rng_below(50) == 0 && width > 0)
            draw_river_segment(x1 + dx + cx, y1 + dy + cy, x1 + 8 * (dx + cx), y1 + 8 * (dy + cy), deep, shallow,
                               width - 1);
        return;
    }
    // The end point is left to the next piece. A length of zero skips the loop, and with it the
    // division.
    for (int i = 0; i < length; ++i) {
        const int x = x1 + i * (x2 - x1) / length;
        const int y = y1 + i * (y2 - y1) / length;
        for (int ty = y - width - 1; ty <= y + width + 1; ++ty)
            for (int tx = x - width - 1; tx <= x + width + 1; ++tx) {
                if (!strictly_inside_level_bounds(ty, tx)) continue;
                GridCell& cell = grid_at(ty, tx);
                // Neighbouring discs overlap; without this test a later one could put shallow
                // terrain over the deep middle.
                if (cell.feature == deep || cell.feature == shallow) continue;
                const int distance = grid_distance(ty, tx, y, x);
                // Frays the banks. At width 1 the centre is always within reach, distance 1 in two
                // draws of three, and distance 2, which turns shallow, in one of three.
                if (distance > rng_below(3) + width - 1) continue;
                if (terrain_is_fixed(cell.feature)) continue;
                field_clear_cell(cell);
                cell.feature = static_cast<uint8_t>(distance <= width ? deep : shallow);
                if (deep == FEAT_DEEP_LAVA || deep == FEAT_SHALLOW_LAVA) cell.info |= GRID_GLOW;
                // Nothing is teleported or scattered onto a river.
                cell.info |= GRID_VAULT;
            }
    }
}

// Walks from near the middle of the level in one fixed direction and changes up to five grids
// around each step, until it meets the edge.
void draw_level_streamer(int feature, int treasure_chance) {
    const int h = level_max_y / 2;
    const int d = std::min(h, 10);
    // With level_max_y at 66 the start row is 23 to 43; the smaller limit keeps small levels from
    // starting outside.
    int y = h + rng_below(2 * d + 1) - d;
    const int w = level_max_x / 2;
    const int spread = std::min(w, 15);
    int x = w + rng_below(2 * spread + 1) - spread;
    const int dir = rng_below(8);
    for (int step = 0; step < 5000; ++step) {
        for (int i = 0; i < 5; ++i) {
            int ty = 0;
            int tx = 0;
            do {
                ty = y + rng_below(5) - 2;
                tx = x + rng_below(5) - 2;
            } while (!in_level_bounds(ty, tx));
            GridCell& cell = grid_at(ty, tx);
            // Only the granite range changes, so floors and rooms in the way stay as they are.
            if (cell.feature < FEAT_GRANITE || cell.feature > FEAT_SOLID_GRANITE) continue;
            cell.feature = static_cast<uint8_t>(rng_below(treasure_chance) == 0 ? feature + FEAT_TREASURE_STEP : feature);
        }
        y += ordered_row_step[dir];
        x += ordered_column_step[dir];
        if (!strictly_inside_level_bounds(y, x)) return;
    }
    // Reached only when 5000 steps did not lead to the edge.
    if (cheat_room) show_message("Warning! Could not place streamer!");
}

// Takes the column first. Within distance 1 a grid becomes rubble in three cases of four; the
// others, and the outer ring, become trees in 74 of 100. What remains keeps its terrain but is
// still lit and marked as room.
void scatter_rubble_spot(int x, int y) {
    for (int ty = y - 3; ty <= y + 3; ++ty)
        for (int tx = x - 3; tx <= x + 3; ++tx) {
            const int distance = grid_distance(ty, tx, y, x);
            if (distance > 3 || !strictly_inside_level_bounds(ty, tx)) continue;
            GridCell& cell = grid_at(ty, tx);
            if (terrain_is_fixed(cell.feature)) continue;
            field_clear_cell(cell);
            if (distance <= 1 && rng_below(4) != 0)
                cell.feature = FEAT_RUBBLE;
            else if (1 + rng_below(100) <= 74)
                cell.feature = FEAT_TREES;
            cell.info |= GRID_ROOM | GRID_GLOW;
        }
    if (!option_on(opt::ironman_downward) && rng_below(3) == 0) {
        // A spot drawn on a permanent wall or a staircase keeps it.
        GridCell& spot = grid_at(y, x);
        if (!terrain_is_fixed(spot.feature)) spot.feature = FEAT_UP_STAIRS;
    }
    add_room_centre(y, x);
}

// Returns the number of blasts made, from 1 to 5.
int wreck_level() {
    if (cheat_room) show_message("Destroyed Level");
    const int height = level_max_y - level_min_y;
    const int width = level_max_x - level_min_x;
    int blasts = 0;
    // The limit is drawn again before each blast: the first is certain, a second follows in four
    // cases of five, a third then in three of five, and a sixth is impossible.
    for (; blasts < 1 + rng_below(5); ++blasts) {
        const int x0 = level_min_x + 5 + rng_below(width - 10);
        const int y0 = level_min_y + 5 + rng_below(height - 10);
        for (int y = y0 - 15; y <= y0 + 15; ++y)
            for (int x = x0 - 15; x <= x0 + 15; ++x) {
                if (!strictly_inside_level_bounds(y, x) || grid_distance(y, x, y0, x0) > 15) continue;
                // Comes before the terrain test, so monsters vanish even from grids that keep
                // their terrain.
                delete_monster_at(y, x);
                GridCell& cell = grid_at(y, x);
                if (!grid_accepts_object(cell)) continue;
                delete_items_at(y, x);
                field_clear_cell(cell);
                const int r = rng_below(200);
                // Gives 10 percent granite, 25 quartz, 15 magma and 50 floor.
                cell.feature = r < 20 ? FEAT_GRANITE : r < 70 ? FEAT_QUARTZ : r < 100 ? FEAT_MAGMA : FEAT_FLOOR;
                cell.info &= static_cast<uint8_t>(~(GRID_MARK | GRID_GLOW | GRID_VAULT | GRID_ROOM));
            }
    }
    return blasts;
}

// A product of two draws, 1 to 32, which favours low values over a single even draw.
int fractal_roughness() {
    const int a = 1 + rng_below(8);
    const int b = 1 + rng_below(4);
    return a * b;
}

void build_fractal_cave(int y0, int x0, int x_size, int y_size, bool lit) {
    for (;;) {
        const int grd = 1 << rng_below(4);
        const int roughness = fractal_roughness();
        // Four draws added up favour middling cutoffs. A cave of 48 by 24 gets 4 to 36; both sizes
        // must be at least 4 for the quarters not to be zero.
        int cutoff = rng_below(x_size / 4);
        cutoff += rng_below(y_size / 4);
        cutoff += rng_below(x_size / 4);
        cutoff += rng_below(y_size / 4);
        cutoff += 4;
        build_height_map(y0, x0, x_size, y_size, grd, roughness, cutoff);
        if (make_fractal_cave(y0, x0, x_size, y_size, cutoff, lit)) return;
    }
}

void room_fractal_cave(int block_row, int block_column) {
    const int x_size = 2 * rng_below(22) + 6;
    const int y_size = 2 * rng_below(10) + 6;
    int cx = 0;
    int cy = 0;
    // One more than the size, because the region includes both borders. The call supplies the
    // centre; when it fails, nothing is drawn.
    if (!room_reserve_blocks(x_size + 1, y_size + 1, false, block_row, block_column, cx, cy)) return;
    build_fractal_cave(cy, cx, x_size, y_size, room_is_lit());
}

void room_fractal_lake(int block_row, int block_column) {
    const int xh = 3 + rng_below(22);
    const int yh = 3 + rng_below(15);
    const int x_size = 2 * xh;
    const int y_size = 2 * yh;
    int cx = 0;
    int cy = 0;
    if (!room_reserve_blocks(x_size + 1, y_size + 1, false, block_row, block_column, cx, cy)) return;
    // The plain numbers index lake_features: 11 is inner granite, 9 rubble and 10 moss.
    static constexpr int types[5] = {LAKE_TYPE_WATER, LAKE_TYPE_LAVA, 11, 9, 10};
    const int type = types[rng_below(5)];
    for (;;) {
        const int grd = 1 << rng_below(4);
        const int roughness = fractal_roughness();
        // For a width of 40, c1 is 0 to 19, c2 20 to 29 and c3 40.
        const int c1 = rng_below(x_size / 2);
        const int c2 = (x_size + c1) / 2;
        const int c3 = x_size;
        build_height_map(cy, cx, x_size, y_size, grd, roughness, c3);
        if (make_fractal_lake(cy, cx, x_size, y_size, c1, c2, c3, type)) break;
    }
    // Drawn after the loop, because a further attempt would overwrite the floor ring with heights.
    draw_rect_outline(cy - yh + 1, cx - xh + 1, cy + yh - 2, cx + xh - 2, FEAT_FLOOR);
}

/*
 * Turns one wilderness cell into a block of grids, and scatters monsters over blocks in a separate
 * pass. For land, build_wild_block lays the kind's terrain, blends the edges, then draws overlays
 * and roads; a later pass overwrites features of an earlier one, so the order decides what shows.
 * The passes that use the shared plasma_grid clear it, pin its points and fill it before they read
 * it. Town and light come last, since light at night depends on the final features. The monster
 * passes over the window read the offsets of wild_block_cache, which must be set first.
 */
#include "world/block_builder.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "data/array_limits.h"

#include "game/world_upkeep.h"
#include "level/geometry.h"
#include "level/level_gen.h"
#include "level/map_display.h"
#include "level/terrain.h"
#include "monster/monster_placement.h"
#include "player/player_record.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/quit.h"
#include "terminal/rng.h"
#include "world/plasma.h"
#include "world/town_plans.h"
#include "world/wild_blocks.h"

namespace {

constexpr int sea_depth_shift = 65;  // (terrain + 65) mod 256 is a sea cell's depth
// make_plasma_block divides heights by 16, so this pin becomes 128, the same value
// blend_grid_by_kind passes for its single grid.
constexpr uint16_t plasma_block_pin = 2048;
constexpr uint16_t patch_corner = 1024;
constexpr uint16_t patch_centre = 4096;
constexpr uint16_t overlay_on = 4096;
constexpr uint16_t overlay_off = 1024;
// Heights under 2048 leave the ground as it was, 2048 to 3407 form the outer band and anything
// higher the core.
constexpr int overlay_low = 2048;
constexpr int overlay_high = 3407;
constexpr int patch_outer = 2735;
constexpr uint16_t road_major = 2400;
constexpr uint16_t road_minor = 2240;
constexpr uint16_t road_background = 1600;
// Halfway between the background pin 1600 and the minor pin 2240 is 1920, the first height that
// counts as road; a major road's pin of 2400 lies further above it.
constexpr int road_level = 1919;
constexpr int blend_margin = 3;  // grids 0..3 and 13..15 take after the neighbour
constexpr int32_t day_chance = 32786;
// The smaller number makes a monster likelier on each grid, so nights are more crowded than days.
constexpr int32_t night_chance = 20000;
constexpr int corner_reach = 2;  // corners this near the player's block get no monsters

struct Overlay {
    uint8_t bit;
    uint8_t first;
    uint8_t second;
};
constexpr std::array<Overlay, 3> overlays = {{
    {WILD_WATER, FEAT_SHALLOW_WATER, FEAT_DEEP_WATER},
    {WILD_LAVA, FEAT_SHALLOW_LAVA, FEAT_DEEP_LAVA},
    {WILD_ACID, FEAT_SHALLOW_ACID, FEAT_DEEP_ACID},
}};

bool is_sea(uint16_t terrain) { return terrain >= WILD_SEA_FIRST; }
// The sum is an int and does not wrap at 16 bits: a terrain of 65535 gives 65600 % 256 = 64.
int sea_depth(uint16_t terrain) { return (terrain + sea_depth_shift) % 256; }
bool on_map(int x, int y) { return x >= 0 && y >= 0 && x < wild_size && y < wild_size; }
// No range check is made, so a neighbour's position has to pass on_map first.
const WildernessCell& cell_at(int x, int y) { return wild_map_rows[y][x]; }

uint8_t sea_feature(int depth) {
    return static_cast<uint8_t>(
        pick_weighted_feature(FEAT_SHALLOW_WATER, FEAT_DEEP_WATER, FEAT_OPEN_SEA, 0, 0, 10, 20, 40, depth));
}

// A kind outside the kinds loaded is read as a kind of no data.
const WildGenRecord& kind_record(uint16_t kind) {
    static const WildGenRecord none{};
    return kind < array_limits.wild_kind_count && wild_gen_records != nullptr ? wild_gen_records[kind] : none;
}

// The keypad direction k's control point of the plasma grid: 1 is the
// bottom-left corner, 5 the centre.
void set_control_point(int k, uint16_t value) {
    const int dx = keypad_column_step[static_cast<size_t>(k)];
    const int dy = keypad_row_step[static_cast<size_t>(k)];
    // Steps of -1, 0 and 1 become indexes 0, 8 and 16, so the control points span 17 x 17 values,
    // one more each way than the block. Direction 1, a step left and down, lands on values[16][0].
    plasma_grid.values[8 * (dy + 1)][8 * (dx + 1)] = value;
}

// The data is read as four pairs: even entries are features, odd entries the numbers that go with
// them. A grid's feature is picked by its height alone once the pairs are given.
void make_plasma_block(WildernessBlock& block, const uint8_t* e) {
    plasma_clear();
    plasma_set_corners(plasma_block_pin);
    plasma_set_centre(plasma_block_pin);
    plasma_fill();
    for (int r = 0; r < BLOCK_SIZE; ++r)
        for (int c = 0; c < BLOCK_SIZE; ++c) {
            GridCell& grid = block.rows[r][c];
            grid.feature = static_cast<uint8_t>(pick_weighted_feature(e[0], e[2], e[4], e[6], e[1], e[3], e[5], e[7],
                                                                      static_cast<uint8_t>(plasma_grid.values[r][c] / 16)));
            grid.info = 0;
        }
}

// Walks up to four pairs of a feature and a number n, going on to the next pair with a chance of 1
// in n + 1. With n = 3 the first feature stays on three grids in four. A zero feature or a zero
// number ends the walk, and stumps remain only when the first feature is zero.
void make_chain_block(WildernessBlock& block, const uint8_t* e) {
    for (int c = 0; c < BLOCK_SIZE; ++c)
        for (int r = 0; r < BLOCK_SIZE; ++r) {
            uint8_t feature = FEAT_STUMPS;
            for (int k = 0; k < 4; ++k) {
                if (e[2 * k] == 0) break;
                feature = e[2 * k];
                if (k == 3 || e[2 * k + 1] == 0) break;
                if (rng_below(e[2 * k + 1] + 1) != 0) break;
            }
            block.rows[r][c].feature = feature;
        }
}

// Lays the terrain of another kind, e[0], as the ground and puts a patch of e[1] to e[3] in its
// middle. The ground may itself be a patch kind, so a chain of such kinds has to end in one with
// another generator.
void make_patch_block(WildernessBlock& block, const uint8_t* e) {
    generate_block_by_kind(block, kind_record(e[0]));
    // The ground's own generator may have used plasma_grid, so the patch heights are made only
    // after it is done.
    plasma_clear();
    plasma_set_corners(patch_corner);
    plasma_set_centre(patch_centre);
    plasma_fill();
    for (int c = 0; c < BLOCK_SIZE; ++c)
        for (int r = 0; r < BLOCK_SIZE; ++r) {
            const int v = plasma_grid.values[r][c];
            if (v <= 2047) continue;
            uint8_t& feature = block.rows[r][c].feature;
            // A failed coin in the outer band falls through to the next test. Heights 2048 to 2735
            // thus give e[1] half the time and e[2] or e[3] a quarter each; 2736 to 3407 split
            // evenly between e[2] and e[3].
            if (v <= patch_outer && rng_below(2) == 0)
                feature = e[1];
            else if (v <= overlay_high)
                feature = rng_below(2) == 0 ? e[2] : e[3];
            else
                feature = e[3];
        }
}

void make_sea_block(WildernessBlock& block, int depth) {
    for (int r = 0; r < BLOCK_SIZE; ++r)
        for (int c = 0; c < BLOCK_SIZE; ++c) {
            block.rows[r][c].feature = sea_feature(depth);
            block.rows[r][c].info = 0;
        }
}

void fill_block_wall(WildernessBlock& block) {
    for (int r = 0; r < BLOCK_SIZE; ++r)
        for (int c = 0; c < BLOCK_SIZE; ++c) block.rows[r][c].feature = FEAT_PERM_OUTER;
}

// The one-grid counterpart of generate_block_by_kind, which leaves plasma_grid alone: a plasma
// kind is picked at the fixed height 128, a chain gives its first feature and a patch gives its
// ground. An unknown generator is only reported and the grid keeps its feature.
void blend_grid_by_kind(GridCell& grid, const WildGenRecord& kind) {
    switch (kind.generator) {
    case WILD_GEN_PLASMA:
        grid.feature = static_cast<uint8_t>(pick_weighted_feature(kind.data[0], kind.data[2], kind.data[4], kind.data[6],
                                                                  kind.data[1], kind.data[3], kind.data[5], kind.data[7], 128));
        break;
    case WILD_GEN_CHAIN: grid.feature = kind.data[0]; break;
    case WILD_GEN_PATCH: blend_grid_by_kind(grid, kind_record(kind.data[0])); break;
    default: show_message_formatted("Illegal wilderness type %d ", kind.generator); break;
    }
}

// With 16 grids a side, 3 gives -1, 4 and 12 give 0, and 13 gives 1, so the low edge is one grid
// wider than the high one.
int edge_step(int v) { return v <= blend_margin ? -1 : v >= BLOCK_SIZE - blend_margin ? 1 : 0; }

// Up to four grids from each edge take, about half the time, the look of the
// neighbouring kind; the coin ring is the game's own, so the blend differs
// from one build to the next.
void blend_block_edges(int x, int y, WildernessBlock& block, uint16_t own) {
    for (int r = 0; r < BLOCK_SIZE; ++r)
        for (int c = 0; c < BLOCK_SIZE; ++c) {
            // The coin is taken before the position is looked at, so a block moves the ring on by
            // one draw for each of its grids, inner ones included.
            if (coin_ring_next() == 1) continue;
            const int dx = edge_step(c);
            const int dy = edge_step(r);
            // A grid near two edges looks at the diagonal neighbour: row 2, column 14 takes after
            // cell (x + 1, y - 1).
            if ((dx == 0 && dy == 0) || !on_map(x + dx, y + dy)) continue;
            const uint16_t n = cell_at(x + dx, y + dy).terrain;
            if (n == own) continue;
            // Sea cells carry a depth in their terrain number, not an index of a kind, so they
            // must be sorted out before kind_record.
            if (is_sea(n))
                block.rows[r][c].feature = sea_feature(sea_depth(n));
            else
                blend_grid_by_kind(block.rows[r][c], kind_record(n));
        }
}

// Pins the nine control points for one overlay and leaves the filling to the caller. False means
// that neither the cell nor its eight neighbours carry the bit, and then plasma_grid is untouched.
bool prepare_overlay(int x, int y, uint8_t bit) {
    const bool self = (cell_at(x, y).flags & bit) != 0;
    // Slot 0 is unused, so that keypad directions index the array directly.
    std::array<bool, 10> n{};
    bool any = false;
    for (int k = 1; k <= 9; ++k) {
        if (k == 5) continue;
        const int nx = x + keypad_column_step[static_cast<size_t>(k)];
        const int ny = y + keypad_row_step[static_cast<size_t>(k)];
        n[static_cast<size_t>(k)] = on_map(nx, ny) && (cell_at(nx, ny).flags & bit) != 0;
        any = any || n[static_cast<size_t>(k)];
    }
    if (!any && !self) return false;
    plasma_clear();
    std::array<bool, 10> m{};
    if (self) {
        m.fill(true);
    } else {
        // A cell without the bit takes the overlay in from its sides: a side point follows its
        // neighbour, a corner point is on when either side next to it is, and the centre stays
        // off.
        for (int k : {2, 4, 6, 8}) m[static_cast<size_t>(k)] = n[static_cast<size_t>(k)];
        m[7] = n[4] || n[8];
        m[9] = n[8] || n[6];
        m[3] = n[6] || n[2];
        m[1] = n[2] || n[4];
    }
    for (int k = 1; k <= 9; ++k) set_control_point(k, m[static_cast<size_t>(k)] ? overlay_on : overlay_off);
    return true;
}

void draw_overlay(WildernessBlock& block, uint8_t first, uint8_t second) {
    for (int r = 0; r < BLOCK_SIZE; ++r)
        for (int c = 0; c < BLOCK_SIZE; ++c) {
            const int v = plasma_grid.values[r][c];
            if (v < overlay_low) continue;
            // The first feature rims the overlay, the second fills its core.
            const bool rim = v <= overlay_high;
            // The odds are three to one, not certain, so the two features mingle: a height of 3000
            // gives the first on three grids in four, 3408 on one in four.
            const bool first_wins = rim ? rng_below(4) != 0 : rng_below(4) == 0;
            block.rows[r][c].feature = first_wins ? first : second;
        }
}

// 0 for a cell without a road or off the map.
uint16_t road_value(int x, int y) {
    if (!on_map(x, y)) return 0;
    const uint8_t flags = cell_at(x, y).flags;
    // A cell with both flags counts as a major road.
    if (flags & WILD_ROAD_MAJOR) return road_major;
    if (flags & WILD_ROAD_MINOR) return road_minor;
    return 0;
}

void draw_block_roads(WildernessBlock& block, int x, int y) {
    std::array<uint16_t, 10> m{};
    auto around = [x, y](int k) {
        return road_value(x + keypad_column_step[static_cast<size_t>(k)], y + keypad_row_step[static_cast<size_t>(k)]);
    };
    // A road cell pins its centre with its own value, as direction 5 has no step, and the other
    // eight points with the values of the cells there, so the road runs towards neighbours that
    // have one.
    if (road_value(x, y) != 0) {
        for (int k = 1; k <= 9; ++k) {
            const uint16_t v = around(k);
            m[static_cast<size_t>(k)] = v != 0 ? v : road_background;
        }
    } else {
        const uint16_t n2 = around(2), n4 = around(4), n6 = around(6), n8 = around(8);
        if (n2 == 0 && n4 == 0 && n6 == 0 && n8 == 0) return;
        m.fill(road_background);
        bool corner = false;
        auto join = [&m, &corner](int k, uint16_t a, uint16_t b) {
            if (a == 0 || b == 0) return;
            // Where a minor and a major road meet, the corner takes the major pin, 2400.
            m[static_cast<size_t>(k)] = std::max(a, b);
            corner = true;
        };
        join(7, n4, n8);
        join(9, n8, n6);
        join(3, n6, n2);
        join(1, n2, n4);
        // No road cuts through a block only touched along one side.
        if (!corner) return;
    }
    plasma_clear();
    for (int k = 1; k <= 9; ++k) set_control_point(k, m[static_cast<size_t>(k)]);
    plasma_fill_smooth();
    for (int c = 0; c < BLOCK_SIZE; ++c)
        for (int r = 0; r < BLOCK_SIZE; ++r) {
            if (plasma_grid.values[r][c] <= road_level) continue;
            uint8_t& feature = block.rows[r][c].feature;
            // Roads cross shallow and deep water unbroken, while open sea only turns shallow. On
            // other ground one road grid in three is paved and the rest is grass.
            if (feature == FEAT_DEEP_WATER || feature == FEAT_SHALLOW_WATER)
                feature = FEAT_ROAD;
            else if (feature == FEAT_OPEN_SEA)
                feature = FEAT_SHALLOW_WATER;
            else
                feature = rng_below(3) == 0 ? FEAT_ROAD : FEAT_GRASS;
        }
}

}  // namespace

// The data bytes mean different things to each generator: pairs for plasma and chain, a ground
// kind and three features for a patch.
void generate_block_by_kind(WildernessBlock& block, const WildGenRecord& kind) {
    switch (kind.generator) {
    case WILD_GEN_PLASMA: make_plasma_block(block, kind.data); break;
    case WILD_GEN_CHAIN: make_chain_block(block, kind.data); break;
    case WILD_GEN_PATCH: make_patch_block(block, kind.data); break;
    default: quit_with_message("Illegal wilderness block type."); break;
    }
}

void build_wild_block(int x, int y, WildernessBlock& block) {
    const WildernessCell& cell = cell_at(x, y);
    {
        // Since x is below wild_size, no two cells of the map share a seed, and a cell that
        // returns to the window gets the same seed again. The inner braces end the scope before
        // the town and the light are done.
        const QuickRandomScope terrain(static_cast<uint32_t>(x) + wild_seed + static_cast<uint32_t>(y) * static_cast<uint32_t>(wild_size));
        const uint16_t t = cell.terrain;
        if (is_sea(t)) {
            make_sea_block(block, sea_depth(t));
        } else if (t == 0) {
            fill_block_wall(block);
        } else {
            generate_block_by_kind(block, kind_record(t));
            blend_block_edges(x, y, block, t);
            // Where overlays overlap, the later one in the table covers the earlier: acid over
            // lava over water.
            for (const Overlay& overlay : overlays) {
                if (!prepare_overlay(x, y, overlay.bit)) continue;
                plasma_fill();
                draw_overlay(block, overlay.first, overlay.second);
            }
            // Roads follow the overlays because they treat the water drawn there differently from
            // land.
            draw_block_roads(block, x, y);
        }
    }
    if (cell.town != 0) copy_town_block(y, x, cell.town, block);
    light_wild_block(block, x, y);
    // This stays set after the return, so a run of builds leaves the danger of the last cell
    // built.
    object_level = cell.danger;
}

void light_wild_block(WildernessBlock& block, int x, int y) {
    const bool day = by_day();
    // Daylight makes the cell known on the map, wherever in the window it lies.
    if (day) wild_map_rows[y][x].flags |= WILD_KNOWN;
    const uint8_t marks = static_cast<uint8_t>(GRID_GLOW | (option_on(opt::view_perma_grids) ? GRID_MARK : 0));
    for (int r = 0; r < BLOCK_SIZE; ++r)
        for (int c = 0; c < BLOCK_SIZE; ++c) {
            GridCell& grid = block.rows[r][c];
            memorize_grid(grid);
            // At night only doors, stairs and walls keep their light.
            const bool lit = day || (grid.feature >= FEAT_OPEN_DOOR && grid.feature <= FEAT_DOWN_STAIRS) ||
                             (grid.feature >= FEAT_CLOSED_DOOR && grid.feature <= FEAT_PERM_BOUNDARY);
            // The glow is set or cleared afresh, so a block lit at the other time of day can be
            // relit. A lit grid keeps an older GRID_MARK even with view_perma_grids off.
            if (lit)
                grid.info |= marks;
            else
                grid.info &= static_cast<uint8_t>(~(GRID_GLOW | GRID_MARK));
        }
}

// Cell positions come from the level bounds, which must match the blocks in the cache: a
// level_min_x of 160 with blocks of 16 makes column 0 cell 10.
void relight_wild_cache() {
    for (int r = 0; r < WINDOW_BLOCKS; ++r)
        for (int c = 0; c < WINDOW_BLOCKS; ++c)
            light_wild_block(*wild_block_cache.blocks[static_cast<size_t>(r * WINDOW_BLOCKS + c)], level_min_x / BLOCK_SIZE + c,
                             level_min_y / BLOCK_SIZE + r);
}

void populate_wild_block(int x, int y) {
    const int32_t chance = by_day() ? day_chance : night_chance;
    // Each grid has a chance of one in this divisor. At population level 9 it is 32786 / 10 = 3278
    // by day and 2000 by night.
    const int32_t divisor = chance / (cell_at(x, y).population_level + 1);
    for (int c = 0; c < BLOCK_SIZE; ++c)
        for (int r = 0; r < BLOCK_SIZE; ++r) {
            if (rng_below(divisor) != 0) continue;
            const bool asleep = rng_below(2) != 0;
            place_random_monster_at(BLOCK_SIZE * y + r, BLOCK_SIZE * x + c, asleep, true);
        }
}

namespace {

void populate_cache_block(int column, int row) {
    const int x = wild_block_cache.x_offset + column;
    const int y = wild_block_cache.y_offset + row;
    // Set before placing, because populate_wild_block relies on it; it keeps the last block's
    // danger afterwards.
    monster_level = cell_at(x, y).danger;
    populate_wild_block(x, y);
}

}  // namespace

void populate_wild_blocks() {
    for (int c = 0; c < WINDOW_BLOCKS; ++c)
        for (int r = 0; r < WINDOW_BLOCKS; ++r) populate_cache_block(c, r);
}

void populate_window_corners() {
    const int px = player->x / BLOCK_SIZE;
    const int py = player->y / BLOCK_SIZE;
    for (int c : {0, WINDOW_BLOCKS - 1})
        for (int r : {0, WINDOW_BLOCKS - 1}) {
            const int x = wild_block_cache.x_offset + c;
            const int y = wild_block_cache.y_offset + r;
            // The distance is in blocks. In the middle of the map the corners lie four blocks off
            // both ways, but at a map edge the window stops and the player's block can itself be a
            // corner, at distance 0.
            if (grid_distance(py, px, y, x) <= corner_reach) continue;
            populate_cache_block(c, r);
        }
}

/*
 * Lays out the wilderness's towns and keeps their records. place_towns tries cells one after
 * another: town_fits judges the ground, create_town draws shape, gates and buildings, and one
 * lawful town becomes the start; make_vanilla_town fills index 1 with a fixed town instead. The
 * shape is worked out in plasma_grid and the cells inside it in town_flood, both shared scratch
 * that the next town overwrites. Layout draws come from the quick generator started at the town's
 * seed, so their order and number must stay in step with the plan builder.
 */
#include "world/towns.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "level/geometry.h"
#include "monster/monster_names.h"
#include "player/player_record.h"
#include "terminal/format.h"
#include "terminal/memory.h"
#include "terminal/message_log.h"
#include "terminal/rng.h"
#include "world/building_kinds.h"
#include "world/plasma.h"
#include "world/stores.h"
#include "world/town_buildings.h"
#include "world/town_plans.h"
#include "world/wild_blocks.h"
#include "world/wilderness_map.h"

TownRecord* towns = nullptr;
uint16_t town_capacity = 0;
uint16_t town_count = 1;

// Array and count change together, because store_count also tells the release how many stocks and
// bytes to let go. The count is kept in a byte; a generated town stays within it, since the 14 x
// 14 plan cells inside the rim hold at most 196 buildings.
void allocate_town_stores(TownRecord& town, int count) {
    // No cache entry may outlive the record it points at.
    for (int j = 0; j < town.store_count; ++j) release_store_stock(town.stores[j]);
    town.stores = static_cast<StoreRecord*>(mem_release(town.stores, town.store_count * sizeof(StoreRecord)));
    town.store_count = 0;
    if (count <= 0) return;
    town.stores = mem_allocate_cleared<StoreRecord>(static_cast<size_t>(count));
    town.store_count = static_cast<uint8_t>(count);
}

void allocate_towns(int capacity) {
    for (int i = 0; i < town_capacity; ++i) allocate_town_stores(towns[i], 0);
    towns = static_cast<TownRecord*>(mem_release(towns, town_capacity * sizeof(TownRecord)));
    town_capacity = static_cast<uint16_t>(capacity > 0 ? capacity : 0);
    towns = mem_allocate_cleared<TownRecord>(town_capacity);
    town_count = 1;
}

TownFlood town_flood{};

// Shifts instead of moving the last entry into the gap, so the remaining cells keep the flood's
// order. create_town picks by index, and the same draws name the same cells only while that order
// holds.
void TownFlood::remove(int i) {
    for (int k = i; k + 1 < count; ++k) {
        value[k] = value[k + 1];
        column[k] = column[k + 1];
        row[k] = row[k + 1];
    }
    --count;
}

namespace {

constexpr uint32_t town_seed_limit = 0x10000000;
constexpr int first_town_size_code = 160;
constexpr int size_code_base = 128;
constexpr int size_code_powers = 7;
constexpr int outline_corner = 1024;
constexpr uint16_t outline_floor = 2047;  // values up to it are outside the town
constexpr int smallest_town = 5;          // outlines of this many cells or fewer are refused
constexpr int town_extent = 8;            // wilderness cells a side
constexpr int town_spacing = 15;          // towns lie further apart than this
constexpr int tries_per_town = 100;
constexpr size_t longest_minas_name = 11;
constexpr int building_weight_scale = 32767;
constexpr int home_kind = BUILDING_KIND_HOME;


bool inside_plan(int c, int r) { return c >= 0 && c < TOWN_PLAN_CELLS && r >= 0 && r < TOWN_PLAN_CELLS; }
uint16_t& outline_at(int c, int r) { return plasma_grid.values[r][c]; }

void name_town(TownRecord& town) {
    std::string name;
    const int style = rng_below(3);
    if (style == 0) {
        make_syllable_name(2, name);
        name = "Minas " + name;
        // The prefix takes 6 of the 11 characters, so a part longer than 5 letters sends the name
        // to this second call.
        if (name.size() > longest_minas_name) make_syllable_name(1, name);
    } else {
        make_syllable_name(style, name);
    }
    format_into(town.name, sizeof town.name, "%s", name.c_str());
}

// A gate is the outline cell furthest out on its side, ties broken at random
// so that every tied cell is as likely.
struct GateChoice {
    int best;
    int ties = 0;
    uint8_t x = 0, y = 0;
    // The cell (c, r) at value takes the gate when it lies further out, or,
    // tied, by the draw; larger is further when further_is_larger.
    void offer(int value, bool further_is_larger, int c, int r) {
        const bool further = further_is_larger ? value > best : value < best;
        if (further) {
            best = value;
            ties = 2;
        } else if (value == best) {
            // The second cell at the same distance wins 1 draw in 2 and the third 1 in 3, so after
            // three tied cells the first still holds the gate with chance 1/2 x 2/3 = 1/3, like
            // the others.
            const bool taken = rng_below(ties) == 0;
            ++ties;
            if (!taken) return;
        } else {
            return;
        }
        x = static_cast<uint8_t>(c);
        y = static_cast<uint8_t>(r);
    }
};

bool town_has_kind(const TownRecord& town, int kind) {
    for (int j = 0; j < town.store_count; ++j)
        if (town.stores[j].kind == kind) return true;
    return false;
}

void init_slot_by_category(int town, int slot, int kind) {
    switch (building_kinds[static_cast<size_t>(kind)].category) {
    case BUILDING_STORE: init_store_record(town, slot, kind); break;
    case BUILDING_SERVICE: init_building_slot(town, slot, kind); break;
    default: init_bare_building_slot(town, slot, kind); break;
    }
}

}  // namespace

// Goes depth first in the fixed order of the eight steps, so the same outline gives the same
// lists. It needs no bounds test: filled rim cells are wall by now, and a cell that is not wall
// has no empty neighbour, so the walk meets wall before it can leave the grid.
void flood_town_area(int column, int row) {
    uint16_t& value = outline_at(column, row);
    if (value == TOWN_OUTLINE_BORDER || value == TOWN_OUTLINE_REACHED) return;
    TownFlood& f = town_flood;
    // The raw value is read before the mark replaces it: 2560 is kept as 160. create_town later
    // matches buildings on it.
    f.value[static_cast<size_t>(f.count)] = static_cast<uint8_t>(value / 16);
    f.column[static_cast<size_t>(f.count)] = static_cast<uint8_t>(column);
    f.row[static_cast<size_t>(f.count)] = static_cast<uint8_t>(row);
    ++f.count;
    value = TOWN_OUTLINE_REACHED;
    for (int d = 0; d < 8; ++d) flood_town_area(column + ordered_column_step[static_cast<size_t>(d)], row + ordered_row_step[static_cast<size_t>(d)]);
}

// The flood starts at cell (8, 8). If that cell is empty, or is itself wall, the answer is 0 and
// create_town refuses the town.
int measure_town_area() {
    town_flood.count = 0;
    if (outline_at(8, 8) == 0) return 0;
    flood_town_area(8, 8);
    return town_flood.count;
}

// The corners, at 1024, lie below the outside limit of 2047 and the centre above it: even the
// smallest size code, 129, gives 129 x 16 = 2064.
int make_town_outline(const TownRecord& town) {
    plasma_clear();
    plasma_set_corners(outline_corner);
    plasma_set_centre(static_cast<uint16_t>(town.size_code * 16));
    plasma_fill();
    // Zeroing everything up to 2047 also frees the values 1 and 2, which serve as marks from here
    // on.
    for (auto& row : plasma_grid.values)
        for (uint16_t& value : row)
            if (value <= outline_floor) value = 0;
    // The wall runs round the outline's edge: cells at the plan's rim or
    // beside a cell outside.
    for (int c = 0; c < TOWN_PLAN_CELLS; ++c)
        for (int r = 0; r < TOWN_PLAN_CELLS; ++r) {
            if (outline_at(c, r) == 0) continue;
            bool edge = false;
            for (int d = 0; d < 8 && !edge; ++d) {
                const int nc = c + ordered_column_step[static_cast<size_t>(d)];
                const int nr = r + ordered_row_step[static_cast<size_t>(d)];
                edge = !inside_plan(nc, nr) || outline_at(nc, nr) == 0;
            }
            // The mark is 1, not 0, so walls set during the scan do not make their neighbours look
            // like edges.
            if (edge) outline_at(c, r) = TOWN_OUTLINE_BORDER;
        }
    // The flood has to follow the wall pass, which stops it, and come before the next pass, which
    // looks for its marks.
    const int area = measure_town_area();
    // Wall cells the flood never touched enclose nothing.
    for (int c = 0; c < TOWN_PLAN_CELLS; ++c)
        for (int r = 0; r < TOWN_PLAN_CELLS; ++r) {
            if (outline_at(c, r) != TOWN_OUTLINE_BORDER) continue;
            bool beside_inside = false;
            for (int d = 0; d < 8 && !beside_inside; ++d) {
                const int nc = c + ordered_column_step[static_cast<size_t>(d)];
                const int nr = r + ordered_row_step[static_cast<size_t>(d)];
                beside_inside = inside_plan(nc, nr) && outline_at(nc, nr) == TOWN_OUTLINE_REACHED;
            }
            if (!beside_inside) outline_at(c, r) = 0;
        }
    return area;
}

// cells is the size of the whole town, not the number of cells still free. A town of 10 cells or
// fewer gets a dungeon entrance as its first building, and no draw is used for it.
int choose_building_kind(int a, int b, int c, const std::array<uint8_t, BUILDING_KIND_COUNT>& counts, int cells) {
    if (cells <= 10 && counts[BUILDING_KIND_DUNGEON_ENTRANCE] == 0) return BUILDING_KIND_DUNGEON_ENTRANCE;
    std::array<int32_t, BUILDING_KIND_COUNT> weight{};
    int32_t total = 0;
    for (size_t row = 0; row < building_kinds.size(); ++row) {
        const BuildingKind& kind = building_kinds[row];
        const int d = std::abs(a - kind.ideal_a) + std::abs(b - kind.ideal_b) + std::abs(c - kind.ideal_c);
        // Near matches weigh more, and copies already placed count heavily against another. At
        // distance 12 and rarity 0 the divisor is 12 / 5 + 1 = 3 and the weight 10922; once one
        // stands the divisor is 23 and the weight 1424.
        weight[row] = building_weight_scale / (d / 5 + 1 + kind.rarity + 20 * counts[row]);
        if (kind.category == BUILDING_SPECIAL_LOT) {
            // Large towns have room for lots of their own; the factor is
            // taken whole, in 32 bits, so that no weight wraps.
            weight[row] = cells > 11 ? weight[row] * ((cells - 5) / 6) : 0;
        }
    }
    if (cells > 11) weight[BUILDING_KIND_DUNGEON_ENTRANCE] = 0;
    if (counts[home_kind] > 0) weight[home_kind] = 0;
    for (int32_t w : weight) total += w;
    // With weights 5, 0 and 3, a draw of 5 drops to 0, stays at 0 and falls to -3 on the third
    // row. A row of weight 0 leaves r as it was and so cannot be picked.
    int32_t r = rng_below(total);
    for (size_t row = 0; row < weight.size(); ++row) {
        r -= weight[row];
        if (r < 0) return static_cast<int>(row);
    }
    show_message("FAILED to generate building!");
    return 0;
}

void init_bare_building_slot(int town, int slot, int kind) {
    StoreRecord& store = towns[town].stores[slot];
    store.kind = static_cast<uint8_t>(kind);
    store.closed_until = 0;
    store.last_visit = 0;
    store.insults = store.good_buys = store.bad_buys = 0;
    store.stock_count = 0;
}

// A refused town has changed its record but no map cell and no store array, so the caller can try
// again with the same index. Name, size and seed are drawn before the quick generator takes over;
// flavour is its first draw and the outline comes next.
bool create_town(int x, int y, int index) {
    TownRecord& town = towns[index];
    const int k = rng_below(size_code_powers);
    // Towns after the first get 128 plus a power of two from 1 to 64, so 129 to 192.
    const int size_code = index == 1 ? first_town_size_code : size_code_base + (1 << k);
    const int law = wild_gen_cell(x, y).law;
    std::array<uint8_t, BUILDING_KIND_COUNT> counts{};
    std::vector<uint8_t> chosen;

    name_town(town);
    town.seed = static_cast<uint32_t>(rng_below(static_cast<int32_t>(town_seed_limit)));
    town.type = TOWN_TYPE_GENERATED;
    town.x = static_cast<uint8_t>(x);
    town.y = static_cast<uint8_t>(y);
    town.size_code = static_cast<uint8_t>(size_code);

    const QuickRandomScope layout(town.seed);
    const int flavour = rng_below(256);
    if (make_town_outline(town) <= smallest_town) return false;

    // The gates' draws are undone with the second grid's, so that the
    // buildings draw as the plan builder will.
    const uint32_t saved_state = random_state.rng_quick_state;
    GateChoice east{0}, west{255}, south{0}, north{255};
    for (int c = 0; c < TOWN_PLAN_CELLS; ++c)
        for (int r = 0; r < TOWN_PLAN_CELLS; ++r) {
            if (outline_at(c, r) == 0) continue;
            // A wilderness cell spans two plan cells each way, so 16 plan cells cover 8. One
            // filled plan cell of the four is enough to mark it.
            WildGenCell& cell = wild_gen_cell(x + c / 2, y + r / 2);
            cell.town = static_cast<uint8_t>(index);
            cell.flags |= WILD_ROAD_MAJOR;
            east.offer(c, true, c, r);
            west.offer(c, false, c, r);
            south.offer(r, true, c, r);
            north.offer(r, false, c, r);
        }
    const GateChoice* gates[TOWN_GATES] = {&east, &west, &south, &north};
    for (int g = 0; g < TOWN_GATES; ++g) {
        town.gate_x[g] = gates[g]->x;
        town.gate_y[g] = gates[g]->y;
    }
    // The grid is used again, now for law. That works because the flood's lists hold the outline
    // values and the gates are stored already; from here on outline_at no longer describes the
    // town.
    plasma_clear();
    plasma_set_corners(outline_corner);
    plasma_set_centre(static_cast<uint16_t>(law * 16));
    plasma_fill();
    random_state.rng_quick_state = saved_state;

    const int total = town_flood.count;
    while (town_flood.count > 0) {
        const int i = rng_below(town_flood.count);
        const size_t at = static_cast<size_t>(i);
        const int character = static_cast<uint8_t>(plasma_grid.values[town_flood.row[at]][town_flood.column[at]] / 16);
        const int kind = choose_building_kind(town_flood.value[at], flavour, character, counts, total);
        ++counts[static_cast<size_t>(kind)];
        chosen.push_back(static_cast<uint8_t>(kind));
        town_flood.remove(i);
    }

    // Stores are set up once the kinds are all drawn, so no draw made in their set-up can shift
    // the layout. Slot numbers follow the order of the draws.
    allocate_town_stores(town, static_cast<int>(chosen.size()));
    for (size_t j = 0; j < chosen.size(); ++j) init_slot_by_category(index, static_cast<int>(j), chosen[j]);
    return true;
}

// (x, y) must lie on the map, as its population is read before the bounds are tested. The draw
// runs from 0 to 255: population 255 always passes it, 0 passes once in 256 tries.
bool town_fits(int x, int y, int width, int height, int count) {
    if (rng_below(256) > wild_gen_cell(x, y).population) return false;
    for (int cx = x - 1; cx <= x + width + 1; ++cx)
        for (int cy = y - 1; cy <= y + height + 1; ++cy) {
            // For a width of 8 the columns run from x - 1 to x + 9, so one cell before the town
            // and two after it must be free as well. x has to be at least 2.
            if (cx <= 0 || cy <= 0 || cx >= wild_size - 1 || cy >= wild_size - 1) return false;
            const WildGenCell& cell = wild_gen_cell(cx, cy);
            if (cell.town != 0 || (cell.flags & (WILD_WATER | WILD_LAVA | WILD_ACID)) != 0) return false;
            if (cell.height <= WILD_SEA_HEIGHT) return false;
        }
    for (int t = 1; t < count; ++t)
        if (grid_distance(towns[t].y, towns[t].x, y, x) <= town_spacing) return false;
    return true;
}

void place_towns(int first_x, int first_y) {
    town_count = 1;
    int best = 0;
    int best_law = 0;
    // A map may have room for fewer towns than the limit.
    const int tries = tries_per_town * town_capacity;
    bool first = first_x >= 0;
    for (int attempt = 0; attempt < tries && town_count < town_capacity; ++attempt) {
        int x = first_x;
        int y = first_y;
        if (!first) {
            x = rng_below(wild_size);
            y = rng_below(wild_size);
        }
        first = false;
        // A failed try leaves town_count alone, so the next one fills the same record again.
        if (!town_fits(x, y, town_extent, town_extent, town_count) || !create_town(x, y, town_count)) continue;
        const int law = wild_gen_cell(x, y).law;
        if (law > best_law && town_has_kind(towns[town_count], BUILDING_KIND_DUNGEON_ENTRANCE)) {
            best = town_count;
            best_law = law;
        }
        ++town_count;
    }
    if (town_count == 1) return;
    if (best == 0) {
        // No town with a way down stands on lawful land: the most lawful
        // town gets one.
        best = 1;
        for (int t = 2; t < town_count; ++t)
            if (wild_gen_cell(towns[t].x, towns[t].y).law > wild_gen_cell(towns[best].x, towns[best].y).law) best = t;
    }
    TownRecord& start = towns[best];
    // The kinds are replaced but the number of slots stays, since the plan drawn from the seed has
    // a building for each. A town with fewer slots than the list gets the first part of it.
    for (int j = 0; j < start.store_count; ++j) {
        if (static_cast<size_t>(j) < start_town_kinds.size())
            init_store_record(best, j, start_town_kinds[static_cast<size_t>(j)]);
        else
            init_bare_building_slot(best, j, BUILDING_KIND_WALLED_HOUSE);
    }
    // The plan comes first, because building it sets the stairs that the position is worked out
    // from.
    build_generated_town_plan(best);
    town_stairs_position(player->wild_x, player->wild_y, best);
}

// Marks the final map directly instead of the generator's cells. Slots 0 to 8 take the kinds of
// the same numbers, and towns must have room for index 1.
void make_vanilla_town() {
    constexpr int vanilla_stores = 9;
    TownRecord& town = towns[1];
    format_into(town.name, sizeof town.name, "%s", "town");
    town.seed = static_cast<uint32_t>(rng_below(static_cast<int32_t>(town_seed_limit)));
    town.type = TOWN_TYPE_VANILLA;
    // On a map 64 cells wide the corner is (29, 31), so the town covers columns 29 to 33 and rows
    // 31 and 32.
    town.x = static_cast<uint8_t>(wild_size / 2 - 3);
    town.y = static_cast<uint8_t>(wild_size / 2 - 1);
    allocate_town_stores(town, vanilla_stores);
    for (int j = 0; j < vanilla_stores; ++j) init_store_record(1, j, j);
    for (int dx = 0; dx < VANILLA_TOWN_WIDTH; ++dx)
        for (int dy = 0; dy < VANILLA_TOWN_HEIGHT; ++dy) wild_map_rows[town.y + dy][town.x + dx].town = 1;
    build_vanilla_town_plan(1);
    town_stairs_position(player->wild_x, player->wild_y, 1);
    town_count = 2;
}

// A town at column 29 with its stairs 40 grids in gives x = 29 x 16 + 40 = 504.
void town_stairs_position(int32_t& x, int32_t& y, int town) {
    x = towns[town].x * BLOCK_SIZE + plan_stairs_x;
    y = towns[town].y * BLOCK_SIZE + plan_stairs_y;
}

const char* town_name(int town) { return town >= 1 && town < town_count ? towns[town].name : nullptr; }

// The far edges are left out: a generated town at x 10 covers columns 10 to 17. The whole
// rectangle counts, even where the outline left no town.
bool town_covers(const TownRecord& town, int x, int y) {
    const bool vanilla = town.type == TOWN_TYPE_VANILLA;
    const int width = vanilla ? VANILLA_TOWN_WIDTH : town_extent;
    const int height = vanilla ? VANILLA_TOWN_HEIGHT : town_extent;
    return x >= town.x && y >= town.y && x < town.x + width && y < town.y + height;
}

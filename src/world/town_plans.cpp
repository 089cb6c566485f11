/*
 * Lays out a town's plan in the dungeon's rows and copies it block by block into the wilderness.
 * copy_town_block is the way in: it picks the half of the plan that holds the block, rebuilds the
 * plan if the town or the half has changed, then turns plan cells into features and fields. While
 * a plan stands in the rows, a cell's field_head holds a field kind, not the head of a field list.
 * Layouts are drawn from the town's seed, so the number and order of the random draws must stay
 * the same for a town to come out alike on each rebuild.
 */
#include "world/town_plans.h"

#include <array>
#include <cstddef>

#include "data/field_kind_file.h"
#include "level/field_actions.h"
#include "level/field_pool.h"
#include "level/grid.h"
#include "terminal/rng.h"
#include "world/building_kinds.h"
#include "world/plasma.h"
#include "world/stores.h"
#include "world/towns.h"
#include "world/wild_blocks.h"

// The town whose plan the rows hold, with 0 for none, so a town numbered 0 would never trigger a
// build by itself.
uint16_t plan_town = 0;
// The first wilderness cell row of the half now in the rows, counted from the town's top: 0 or a
// multiple of window_cells.
int32_t plan_window = 0;
// The stairs in grids from the town's top-left corner, not from the top of the half in the rows.
int32_t plan_stairs_x = 0;
int32_t plan_stairs_y = 0;

namespace {

constexpr int plan_cell_grids = 8;
constexpr int window_rows = 64;  // plan rows the dungeon's rows hold at once
constexpr int window_cells = 4;  // the same in wilderness cells
constexpr int lock_power = 9;
constexpr int east_gate = 0, west_gate = 1, south_gate = 2;

// The vanilla town's open ground and its three rows of three lots.
constexpr int vanilla_ground_bottom = 20;
constexpr int vanilla_ground_right = 64;
constexpr int vanilla_lot_rows = 3;
constexpr int vanilla_lot_columns = 3;
constexpr int vanilla_stores = vanilla_lot_rows * vanilla_lot_columns;

// Nothing is checked here, so callers must stay inside the rows.
GridCell& plan_cell(int y, int x) { return dungeon_rows[static_cast<size_t>(y)][x]; }

// The plan is drawn in the rows themselves whichever level the accessor
// shows; rectangles are inclusive.
void fill_plan_rect(int y1, int x1, int y2, int x2, uint8_t feature) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) plan_cell(y, x).feature = feature;
}

void fill_plan(uint8_t feature) {
    for (int y = 0; y < DUNGEON_ROWS; ++y)
        for (int x = 0; x < DUNGEON_COLUMNS; ++x) {
            plan_cell(y, x).feature = feature;
            // A leftover value would be read as a field kind when the plan is copied.
            plan_cell(y, x).field_head = 0;
        }
}

// The store of a slot, or null for a slot past the town's records (a
// damaged file), which gets no building.
StoreRecord* slot_store(int town, int slot) {
    TownRecord& record = towns[town];
    return slot < record.store_count ? &record.stores[slot] : nullptr;
}

int16_t entrance_of(const StoreRecord& store) {
    // A kind past the table gives 0, which the copying skips: the door stays a bare floor grid.
    return store.kind < BUILDING_KIND_COUNT ? building_kinds[store.kind].entrance : 0;
}

// The door on side d (0 bottom, 1 top, 2 right, 3 left) of the rectangle,
// at a random place along it: (row, column).
void door_on_side(int d, int top, int bottom, int left, int right, int* y, int* x) {
    if (d <= 1) {
        *y = d == 0 ? bottom : top;
        *x = left + rng_below(right - left + 1);
    } else {
        *y = top + rng_below(bottom - top + 1);
        *x = d == 2 ? right : left;
    }
}

void put_door(int y, int x, const StoreRecord& store) {
    plan_cell(y, x).feature = FEAT_FLOOR;
    // This is the entrance's field kind; the real field is made when the block is copied.
    plan_cell(y, x).field_head = entrance_of(store);
}

// Lots repeat every 6 rows and 17 columns, and the random growth never closes the gap between
// them. The top row of lots reaches down to row 6 at most and the middle one starts at row 8 or 9;
// the first column ends by 13 and the second starts at 20 or later.
void vanilla_store_lot(int r, int c, StoreRecord& store) {
    const int top = 6 * r + 3 - rng_below(2);
    const int bottom = 6 * r + 5 + rng_below(2);
    const int left = 17 * c + 7 - rng_below(5);
    const int right = 17 * c + 9 + rng_below(5);
    fill_plan_rect(top, left, bottom, right, FEAT_BUILDING_WALL);
    // A door facing the town's edge is drawn once more.
    int d = rng_below(4);
    const bool faces_edge = (d == 0 && r == vanilla_lot_rows - 1) || (d == 1 && r == 0) ||
                            (d == 2 && c == vanilla_lot_columns - 1) || (d == 3 && c == 0);
    // The second draw stands even if it faces the edge again, so a corner lot still gets such a
    // door about one time in four.
    if (faces_edge) d = rng_below(4);
    int y = 0, x = 0;
    door_on_side(d, top, bottom, left, right, &y, &x);
    put_door(y, x, store);
    store.x = static_cast<uint16_t>(x);
    store.y = static_cast<uint16_t>(y);
}

void vanilla_town_layout(int town) {
    std::array<int, vanilla_stores> slots{};
    for (int i = 0; i < vanilla_stores; ++i) slots[static_cast<size_t>(i)] = i;
    int left = vanilla_stores;
    for (int r = 0; r < vanilla_lot_rows; ++r)
        for (int c = 0; c < vanilla_lot_columns; ++c) {
            // Draws slots without repeats: the last unused slot moves into the drawn place and the
            // range shrinks. With 0 to 8 left and k = 2, slot 2 is used, 8 takes its place and
            // eight remain. A slot without a record still uses up its lot, which stays open
            // ground.
            const int k = rng_below(left);
            if (StoreRecord* store = slot_store(town, slots[static_cast<size_t>(k)])) vanilla_store_lot(r, c, *store);
            slots[static_cast<size_t>(k)] = slots[static_cast<size_t>(left - 1)];
            --left;
        }
}

// Plan cell (x, y) to its top-left grid in the rows: whether it lies in the
// half the rows hold.
bool plan_cell_to_grid(int& x, int& y) {
    // Both coordinates are overwritten even when the answer is false. A plan cell is half a
    // wilderness cell, hence the factor 2: with plan_window 4, row 9 starts at grid 8 * (9 - 8) =
    // 8, while row 7 gives -8 and lies in the other half.
    x = plan_cell_grids * x;
    y = plan_cell_grids * (y - 2 * plan_window);
    return x >= 0 && x <= DUNGEON_COLUMNS - plan_cell_grids - 1 && y >= 0 && y <= DUNGEON_ROWS - plan_cell_grids - 1;
}

// With x and y at offset 4 of an 8-grid cell, the walls span offsets 1-3 to 5-6 down and 1-3 to
// 5-7 across, so a building never spills into the next cell.
void building_walls(int x, int y, int* top, int* bottom, int* left, int* right) {
    *top = y - 1 - rng_below(3);
    *bottom = y + 1 + rng_below(2);
    *left = x - 1 - rng_below(3);
    *right = x + 1 + rng_below(3);
    fill_plan_rect(*top, *left, *bottom, *right, FEAT_BUILDING_WALL);
}

void town_building(int x, int y, StoreRecord& store, int c, int r) {
    int top = 0, bottom = 0, left = 0, right = 0;
    building_walls(x, y, &top, &bottom, &left, &right);
    int door_y = 0, door_x = 0;
    door_on_side(rng_below(4), top, bottom, left, right, &door_y, &door_x);
    put_door(door_y, door_x, store);
    // The remainder is the door's offset in its cell, added to the cell's place in the whole town.
    // For row 10 with plan_window 4, the cell starts at grid 16; a door at 21 gives 80 + 5 = 85.
    store.x = static_cast<uint16_t>(plan_cell_grids * c + door_x % plan_cell_grids);
    store.y = static_cast<uint16_t>(plan_cell_grids * r + door_y % plan_cell_grids);
}

// These lots get no door and no entrance field: stairs on a 3 by 3 floor, or a solid block of
// wall. Other kinds of this category draw nothing.
void town_special_lot(int x, int y, const StoreRecord& store) {
    if (store.kind == BUILDING_KIND_DUNGEON_ENTRANCE) {
        fill_plan_rect(y - 1, x - 1, y + 1, x + 1, FEAT_FLOOR);
        plan_cell(y, x).feature = FEAT_DOWN_STAIRS;
    } else if (store.kind == BUILDING_KIND_WALLED_HOUSE) {
        int top = 0, bottom = 0, left = 0, right = 0;
        building_walls(x, y, &top, &bottom, &left, &right);
    }
}

void place_town_building(int c, int r, int slot, int town) {
    StoreRecord* store = slot_store(town, slot);
    if (store == nullptr) return;
    // Each building's own draws are undone, so that the next cell is chosen
    // as it was when the town was made.
    const uint32_t saved_state = random_state.rng_quick_state;
    // Noted before the test below, so the stairs are known even while the other half is in the
    // rows.
    if (store->kind == BUILDING_KIND_DUNGEON_ENTRANCE) {
        plan_stairs_x = plan_cell_grids * c + 4;
        plan_stairs_y = plan_cell_grids * r + 4;
    }
    int gx = c, gy = r;
    // Leaving here has used no random draws, and the path below restores the state, so both halves
    // agree on which slot gets which cell.
    if (!plan_cell_to_grid(gx, gy)) return;
    const uint8_t category = store->kind < BUILDING_KIND_COUNT ? building_kinds[store->kind].category : BUILDING_STORE;
    if (category == BUILDING_SPECIAL_LOT)
        town_special_lot(gx + 4, gy + 4, *store);
    else
        town_building(gx + 4, gy + 4, *store, c, r);
    random_state.rng_quick_state = saved_state;
}

void put_gate_door(int y, int x) {
    plan_cell(y, x).feature = FEAT_CLOSED_DOOR;
    // The lock gets its power when the copied field is initialised.
    plan_cell(y, x).field_head = FIELD_KIND_LOCK;
}

// The doorway opens in the wall arm along the town's edge: two floor grids
// closed by two locked doors on the outer side.
void make_town_gate(int gx, int gy, int c, int r, int town) {
    // Reads the wall arms already drawn in this cell, so it must run after them. For an east or
    // west gate, an upper arm alone puts the opening at rows gy and gy + 1, a lower arm alone at
    // gy + 6 and gy + 7, and both at the middle rows gy + 3 and gy + 4. The other gates do the
    // same with columns.
    const TownRecord& record = towns[town];
    for (int g = 0; g < TOWN_GATES; ++g) {
        if (record.gate_x[g] != c || record.gate_y[g] != r) continue;
        if (g == east_gate || g == west_gate) {
            int y = gy;
            if (plan_cell(gy + 2, gx + 3).feature == FEAT_TOWN_WALL) y = gy - 3;
            if (plan_cell(gy + 5, gx + 3).feature == FEAT_TOWN_WALL) y += 3;
            fill_plan_rect(y + 3, gx + 3, y + 4, gx + 4, FEAT_FLOOR);
            const int door_x = g == east_gate ? gx + 4 : gx + 3;
            put_gate_door(y + 3, door_x);
            put_gate_door(y + 4, door_x);
        } else {
            int x = gx;
            if (plan_cell(gy + 3, gx + 2).feature == FEAT_TOWN_WALL) x = gx - 3;
            if (plan_cell(gy + 3, gx + 5).feature == FEAT_TOWN_WALL) x += 3;
            fill_plan_rect(gy + 3, x + 3, gy + 4, x + 4, FEAT_FLOOR);
            const int door_y = g == south_gate ? gy + 4 : gy + 3;
            put_gate_door(door_y, x + 3);
            put_gate_door(door_y, x + 4);
        }
        // One gate per cell: the first match ends the search.
        return;
    }
}

bool outline_border(int c, int r) { return plasma_grid.values[r][c] == TOWN_OUTLINE_BORDER; }

}  // namespace

void build_vanilla_town_plan(int town) {
    const TownRecord& record = towns[town];
    fill_plan(FEAT_BUILDING_WALL);
    const QuickRandomScope layout(record.seed);
    // The wall fill stays as a closed rim around this ground.
    fill_plan_rect(1, 1, vanilla_ground_bottom, vanilla_ground_right, FEAT_FLOOR);
    vanilla_town_layout(town);
    int x = 0, y = 0;
    do {
        // Rows 3 to 18 and columns 3 to 62 keep the stairs and their neighbours inside the open
        // ground.
        y = rng_below(16) + 3;
        x = rng_below(60) + 3;
    } while (plan_cell(y, x).feature == FEAT_BUILDING_WALL || plan_cell(y, x).field_head != 0);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (plan_cell(y + dy, x + dx).feature != FEAT_BUILDING_WALL) plan_cell(y + dy, x + dx).feature = FEAT_FLOOR;
    plan_cell(y, x).feature = FEAT_DOWN_STAIRS;
    plan_stairs_x = x;
    plan_stairs_y = y;
    // The plan is laid out again for every block copied.
    plan_town = 0;
}

void build_generated_town_plan(int town) {
    const TownRecord& record = towns[town];
    // Cells left at FEAT_NONE let the wilderness ground show through when copied.
    fill_plan(FEAT_NONE);
    const QuickRandomScope layout(record.seed);
    rng_below(256);  // the town's flavour value, drawn where the town was made
    make_town_outline(record);
    for (int c = 0; c < TOWN_PLAN_CELLS; ++c)
        for (int r = 0; r < TOWN_PLAN_CELLS; ++r) {
            // The outline covers the whole town, so an arm towards a neighbour in the other half
            // is still drawn up to the edge of this one.
            if (!outline_border(c, r)) continue;
            int gx = c, gy = r;
            if (!plan_cell_to_grid(gx, gy)) continue;
            // Two grids thick through the middle of the border cells, joining
            // only orthogonal neighbours.
            if (r > 0 && outline_border(c, r - 1)) fill_plan_rect(gy, gx + 3, gy + 4, gx + 4, FEAT_TOWN_WALL);
            if (c > 0 && outline_border(c - 1, r)) fill_plan_rect(gy + 3, gx, gy + 4, gx + 4, FEAT_TOWN_WALL);
            if (c < TOWN_PLAN_CELLS - 1 && outline_border(c + 1, r))
                fill_plan_rect(gy + 3, gx + 3, gy + 4, gx + 7, FEAT_TOWN_WALL);
            if (r < TOWN_PLAN_CELLS - 1 && outline_border(c, r + 1))
                fill_plan_rect(gy + 3, gx + 3, gy + 7, gx + 4, FEAT_TOWN_WALL);
            make_town_gate(gx, gy, c, r, town);
        }
    // Takes the cells in random order, one slot for each, until none are left. Once the slots run
    // past the town's records, the remaining cells are drawn and removed but stay empty.
    for (int slot = 0; town_flood.count > 0; ++slot) {
        const int k = rng_below(town_flood.count);
        place_town_building(town_flood.column[static_cast<size_t>(k)], town_flood.row[static_cast<size_t>(k)], slot, town);
        town_flood.remove(k);
    }
}

void build_town_plan(int town) {
    if (towns[town].type == TOWN_TYPE_VANILLA)
        build_vanilla_town_plan(town);
    else
        build_generated_town_plan(town);
}

void copy_town_block(int y, int x, int town, WildernessBlock& block) {
    const TownRecord& record = towns[town];
    bool rebuild = false;
    if (plan_town != town) {
        plan_town = static_cast<uint16_t>(town);
        plan_window = 0;
        rebuild = true;
    }
    const int gx = BLOCK_SIZE * (x - record.x);
    // With blocks of 16 grids, the sixth cell row of a town gives 80 at window 0, which becomes
    // row 16 of window 4. Going back to the third row then gives 16 * (2 - 4) = -32, which becomes
    // row 32 of window 0.
    int gy = BLOCK_SIZE * (y - record.y - plan_window);
    if (gy < 0) {
        gy += window_rows;
        plan_window -= window_cells;
        rebuild = true;
    } else if (gy > window_rows - 1) {
        gy -= window_rows;
        plan_window += window_cells;
        rebuild = true;
    }
    // Built after plan_town and plan_window are settled: the cell conversion reads the window, and
    // a vanilla build sets plan_town back to 0, which must not be overwritten.
    if (rebuild) build_town_plan(town);
    // A cell its town does not cover (a damaged file) would reach past the rows.
    if (gx < 0 || gx > DUNGEON_COLUMNS - BLOCK_SIZE || gy < 0 || gy > DUNGEON_ROWS - BLOCK_SIZE) return;

    for (int dy = 0; dy < BLOCK_SIZE; ++dy)
        for (int dx = 0; dx < BLOCK_SIZE; ++dx) {
            const GridCell& plan = plan_cell(gy + dy, gx + dx);
            GridCell& grid = block.rows[dy][dx];
            if (plan.feature != FEAT_NONE) grid.feature = plan.feature;
            const int kind = plan.field_head;
            if (kind <= 0 || kind >= field_kind_count) continue;
            const uint8_t type = field_kinds[kind].type;
            // Other field types are not placed. An entrance is placed but gets no initialising
            // action here.
            if (type != FIELD_TYPE_TRAP && type != FIELD_TYPE_DOOR && type != FIELD_TYPE_ENTRANCE) continue;
            // field_place takes grids of the whole wilderness, not of the block. On 0 the
            // initialising is skipped, as it would otherwise run on whatever the grid already
            // holds.
            if (field_place(BLOCK_SIZE * y + dy, BLOCK_SIZE * x + dx, kind) == 0) continue;
            if (type == FIELD_TYPE_TRAP) {
                field_run_slot(&grid.field_head, FIELD_SLOT_INIT, nullptr);
            } else if (type == FIELD_TYPE_DOOR) {
                FieldCounterAmount power = lock_power;
                field_run_slot(&grid.field_head, FIELD_SLOT_INIT, &power);
            }
        }
}

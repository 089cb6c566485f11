/*
 * Checks the surface window, a 9 by 9 set of cached blocks of 16 by 16 grids, through the global
 * accessor grid_at. The tests cover finding a grid through the cache, switching the bounds between
 * dungeon and surface, and emptying single blocks with their monsters, objects and fields. Nearly
 * everything here is shared global state, so the fixture saves it, lays out a known window and
 * restores it. The surface bounds and cache offsets must agree before switch_level_bounds(0), and
 * monsters and objects are placed only after that switch.
 */
#include "world/wild_blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <utility>

#include "data/field_kind_file.h"
#include "game/game_loop.h"
#include "level/field_pool.h"
#include "level/view.h"
#include "monster/list_fixture.h"
#include "support/surface_snapshot.h"
#include "world/stores.h"
#include "world/town_plans.h"
#include "world/towns.h"

TEST(WildBlocks, SurfaceAccessorFindsTheCachedBlock) {
    const SurfaceKept kept;
    allocate_wild_blocks(20);
    wild_block_cache.x_offset = 3;
    wild_block_cache.y_offset = 5;
    grid_at = grid_in_wilderness;

    // The window's first grid is the first cell of entry 0, its last grid
    // the last cell of entry 80.
    EXPECT_EQ(&grid_at(5 * 16, 3 * 16), &wild_block_cache.blocks[0]->rows[0][0]);
    // 143 is 9 * 16 - 1, the last grid of the window in either direction.
    EXPECT_EQ(&grid_at(5 * 16 + 143, 3 * 16 + 143), &wild_block_cache.blocks[80]->rows[15][15]);
    // Row 1, column 2 of the window, cell (7, 9) inside its block.
    EXPECT_EQ(&grid_at(6 * 16 + 7, 5 * 16 + 9), &wild_block_cache.blocks[1 * 9 + 2]->rows[7][9]);

    // Cache entries move with the window, not the pool.
    std::swap(wild_block_cache.blocks[0], wild_block_cache.blocks[80]);
    EXPECT_EQ(&grid_at(5 * 16, 3 * 16), &wild_block_pool[80].rows[0][0]);
    std::swap(wild_block_cache.blocks[0], wild_block_cache.blocks[80]);
}

namespace {

// A surface window at block offsets (2, 3) of a 20-cell map, with the list
// fixture's monsters and objects; everything is put back afterwards.
class SurfaceSwitch : public ListTest {
protected:
    void SetUp() override {
        ListTest::SetUp();
        saved_surface = SurfaceSnapshot::take();
        if (wild_map_capacity < 20) allocate_wild_blocks(20);
        // Entry n points at pool block n, which lets the tests name the same block through the
        // cache or the pool.
        for (int b = 0; b < WINDOW_BLOCK_COUNT; ++b) wild_block_cache.blocks[b] = &wild_block_pool[b];
        clear_all_blocks();
        allocate_field_list(32);
        wild_block_cache.y_offset = 2;
        wild_block_cache.x_offset = 3;
        // The bounds are the block offsets times 16: 2 gives 32 and 3 gives 48, and the window is
        // 144 grids across.
        surface_min_y = 32;
        surface_max_y = 32 + 144;
        surface_min_x = 48;
        surface_max_x = 48 + 144;
    }
    // Lists and blocks are emptied before the saved surface returns, so the clearing cannot touch
    // what the restore puts back.
    void TearDown() override {
        for (int y = 0; y < wild_map_capacity; ++y)
            for (int x = 0; x < wild_map_capacity; ++x) wild_map_rows[y][x].town = 0;
        wipe_monster_list();
        wipe_item_list();
        field_wipe_all();
        clear_all_blocks();
        saved_surface.restore();
        plan_town = 0;
        ListTest::TearDown();
    }
    // Overwrites the cells directly, without removing monsters, objects or fields from their
    // lists; those need their own wipes.
    static void clear_all_blocks() {
        for (WildernessBlock& block : wild_block_pool)
            for (GridCell* row : block.rows) std::fill(row, row + BLOCK_SIZE, GridCell{});
    }
    // To the surface without relighting or copying anything.
    static void enter_surface() {
        // Depth 1 keeps the switch from relighting and level_ready 0 keeps it from copying towns,
        // even though the accessor then points at the surface.
        player->depth = 1;
        level_ready = 0;
        switch_level_bounds(0);
    }

    SurfaceSnapshot saved_surface{};
};

TEST_F(SurfaceSwitch, TheDungeonTakesItsFixedBoundsAndForgetsTheTownPlan) {
    enter_surface();
    player->traps_detected = 1;
    plan_town = 3;
    monster_light_list.count = 0;
    // Grid (40, 60) lies inside the surface bounds, 32 to 176 by 48 to 192. The list entry and the
    // cell's flag are set together, as the switch is expected to undo both.
    monster_light_list.append(40, 60);
    grid_at(40, 60).info |= GRID_MONSTER_LIT;
    // The reference is taken before the switch, because afterwards grid_at(40, 60) would name a
    // dungeon cell instead.
    GridCell& lit = grid_at(40, 60);

    switch_level_bounds(1);
    using Bounds = std::array<int16_t, 4>;
    EXPECT_EQ((Bounds{level_min_y, level_max_y, level_min_x, level_max_x}), (Bounds{0, 66, 0, 198}));
    EXPECT_EQ(grid_at, &grid_in_dungeon);
    EXPECT_EQ(player->traps_detected, 0);
    EXPECT_EQ(plan_town, 0);
    EXPECT_EQ(monster_light_list.count, 0);
    EXPECT_EQ(lit.info & GRID_MONSTER_LIT, 0);

    switch_level_bounds(0);
    // Going back takes the bounds from the surface values that SetUp stored, so the dungeon's own
    // bounds must not have overwritten them.
    EXPECT_EQ((Bounds{level_min_y, level_max_y, level_min_x, level_max_x}), (Bounds{32, 176, 48, 192}));
    EXPECT_EQ(grid_at, &grid_in_wilderness);
}

TEST_F(SurfaceSwitch, TheSurfaceIsRelitAndItsTownsCopiedWhileALevelIsInPlay) {
    const int y0 = wild_block_cache.y_offset;
    const int x0 = wild_block_cache.x_offset;
    // Vanilla towns of nine stores, each covering its cell; the plan's
    // rows are scratch while the surface is in.
    TownRecord* const saved_towns = towns;
    const uint16_t saved_capacity = town_capacity;
    const uint16_t saved_count = town_count;
    // The table is detached first, so that allocate_towns builds a new one and the saved one stays
    // whole for the end of the test.
    towns = nullptr;
    town_capacity = 0;
    allocate_towns(10);
    struct Placed {
        int town, y, x;
    };
    // Relative to the window, the first three are entries 1 * 9 + 4 = 13, 8 and 8 * 9 = 72. The
    // two cells for town 9 lie just below and just right of the window and must not be copied.
    // Both map cells are marked, though the record keeps only the later position.
    const Placed placed[] = {{2, y0 + 1, x0 + 4}, {5, y0, x0 + 8}, {7, y0 + 8, x0}, {9, y0 + 9, x0}, {9, y0, x0 + 9}};
    for (const Placed& p : placed) {
        TownRecord& town = towns[p.town];
        town.type = TOWN_TYPE_VANILLA;
        town.x = static_cast<uint8_t>(p.x);
        town.y = static_cast<uint8_t>(p.y);
        town.seed = static_cast<uint32_t>(p.town);
        allocate_town_stores(town, 9);
        for (int j = 0; j < 9; ++j) town.stores[j].kind = static_cast<uint8_t>(j);
        wild_map_rows[p.y][p.x].town = static_cast<uint8_t>(p.town);
    }
    town_count = 10;
    if (dungeon_rows[0] == nullptr) allocate_dungeon_grid();
    const int32_t saved_turn = game_turn;
    // The turn is fixed because the light checked below depends on the time of day.
    game_turn = 1;

    // The vanilla plan's top-left block: wall round the open ground.
    auto copied = [](int entry) {
        const WildernessBlock& block = *wild_block_cache.blocks[static_cast<size_t>(entry)];
        return block.rows[0][0].feature == FEAT_BUILDING_WALL && block.rows[1][1].feature != FEAT_NONE;
    };
    struct Case {
        int depth;
        uint8_t ready;
        int relights;
        bool copies;
    };
    // Relighting depends on depth 0 and copying on level_ready. The first case does both, the
    // second only relights and the third only copies.
    for (const Case& c : {Case{0, 1, 1, true}, Case{0, 0, 1, false}, Case{1, 1, 0, true}}) {
        SCOPED_TRACE(c.depth * 10 + c.ready);
        clear_all_blocks();
        // Entry 40 is 4 * 9 + 4, the centre of the window, and has no town. Its grass starts dark,
        // so a glow can only come from the relight.
        GridCell& open = wild_block_cache.blocks[40]->rows[5][5];
        open.feature = FEAT_GRASS;
        player->depth = static_cast<int16_t>(c.depth);
        level_ready = c.ready;
        switch_level_bounds(0);
        EXPECT_EQ((open.info & GRID_GLOW) != 0, c.relights == 1) << "lit by day";
        for (int entry = 0; entry < WINDOW_BLOCK_COUNT; ++entry) {
            const bool town_block = entry == 8 || entry == 13 || entry == 72;
            EXPECT_EQ(copied(entry), c.copies && town_block) << entry;
        }
        // The copied towns leave fields behind. They are wiped before the next case blanks the
        // blocks and loses the cells' links to them.
        field_wipe_all();
    }
    for (GridCell* row : dungeon_rows) std::fill(row, row + DUNGEON_COLUMNS, GridCell{});
    for (int y = 0; y < wild_map_capacity; ++y)
        for (int x = 0; x < wild_map_capacity; ++x) wild_map_rows[y][x].flags = 0;
    game_turn = saved_turn;
    // The test's own table is released before the saved pointer returns; in the other order the
    // saved towns would be the ones released.
    allocate_towns(0);
    towns = saved_towns;
    town_capacity = saved_capacity;
    town_count = saved_count;
}

TEST_F(SurfaceSwitch, ClearingABlockEmptiesItsCellsButLeavesTheirFlow) {
    enter_surface();
    // Block 40 is the window's centre: grids from (32 + 64, 48 + 64).
    const int top = 32 + 64;
    const int left = 48 + 64;
    WildernessBlock& block = *wild_block_cache.blocks[40];
    for (int y = 0; y < BLOCK_SIZE; ++y)
        for (int x = 0; x < BLOCK_SIZE; ++x) {
            block.rows[y][x].info = GRID_MARK | GRID_GLOW;
            block.rows[y][x].feature = FEAT_FLOOR;
            // The flow values differ from cell to cell, so a wiped or shifted cell shows. The
            // largest, 7 * 15 + 15 = 120, fits in a byte.
            block.rows[y][x].flow_cost = static_cast<uint8_t>(y + x);
            block.rows[y][x].flow_stamp = static_cast<uint8_t>(7 * y + x);
        }
    const int16_t carrier = place(PLAIN, top + 3, left + 4);
    give(carrier);
    give(carrier);
    for (int n = 0; n < 3; ++n) drop(top + 5, left + 6);
    // One row above the block, so it belongs to entry 31 and must survive along with the object
    // dropped beside it.
    const int16_t outside = place(UNIQUE, top - 1, left);
    drop(top - 1, left);
    std::array<FieldKind, 2> kinds_of_fields{};
    FieldKind* const saved_field_kinds = field_kinds;
    const uint16_t saved_field_kind_count = field_kind_count;
    // Two blank kinds stand in for the loaded table so that kind 1 exists. The array is local, so
    // the pointer must be put back before the test ends.
    field_kinds = kinds_of_fields.data();
    field_kind_count = 2;
    for (int n = 0; n < 2; ++n) {
        FieldRecord field{};
        field.kind = 1;
        field.y = static_cast<int16_t>(top + 7);
        field.x = static_cast<int16_t>(left + 8);
        ASSERT_NE(field_insert_sorted(field, &grid_at(top + 7, left + 8).field_head), 0);
    }
    // Two carried, three on the floor and one outside the block make 6. Clearing must remove the
    // first five, including what the monster carries.
    ASSERT_EQ(item_live_count, 6);

    clear_wild_block(block);
    for (int y = 0; y < BLOCK_SIZE; ++y)
        for (int x = 0; x < BLOCK_SIZE; ++x) {
            const GridCell& cell = block.rows[y][x];
            // The fields are joined with OR, so the result is 0 only if every one of them is 0.
            EXPECT_EQ(cell.info | cell.feature | cell.object_head | cell.monster | cell.field_head, 0) << y << "," << x;
            EXPECT_EQ(cell.flow_cost, y + x);
            EXPECT_EQ(cell.flow_stamp, 7 * y + x);
        }
    EXPECT_EQ(monster_live_count, 1);
    EXPECT_EQ(races[PLAIN].now_alive, 0);
    EXPECT_EQ(monster_list[outside].race, UNIQUE);
    EXPECT_EQ(item_live_count, 1);
    EXPECT_EQ(field_live_count, 0);
    expect_lists_consistent();
    field_kinds = saved_field_kinds;
    field_kind_count = saved_field_kind_count;
}

// A window rebuild moves the bounds before it empties the blocks one by one:
// a stored position may then map to another block's cell, naming another
// monster, whose link must survive.
TEST_F(SurfaceSwitch, ClearingABlockMidRebuildKeepsOtherMonstersLinked) {
    enter_surface();
    const int16_t kept = place(PLAIN, 32 + 5, 48 + 8);         // entry 0, cell (5, 8)
    const int16_t leaving = place(PLAIN, 32 + 5, 48 + 32 + 8);  // entry 2, cell (5, 8)
    WildernessBlock& leaving_block = *wild_block_cache.blocks[2];
    // Two blocks on: the old position of `leaving` now maps to entry 0.
    wild_block_cache.x_offset = static_cast<uint8_t>(wild_block_cache.x_offset + 2);
    // The bounds move by two blocks of 16 grids, matching the offset; the blocks themselves have
    // not moved yet.
    level_min_x = static_cast<int16_t>(level_min_x + 32);
    level_max_x = static_cast<int16_t>(level_max_x + 32);
    // Column 88 is in block column 5, which is now the window's first, at cell 8. That is the cell
    // where `kept` stands.
    ASSERT_EQ(&grid_at(32 + 5, 48 + 32 + 8), &wild_block_pool[0].rows[5][8]);

    clear_wild_block(leaving_block);
    // Removal has to go by the cell being cleared. Following the stored position would unlink
    // `kept` from entry 0 instead.
    EXPECT_EQ(monster_list[leaving].race, 0);
    EXPECT_EQ(monster_list[kept].race, PLAIN);
    EXPECT_EQ(wild_block_pool[0].rows[5][8].monster, kept);
    EXPECT_EQ(monster_live_count, 1);
}

}  // namespace

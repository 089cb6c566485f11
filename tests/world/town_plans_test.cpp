// Town plans on generated towns of the shipped lib: walls, gates, buildings
// and their doors, and the copy of both halves of a plan into surface blocks
// with their entrances and gate locks.
#include "world/town_plans.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "data/field_kind_file.h"
#include "level/field_pool.h"
#include "level/grid.h"
#include "level/level_gen.h"
#include "world/building_kinds.h"
#include "world/stores.h"
#include "world/towns.h"
#include "world/wild_blocks.h"
#include "world/wilderness_fixture.h"

namespace {

int count_if_kind(const TownRecord& town, int kind) {
    int n = 0;
    for (int j = 0; j < town.store_count; ++j) n += town.stores[j].kind == kind;
    return n;
}

// Each test starts from the map of seed 31, so towns, gates and the player's start are the same
// from run to run. The base fixture's TearDown resets the towns and plan rows that a test changes.
class TownPlans : public WildernessFixture {
protected:
    void SetUp() override {
        WildernessFixture::SetUp();
        // A fatal failure here makes gtest skip the test body, so the tests need not check that
        // the map exists.
        ASSERT_TRUE(make_map(31));
    }
    // The window with its top-left block on wilderness cell (x, y), the
    // accessor on the surface, and every block empty.
    static void window_at(int x, int y) {
        reset_wild_cache();
        // The whole pool is blanked, so a filled cell found later can only have come from the copy
        // under test.
        for (WildernessBlock& block : wild_block_pool)
            for (GridCell* row : block.rows) std::fill(row, row + BLOCK_SIZE, GridCell{});
        wild_block_cache.x_offset = static_cast<uint8_t>(x);
        wild_block_cache.y_offset = static_cast<uint8_t>(y);
        // Offsets count blocks and bounds count grids, with the upper bound exclusive: x = 3 gives
        // 48 up to 192, nine blocks of 16 grids.
        surface_min_x = static_cast<uint16_t>(BLOCK_SIZE * x);
        surface_max_x = static_cast<uint16_t>(BLOCK_SIZE * (x + WINDOW_BLOCKS));
        surface_min_y = static_cast<uint16_t>(BLOCK_SIZE * y);
        surface_max_y = static_cast<uint16_t>(BLOCK_SIZE * (y + WINDOW_BLOCKS));
        player->depth = 1;  // no relight, and no copy while no level is live
        level_ready = 0;
        // This comes last because the switch takes the level bounds from the surface bounds set
        // above.
        switch_level_bounds(0);
    }
    // Cache entries run row by row: with offsets x 3 and y 5, cell (5, 6) is entry 1 * 9 + 2 = 11.
    // The cell must lie inside the window, as the index is not checked.
    static WildernessBlock& block_of(int x, int y) {
        return *wild_block_cache.blocks[(y - wild_block_cache.y_offset) * WINDOW_BLOCKS + (x - wild_block_cache.x_offset)];
    }
};

TEST_F(TownPlans, EveryBuildingHasItsDoorAndTheGatesTheirLocks) {
    // Slot 0 is not a town, so more than 2 means at least two towns to check.
    ASSERT_GT(town_count, 2);
    for (int t = 1; t < town_count; ++t) {
        SCOPED_TRACE(t);
        const TownRecord& town = towns[t];
        std::vector<int> doors(town.store_count, 0);
        int gate_doors = 0, stairs = 0;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                // This refers to plan rows that both halves share. A lookup that crosses between
                // rows 63 and 64 rebuilds them with the other half, and the reference then shows
                // different contents.
                const GridCell& cell = plan_grid(t, y, x);
                if (cell.feature == FEAT_DOWN_STAIRS) {
                    ++stairs;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx)
                            if (dy != 0 || dx != 0) {
                                EXPECT_EQ(plan_grid(t, y + dy, x + dx).feature, FEAT_FLOOR);
                            }
                }
                // In a plan, field_head holds a field kind, not an index into field_list. The lock
                // kind marks a gate door, and other nonzero kinds mark building entrances.
                if (cell.field_head == FIELD_KIND_LOCK) {
                    EXPECT_EQ(cell.feature, FEAT_CLOSED_DOOR);
                    ++gate_doors;
                } else if (cell.field_head != 0) {
                    EXPECT_EQ(cell.feature, FEAT_FLOOR);
                    // A door counts for a slot only if both the entrance kind and the position
                    // match, so a misplaced door leaves its slot at 0 and fails the count below.
                    for (int j = 0; j < town.store_count; ++j)
                        if (building_kinds[town.stores[j].kind].entrance == cell.field_head &&
                            town.stores[j].x == x && town.stores[j].y == y)
                            ++doors[static_cast<size_t>(j)];
                }
                // The town's wall is two grids thick: a wall grid has a wall
                // grid beside it across and along.
                if (cell.feature == FEAT_TOWN_WALL) {
                    const bool across = plan_grid(t, y, x - 1).feature == FEAT_TOWN_WALL ||
                                        plan_grid(t, y, x + 1).feature == FEAT_TOWN_WALL;
                    const bool along = plan_grid(t, y - 1, x).feature == FEAT_TOWN_WALL ||
                                       plan_grid(t, y + 1, x).feature == FEAT_TOWN_WALL;
                    EXPECT_TRUE(across && along) << y << "," << x;
                }
            }
        // Two locked doors to each gate; gates on one cell share theirs.
        EXPECT_GE(gate_doors, 4);
        // Eight doors are four gates on separate cells and six are three; an odd count would mean
        // half a gate.
        EXPECT_LE(gate_doors, 8);
        EXPECT_EQ(gate_doors % 2, 0);
        EXPECT_EQ(stairs, count_if_kind(town, BUILDING_KIND_DUNGEON_ENTRANCE));
        for (int j = 0; j < town.store_count; ++j) {
            const uint8_t category = building_kinds[town.stores[j].kind].category;
            // Special lots are expected to have no entrance field; other categories need exactly
            // one.
            EXPECT_EQ(doors[static_cast<size_t>(j)], category == BUILDING_SPECIAL_LOT ? 0 : 1) << "slot " << j;
        }
    }
}

TEST_F(TownPlans, CopyingBothHalvesRedrawsThePlanAndPlacesItsFields) {
    const int t = start_town();
    const TownRecord& town = towns[t];
    // With the town's corner at the window's corner, its 8 by 8 blocks fit inside the 9 by 9
    // window.
    window_at(town.x, town.y);
    int entrances = 0, locks = 0;
    int window_seen[2] = {};
    for (int cy = 0; cy < 8; ++cy)
        for (int cx = 0; cx < 8; ++cx) {
            const int x = town.x + cx, y = town.y + cy;
            WildernessBlock& block = block_of(x, y);
            copy_town_block(y, x, t, block);
            EXPECT_EQ(plan_town, t);
            // The plan rows hold 64 grids of height, so block rows 0 to 3 need window 0 and rows 4
            // to 7 need window 4.
            EXPECT_EQ(plan_window, cy < 4 ? 0 : 4);
            ++window_seen[plan_window / 4];
            for (int dy = 0; dy < BLOCK_SIZE; ++dy)
                for (int dx = 0; dx < BLOCK_SIZE; ++dx) {
                    const GridCell& grid = block.rows[dy][dx];
                    // For cy = 5, cx = 2, dy = 3 and dx = 7 this reads row 16 * 1 + 3 = 19, column
                    // 39, of the lower half.
                    const GridCell& plan = dungeon_rows[static_cast<size_t>(16 * (cy % 4) + dy)][16 * cx + dx];
                    if (plan.feature != FEAT_NONE) {
                        EXPECT_EQ(grid.feature, plan.feature);
                    }
                    if (plan.field_head == 0) {
                        EXPECT_EQ(grid.field_head, 0);
                        continue;
                    }
                    // On the surface, field_head is an index into field_list. The assertion is
                    // fatal so that the record at index 0 is not read as a field.
                    ASSERT_NE(grid.field_head, 0) << "a field on " << dy << "," << dx;
                    const FieldRecord& field = field_list[grid.field_head];
                    EXPECT_EQ(field.kind, plan.field_head);
                    EXPECT_EQ(field.y, BLOCK_SIZE * y + dy);
                    EXPECT_EQ(field.x, BLOCK_SIZE * x + dx);
                    if (field.kind == FIELD_KIND_LOCK) {
                        ++locks;
                        EXPECT_EQ(field.counter, 9) << "the lock's power";
                    } else {
                        ++entrances;
                    }
                }
        }
    // Each half covers 4 block rows of 8 blocks, which makes 32.
    EXPECT_EQ(window_seen[0], 32);
    EXPECT_EQ(window_seen[1], 32);
    EXPECT_GE(locks, 4);
    EXPECT_EQ(entrances, 5) << "the start town's five stores";
}

// A damaged file: a town with fewer store records than plan cells, and a
// cell its town does not cover. Neither writes outside its arrays.
TEST_F(TownPlans, DamagedTownsBuildWhatTheyHold) {
    TownRecord& town = towns[1];
    // Saved before the shrink, so the later check can prove that the town really lost stores.
    const int cells = town.store_count;
    allocate_town_stores(town, 2);
    town.stores[0].kind = BUILDING_KIND_DUNGEON_ENTRANCE;
    town.stores[1].kind = 0;
    // Both halves are built, as each one lays out a different part of the town from the same two
    // stores.
    plan_window = 0;
    build_generated_town_plan(1);
    plan_window = 4;
    build_generated_town_plan(1);
    EXPECT_GT(cells, 2);
    window_at(0, 0);
    WildernessBlock& block = block_of(2, 2);
    copy_town_block(2, 2, 1, block);  // far from town 1
    // The block was blank before the copy, so any feature or field here would come from a read
    // outside the town's own cells.
    for (int dy = 0; dy < BLOCK_SIZE; ++dy)
        for (int dx = 0; dx < BLOCK_SIZE; ++dx) {
            EXPECT_EQ(block.rows[dy][dx].feature, FEAT_NONE);
            EXPECT_EQ(block.rows[dy][dx].field_head, 0);
        }
}

}  // namespace

#include "world/grid.h"

#include <gtest/gtest.h>

namespace {

class Grid : public testing::Test {
protected:
    static void SetUpTestSuite() { allocate_grid_storage(20); }
};

}  // namespace

TEST_F(Grid, DungeonAccessorIndexesTheRows) {
    grid_at = grid_in_dungeon;
    grid_at(65, 197).feature = 56;
    EXPECT_EQ(dungeon_rows[65][197].feature, 56);
    EXPECT_EQ(&grid_at(3, 4), &dungeon_rows[3][4]);
}

TEST_F(Grid, SurfaceAccessorFindsTheCachedBlock) {
    wild_block_cache.x_offset = 3;
    wild_block_cache.y_offset = 5;
    grid_at = grid_in_wilderness;

    // The window's first grid is the first cell of entry 0, its last grid
    // the last cell of entry 80.
    EXPECT_EQ(&grid_at(5 * 16, 3 * 16), &wild_block_cache.blocks[0]->rows[0][0]);
    EXPECT_EQ(&grid_at(5 * 16 + 143, 3 * 16 + 143), &wild_block_cache.blocks[80]->rows[15][15]);
    // Row 1, column 2 of the window, cell (7, 9) inside its block.
    EXPECT_EQ(&grid_at(6 * 16 + 7, 5 * 16 + 9), &wild_block_cache.blocks[1 * 9 + 2]->rows[7][9]);

    // Cache entries move with the window, not the pool.
    std::swap(wild_block_cache.blocks[0], wild_block_cache.blocks[80]);
    EXPECT_EQ(&grid_at(5 * 16, 3 * 16), &wild_block_pool[80].rows[0][0]);
    std::swap(wild_block_cache.blocks[0], wild_block_cache.blocks[80]);
    grid_at = grid_in_dungeon;
}

TEST_F(Grid, BoundsExcludeTheirMaximum) {
    level_min_y = 0;
    level_max_y = 22;
    level_min_x = 0;
    level_max_x = 66;
    EXPECT_TRUE(in_level_bounds(0, 0));
    EXPECT_TRUE(in_level_bounds(21, 65));
    EXPECT_FALSE(in_level_bounds(22, 10));
    EXPECT_FALSE(in_level_bounds(10, 66));
    EXPECT_FALSE(in_level_bounds(-1, 10));
    level_max_y = DUNGEON_ROWS;
    level_max_x = DUNGEON_COLUMNS;
}

/*
 * Checks that the dungeon accessor returns the very cells of the row table and that level bounds
 * exclude their maximum; both tests write globals that outlive them, so the bounds test leaves the
 * maxima at the full dungeon size.
 */
#include "level/grid.h"

#include <gtest/gtest.h>

namespace {

class Grid : public testing::Test {
protected:
    static void SetUpTestSuite() { allocate_dungeon_grid(); }
};

}  // namespace

TEST_F(Grid, DungeonAccessorIndexesTheRows) {
    grid_at = grid_in_dungeon;
    grid_at(65, 197).feature = FEAT_GRANITE;
    EXPECT_EQ(dungeon_rows[65][197].feature, 56);
    EXPECT_EQ(&grid_at(3, 4), &dungeon_rows[3][4]);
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

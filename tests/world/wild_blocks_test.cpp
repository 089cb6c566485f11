#include "world/wild_blocks.h"

#include <gtest/gtest.h>

#include <utility>

TEST(WildBlocks, SurfaceAccessorFindsTheCachedBlock) {
    allocate_wild_blocks(20);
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

// The surface window on a generated map of the shipped lib: where it stands,
// how one step across a block edge moves it, blocks built again alike, and
// the night's light.
#include "world/block_cache.h"

#include <gtest/gtest.h>

#include <array>

#include "game/game_loop.h"
#include "level/grid.h"
#include "world/block_builder.h"
#include "world/wild_blocks.h"
#include "world/wilderness_fixture.h"

namespace {

class BlockCache : public WildernessFixture {
protected:
    void SetUp() override {
        WildernessFixture::SetUp();
        saved_turn = game_turn;
        saved_coins = coin_ring;
        saved_coin_index = coin_index;
        game_turn = 1;
        ASSERT_TRUE(make_map(31));
    }
    void TearDown() override {
        game_turn = saved_turn;
        coin_ring = saved_coins;
        coin_index = saved_coin_index;
        WildernessFixture::TearDown();
    }
    static int expected_offset(int block) { return std::min(std::max(block - 4, 0), wild_size - WINDOW_BLOCKS); }

    int32_t saved_turn = 0;
    std::array<uint8_t, coin_ring_size> saved_coins{};
    uint8_t saved_coin_index = 0;
};

TEST_F(BlockCache, TheWindowStandsRoundThePlayerAndFollowsAStepEast) {
    EXPECT_EQ(wild_block_cache.x_offset, expected_offset(player->wild_x / BLOCK_SIZE));
    EXPECT_EQ(wild_block_cache.y_offset, expected_offset(player->wild_y / BLOCK_SIZE));
    EXPECT_EQ(level_min_x, BLOCK_SIZE * wild_block_cache.x_offset);
    EXPECT_EQ(surface_max_y, BLOCK_SIZE * (wild_block_cache.y_offset + WINDOW_BLOCKS));
    EXPECT_NE(player->town_index, 0) << "born in the start town";

    // Far enough east that the window moves with the next block.
    const int bx = wild_block_cache.x_offset + 4;
    player->wild_x = BLOCK_SIZE * bx + 15;
    recentre_wild_cache();
    const std::array<WildernessBlock*, WINDOW_BLOCK_COUNT> before = wild_block_cache.blocks;
    const int x_offset = wild_block_cache.x_offset;
    player->wild_x += 1;
    recentre_wild_cache();
    ASSERT_EQ(wild_block_cache.x_offset, x_offset + 1);
    for (int r = 0; r < WINDOW_BLOCKS; ++r) {
        for (int c = 0; c < WINDOW_BLOCKS - 1; ++c)
            EXPECT_EQ(wild_block_cache.blocks[r * 9 + c], before[r * 9 + c + 1]) << r << "," << c;
        EXPECT_EQ(wild_block_cache.blocks[r * 9 + 8], before[r * 9]) << r;
    }
    EXPECT_EQ(level_min_x, BLOCK_SIZE * (x_offset + 1));
    EXPECT_EQ(surface_min_x, BLOCK_SIZE * (x_offset + 1));
    EXPECT_NE(wild_map_rows[player->wild_y / BLOCK_SIZE][bx + 1].flags & WILD_KNOWN, 0);
}

TEST_F(BlockCache, ABlockBuiltAgainIsTheSameAndDarkensAtNight) {
    const int x = wild_block_cache.x_offset + 2, y = wild_block_cache.y_offset + 6;
    WildernessBlock& block = *wild_block_cache.blocks[6 * 9 + 2];
    std::array<uint8_t, BLOCK_SIZE * BLOCK_SIZE> first{};
    coin_index = 0;
    clear_wild_block(block);
    build_wild_block(x, y, block);
    for (int r = 0; r < BLOCK_SIZE; ++r)
        for (int c = 0; c < BLOCK_SIZE; ++c) first[r * BLOCK_SIZE + c] = block.rows[r][c].feature;
    coin_index = 0;
    clear_wild_block(block);
    build_wild_block(x, y, block);
    for (int r = 0; r < BLOCK_SIZE; ++r)
        for (int c = 0; c < BLOCK_SIZE; ++c) {
            EXPECT_EQ(block.rows[r][c].feature, first[r * BLOCK_SIZE + c]) << r << "," << c;
            EXPECT_NE(block.rows[r][c].info & GRID_GLOW, 0) << "daylight";
        }
    game_turn = 50000;
    light_wild_block(block, x, y);
    for (int r = 0; r < BLOCK_SIZE; ++r)
        for (int c = 0; c < BLOCK_SIZE; ++c) {
            const int f = block.rows[r][c].feature;
            const bool kept = (f >= FEAT_OPEN_DOOR && f <= FEAT_DOWN_STAIRS) || (f >= FEAT_CLOSED_DOOR && f <= FEAT_PERM_BOUNDARY);
            EXPECT_EQ((block.rows[r][c].info & GRID_GLOW) != 0, kept) << f;
        }
}

}  // namespace

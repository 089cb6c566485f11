#include "game/game_arrays.h"

#include <gtest/gtest.h>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#include "data/array_limits.h"
#include "level/grid.h"
#include "object/item.h"
#include "support/option_snapshot.h"
#include "support/surface_snapshot.h"
#include "world/towns.h"
#include "world/wild_blocks.h"

// The allocation syncs the option table into the stores and sizes the
// wilderness map.
class GameArrays : public OptionsKeptTest {
protected:
    SurfaceKept kept_surface;
};

TEST_F(GameArrays, SizedFromTheLimits) {
    array_limits.wilderness_size = 12;
    array_limits.object_list_size = 40;
    array_limits.town_count = 5;
    ASSERT_EQ(allocate_game_arrays(), 0);
    EXPECT_EQ(wild_map_capacity, 12);
    wild_map_rows[11][11].town = 3;
    EXPECT_EQ(wild_map_rows[0][0].town, 0);
    EXPECT_EQ(dungeon_rows[DUNGEON_ROWS - 1][DUNGEON_COLUMNS - 1].feature, 0);
    EXPECT_EQ(&dungeon_rows[1][0], &dungeon_rows[0][0] + DUNGEON_COLUMNS);
    EXPECT_EQ(item_list_capacity, 40);
    EXPECT_EQ(town_capacity, 5);
    EXPECT_EQ(town_count, 1);  // no town yet; index 0 never is one
    EXPECT_EQ(towns[4].stores, nullptr);

    // Row 161 is a described option; row 160 has no description.
    EXPECT_TRUE(option_mask[161 / 32] & (1u << (161 % 32)));
    EXPECT_FALSE(option_mask[160 / 32] & (1u << (160 % 32)));
    EXPECT_EQ(window_flag_masks[0], window_flag_masks[7]);
    EXPECT_NE(window_flag_masks[0], 0u);
}

// A test, or a second start-up in one run, may put back the arrays it found:
// the newer ones it gives up are still the run's, not lost memory.
TEST_F(GameArrays, ArraysGivenUpForOlderOnesAreNotLost) {
#ifndef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "only the leak checker sees memory nothing points to";
#else
    const std::array<GridCell*, DUNGEON_ROWS> rows = dungeon_rows;
    allocate_dungeon_grid();
    allocate_wild_blocks(8);
    dungeon_rows = rows;
    kept_surface.saved.restore();
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
}

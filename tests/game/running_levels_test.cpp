// Runs on generated levels: whatever the corridors and rooms, a run ends
// within its count, moves one grid a step and stays inside the level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "game/running.h"
#include "level/field_pool.h"
#include "level/geometry.h"
#include "level/grid.h"
#include "level/level_gen.h"
#include "level/level_gen_fixture.h"
#include "player/player_record.h"

namespace {

// The test writes position and run state straight into the shared player record, so the whole
// record is copied after the base set-up and put back before the base tear-down.
class RunningOnLevels : public LevelGenFixture {
protected:
    void SetUp() override {
        LevelGenFixture::SetUp();
        saved_player = *player;
    }
    void TearDown() override {
        *player = saved_player;
        LevelGenFixture::TearDown();
    }
    PlayerRecord saved_player{};
};

TEST_F(RunningOnLevels, RunsEndWithinTheirCountOneGridAStepInsideTheLevel) {
    for (uint32_t seed : {11u, 23u, 47u}) {
        generate_at(seed, 3);
        // Traps would move the player by other means than the run.
        field_wipe_all();
        // Marks each grid as known to the player, as the drawn levels of the other running tests
        // do; the upper bounds are exclusive.
        for (int y = level_min_y; y < level_max_y; ++y)
            for (int x = level_min_x; x < level_max_x; ++x) grid_at(y, x).info |= GRID_MARK;
        rng_seed(seed);
        int runs = 0;
        int longest = 0;
        for (int tries = 0; tries < 4000 && runs < 40; ++tries) {
            // The start is at least one grid in from each edge: with bounds 0 and 66,
            // rng_below(64) gives 0 to 63, so y falls in 1 to 64.
            const int y = level_min_y + 1 + rng_below(level_max_y - level_min_y - 2);
            const int x = level_min_x + 1 + rng_below(level_max_x - level_min_x - 2);
            if (grid_at(y, x).feature != FEAT_FLOOR || grid_at(y, x).monster != 0) continue;
            ++runs;
            // Keypad directions; 5 is left out because it points nowhere.
            for (int d : {1, 2, 3, 4, 6, 7, 8, 9}) {
                player->y = static_cast<int16_t>(y);
                player->x = static_cast<int16_t>(x);
                player->running = 0;
                player->skip_more = 1;
                // A direction starts a run and zero continues one, so running is cleared first to
                // keep the previous run out of this one.
                continue_run(d);
                ASSERT_LE(std::abs(player->y - y) + std::abs(player->x - x), 2);
                int steps = 1;
                int last_y = player->y, last_x = player->x;
                // The cap ends a loop whose run never stops, with running still set for the check
                // below.
                for (; player->running && steps <= 1000; ++steps) {
                    continue_run(0);
                    ASSERT_LE(std::abs(player->y - last_y), 1) << seed << " " << y << "," << x << " " << d;
                    ASSERT_LE(std::abs(player->x - last_x), 1) << seed << " " << y << "," << x << " " << d;
                    last_y = player->y;
                    last_x = player->x;
                    ASSERT_TRUE(strictly_inside_level_bounds(player->y, player->x)) << seed << " " << d;
                }
                longest = std::max(longest, steps);
                EXPECT_LE(steps, 1001) << seed << " " << y << "," << x << " " << d;
                EXPECT_EQ(player->running, 0);
            }
        }
        // Guards against a level with too few floor starts for the checks to mean anything.
        EXPECT_GT(runs, 10) << seed;
        EXPECT_GT(longest, 5) << seed << ": runs go somewhere";
    }
}

}  // namespace

/*
 * Checks the plasma height grid, whose corners and centre are pinned before a fill works out the
 * rest, and the choice of a feature by how close its target lies to a value.
 */
#include "world/plasma.h"

#include <gtest/gtest.h>

#include <cstring>

#include "terminal/rng.h"

namespace {

TEST(Plasma, SmoothFillOfEqualPinsIsFlat) {
    plasma_clear();
    plasma_set_corners(300);
    plasma_set_centre(300);
    plasma_fill_smooth();
    for (auto& row : plasma_grid.values)
        for (uint16_t v : row) ASSERT_EQ(v, 300);
}

TEST(Plasma, PinnedPointsStayAndTheFillRepeatsForOneSeed) {
    auto make = [] {
        // Both calls start from the same quick generator state, so the two grids must match byte
        // for byte.
        random_state.rng_quick_state = 1234;
        random_state.rng_quick_mode = 1;
        plasma_clear();
        plasma_set_corners(64 * 256);
        plasma_set_centre(200 * 256);
        plasma_fill();
        return plasma_grid;
    };
    PlasmaGrid first = make();
    PlasmaGrid second = make();
    EXPECT_EQ(std::memcmp(&first, &second, sizeof first), 0);
    EXPECT_EQ(first.values[0][0], 64 * 256);
    EXPECT_EQ(first.values[16][16], 64 * 256);
    EXPECT_EQ(first.values[8][8], 200 * 256);
    for (auto& row : first.values)
        for (uint16_t v : row) ASSERT_NE(v, plasma_unset);
}

TEST(WeightedFeature, CloserTargetsWinMoreOften) {
    int wins[4] = {};
    for (int i = 0; i < 20000; ++i) {
        uint16_t f = pick_weighted_feature(11, 22, 33, 0, 100, 110, 120, 100, 100);
        ASSERT_TRUE(f == 11 || f == 22 || f == 33);
        // Maps 11, 22 and 33 to indexes 0, 1 and 2.
        ++wins[f / 11 - 1];
    }
    // Weights 1, 1/10 and 1/20 of the exact match's.
    double exact = 1.0 / (1.0 + 0.1 + 0.05);
    // The shares come to about 0.870, 0.087 and 0.043 of the draws.
    EXPECT_NEAR(wins[0] / 20000.0, exact, 0.02);
    EXPECT_NEAR(wins[1] / 20000.0, 0.1 * exact, 0.01);
    EXPECT_EQ(pick_weighted_feature(0, 0, 0, 0, 1, 2, 3, 4, 5), 0);
}

}  // namespace

#include "level/geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "data/field_kind_file.h"
#include "data/item_kind_file.h"
#include "effect/projection_types.h"
#include "level/field_pool.h"
#include "level/grid.h"
#include "level/sight_tables.h"
#include "monster/monster_list.h"
#include "object/item.h"
#include "player/player_record.h"
#include "support/generator_snapshot.h"
#include "terminal/rng.h"

namespace {

constexpr uint8_t FLOOR = 1;
constexpr uint8_t PERMANENT = 60;
constexpr uint8_t PLANTS = 96;  // wall-like, seen through at random

// A dungeon-sized level of open floor; each test draws its walls on it.
class Geometry : public testing::Test {
protected:
    static void SetUpTestSuite() {
        if (dungeon_rows[0] == nullptr) allocate_dungeon_grid();
        // The piles below reach slot 7: a smaller list left by another test will not do.
        if (item_list == nullptr || item_list_capacity < 64) allocate_item_list(64);
        if (monster_list == nullptr || monster_list_capacity < 64) allocate_monster_list(64);
        build_path_tables();
    }

    void SetUp() override {
        saved_generator = GeneratorSnapshot::take();
        clear_level();
    }

    // Open floor, no player blindness, the coin ring read from its start.
    static void clear_level() {
        grid_at = grid_in_dungeon;
        set_bounds(0, DUNGEON_ROWS, 0, DUNGEON_COLUMNS);
        for (int y = 0; y < DUNGEON_ROWS; ++y)
            for (int x = 0; x < DUNGEON_COLUMNS; ++x) dungeon_rows[y][x] = GridCell{0, FLOOR, 0, 0, 0, 0, 0};
        player->blindness = 0;
        coin_index = 0;
    }

    void TearDown() override {
        saved_generator.restore();
        player->blindness = 0;
        set_bounds(0, DUNGEON_ROWS, 0, DUNGEON_COLUMNS);
    }

    static void set_bounds(int min_y, int max_y, int min_x, int max_x) {
        level_min_y = static_cast<int16_t>(min_y);
        level_max_y = static_cast<int16_t>(max_y);
        level_min_x = static_cast<int16_t>(min_x);
        level_max_x = static_cast<int16_t>(max_x);
    }

    static void put(int y, int x, uint8_t feature) { dungeon_rows[y][x].feature = feature; }

    static std::vector<std::pair<int, int>> path_to(int y1, int x1, int y2, int x2, uint16_t flags) {
        ProjectionPath path;
        const int count = build_projection_path(path, y1, x1, y2, x2, flags);
        std::vector<std::pair<int, int>> grids;
        for (int i = 0; i < count; ++i) grids.emplace_back(path[i].y, path[i].x);
        return grids;
    }

    static std::vector<std::pair<int, int>> row_run(int y, int x_first, int x_last) {
        std::vector<std::pair<int, int>> grids;
        for (int x = x_first; x <= x_last; ++x) grids.emplace_back(y, x);
        return grids;
    }

    GeneratorSnapshot saved_generator{};
};

TEST(Directions, OrderedStepsAreTheKeypadStepsOfTheirDigits) {
    for (size_t i = 0; i < direction_order.size(); ++i) {
        const int digit = direction_order[i];
        EXPECT_EQ(ordered_row_step[i], keypad_row_step[digit]) << digit;
        EXPECT_EQ(ordered_column_step[i], keypad_column_step[digit]) << digit;
    }
    EXPECT_EQ(keypad_row_step[8], -1) << "8 is up";
    EXPECT_EQ(keypad_column_step[6], 1) << "6 is right";
    EXPECT_EQ(keypad_row_step[5] | keypad_column_step[5], 0);
    // Going round, each neighbour touches the one before; all eight appear.
    std::vector<int> seen(circular_direction_order.begin(), circular_direction_order.end());
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 6, 7, 8, 9}));
    for (size_t i = 0; i < circular_direction_order.size(); ++i) {
        const int a = circular_direction_order[i];
        const int b = circular_direction_order[(i + 1) % circular_direction_order.size()];
        EXPECT_EQ(std::abs(keypad_row_step[a] - keypad_row_step[b]) + std::abs(keypad_column_step[a] - keypad_column_step[b]),
                  1)
            << a << " then " << b;
    }
}

TEST(GridDistance, KnownValues) {
    struct Case {
        int dy, dx, distance;
    };
    const Case cases[] = {
        {0, 7, 7}, {3, 4, 5}, {1, 1, 1}, {5, 5, 7}, {14, 14, 20},
        {10, 20, 23},  // the iteration stops above the true 22.4
        {7, 19, 21},   {0, 0, 0}, {-3, -4, 5}, {20, 0, 20},
    };
    for (const Case& c : cases) EXPECT_EQ(grid_distance(0, 0, c.dy, c.dx), c.distance) << c.dy << "," << c.dx;
}

TEST(GridDistance, SymmetricAndNeverBelowTheTrueDistance) {
    for (int dy = -45; dy <= 45; ++dy) {
        for (int dx = -45; dx <= 45; ++dx) {
            const int d = grid_distance(30, 40, 30 + dy, 40 + dx);
            ASSERT_EQ(d, grid_distance(30 + dy, 40 + dx, 30, 40)) << dy << "," << dx;
            ASSERT_EQ(d, grid_distance(0, 0, -dy, dx)) << dy << "," << dx;
            const double euclid = std::sqrt(double(dy * dy + dx * dx));
            ASSERT_GE(d, std::max(std::abs(dy), std::abs(dx)));
            ASSERT_GE(d + 1e-9, std::floor(euclid)) << dy << "," << dx;
            ASSERT_LE(d, euclid + 1.0) << dy << "," << dx;
        }
    }
}

TEST_F(Geometry, OpenFloorIsSeenToRange20AndNoFurther) {
    for (int dy = -22; dy <= 22; ++dy) {
        for (int dx = -22; dx <= 22; ++dx) {
            const bool in_range = grid_distance(30, 90, 30 + dy, 90 + dx) <= 20;
            ASSERT_EQ(line_of_sight_clear(30, 90, 30 + dy, 90 + dx), in_range) << dy << "," << dx;
            ASSERT_EQ(projection_line_clear(30, 90, 30 + dy, 90 + dx), in_range) << dy << "," << dx;
        }
    }
}

TEST_F(Geometry, LineTestsAroundWalls) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> walls;
        int y2, x2;
        bool clear;
    };
    // From (10, 10) in each case.
    const std::vector<Case> cases = {
        {"a grid to itself", {{10, 10}}, 10, 10, true},
        {"a wall in a straight corridor", {{10, 13}}, 10, 15, false},
        {"the wall itself as target", {{10, 15}}, 10, 15, true},
        {"behind a wall that is the target's neighbour", {{10, 14}}, 10, 15, false},
        {"a knight's move past the diagonal neighbour", {{11, 11}}, 11, 12, true},
        {"a knight's move past the straight neighbour", {{10, 11}}, 11, 12, false},
        {"a long diagonal past a wall beside it", {{11, 10}, {10, 11}}, 24, 24, true},
        {"a diagonal through a wall on it", {{15, 15}}, 24, 24, false},
        {"beside a pillar, a shallow line bends round it", {{10, 15}}, 11, 20, true},
        {"a wall whose every line through the target is shut", {{10, 15}, {11, 15}}, 11, 20, false},
    };
    for (const Case& c : cases) {
        clear_level();
        for (auto [y, x] : c.walls) put(y, x, FEAT_GRANITE);
        EXPECT_EQ(line_of_sight_clear(10, 10, c.y2, c.x2), c.clear) << c.what;
    }
}

TEST_F(Geometry, WhatEachLineTestStopsAt) {
    struct Case {
        uint8_t feature;
        bool sight, projection, disintegration;
        int coins;  // drawn by the three tests together
    };
    const Case cases[] = {
        {FLOOR, true, true, true, 0},
        {32, false, false, true, 0},  // closed door
        {FEAT_GRANITE, false, false, true, 0},
        {PERMANENT, false, false, false, 0},
        {63, false, false, false, 0},
        {64, true, true, true, 0},     // 0x40 without 0x20 is open
        {97, false, false, false, 2},  // plants that even disintegration stops at
        {160, false, false, true, 0},  // 0x20 with the high bit
    };
    for (const Case& c : cases) {
        clear_level();
        coin_ring.fill(0);
        put(10, 12, c.feature);
        EXPECT_EQ(line_of_sight_clear(10, 10, 10, 15), c.sight) << int{c.feature};
        EXPECT_EQ(projection_line_clear(10, 10, 10, 15), c.projection) << int{c.feature};
        EXPECT_EQ(disintegration_line_clear(10, 10, 10, 15), c.disintegration) << int{c.feature};
        EXPECT_EQ(coin_index, c.coins) << int{c.feature};
    }
}

TEST_F(Geometry, FieldsStopProjectionsAndDisintegrationButNotSight) {
    allocate_field_kinds(3);
    allocate_field_list(8);
    field_kinds[1].type = FIELD_TYPE_TRAP;
    field_kinds[2].type = FIELD_TYPE_CORPSE;
    // Each field alone on its grid, or second behind a field of no account.
    auto lay = [](int index, int y, int x, int kind, uint16_t info, int16_t behind) {
        field_list[index] = FieldRecord{};
        field_list[index].kind = static_cast<int16_t>(kind);
        field_list[index].y = static_cast<int16_t>(y);
        field_list[index].x = static_cast<int16_t>(x);
        field_list[index].info = info;
        if (behind != 0) {
            field_list[behind] = FieldRecord{};
            field_list[behind].kind = 2;
            field_list[behind].next = static_cast<int16_t>(index);
        }
        dungeon_rows[y][x].field_head = static_cast<int16_t>(behind != 0 ? behind : index);
    };

    lay(1, 10, 13, 2, FIELD_INFO_NO_MAGIC, 2);
    EXPECT_TRUE(line_of_sight_clear(10, 10, 10, 15));
    EXPECT_FALSE(projection_line_clear(10, 10, 10, 15));
    EXPECT_TRUE(disintegration_line_clear(10, 10, 10, 15));
    EXPECT_EQ(path_to(10, 10, 10, 15, 0), row_run(10, 11, 13)) << "the warded grid is included";

    lay(3, 20, 13, 2, FIELD_INFO_PERM, 0);
    EXPECT_TRUE(projection_line_clear(20, 10, 20, 15));
    EXPECT_FALSE(disintegration_line_clear(20, 10, 20, 15));

    // A trap counts as known only when both visible and detected.
    struct Case {
        int kind;
        uint16_t info;
        bool known;
    };
    const Case cases[] = {
        {1, FIELD_INFO_VIS | FIELD_INFO_MARK, true},
        {1, FIELD_INFO_VIS, false},
        {1, FIELD_INFO_MARK, false},
        {2, FIELD_INFO_VIS | FIELD_INFO_MARK, false},
    };
    for (const Case& c : cases) {
        lay(4, 30, 30, c.kind, c.info, 5);
        EXPECT_EQ(grid_has_known_trap(dungeon_rows[30][30]), c.known) << c.kind << " " << c.info;
        EXPECT_EQ(dungeon_rows[30][30].field_head, 5) << "the grid's list is left alone";
    }
    EXPECT_FALSE(grid_has_known_trap(dungeon_rows[31][30]));

    allocate_field_kinds(0);
    allocate_field_list(0);
}

TEST_F(Geometry, SeeThroughTerrainDrawsOneCoinPerTest) {
    put(10, 12, PLANTS);
    put(10, 13, PLANTS + 31);
    coin_ring.fill(1);
    EXPECT_TRUE(line_of_sight_clear(10, 10, 10, 15));
    EXPECT_EQ(coin_index, 2) << "one draw for each of the two grids";
    EXPECT_TRUE(projection_line_clear(10, 10, 10, 15));
    EXPECT_EQ(coin_index, 4);

    // A coin of 0 shuts the first grid; every line to the target crosses
    // it, and each one tested draws anew.
    coin_ring.fill(0);
    coin_index = 0;
    EXPECT_FALSE(line_of_sight_clear(10, 10, 10, 15));
    EXPECT_GT(coin_index, 0);

    // Disintegration never looks at the coins.
    coin_index = 0;
    EXPECT_TRUE(disintegration_line_clear(10, 10, 10, 15));
    EXPECT_EQ(coin_index, 0);
}

TEST_F(Geometry, OuterBorderEndsLinesButMayBeTheirTarget) {
    // A target on the outermost row is reached ...
    EXPECT_TRUE(line_of_sight_clear(3, 10, 0, 10));
    EXPECT_TRUE(line_of_sight_clear(5, 180, 5, DUNGEON_COLUMNS - 1));
    EXPECT_TRUE(line_of_sight_clear(1, 5, 0, 15));
    // ... but a line that runs along it on the way is not.
    EXPECT_FALSE(line_of_sight_clear(0, 5, 0, 15));
    // A wall bends the line onto the outermost row before the target; the
    // same bend in the open finds its way.
    put(1, 14, FEAT_GRANITE);
    EXPECT_FALSE(line_of_sight_clear(1, 5, 0, 15));
    put(21, 14, FEAT_GRANITE);
    EXPECT_TRUE(line_of_sight_clear(21, 5, 20, 15));

    // The border follows the level bounds, not the row array.
    set_bounds(0, 8, 0, 66);
    EXPECT_TRUE(line_of_sight_clear(6, 10, 7, 20));
    put(6, 14, FEAT_GRANITE);
    EXPECT_FALSE(line_of_sight_clear(6, 5, 7, 15));
    set_bounds(0, DUNGEON_ROWS, 0, DUNGEON_COLUMNS);
    EXPECT_TRUE(line_of_sight_clear(6, 5, 7, 15));
}

TEST_F(Geometry, PathsStopAtTargetWallOrBorder) {
    EXPECT_TRUE(path_to(10, 10, 10, 10, 0).empty());
    EXPECT_EQ(path_to(10, 10, 10, 15, 0), row_run(10, 11, 15));
    EXPECT_EQ(path_to(10, 10, 10, 15, PF_THROUGH), row_run(10, 11, 28)) << "on past the target to range 18";

    put(10, 13, FEAT_GRANITE);
    EXPECT_EQ(path_to(10, 10, 10, 15, 0), row_run(10, 11, 13)) << "the wall is included";
    EXPECT_EQ(path_to(10, 10, 10, 15, PF_THROUGH), row_run(10, 11, 13));
    EXPECT_FALSE(projection_reaches(10, 10, 10, 15));

    // The border grid is never part of a path.
    EXPECT_EQ(path_to(5, 40, 0, 40, 0), (std::vector<std::pair<int, int>>{{4, 40}, {3, 40}, {2, 40}, {1, 40}}));
    EXPECT_FALSE(projection_reaches(5, 40, 0, 40));
}

TEST_F(Geometry, PathsSkirtWhatTheyCanAndStopAtWhatTheyCannot) {
    // The first line to the diagonal neighbour touches the straight one
    // first; a wall there moves the path onto the diagonal ...
    // (ties go to the rows) ...
    EXPECT_EQ(path_to(10, 10, 11, 11, 0), (std::vector<std::pair<int, int>>{{11, 10}, {11, 11}}));
    put(11, 10, FEAT_GRANITE);
    EXPECT_EQ(path_to(10, 10, 11, 11, 0), (std::vector<std::pair<int, int>>{{11, 11}}));
    EXPECT_TRUE(projection_reaches(10, 10, 11, 11));
    clear_level();
    put(10, 11, FEAT_GRANITE);
    // ... but every line of a knight's move crosses it, so that path ends on it.
    EXPECT_EQ(path_to(10, 10, 11, 12, 0), (std::vector<std::pair<int, int>>{{10, 11}}));

    // Monsters stop a path only when asked to.
    clear_level();
    dungeon_rows[10][13].monster = 4;
    EXPECT_EQ(path_to(10, 10, 10, 15, 0), row_run(10, 11, 15));
    EXPECT_EQ(path_to(10, 10, 10, 15, PF_STOP), row_run(10, 11, 13));
    EXPECT_EQ(path_to(10, 10, 10, 15, PF_STOP_AT_PET), row_run(10, 11, 15)) << "not a pet";
}

TEST_F(Geometry, TheExactDiagonalEndsAtItsLastGridWithinRange18) {
    // (12, 12) is at range 17, (13, 13) at range 19.
    const auto path = path_to(10, 10, 24, 24, 0);
    ASSERT_EQ(path.size(), 12u);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(path[i], std::make_pair(11 + i, 11 + i));
    EXPECT_TRUE(projection_reaches(10, 10, 22, 22));
    EXPECT_FALSE(projection_reaches(10, 10, 23, 23));
    EXPECT_FALSE(projection_reaches(10, 10, 24, 24));
}

TEST_F(Geometry, TargetsBeyondRangeAimAtTheScaledTarget) {
    // (0, 100) scales to (0, 20): straight along the row to range 18, and the
    // real target is never reached.
    EXPECT_EQ(path_to(30, 40, 30, 140, 0), row_run(30, 41, 58));
    // (-25, 50) scales to (-8, 17), at range 19: the path is the one toward
    // that grid, 22 grids of a zig-zag line cut at range 18.
    const auto path = path_to(40, 40, 15, 90, 0);
    ASSERT_EQ(path.size(), 22u);
    EXPECT_EQ(grid_distance(40, 40, path.back().first, path.back().second), 18);
    EXPECT_EQ(path, path_to(40, 40, 32, 57, 0));
    // A wall on the way still ends it.
    put(path[5].first, path[5].second, FEAT_GRANITE);
    EXPECT_EQ(path_to(40, 40, 15, 90, 0).size(), 6u);
}

TEST_F(Geometry, PathsAreConnectedAndBounded) {
    // A level strewn with walls and plants; every path from its middle.
    uint32_t state = 12345;
    auto next = [&state]() { return (state = state * 1103515245u + 12345u) >> 16; };
    for (int y = 0; y < DUNGEON_ROWS; ++y)
        for (int x = 0; x < DUNGEON_COLUMNS; ++x) {
            const uint32_t r = next() % 10;
            if (r == 0) put(y, x, FEAT_GRANITE);
            if (r == 1) put(y, x, PLANTS);
            if (r == 2) dungeon_rows[y][x].monster = 1;
        }
    const int y1 = 30;
    const int x1 = 100;
    for (int y2 = 0; y2 < DUNGEON_ROWS; y2 += 1) {
        for (int x2 = 40; x2 < 160; x2 += 3) {
            for (uint16_t flags : {uint16_t{0}, PF_THROUGH, uint16_t(PF_STOP | PF_THROUGH)}) {
                ProjectionPath path;
                const int count = build_projection_path(path, y1, x1, y2, x2, flags);
                int py = y1;
                int px = x1;
                for (int i = 0; i < count; ++i) {
                    const int y = path[i].y;
                    const int x = path[i].x;
                    ASSERT_TRUE(y > 0 && y < DUNGEON_ROWS - 1 && x > 0 && x < DUNGEON_COLUMNS - 1);
                    ASSERT_LE(std::max(std::abs(y - py), std::abs(x - px)), 1) << "step " << i;
                    ASSERT_LE(grid_distance(y1, x1, y, x), projection_path_range);
                    py = y;
                    px = x;
                }
                if (projection_reaches(y1, x1, y2, x2)) {
                    ASSERT_LE(grid_distance(y1, x1, y2, x2), 20);
                }
            }
        }
    }
}

TEST_F(Geometry, OnOpenFloorEveryGridWithinRange18CanBeHit) {
    // The whole disc, zig-zag lines and knight's moves alike; nothing
    // beyond it.
    int reached = 0;
    for (int dy = -20; dy <= 20; ++dy) {
        for (int dx = -20; dx <= 20; ++dx) {
            if (dy == 0 && dx == 0) continue;
            const bool within = grid_distance(0, 0, dy, dx) <= projection_path_range;
            ASSERT_EQ(projection_reaches(30, 90, 30 + dy, 90 + dx), within) << dy << "," << dx;
            if (within) {
                // A path crosses at most one grid per row and column it passes.
                ASSERT_LE(path_to(30, 90, 30 + dy, 90 + dx, 0).size(), size_t(std::abs(dy) + std::abs(dx)));
                ++reached;
            }
        }
    }
    EXPECT_EQ(reached, 1016);
}

TEST_F(Geometry, SteppingFollowsThePathAndRunsOnPastTheTarget) {
    int line = 0;
    int step = 0;
    int y = 0;
    int x = 0;
    step_projection_path(y, x, 10, 10, 10, 10, line, step);
    EXPECT_EQ(std::make_pair(y, x), std::make_pair(10, 10));
    EXPECT_EQ(step, 0);

    // Through the target and on to the line's end, where it stays.
    const auto through = path_to(20, 20, 23, 27, PF_THROUGH);
    for (size_t i = 0; i < through.size(); ++i) {
        step_projection_path(y, x, 20, 20, 23, 27, line, step);
        EXPECT_EQ(std::make_pair(y, x), through[i]) << "step " << i;
    }
    for (int i = int(through.size()); i < 40; ++i) step_projection_path(y, x, 20, 20, 23, 27, line, step);
    const int line_end = slope_line_length[line];
    EXPECT_EQ(step, line_end);
    const std::pair<int, int> last{y, x};
    step_projection_path(y, x, 20, 20, 23, 27, line, step);
    EXPECT_EQ(std::make_pair(y, x), last);

    // A monster beside the diagonal turns a missile onto the diagonal line,
    // where a flagless projection path passes over it.
    dungeon_rows[11][10].monster = 2;
    EXPECT_EQ(path_to(10, 10, 11, 11, 0).front(), std::make_pair(11, 10));
    step = 0;
    step_projection_path(y, x, 10, 10, 11, 11, line, step);
    EXPECT_EQ(std::make_pair(y, x), std::make_pair(11, 11));
    EXPECT_EQ(line, 134);
}

TEST_F(Geometry, RandomGridsNearStayInSightAndRange) {
    random_state.rng_quick_mode = 1;
    random_state.rng_quick_state = 99;
    int y = 0;
    int x = 0;
    random_grid_near(y, x, 20, 20, 0);
    EXPECT_EQ(std::make_pair(y, x), std::make_pair(20, 20));

    // A closed room of 5 x 5 floor grids: nothing outside its walls is found.
    for (int yy = 14; yy <= 26; ++yy)
        for (int xx = 14; xx <= 26; ++xx)
            if (yy < 18 || yy > 22 || xx < 18 || xx > 22) put(yy, xx, FEAT_GRANITE);
    bool reached_wall = false;
    for (int i = 0; i < 500; ++i) {
        random_grid_near(y, x, 20, 20, 6);
        ASSERT_TRUE(y >= 17 && y <= 23 && x >= 17 && x <= 23) << y << "," << x;
        ASSERT_LE(grid_distance(20, 20, y, x), 6);
        if (y == 17 || y == 23 || x == 17 || x == 23) reached_wall = true;
    }
    EXPECT_TRUE(reached_wall) << "the room's own walls are in sight";

    // Beside the border only the inside is drawn.
    for (int i = 0; i < 200; ++i) {
        random_grid_near(y, x, 1, 60, 1);
        ASSERT_TRUE(y >= 1 && x >= 59 && x <= 61) << y << "," << x;
    }
    // With nothing to find, the start grid itself.
    random_grid_near(y, x, 0, 60, 0);
    EXPECT_EQ(std::make_pair(y, x), std::make_pair(0, 60));
}

TEST_F(Geometry, VisibleGrids) {
    player->y = 10;
    player->x = 10;
    struct Case {
        const char* what;
        int y, x;
        uint8_t info, feature;
        uint8_t toward_player_info;  // the grid one step toward the player
        bool visible;
    };
    const Case cases[] = {
        {"lit by the player", 10, 14, GRID_PLAYER_LIT, FLOOR, 0, true},
        {"in view and glowing", 10, 14, GRID_VIEW | GRID_GLOW, FLOOR, 0, true},
        {"in view, lit by a monster", 13, 14, GRID_VIEW | GRID_MONSTER_LIT, FLOOR, 0, true},
        {"in view but dark", 10, 14, GRID_VIEW, FLOOR, 0, false},
        {"glowing out of view", 10, 14, GRID_GLOW, FLOOR, 0, false},
        {"a glowing wall with its near side dark", 13, 14, GRID_VIEW | GRID_GLOW, FEAT_GRANITE, 0, false},
        {"a glowing wall lit on its near side", 13, 14, GRID_VIEW | GRID_GLOW, FEAT_GRANITE, GRID_GLOW, true},
        {"a wall lit by the player", 13, 14, GRID_PLAYER_LIT, FEAT_GRANITE, 0, true},
    };
    for (const Case& c : cases) {
        clear_level();
        player->y = 10;
        player->x = 10;
        dungeon_rows[c.y][c.x].info = c.info;
        dungeon_rows[c.y][c.x].feature = c.feature;
        dungeon_rows[c.y - 1][c.x - 1].info = c.toward_player_info;
        EXPECT_EQ(grid_visible_to_player(c.y, c.x), c.visible) << c.what;
    }

    clear_level();
    dungeon_rows[10][10].info = GRID_PLAYER_LIT;
    EXPECT_FALSE(player_in_darkness());
    player->blindness = 3;
    EXPECT_FALSE(grid_visible_to_player(10, 10)) << "blind, the own grid included";
    EXPECT_TRUE(player_in_darkness());
}

TEST_F(Geometry, GridsThatTakeObjects) {
    struct Case {
        uint8_t feature;
        bool accepts;
    };
    const Case cases[] = {
        {FLOOR, true}, {4, true},    {5, true},    {6, false},   {7, false},   {8, true},
        {59, true},    {60, false},  {63, false},  {64, true},   {65, false},  {73, false},
        {74, true},    {111, true},  {112, false}, {127, false}, {128, true},  {240, false},
        {255, false},
    };
    for (const Case& c : cases) {
        dungeon_rows[5][5].feature = c.feature;
        EXPECT_EQ(grid_accepts_object(dungeon_rows[5][5]), c.accepts) << int{c.feature};
    }

    // An artifact anywhere in the pile keeps further objects off the grid.
    dungeon_rows[5][5].feature = FLOOR;
    clear_item(item_list[3]);
    clear_item(item_list[7]);
    item_list[3].kind = 1;
    item_list[3].next_item = 7;
    item_list[7].kind = 2;
    dungeon_rows[5][5].object_head = 3;
    EXPECT_TRUE(grid_accepts_object(dungeon_rows[5][5]));
    item_list[7].flags3 = ITEM3_INSTA_ART;
    EXPECT_FALSE(grid_accepts_object(dungeon_rows[5][5]));
    // A pile whose chain loops back is walked no further than the list.
    item_list[7].flags3 = 0;
    item_list[7].next_item = 3;
    EXPECT_TRUE(grid_accepts_object(dungeon_rows[5][5]));
    clear_item(item_list[3]);
    clear_item(item_list[7]);
}

}  // namespace

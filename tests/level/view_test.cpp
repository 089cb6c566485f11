#include "level/view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/item_kind_file.h"
#include "level/field_pool.h"
#include "level/grid.h"
#include "level/level_fixture.h"
#include "level/sight_tables.h"
#include "object/item.h"
#include "player/player_record.h"
#include "support/option_snapshot.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"

namespace {

constexpr uint8_t FLOOR = 1;
constexpr uint8_t CLOSED_DOOR = 32;
constexpr uint8_t PLANTS = 96;  // wall-like, seen through at random

// A level of solid granite; each test carves its rooms and corridors.
class View : public testing::Test {
protected:
    static void SetUpTestSuite() { build_path_tables(); }

    void SetUp() override {
        saved_ring = coin_ring;
        saved_coin_index = coin_index;
        fill_dungeon_level(FEAT_GRANITE);
        view_list.count = temp_list.count = monster_light_list.count = 0;
        flow_centre_y = flow_centre_x = 0;
        flow_stamp_counter = 0;
        player->blindness = 0;
        player->light_radius = 0;
        options = OptionSnapshot::take();
        option_byte(opt::view_perma_grids) = 1;
        option_byte(opt::view_torch_grids) = 0;
        option_byte(opt::ironman_drusk) = 0;  // it would take the lamps' light
    }

    void TearDown() override {
        coin_ring = saved_ring;
        coin_index = saved_coin_index;
        player->blindness = 0;
        player->light_radius = 0;
        for (int i = 1; i < item_list_capacity; ++i) clear_item(item_list[i]);
        item_high_water = 1;
        view_list.count = temp_list.count = monster_light_list.count = 0;
        options.restore();
    }

    static GridCell& at(int y, int x) { return dungeon_rows[y][x]; }

    // Floor inside the rectangle, bounds inclusive.
    static void carve(int y1, int x1, int y2, int x2, uint8_t feature = FLOOR, uint8_t info = 0) {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) {
                at(y, x).feature = feature;
                at(y, x).info |= info;
            }
    }
    // A lit room: glowing floor and walls around it.
    static void lit_room(int y1, int x1, int y2, int x2) {
        carve(y1 - 1, x1 - 1, y2 + 1, x2 + 1, FEAT_GRANITE, GRID_GLOW);
        carve(y1, x1, y2, x2, FLOOR, GRID_GLOW);
    }

    static void stand(int y, int x) {
        player->y = static_cast<int16_t>(y);
        player->x = static_cast<int16_t>(x);
    }

    // A lamp lying on the floor: an object that sheds light.
    static void put_lamp(int y, int x) {
        Item& lamp = item_list[1];
        lamp.kind = 1;
        lamp.y = static_cast<int16_t>(y);
        lamp.x = static_cast<int16_t>(x);
        lamp.flags3 = ITEM3_LITE;
        item_high_water = 2;
    }

    static bool has(int y, int x, uint8_t bit) { return (at(y, x).info & bit) != 0; }

    // One mark along a row of grids: 'X' where it is set, '.' elsewhere.
    static std::string marks(int y, int x1, int x2, uint8_t bit) {
        std::string text;
        for (int x = x1; x <= x2; ++x) text += has(y, x, bit) ? 'X' : '.';
        return text;
    }

    std::array<uint8_t, coin_ring_size> saved_ring{};
    uint8_t saved_coin_index = 0;
    OptionSnapshot options;
};

TEST_F(View, WithoutLightNothingIsPlayerLitAndDarkWallsStayUnknown) {
    carve(10, 10, 14, 14);
    stand(12, 12);
    recompute_view();
    for (int y = 9; y <= 15; ++y)
        for (int x = 9; x <= 15; ++x) {
            EXPECT_TRUE(has(y, x, GRID_VIEW)) << y << "," << x;
            EXPECT_FALSE(has(y, x, GRID_PLAYER_LIT)) << y << "," << x;
            EXPECT_FALSE(has(y, x, GRID_MARK)) << y << "," << x;
        }
    // Beyond the walls nothing is seen.
    EXPECT_FALSE(has(12, 16, GRID_VIEW));
    EXPECT_EQ(view_list.count, 49);
    EXPECT_EQ(view_list.y[0], 12);
    EXPECT_EQ(view_list.x[0], 12);
    for (int y = 0; y < DUNGEON_ROWS; ++y)
        for (int x = 0; x < DUNGEON_COLUMNS; ++x)
            ASSERT_EQ(at(y, x).info & (GRID_TEMP | GRID_SEEN), 0) << "scratch marks left at " << y << "," << x;
}

TEST_F(View, TorchLightsAndRemembersByRadiusAndOption) {
    carve(10, 10, 10, 30);  // a corridor running east
    stand(10, 10);
    struct Case {
        int radius;
        bool torch_grids;
        const char* lit;     // x 10..14
        const char* marked;  // x 10..14
        const char* wall_marked;  // the wall above, x 10..14
    };
    const Case cases[] = {
        {1, false, "XX...", ".....", "XX..."},
        // The player's own grid is remembered once the player has left it.
        {1, true, "XX...", ".X...", "XX..."},
        {2, true, "XXX..", ".XX..", "XXX.."},
        {0, true, ".....", ".....", "....."},
    };
    for (const Case& c : cases) {
        SetUp();
        carve(10, 10, 10, 30);
        stand(10, 10);
        player->light_radius = static_cast<int16_t>(c.radius);
        option_byte(opt::view_torch_grids) = c.torch_grids;
        recompute_view();
        EXPECT_EQ(marks(10, 10, 14, GRID_PLAYER_LIT), c.lit) << c.radius << c.torch_grids;
        EXPECT_EQ(marks(10, 10, 14, GRID_MARK), c.marked) << c.radius << c.torch_grids;
        EXPECT_EQ(marks(9, 10, 14, GRID_MARK), c.wall_marked) << c.radius << c.torch_grids;
        EXPECT_EQ(marks(10, 10, 30, GRID_VIEW), std::string(21, 'X'));
    }
}

TEST_F(View, PlayerLightFollowsThePlayerAndGoesOut) {
    carve(10, 10, 10, 30);
    option_byte(opt::view_torch_grids) = 1;
    player->light_radius = 1;
    stand(10, 10);
    recompute_view();
    stand(10, 20);
    recompute_view();
    EXPECT_EQ(marks(10, 9, 22, GRID_PLAYER_LIT), "..........XXX.");
    // Remembered where the torch passed (the end wall too), lit only where it is now.
    EXPECT_EQ(marks(10, 9, 22, GRID_MARK), "X.X.......X.X.");
    player->light_radius = 0;
    recompute_view();
    EXPECT_EQ(marks(10, 9, 22, GRID_PLAYER_LIT), "..............");
}

TEST_F(View, GlowingRoomSeenFromItsDoorway) {
    lit_room(10, 20, 14, 30);
    // A dark corridor leading west from a doorway in the room's west wall.
    carve(12, 5, 12, 19);
    stand(12, 15);
    recompute_view();
    // Floor seen through the doorway is remembered because it glows.
    EXPECT_TRUE(has(12, 25, GRID_MARK));
    EXPECT_TRUE(has(12, 30, GRID_MARK));
    // The east wall opposite the doorway glows and faces glowing floor.
    EXPECT_TRUE(has(12, 31, GRID_VIEW));
    EXPECT_TRUE(has(12, 31, GRID_MARK));
    // The doorway's own wall pieces face the dark corridor.
    EXPECT_TRUE(has(11, 19, GRID_VIEW));
    EXPECT_FALSE(has(11, 19, GRID_MARK));
    // Dark corridor floor stays unknown.
    EXPECT_FALSE(has(12, 16, GRID_MARK));
}

TEST_F(View, GlowingFloorOutOfViewIsForgottenWithoutPermaGrids) {
    lit_room(10, 10, 14, 20);
    carve(12, 21, 12, 40);  // a corridor east out of the room
    for (const bool perma : {true, false}) {
        SetUp();
        lit_room(10, 10, 14, 20);
        carve(12, 21, 12, 40);
        option_byte(opt::view_perma_grids) = perma;
        stand(12, 15);
        recompute_view();
        ASSERT_TRUE(has(11, 12, GRID_MARK));
        ASSERT_TRUE(has(9, 12, GRID_MARK));
        stand(12, 40);  // far down the corridor, out of sight of the room's corners
        recompute_view();
        ASSERT_FALSE(has(11, 12, GRID_VIEW));
        EXPECT_EQ(has(11, 12, GRID_MARK), perma) << perma;
        EXPECT_TRUE(has(9, 12, GRID_MARK)) << "walls stay remembered";
    }
}

TEST_F(View, BlindPlayerLearnsNoNewGrids) {
    lit_room(10, 10, 14, 20);
    at(12, 12).info |= GRID_MARK;  // known before the blindness
    player->blindness = 10;
    stand(12, 15);
    recompute_view();
    EXPECT_TRUE(has(12, 18, GRID_VIEW));
    EXPECT_FALSE(has(12, 18, GRID_MARK));
    EXPECT_TRUE(has(12, 12, GRID_MARK));
}

TEST_F(View, GridForgottenInSightStaysForgottenOnceBlind) {
    lit_room(10, 10, 14, 20);
    carve(12, 21, 12, 40);
    stand(12, 15);
    recompute_view();
    stand(12, 40);
    recompute_view();
    ASSERT_FALSE(has(11, 12, GRID_VIEW));
    stand(12, 15);  // back: the remembered grid comes into view again
    recompute_view();
    for (int y = 0; y < DUNGEON_ROWS; ++y)
        for (int x = 0; x < DUNGEON_COLUMNS; ++x) ASSERT_FALSE(has(y, x, GRID_SEEN)) << y << "," << x;
    at(11, 12).info &= static_cast<uint8_t>(~GRID_MARK);  // darkness took it
    player->blindness = 3;
    recompute_view();
    EXPECT_FALSE(has(11, 12, GRID_MARK));
    EXPECT_TRUE(has(11, 13, GRID_MARK));
}

TEST_F(View, PlayerOffTheLevelLetsTheOldViewGo) {
    carve(10, 10, 14, 14);
    stand(12, 12);
    recompute_view();
    stand(-5, -5);
    recompute_view();
    EXPECT_EQ(view_list.count, 0);
    EXPECT_EQ(temp_list.count, 0);
    EXPECT_FALSE(has(12, 13, GRID_VIEW));
    EXPECT_FALSE(has(12, 13, GRID_TEMP));
}

TEST_F(View, SeeThroughTerrainFollowsTheCoinRing) {
    carve(10, 10, 10, 30);
    at(10, 15).feature = PLANTS;
    stand(10, 10);
    coin_ring.fill(0);
    recompute_view();
    EXPECT_TRUE(has(10, 15, GRID_VIEW)) << "a blocking grid is itself seen";
    EXPECT_FALSE(has(10, 16, GRID_VIEW));
    coin_ring.fill(1);
    recompute_view();
    EXPECT_TRUE(has(10, 16, GRID_VIEW));
    EXPECT_TRUE(has(10, 30, GRID_VIEW));
}

TEST_F(View, ClearingTheViewDropsItsMarks) {
    carve(10, 10, 14, 14);
    player->light_radius = 1;
    stand(12, 12);
    recompute_view();
    clear_view_grids();
    EXPECT_EQ(view_list.count, 0);
    for (int y = 9; y <= 15; ++y)
        for (int x = 9; x <= 15; ++x) EXPECT_EQ(at(y, x).info & (GRID_VIEW | GRID_PLAYER_LIT), 0);
}

// ---- Sound flow

TEST_F(View, FlowCostsCountStepsThroughFloorAndDoorsOnly) {
    carve(10, 10, 10, 60);
    at(10, 20).feature = CLOSED_DOOR;
    at(10, 30).feature = PLANTS;
    carve(11, 12, 11, 12);  // a side pocket
    stand(10, 10);
    update_flow_from_player();
    EXPECT_EQ(flow_stamp_counter, 1);
    EXPECT_EQ(flow_centre_x, 10);
    const int xs[] = {10, 11, 19, 20, 21, 30, 41};
    for (int x : xs) {
        EXPECT_EQ(at(10, x).flow_stamp, 1) << x;
        EXPECT_EQ(at(10, x).flow_cost, x - 10) << x;
    }
    EXPECT_EQ(at(11, 12).flow_cost, 2);
    // Costs stop at 31: the grid 32 steps away is never reached.
    EXPECT_EQ(at(10, 42).flow_stamp, 0);
    EXPECT_EQ(at(9, 10).flow_stamp, 0) << "granite carries no sound";
}

TEST_F(View, FlowWaitsUntilTheOldCentreIsOutOfView) {
    carve(10, 10, 10, 30);
    carve(11, 30, 30, 30);  // turning south at the end
    stand(10, 10);
    update_flow_from_player();
    stand(10, 25);
    recompute_view();
    update_flow_from_player();
    EXPECT_EQ(flow_stamp_counter, 1) << "the old centre is still in view";
    stand(30, 30);
    recompute_view();
    update_flow_from_player();
    EXPECT_EQ(flow_stamp_counter, 2);
    EXPECT_EQ(flow_centre_y, 30);
    EXPECT_EQ(at(10, 30).flow_cost, 20);
}

TEST_F(View, FlowStampsWrapEvery128RecomputationsAfterTheFirst255) {
    carve(10, 10, 10, 11);
    at(40, 40).flow_stamp = 200;  // out of reach: only the wrap touches them
    at(40, 41).flow_stamp = 128;
    at(40, 42).flow_stamp = 100;
    std::vector<int> wraps;
    for (int n = 1; n <= 600; ++n) {
        flow_centre_y = flow_centre_x = -1;  // never in view
        const uint8_t before = flow_stamp_counter;
        stand(10, 10 + n % 2);
        update_flow_from_player();
        if (before == 255) {
            wraps.push_back(n);
            EXPECT_EQ(flow_stamp_counter, 128);
        } else {
            ASSERT_EQ(flow_stamp_counter, before + 1);
        }
        if (n == 256) {
            EXPECT_EQ(at(40, 40).flow_stamp, 72);
            EXPECT_EQ(at(40, 41).flow_stamp, 0);
            EXPECT_EQ(at(40, 42).flow_stamp, 0);
        }
        EXPECT_EQ(at(player->y, player->x).flow_stamp, flow_stamp_counter);
    }
    EXPECT_EQ(wraps, (std::vector<int>{256, 384, 512}));
}

// ---- Monster and object light

TEST_F(View, LightRadiiReachTheRightGrids) {
    carve(10, 10, 30, 30);
    stand(20, 12);
    recompute_view();
    struct Case {
        int radius;
        std::vector<std::pair<int, int>> lit, dark;  // offsets from the source
    };
    const Case cases[] = {
        {1, {{0, 0}, {1, 1}, {-1, 0}}, {{2, 0}, {0, 2}}},
        {2, {{2, 0}, {2, 1}, {-2, -1}, {0, 2}}, {{2, 2}, {-2, 2}, {3, 0}}},
        {3, {{2, 2}, {-2, -2}, {3, 0}, {3, 1}, {0, -3}}, {{3, 2}, {3, 3}, {4, 0}}},
    };
    for (const Case& c : cases) {
        light_around_monster(20, 20, c.radius);
        for (auto [dy, dx] : c.lit) EXPECT_TRUE(has(20 + dy, 20 + dx, GRID_MONSTER_LIT)) << c.radius << ": " << dy << "," << dx;
        for (auto [dy, dx] : c.dark) EXPECT_FALSE(has(20 + dy, 20 + dx, GRID_MONSTER_LIT)) << c.radius << ": " << dy << "," << dx;
        for (int i = 0; i < temp_list.count; ++i) at(temp_list.y[i], temp_list.x[i]).info &= ~GRID_MONSTER_LIT;
        temp_list.count = 0;
    }
    // A wall between stops the farther grids.
    at(21, 20).feature = FEAT_GRANITE;
    light_around_monster(20, 20, 3);
    EXPECT_TRUE(has(21, 20, GRID_MONSTER_LIT));
    EXPECT_FALSE(has(22, 20, GRID_MONSTER_LIT));
    EXPECT_FALSE(has(23, 20, GRID_MONSTER_LIT));
    EXPECT_TRUE(has(22, 22, GRID_MONSTER_LIT));
    temp_list.count = 0;
}

TEST_F(View, GlowingObjectLightsAndItsLightGoesWithIt) {
    carve(10, 10, 14, 30);
    stand(12, 10);
    recompute_view();
    put_lamp(12, 20);
    recompute_monster_lights();
    EXPECT_EQ(monster_light_list.count, 9);
    EXPECT_TRUE(has(11, 21, GRID_MONSTER_LIT));
    EXPECT_EQ(temp_list.count, 0);
    for (int y = 10; y <= 14; ++y)
        for (int x = 10; x <= 30; ++x) ASSERT_FALSE(has(y, x, GRID_TEMP));

    item_list[1].x = 22;
    recompute_monster_lights();
    EXPECT_FALSE(has(11, 20, GRID_MONSTER_LIT));
    EXPECT_TRUE(has(11, 21, GRID_MONSTER_LIT));
    EXPECT_TRUE(has(11, 23, GRID_MONSTER_LIT));
    EXPECT_EQ(monster_light_list.count, 9);

    player->blindness = 5;
    recompute_monster_lights();
    EXPECT_EQ(monster_light_list.count, 0);
    EXPECT_FALSE(has(11, 21, GRID_MONSTER_LIT));
}

TEST_F(View, HiddenSourceLightsFloorInViewButNotWalls) {
    // A room whose east part the player sees only through a gap; the lamp
    // lies round the corner, out of view.
    carve(10, 10, 14, 30);
    carve(10, 20, 13, 20, FEAT_GRANITE);  // a wall with a gap at row 14
    stand(14, 12);
    recompute_view();
    put_lamp(12, 21);
    ASSERT_FALSE(has(12, 21, GRID_VIEW));
    ASSERT_TRUE(has(13, 20, GRID_VIEW));
    ASSERT_TRUE(has(13, 21, GRID_VIEW));
    recompute_monster_lights();
    EXPECT_TRUE(has(13, 21, GRID_MONSTER_LIT)) << "floor in view";
    EXPECT_FALSE(has(13, 20, GRID_MONSTER_LIT)) << "wall in view";
    EXPECT_FALSE(has(12, 21, GRID_MONSTER_LIT)) << "out of view";

    // Seen directly, the same lamp lights the wall beside it.
    clear_monster_lights();
    stand(12, 25);
    recompute_view();
    ASSERT_TRUE(has(12, 21, GRID_VIEW));
    recompute_monster_lights();
    EXPECT_TRUE(has(12, 20, GRID_MONSTER_LIT));
    clear_monster_lights();
    EXPECT_EQ(monster_light_list.count, 0);
    EXPECT_FALSE(has(12, 20, GRID_MONSTER_LIT));
}

}  // namespace

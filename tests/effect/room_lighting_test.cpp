#include "effect/room_lighting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/monster_race_file.h"
#include "effect/projection_fixture.h"

namespace {

class RoomLightingTest : public ProjectionEffectTest {
protected:
    void SetUp() override {
        ProjectionEffectTest::SetUp();
        flood_count = 0;
        name_race(1, 0, "cave rat");
        // A room of rows 28..38 and columns 90..108 round the player at
        // (33, 99), and a corridor leading east from its middle row.
        for (int y = 0; y < DUNGEON_ROWS; ++y)
            for (int x = 0; x < DUNGEON_COLUMNS; ++x) at(y, x) = GridCell{0, FEAT_GRANITE, 0, 0, 0, 0, 0};
        for (int y = 28; y <= 38; ++y)
            for (int x = 90; x <= 108; ++x) at(y, x).feature = FEAT_FLOOR;
        for (int x = 109; x <= 140; ++x) at(33, x).feature = FEAT_FLOOR;
        // The player sees the whole room and its walls, and remembers lit floor.
        set_option(opt::view_perma_grids, true);
        for (int y = 27; y <= 39; ++y)
            for (int x = 89; x <= 109; ++x) at(y, x).info |= GRID_VIEW;
    }
    void TearDown() override {
        flood_count = 0;
        ProjectionEffectTest::TearDown();
    }
    static bool glows(int y, int x) { return (at(y, x).info & GRID_GLOW) != 0; }
    static bool nothing_left_listed() {
        for (int y = 0; y < DUNGEON_ROWS; ++y)
            for (int x = 0; x < DUNGEON_COLUMNS; ++x)
                if (at(y, x).info & GRID_TEMP) return false;
        return flood_count == 0;
    }
};

TEST_F(RoomLightingTest, TheRoomAndItsWallsLightButNotTheFarCorridor) {
    light_room_at(player->y, player->x);
    for (int y = 27; y <= 39; ++y)
        for (int x = 89; x <= 109; ++x) {
            EXPECT_TRUE(glows(y, x)) << y << "," << x;
            EXPECT_NE(at(y, x).info & GRID_MARK, 0) << y << "," << x;
        }
    EXPECT_FALSE(glows(26, 99));
    // Beyond 9 grids from the player the flood keeps to room-like grids: the
    // corridor's mouth beside the room is followed, the grid after it glows
    // as its neighbour, and the rest stays dark.
    EXPECT_TRUE(glows(33, 109));
    EXPECT_TRUE(glows(33, 110));
    EXPECT_FALSE(glows(33, 111));
    EXPECT_FALSE(glows(33, 130));
    EXPECT_TRUE(nothing_left_listed());

    darken_room_at(player->y, player->x);
    for (int y = 27; y <= 39; ++y)
        for (int x = 89; x <= 109; ++x) EXPECT_FALSE(glows(y, x)) << y << "," << x;
    // Dark floor is forgotten, walls are still remembered.
    EXPECT_EQ(at(30, 95).info & GRID_MARK, 0);
    EXPECT_NE(at(27, 95).info & GRID_MARK, 0);
    EXPECT_TRUE(nothing_left_listed());
}

TEST_F(RoomLightingTest, TheFloodCountsWallsAndRunsOfOpenNeighbours) {
    // Open below-left, below and below-right: one run across the circle's start.
    const int y = 10, x = 10;
    at(y, x).feature = FEAT_FLOOR;
    for (const int dx : {-1, 0, 1}) at(y + 1, x + dx).feature = FEAT_FLOOR;
    EXPECT_EQ(count_wall_neighbours(y, x), 5);
    EXPECT_EQ(count_open_run(y, x), 3);
    // A corridor grid: two open neighbours apart.
    EXPECT_EQ(count_wall_neighbours(33, 120), 6);
    EXPECT_EQ(count_open_run(33, 120), 1);
    // A grid is listed once, and walls or far grids not at all.
    flood_list_add(33, 100);
    flood_list_add(33, 100);
    flood_list_add(27, 100);
    flood_list_add(33, 120);
    EXPECT_EQ(flood_count, 1);
    light_listed_grids();
    EXPECT_TRUE(nothing_left_listed());
}

TEST_F(RoomLightingTest, NewLightWakesSleepersAndNamesTheSeen) {
    struct Case {
        const char* name;
        uint32_t flags1;
        bool lit_already;
        int percent, tolerance;  // of 400 tries
    };
    const Case cases[] = {
        {"ordinary", 0, false, 25, 30},
        {"unique", MONSTER1_UNIQUE, false, 10, 20},
        {"a quest's", MONSTER1_QUESTOR, false, 100, 0},
        {"on a lit grid", MONSTER1_QUESTOR, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        races[1].flags[0] = c.flags1;
        const int m = put_monster(30, 95);
        int woken = 0;
        for (int run = 0; run < 400; ++run) {
            restart();
            for (int y = 27; y <= 39; ++y)
                for (int x = 89; x <= 109; ++x) at(y, x).info &= static_cast<uint8_t>(~GRID_GLOW);
            if (c.lit_already) at(30, 95).info |= GRID_GLOW;
            monster_list[m].sleep = 50;
            light_room_at(player->y, player->x);
            if (monster_list[m].sleep == 0) {
                ++woken;
                if (monster_list[m].visible) {
                    EXPECT_EQ(last_message(), c.flags1 & MONSTER1_UNIQUE ? "Cave rat wakes up." : "The cave rat wakes up.");
                }
            }
        }
        EXPECT_NEAR(woken, 4 * c.percent, c.tolerance);
        remove_monster(m);
        monster_top = 1;
    }
}

TEST_F(RoomLightingTest, BrighteningAndDarkeningTellUnlessBlind) {
    for (const bool blind : {false, true}) {
        SCOPED_TRACE(blind ? "blind" : "seeing");
        restart();
        player->blindness = blind ? 10 : 0;
        bool answer = false;
        act([&] { answer = brighten_surroundings(2, 2); });
        EXPECT_TRUE(answer);
        EXPECT_TRUE(glows(28, 90));
        EXPECT_EQ(messages(), blind ? std::vector<std::string>{}
                                    : std::vector<std::string>{"You are surrounded by a white light."});
        restart();
        act([&] { answer = darken_surroundings(2, 2); });
        EXPECT_TRUE(answer);
        EXPECT_FALSE(glows(28, 90));
        EXPECT_EQ(messages(), blind ? std::vector<std::string>{} : std::vector<std::string>{"Darkness surrounds you."});
    }
}

}  // namespace

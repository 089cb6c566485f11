// The pieces of level generation on small hand-made grids: doors, scatters,
// room reservation and dispatch, the tunnellers, and the driver's bounded
// searches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "data/field_kind_file.h"
#include "data/monster_race_file.h"
#include "data/quests.h"
#include "game/game_loop.h"
#include "level/field_pool.h"
#include "level/level_gen.h"
#include "level/level_gen_fixture.h"
#include "level/level_gen_helpers.h"
#include "level/level_gen_rooms.h"
#include "level/level_gen_tunnels.h"
#include "player/player_record.h"
#include "player/virtues.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"

namespace {

// A 22 x 66 level of granite with a build record of its blocks current.
class LevelParts : public LevelGenFixture {
protected:
    // The base set-up runs first because it saves the global state that reset_level then
    // overwrites.
    void SetUp() override {
        LevelGenFixture::SetUp();
        reset_level();
    }
    // The level and the record afresh, without saving the global state again.
    void reset_level() {
        // Every reset restarts the generator from the same seed, so a test draws the same numbers
        // on each run, and two resets within one test repeat the same draws.
        random_state.rng_quick_mode = 0;
        random_state.rng_index = 0;
        rng_seed(4242);
        lay_granite();
    }
    // The granite level and its build record, the generator left as it is.
    void lay_granite() {
        // The rows are reached through separate pointers, so each is cleared on its own. The whole
        // width goes, not just the 66 columns in use, and with it any room marks and field heads
        // left by an earlier layout.
        for (GridCell* row : dungeon_rows) std::memset(static_cast<void*>(row), 0, sizeof(GridCell) * DUNGEON_COLUMNS);
        level_min_y = level_min_x = 0;
        level_max_y = 22;
        level_max_x = 66;
        // Corners are inclusive while the level maxima are exclusive, hence 21 and 65 for a level
        // of 22 by 66.
        fill_rect_feature(0, 0, 21, 65, FEAT_GRANITE);
        build = LevelBuildRecord{};
        // Blocks are 11 grids a side: 22 / 11 gives two rows and 66 / 11 gives six columns.
        build.block_rows = 2;
        build.block_columns = 6;
        build.tunnel_change_chance = 30;
        build.tunnel_continue_chance = 20;
        build.junction_door_chance = 100;
        // The global points into this fixture object, so it is valid only until TearDown clears
        // it.
        level_build = &build;
        player->depth = 5;
    }
    void TearDown() override {
        level_build = nullptr;
        LevelGenFixture::TearDown();
    }

    static void floor_rect(int y1, int x1, int y2, int x2) { fill_rect_feature(y1, x1, y2, x2, FEAT_FLOOR); }
    static int feature(int y, int x) { return grid_at(y, x).feature; }

    LevelBuildRecord build;
};

// All draws land on the same grid, each replacing the last. With 20000 draws the standard
// deviation of the commonest kind is about 3.5 per thousand, so a tolerance of 15 leaves ample
// room.
TEST_F(LevelParts, RandomDoorKindsComeInTheirProportions) {
    std::map<int, int> counts;
    constexpr int draws = 20000;
    for (int i = 0; i < draws; ++i) {
        place_random_door_kind(5, 5);
        ++counts[feature(5, 5)];
    }
    // Locked and jammed doors are closed doors carrying a field.
    const std::pair<int, int> expected[] = {{FEAT_OPEN_DOOR, 300}, {FEAT_BROKEN_DOOR, 100}, {FEAT_SECRET_DOOR, 200},
                                            {FEAT_CLOSED_DOOR, 400}};
    int total = 0;
    for (const auto& [door, per_thousand] : expected) {
        SCOPED_TRACE(door);
        EXPECT_NEAR(counts[door] * 1000.0 / draws, per_thousand, 15);
        total += counts[door];
    }
    // The four shares add up to 1000, and this total proves that no fifth feature was ever placed.
    EXPECT_EQ(total, draws);
}

TEST_F(LevelParts, DoorsClearFieldsButFillsLeaveThem) {
    allocate_field_kinds(2);
    allocate_field_list(16);
    field_place(5, 5, 1);
    field_place(6, 6, 1);
    ASSERT_NE(grid_at(5, 5).field_head, 0);
    fill_rect_feature(5, 5, 6, 6, FEAT_FLOOR);
    EXPECT_NE(grid_at(5, 5).field_head, 0);
    place_random_door_kind(6, 6);
    EXPECT_EQ(grid_at(6, 6).field_head, 0);
    // The field on 5,5 outlived the fill, so it is wiped before the small kind table gives way to
    // the loaded one.
    field_wipe_all();
    // The rest of the suite places real traps and locks.
    load_field_kinds();
}

TEST_F(LevelParts, OpenNeighboursOfACorridorAndARoom) {
    floor_rect(5, 2, 5, 20);
    floor_rect(10, 10, 14, 20);
    EXPECT_EQ(count_adjacent_open(5, 8), 2);
    // Only the four orthogonal neighbours count; with diagonals the middle of a room would give 8.
    EXPECT_EQ(count_adjacent_open(12, 15), 4);
    EXPECT_EQ(count_adjacent_open(5, 20), 1);
}

TEST_F(LevelParts, BlockReservationSpansAndRefusals) {
    int cx = 0;
    int cy = 0;
    // A width of 25 needs three blocks of 11, centred on the block asked for. Around column 0 they
    // would start at column -1, so the request is refused and no centre is recorded.
    EXPECT_FALSE(room_reserve_blocks(25, 11, false, 0, 0, cx, cy));
    EXPECT_EQ(build.room_centres.count, 0);
    ASSERT_TRUE(room_reserve_blocks(25, 11, false, 1, 1, cx, cy));
    // Block row 1 covers grid rows 11 to 21, whose middle is 16. Block columns 0 to 2 cover grid
    // columns 0 to 32, whose middle is also 16.
    EXPECT_EQ(cy, 11 * 1 + 5);
    EXPECT_EQ(cx, 16);
    for (int bx = 0; bx < 6; ++bx) {
        EXPECT_EQ(build.block_map[1][bx], bx <= 2 ? 1 : 0) << bx;
        EXPECT_EQ(build.block_map[0][bx], 0) << bx;
    }
    ASSERT_EQ(build.room_centres.count, 1);
    // Taken blocks refuse a second room; the crowded flag counts.
    EXPECT_FALSE(room_reserve_blocks(11, 11, true, 1, 2, cx, cy));
    EXPECT_TRUE(room_reserve_blocks(11, 11, true, 1, 4, cx, cy));
    // Two crowded requests were made but only the one that succeeded is counted.
    EXPECT_EQ(build.crowded_count, 1);
}

TEST_F(LevelParts, DispatcherKeepsMinimumDepths) {
    // The kinds 1..15 each depth refuses.
    struct Case {
        int depth;
        bool ironman_rooms;
        std::set<int> refused;
    } cases[] = {
        {2, false, {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {2, true, {}},
        {3, false, {5, 6, 7, 8, 9, 10, 12, 13}},
        {5, false, {5, 6, 7, 8, 10, 12}},
        {9, false, {5, 6, 7, 8, 10, 12}},
        {10, false, {8}},
        {20, false, {}},
    };
    for (const Case& c : cases) {
        // Kinds 0 and 16 lie just outside the valid range and must be refused at every depth.
        for (int kind = 0; kind <= 16; ++kind) {
            SCOPED_TRACE(testing::Message() << "depth " << c.depth << " kind " << kind);
            // A fresh level for each kind keeps blocks reserved by the previous room from causing
            // a refusal. It has to come before the depth is set, because laying the granite puts
            // the depth back to 5.
            reset_level();
            player->depth = static_cast<int16_t>(c.depth);
            option_byte(opt::ironman_rooms) = c.ironman_rooms;
            const bool allowed = kind >= 1 && kind <= 15 && c.refused.count(kind) == 0;
            EXPECT_EQ(build_room_of_kind(0, 2, kind), allowed);
        }
    }
}

TEST_F(LevelParts, PlainRoomsStayWithinTheirLimits) {
    std::set<std::pair<int, int>> sizes;
    for (int i = 0; i < 200; ++i) {
        // Only the granite is laid again: reseeding here would draw the same room 200 times and
        // leave a single size in the set.
        lay_granite();
        room_shape_plain(1, 2);
        // The starting extremes are inverted, so if no grid is marked as room, bottom stays below
        // top and the assertion after the scan fails.
        int top = 99, bottom = -1, left = 999, right = -1;
        for (int y = 0; y < 22; ++y)
            for (int x = 0; x < 66; ++x)
                if ((grid_at(y, x).info & GRID_ROOM) != 0) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        ASSERT_GE(bottom, top);
        EXPECT_LE(right - left + 1, 25);
        EXPECT_LE(bottom - top + 1, 10);
        // The room was asked for in block row 1, which is grid rows 11 to 21.
        EXPECT_GE(top, 11);
        EXPECT_LE(bottom, 21);
        sizes.emplace(bottom - top + 1, right - left + 1);
    }
    EXPECT_GT(sizes.size(), 20u) << "the rooms drawn differ";
}

TEST_F(LevelParts, ARoomOverCrossingPassagesOpensItsGranite) {
    // Two corridors cross the rectangle's border four times.
    floor_rect(8, 1, 8, 30);
    floor_rect(1, 15, 20, 15);
    // Arguments are x before y: columns 10 to 20, rows 5 to 12. The corridors meet that border at
    // 8,10 and 8,20 (row, column) and at 5,15 and 12,15. Grid 6,12 is granite inside the
    // rectangle, 4,12 lies just above it.
    room_clear_crossed_tunnels(10, 5, 20, 12);
    EXPECT_EQ(feature(6, 12), FEAT_FLOOR);
    EXPECT_EQ(feature(4, 12), FEAT_GRANITE);
    // One dead end reaching the border is left alone.
    reset_level();
    floor_rect(8, 1, 8, 10);
    room_clear_crossed_tunnels(10, 5, 20, 12);
    EXPECT_EQ(feature(6, 12), FEAT_GRANITE);
}

TEST_F(LevelParts, RandomWalkAlongARowRecordsOnlyThatRow) {
    build.tunnel_random_chance = 0;
    dig_tunnel(10, 5, 10, 40);
    // From column 5 to column 40 is 35 steps, so only one of the two end grids is recorded.
    ASSERT_EQ(build.tunnel_grids.count, 35);
    for (int i = 0; i < build.tunnel_grids.count; ++i) EXPECT_EQ(build.tunnel_grids.grids[i].y, 10);
    // Tunnels append to the record, so it is emptied by hand before the walk of no length.
    build.tunnel_grids.count = 0;
    dig_tunnel(10, 5, 10, 5);
    EXPECT_EQ(build.tunnel_grids.count, 0);
}

TEST_F(LevelParts, EnteringARoomSolidifiesTheWallAroundTheEntry) {
    mark_room_area(5, 30, 15, 50, false);
    draw_rect_outline(5, 30, 15, 50, FEAT_OUTER_GRANITE);
    floor_rect(6, 31, 14, 49);
    build.tunnel_random_chance = 0;
    dig_tunnel(10, 5, 10, 40);
    // The walk along row 10 meets the outer wall at column 30, and the wall grids directly above
    // and below that entry turn from outer to solid granite.
    ASSERT_EQ(build.wall_piercings.count, 1);
    EXPECT_EQ(build.wall_piercings.grids[0].x, 30);
    EXPECT_EQ(feature(9, 30), FEAT_SOLID_GRANITE);
    EXPECT_EQ(feature(11, 30), FEAT_SOLID_GRANITE);
}

TEST_F(LevelParts, RecursiveTunnelOfOneGridExaminesItOncePerLeg) {
    EXPECT_TRUE(dig_tunnel_recursive(20, 10, 20, 10, 2, 2));
    // This tunneller takes x before y. Start and target coincide, yet both legs record the grid,
    // so the list may hold duplicates.
    ASSERT_EQ(build.tunnel_grids.count, 2);
    EXPECT_EQ(build.tunnel_grids.grids[0].x, 20);
    EXPECT_EQ(build.tunnel_grids.grids[1].y, 10);
}

TEST_F(LevelParts, RecursiveTunnelsReachTheirTargetThroughGranite) {
    EXPECT_TRUE(dig_tunnel_recursive(5, 5, 60, 16, 2, 2));
    for (int i = 0; i < build.tunnel_grids.count; ++i) {
        const GridPoint g = build.tunnel_grids.grids[i];
        // The tunneller only records its grids; the test must carve them itself before walking the
        // passage.
        grid_at(g.y, g.x).feature = FEAT_FLOOR;
    }
    // One passage joins the two ends.
    player->y = 5;
    player->x = 5;
    EXPECT_EQ(feature(5, 5), FEAT_FLOOR);
    EXPECT_TRUE(reachable_from_player()[16][60]);
}

TEST_F(LevelParts, StairsFallBackToFewerOpenNeighbours) {
    // A corridor: no grid has three open neighbours.
    floor_rect(10, 5, 10, 40);
    // Three open neighbours are asked for, but corridor grids have two, or one at the ends, so the
    // search has to lower its demand to succeed.
    EXPECT_TRUE(scatter_stairs(FEAT_DOWN_STAIRS, 1, 3));
    int stairs = 0;
    for (int x = 5; x <= 40; ++x) stairs += feature(10, x) == FEAT_DOWN_STAIRS;
    EXPECT_EQ(stairs, 1);
    // No floor at all: nothing is placed and the search says so.
    reset_level();
    EXPECT_FALSE(scatter_stairs(FEAT_DOWN_STAIRS, 2, 3));
}

TEST_F(LevelParts, JunctionDoorsGoWhereWallsFlankAPassage) {
    floor_rect(10, 5, 10, 20);
    EXPECT_TRUE(is_door_position(10, 10));
    maybe_junction_door(10, 10);
    // The door's kind is drawn at random, so the test only asks that the floor is gone.
    EXPECT_NE(feature(10, 10), FEAT_FLOOR);
    floor_rect(12, 5, 14, 20);
    // Row 13 is the middle of a three-row open area, with no wall on either side of the grid.
    EXPECT_FALSE(is_door_position(13, 10));
}

TEST_F(LevelParts, StairsByDepthKeepToTheirRules) {
    struct Case {
        int depth;
        bool downward;
        int only;  // the one feature allowed, 0 when both are
    } cases[] = {{5, false, 0}, {5, true, FEAT_DOWN_STAIRS}, {127, false, FEAT_UP_STAIRS}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        player->depth = static_cast<int16_t>(c.depth);
        option_byte(opt::ironman_downward) = c.downward;
        std::map<int, int> seen;
        for (int i = 0; i < 200; ++i) {
            // The grid goes back to floor before each try, so a try that placed nothing would be
            // counted as floor and not as the previous staircase.
            grid_at(5, 5).feature = FEAT_FLOOR;
            place_stairs_by_depth(5, 5);
            ++seen[feature(5, 5)];
        }
        if (c.only != 0) {
            EXPECT_EQ(seen[c.only], 200);
        } else {
            EXPECT_GT(seen[FEAT_UP_STAIRS], 0);
            EXPECT_GT(seen[FEAT_DOWN_STAIRS], 0);
        }
    }
}

using LevelDriver = LevelGenFixture;

// Above depth 10, where no vault or lair can raise the rating, and with no
// monster to raise it either, every level rates as boring: auto-scumming rebuilds a hundred times, says so under a
// cheat option, then takes the next level as it is; the long wait before it
// earns Patience once.
TEST_F(LevelDriver, AutoScummingRebuildsAHundredTimesAndPatienceRisesOnce) {
    const NoRacesToDraw no_monsters;
    const NoLevelObjects no_objects;
    // The test changes the player and the turn counters directly, so it keeps copies and puts them
    // back at the end.
    const auto saved_player = *player;
    const int32_t saved_turn = game_turn;
    const int32_t saved_start = level_start_turn;
    player->virtue_ids[0] = VIRTUE_PATIENCE;
    player->virtue_values[0] = 0;
    game_turn = 60001;
    level_start_turn = 0;
    option_byte(opt::auto_scum) = 1;
    cheat_xtra = 1;

    generate_at(9, 8);
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "Generation restarted (boring level)"), 100);
    EXPECT_EQ(level_ready, 1);
    EXPECT_EQ(level_feeling, 10);
    // The virtue rises by one for the whole call, not once per rebuild.
    EXPECT_EQ(player->virtue_values[0], 1);
    EXPECT_EQ(level_start_turn, 60001);

    // A short stay earns nothing.
    game_turn = 70000;
    option_byte(opt::auto_scum) = 0;
    generate_at(9, 8);
    EXPECT_EQ(player->virtue_values[0], 1);

    *player = saved_player;
    game_turn = saved_turn;
    level_start_turn = saved_start;
}

TEST_F(LevelDriver, QuestLevelsHoldNoDownStairsAndFinishWithoutPlacingTheirMonsters) {
    monster_races.allocate(4);
    monster_races.records[2].flags[0] = MONSTER1_UNIQUE;
    monster_races.records[2].max_alive = 1;
    // The unique's one permitted copy is already alive, so none can be placed for the second
    // quest, which ends with status 4 while the first keeps status 1.
    monster_races.records[2].now_alive = 1;
    QuestRecord hunt{};
    hunt.status = 1;
    hunt.type = quest_type_kill_level;
    hunt.level = 6;
    hunt.race = 1;
    hunt.maximum_count = 3;
    QuestRecord slain = hunt;
    slain.race = 2;
    // Record 0 is a blank filler; the quests proper start at index 1. Both are set for level 6,
    // the depth generated next.
    quest_records = {QuestRecord{}, hunt, slain};
    generate_at(31, 6);
    EXPECT_EQ(quest_records[1].status, 1);
    EXPECT_EQ(quest_records[2].status, 4);
    for (int y = 0; y < level_max_y; ++y)
        for (int x = 0; x < level_max_x; ++x) EXPECT_NE(grid_at(y, x).feature, FEAT_DOWN_STAIRS);
    monster_races.release();
}

}  // namespace

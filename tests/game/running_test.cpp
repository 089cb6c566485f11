/*
 * Draws small levels as text, runs the player across them and compares the grid where each run
 * ends with the expected one. draw builds the level and places the player; run hands the direction
 * to the run command, then continues the run until the player's running count is zero, and reports
 * the end in the drawing's own coordinates. Both work on the shared player and level, so draw has
 * to come before run. What a case needs besides, such as an option, a monster or a field, is set
 * in between and undone before the next case.
 */
#include "game/running.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <tuple>
#include <vector>

#include "data/field_kind_file.h"
#include "game/play_fixture.h"
#include "level/field_pool.h"
#include "level/grid.h"
#include "level/level_changes.h"
#include "world/block_cache.h"
#include "world/wild_blocks.h"

namespace {


// Levels drawn as text: '#' granite, '.' floor, '\'' an open door, '>' a
// down staircase, '@' the player; every grid is memorised and lit.
class Running : public PlayTest {
protected:
    // The options outlive a test, so their values are remembered and all four are turned off; a
    // case then turns on just the one it is about.
    void SetUp() override {
        PlayTest::SetUp();
        for (size_t i = 0; i < find_options.size(); ++i) {
            saved_find[i] = option_on(find_options[i]);
            set_option(find_options[i], false);
        }
    }
    void TearDown() override {
        for (size_t i = 0; i < find_options.size(); ++i) set_option(find_options[i], saved_find[i]);
        PlayTest::TearDown();
    }
    // Character c of row r lands on grid (r + 10, c + 10). The rest of the level is granite, so a
    // drawing that leaves a gap in its own border is still closed.
    void draw(const std::vector<std::string>& rows) {
        fill_dungeon_level(FEAT_GRANITE);
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c) {
                const int y = static_cast<int>(r) + 10, x = static_cast<int>(c) + 10;
                GridCell& cell = at(y, x);
                const char ch = rows[r][c];
                // Any character not listed is floor, which is how the player's '@' gets a grid to
                // stand on.
                cell.feature = ch == '#' ? FEAT_GRANITE : ch == '\'' ? FEAT_OPEN_DOOR : ch == '>' ? FEAT_DOWN_STAIRS
                                                                                               : FEAT_FLOOR;
                cell.info = GRID_MARK | GRID_GLOW | GRID_VIEW;
                if (ch == '@') place_player(y, x);
            }
    }
    // Runs in the direction until the run ends; the grid it ended on.
    std::pair<int, int> run(int direction) {
        player->command_dir = static_cast<int16_t>(direction);
        act(run_command);
        // The command takes the first step and each continue_run(0) a further one; the cap keeps a
        // run that never ends from hanging the test.
        for (int steps = 0; player->running && steps < 2000; ++steps) act([] { continue_run(0); });
        // Takes off the offset that draw added: a player on grid (11, 17) is reported as {1, 7}.
        return {player->y - 10, player->x - 10};
    }

    static constexpr std::array<int, 4> find_options = {opt::find_ignore_doors, opt::find_ignore_stairs,
                                                        opt::find_cut, opt::find_examine};
    std::array<bool, 4> saved_find{};
};

TEST_F(Running, RunsFollowCorridorsAndStopWhereTheWayDivides) {
    struct Case {
        const char* name;
        std::vector<std::string> level;
        int direction;
        std::pair<int, int> end;
    };
    // The corridor cases end at the wall or follow the one way on: the bend goes east to column 5,
    // then south to row 3. The junction stops at column 5, one grid short of the crossing passage.
    // Beside the path, the door and the staircase in column 4 stop the run at column 3, when they
    // lie diagonally ahead.
    const std::vector<Case> cases = {
        {"straight", {"#########", "#@......#", "#########"}, 6, {1, 7}},
        {"bend", {"#######", "#@....#", "#####.#", "#####.#", "#######"}, 6, {3, 5}},
        {"junction", {"######.#", "#@.....#", "######.#", "########"}, 6, {1, 5}},
        {"room", {"#######", "#.....#", "#@....#", "#.....#", "#######"}, 6, {2, 5}},
        {"door", {"#########", "####'####", "#@......#", "#########"}, 6, {2, 3}},
        {"stairs", {"#########", "####>####", "#@......#", "#########"}, 6, {2, 3}},
    };
    for (const Case& c : cases) {
        draw(c.level);
        EXPECT_EQ(run(c.direction), c.end) << c.name;
    }
}

TEST_F(Running, AWallAheadConfusionAndTheSurfaceLimitTheRun) {
    draw({"#####", "#@..#", "#####"});
    player->command_dir = 8;
    act(run_command);
    EXPECT_EQ(last_message(), "You cannot run in that direction.");
    EXPECT_EQ(player->running, 0);
    player->confusion = 5;
    act(run_command);
    EXPECT_EQ(last_message(), "You are too confused!");
    player->confusion = 0;

    // On the surface each step recentres the window: it stands still over the
    // drawn grids, whatever window an earlier game left behind.
    if (wild_map_capacity < 1) allocate_wild_blocks(1);
    // The window belongs to the whole program, so its three values are kept together here and
    // written back through the same order of names at the end.
    const auto saved_window = std::tuple{wild_cache_unbuilt, wild_block_cache.y_offset, wild_block_cache.x_offset};
    wild_cache_unbuilt = false;
    wild_block_cache.y_offset = wild_block_cache.x_offset = 0;
    // The corridor's floor reaches column 59, so a run from column 1 that ends on column 33 was
    // stopped by the 32-step limit of the surface and not by a wall.
    draw({"#" + std::string(60, '#'), "#@" + std::string(58, '.') + "#", std::string(61, '#')});
    player->depth = 0;
    EXPECT_EQ(run(6), (std::pair<int, int>{1, 1 + 32}));
    std::tie(wild_cache_unbuilt, wild_block_cache.y_offset, wild_block_cache.x_offset) = saved_window;
}

TEST_F(Running, ARecordWithNoRunDirectionEndsTheRun) {
    draw({"#######", "#@....#", "#######"});
    // 0 and 5 are no directions, and 12 and -3 lie outside the keypad. run_dir stays a valid 6, so
    // the old direction alone has to end the run at its next step.
    for (int16_t bad : {int16_t{0}, int16_t{5}, int16_t{12}, int16_t{-3}}) {
        player->running = 10;
        player->run_dir = 6;
        player->run_old_dir = bad;
        act([] { continue_run(0); });
        EXPECT_EQ(player->running, 0) << bad;
    }
}

TEST_F(Running, WhatIsSeenBesideThePathStopsTheRunUnlessIgnored) {
    // A known trap needs a kind of the trap type.
    FieldKind* const saved_kinds = field_kinds;
    const uint16_t saved_kind_count = field_kind_count;
    std::array<FieldKind, 2> kinds{};
    // Kind 0 stays blank and the trap is kind 1, the number the field record of the trap case
    // carries.
    kinds[1].type = FIELD_TYPE_TRAP;
    field_kinds = kinds.data();
    field_kind_count = static_cast<uint16_t>(kinds.size());

    const std::vector<std::string> room = {"##########", "#........#", "#@.......#", "#........#", "##########"};
    struct Case {
        const char* name;
        std::vector<std::string> level;
        int ignored_option;  // -1 none
        std::function<void()> put;
        std::pair<int, int> end;
    };
    // In the room the run follows row 2. The monster and the trap are put on grid (11, 16), which
    // is drawn row 1, column 6, and the objects on row 3 of the same column, so a run that notices
    // them ends at column 5 with the thing diagonally ahead; otherwise it goes on to column 8.
    const std::vector<Case> cases = {
        // A door or a staircase on the way is passed when ignored.
        {"a door ahead", {"#########", "#@..'...#", "#########"}, -1, [] {}, {1, 3}},
        {"a door ahead, ignored", {"#########", "#@..'...#", "#########"}, opt::find_ignore_doors, [] {}, {1, 7}},
        {"stairs ahead", {"#########", "#@..>...#", "#########"}, -1, [] {}, {1, 3}},
        {"stairs ahead, ignored", {"#########", "#@..>...#", "#########"}, opt::find_ignore_stairs, [] {}, {1, 7}},
        {"an open room", room, -1, [] {}, {2, 8}},
        {"a monster", room, -1, [] { put_monster(11, 16); }, {2, 5}},
        {"an object seen", room, -1, [] { item_list[put_item(13, 16, TV_FOOD)].marked = 1; }, {2, 5}},
        {"an object not seen", room, -1, [] { put_item(13, 16, TV_FOOD); }, {2, 8}},
        {"a known trap", room, -1,
         [] {
             // The field is built by hand in slot 1: the grid's field_head links to it, and the
             // high-water mark is one past the last slot used. Both info flags are set to make the
             // trap a known one.
             field_list[1] = FieldRecord{};
             field_list[1].kind = 1, field_list[1].y = 11, field_list[1].x = 16;
             field_list[1].info = FIELD_INFO_VIS | FIELD_INFO_MARK;
             at(11, 16).field_head = 1;
             field_live_count = 1, field_high_water = 2;
         },
         {2, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        draw(c.level);
        if (c.ignored_option >= 0) set_option(c.ignored_option, true);
        c.put();
        EXPECT_EQ(run(6), c.end);
        if (c.ignored_option >= 0) set_option(c.ignored_option, false);
        // Slots are cleared from 1 up and the tops go back to 1, the empty state, so that nothing
        // put down for one case stops the run of the next.
        for (int i = 1; i < monster_list_capacity; ++i) monster_list[i] = MonsterRecord{};
        monster_top = 1, monster_live_count = 0;
        for (int i = 1; i < item_list_capacity; ++i) clear_item(item_list[i]);
        item_live_count = 0, item_high_water = 1;
        field_wipe_all();
    }
    // field_kinds points at an array local to this test, so it must be put back before the test
    // returns. The checks in the loop are EXPECTs, which do not return early.
    field_kinds = saved_kinds;
    field_kind_count = saved_kind_count;
}

}  // namespace

// The two swamps differ: both are open to a levitating or poison-resistant
// runner, but a poison-resistant one passes only the shallow one without a
// look; the deep one only an invulnerable one passes so.
TEST_F(Running, TheSwampsBesideThePathAreTheirOwnKinds) {
    const std::vector<std::string> room = {"##########", "#........#", "#@.......#", "#........#", "##########"};
    struct Case {
        const char* name;
        uint8_t swamp;
        std::function<void()> give;
        bool open;
        std::pair<int, int> end;
    };
    // The swamp is at drawn row 1, column 5, beside the path on row 2: a run that looks at it
    // stops at column 4 and one that passes it reaches the wall at column 8.
    const std::pair<int, int> looked = {2, 4}, passed = {2, 8};
    const std::vector<Case> cases = {
        {"deep", FEAT_DEEP_SWAMP, [] {}, false, looked},
        {"shallow", FEAT_SHALLOW_SWAMP, [] {}, false, looked},
        {"deep, levitating", FEAT_DEEP_SWAMP, [] { player->feather_fall = 1; }, true, looked},
        {"shallow, levitating", FEAT_SHALLOW_SWAMP, [] { player->feather_fall = 1; }, true, looked},
        {"deep, resisting poison", FEAT_DEEP_SWAMP, [] { player->resist_poison = 10; }, true, looked},
        {"shallow, resisting poison", FEAT_SHALLOW_SWAMP, [] { player->resist_poison = 10; }, true, passed},
        {"deep, invulnerable", FEAT_DEEP_SWAMP, [] { player->invulnerability = 10; }, false, passed},
        {"shallow, invulnerable", FEAT_SHALLOW_SWAMP, [] { player->invulnerability = 10; }, false, passed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        draw(room);
        at(11, 15).feature = c.swamp;
        player->feather_fall = player->resist_poison = player->invulnerability = 0;
        c.give();
        // Asks about the step north from (12, 15), which is the swamp's grid. Being open and being
        // passed are separate answers: the invulnerable runner sees a wall there and still runs
        // by.
        EXPECT_EQ(!run_sees_wall(8, 12, 15), c.open);
        EXPECT_EQ(run(6), c.end);
    }
    player->feather_fall = player->resist_poison = player->invulnerability = 0;
}

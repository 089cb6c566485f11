// Whole levels: fixed seeds against their stored maps, and the promises
// every generated level keeps whatever the seed.
#include "level/level_gen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/field_kind_file.h"
#include "data/quests.h"
#include "game/options.h"
#include "level/field_pool.h"
#include "level/level_gen_fixture.h"
#include "level/traps.h"
#include "player/player_record.h"
#include "terminal/quit.h"

namespace {

struct GoldenLevel {
    uint32_t seed;
    int depth;
};

// Shallow, middling and deep enough for every ordinary room kind.
constexpr GoldenLevel golden_levels[] = {{101, 1}, {202, 12}, {303, 40}};

std::string golden_path(uint32_t seed) {
    return std::string(DREMOOR_SOURCE_DIR) + "/tests/golden/levels/" + std::to_string(seed) + ".txt";
}

using LevelGolden = LevelGenFixture;
using LevelProperties = LevelGenFixture;

// With DREMOOR_REGEN_GOLDEN set (tools/regen-golden) the maps are rewritten
// instead of compared.
TEST_F(LevelGolden, FixedSeedsBuildTheStoredMaps) {
    const bool regenerate = std::getenv("DREMOOR_REGEN_GOLDEN") != nullptr;
    for (const GoldenLevel& golden : golden_levels) {
        SCOPED_TRACE(golden.seed);
        generate_at(golden.seed, golden.depth);
        const std::string map = render_level();
        if (regenerate) {
            std::ofstream(golden_path(golden.seed), std::ios::binary) << map;
            continue;
        }
        std::ifstream in(golden_path(golden.seed), std::ios::binary);
        ASSERT_TRUE(in) << "missing " << golden_path(golden.seed) << "; run tools/regen-golden";
        std::ostringstream stored;
        stored << in.rdbuf();
        EXPECT_EQ(map, stored.str());
    }
}

// Checks one generated level: closed by the boundary, no room marks left,
// stairs of both kinds opening onto a passage, the player on free floor.
// Whether every staircase can be walked to from the player's grid.
bool check_level_and_reach_stairs() {
    const auto reachable = LevelGenFixture::reachable_from_player();
    int down = 0;
    int up = 0;
    bool all_reached = true;
    for (int y = 0; y < level_max_y; ++y)
        for (int x = 0; x < level_max_x; ++x) {
            const GridCell& cell = grid_at(y, x);
            const bool border = y == 0 || x == 0 || y == level_max_y - 1 || x == level_max_x - 1;
            if (border) {
                EXPECT_EQ(cell.feature, FEAT_PERM_BOUNDARY) << y << "," << x;
            }
            EXPECT_EQ(cell.info & GRID_ROOM, 0);
            if (cell.feature != FEAT_UP_STAIRS && cell.feature != FEAT_DOWN_STAIRS) continue;
            (cell.feature == FEAT_UP_STAIRS ? up : down)++;
            // A staircase replaces floor, so it always opens onto a passage.
            EXPECT_GT(LevelGenFixture::passable_neighbours(y, x), 0) << y << "," << x;
            if (!reachable[y][x]) all_reached = false;
        }
    EXPECT_GE(down, 1);
    EXPECT_GE(up, 1);
    const GridCell& start = grid_at(player->y, player->x);
    EXPECT_TRUE(terrain_is_floor_like(start.feature));
    EXPECT_EQ(start.info & GRID_VAULT, 0);
    return all_reached;
}

// Tunnels may stop early or give up on a detour, so now and then a room is
// left cut off; a broken tunneller cuts off most levels. Hence a rate.
constexpr int cut_off_percent_allowed = 5;

TEST_F(LevelProperties, EveryLevelIsClosedAndNearlyAllAreConnected) {
    int levels = 0;
    int cut_off = 0;
    for (int depth : {1, 2, 5, 12, 30, 50, 75, 99}) {
        for (uint32_t seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE(testing::Message() << "depth " << depth << " seed " << seed);
            generate_at(seed * 7919u + static_cast<uint32_t>(depth), depth);
            ASSERT_EQ(level_ready, 1);
            EXPECT_EQ(level_max_y, DUNGEON_ROWS);
            EXPECT_EQ(level_max_x, DUNGEON_COLUMNS);
            ++levels;
            if (!check_level_and_reach_stairs()) ++cut_off;
        }
    }
    EXPECT_LE(cut_off * 100, levels * cut_off_percent_allowed) << cut_off << " of " << levels;
}

TEST_F(LevelProperties, SmallLevelsAreWholeBlocks) {
    option_byte(opt::ironman_small_levels) = 1;
    int levels = 0;
    int cut_off = 0;
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(seed);
        generate_at(seed, 6);
        EXPECT_EQ(level_max_y % LEVEL_BLOCK_SIZE, 0);
        EXPECT_EQ(level_max_x % LEVEL_BLOCK_SIZE, 0);
        EXPECT_GE(level_max_y, 22);
        EXPECT_LE(level_max_y, 55);
        EXPECT_GE(level_max_x, 66);
        EXPECT_LE(level_max_x, 187);
        ++levels;
        if (!check_level_and_reach_stairs()) ++cut_off;
    }
    EXPECT_LE(cut_off * 100, levels * cut_off_percent_allowed) << cut_off << " of " << levels;
}

TEST_F(LevelProperties, StairRulesFollowTheOptionsAndDepth) {
    struct Case {
        int depth;
        int option;
        bool up_expected;
        bool down_expected;
    } cases[] = {{5, opt::ironman_downward, false, true}, {127, -1, true, false}, {3, -1, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        if (c.option >= 0) option_byte(c.option) = 1;
        generate_at(77, c.depth);
        int up = 0;
        int down = 0;
        for (int y = 0; y < level_max_y; ++y)
            for (int x = 0; x < level_max_x; ++x) {
                up += grid_at(y, x).feature == FEAT_UP_STAIRS;
                down += grid_at(y, x).feature == FEAT_DOWN_STAIRS;
            }
        EXPECT_EQ(up > 0, c.up_expected);
        EXPECT_EQ(down > 0, c.down_expected);
        if (c.option >= 0) option_byte(c.option) = 0;
    }
}

std::vector<std::string> logged;
void keep_logged(const char* text) { logged.emplace_back(text); }

int trap_min_depth(int kind) {
    for (const TrapTableRow& row : trap_table)
        if (row.kind == kind) return row.min_depth;
    return 1000;
}

struct FieldCensus {
    int traps = 0;
    int locks = 0;
};

// Locks and jams sit on closed doors; traps one to a grid, inside the level,
// on floor, never deeper than the level and never a trap door where the
// level forbids one.
void check_level_fields(int depth, bool quest_level, FieldCensus& census) {
    for (int y = level_min_y; y < level_max_y; ++y)
        for (int x = level_min_x; x < level_max_x; ++x) {
            int traps_here = 0;
            for (int16_t i = grid_at(y, x).field_head; i != 0; i = field_list[i].next) {
                const FieldRecord& field = field_list[i];
                const int type = field_kinds[field.kind].type;
                if (type == FIELD_TYPE_DOOR) {
                    EXPECT_EQ(grid_at(y, x).feature, FEAT_CLOSED_DOOR) << y << "," << x;
                    ++census.locks;
                }
                if (type != FIELD_TYPE_TRAP) continue;
                ++traps_here;
                ++census.traps;
                EXPECT_TRUE(strictly_inside_level_bounds(y, x)) << y << "," << x;
                EXPECT_TRUE(terrain_is_floor_like(grid_at(y, x).feature)) << y << "," << x;
                EXPECT_LE(trap_min_depth(field.kind), depth) << field.kind;
                if (depth > 126 || quest_level) {
                    EXPECT_NE(field.kind, FIELD_KIND_TRAP_DOOR);
                }
            }
            EXPECT_LE(traps_here, 1) << y << "," << x;
        }
}

TEST_F(LevelProperties, TrapsAndLocksLieWhereTheyBelong) {
    const auto saved_hook = log_hook;
    log_hook = keep_logged;
    logged.clear();
    FieldCensus census;
    for (int depth : {1, 5, 12, 30, 60, 99, 127}) {
        for (uint32_t seed = 1; seed <= 12; ++seed) {
            SCOPED_TRACE(testing::Message() << "depth " << depth << " seed " << seed);
            generate_at(seed * 104729u + static_cast<uint32_t>(depth), depth);
            field_check_consistency();
            EXPECT_LT(field_high_water, field_capacity);
            check_level_fields(depth, false, census);
        }
    }
    QuestRecord hunt{};
    hunt.status = 1;
    hunt.type = quest_type_kill_level;
    hunt.level = 8;
    quest_records = {QuestRecord{}, hunt};
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(testing::Message() << "quest level, seed " << seed);
        generate_at(seed, 8);
        check_level_fields(8, true, census);
    }
    log_hook = saved_hook;
    // Neither the pool's "Too many fields!" nor the consistency check spoke.
    EXPECT_TRUE(logged.empty()) << logged.front();
    EXPECT_GT(census.traps, 100);
    EXPECT_GT(census.locks, 20);
}

}  // namespace

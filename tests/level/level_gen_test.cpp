// Whole levels: fixed seeds against their stored maps, and the promises
// every generated level keeps whatever the seed.
#include "level/level_gen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "data/field_kind_file.h"
#include "object/item.h"
#include "data/quests.h"
#include "level/field_pool.h"
#include "level/level_gen_fixture.h"
#include "monster/monster_fixture.h"
#include "monster/monster_list.h"
#include "monster/monster_reactions.h"
#include "level/traps.h"
#include "player/player_record.h"
#include "terminal/option_table.h"
#include "terminal/quit.h"

namespace {

// The options a catalogue entry may switch on, by the names its file shows.
constexpr struct {
    const char* name;
    int row;
} golden_options[] = {
    {"terrain_streams", opt::terrain_streams}, {"small_levels", opt::small_levels},
    {"empty_levels", opt::empty_levels},       {"ironman_rooms", opt::ironman_rooms},
};

// The option defaults that steer generation.
#define DEFAULTS "terrain_streams small_levels empty_levels"

struct GoldenLevel {
    uint32_t seed;
    int depth;
    const char* options;  // names from golden_options, space-separated
};

// Each entry shows what its messages say, or what its comment does.
constexpr GoldenLevel golden_levels[] = {
    {101, 1, ""},  // rooms and tunnels, shallow, middling and deep
    {202, 12, ""},
    {303, 40, ""},
    {1, 1, DEFAULTS},                    // rubble spots on a small level
    {5, 60, DEFAULTS},                   // a water river
    {6, 60, DEFAULTS},                   // a lake of water
    {7, 95, DEFAULTS},                   // a lake of lava
    {14, 40, DEFAULTS},                  // a cavern
    {33, 20, DEFAULTS},                  // a destroyed level
    {59, 50, DEFAULTS},                  // a lava river
    {3, 30, DEFAULTS " ironman_rooms"},  // fractal cave and lake rooms, moss among them
    {27, 45, DEFAULTS " ironman_rooms"}, // four lesser vaults
    {8, 45, DEFAULTS " ironman_rooms"},  // a greater and two lesser vaults and a nest
    {79, 50, DEFAULTS " ironman_rooms"}, // castle and cave vaults
    {61, 50, DEFAULTS " ironman_rooms"}, // a checker board vault, a nest and a pit
    {87, 50, DEFAULTS " ironman_rooms"}, // a target vault
};

std::string golden_path(uint32_t seed) {
    return std::string(DREMOOR_SOURCE_DIR) + "/tests/golden/levels/" + std::to_string(seed) + ".txt";
}

void set_golden_options(const std::string& names, bool on) {
    std::istringstream words(names);
    std::string word;
    while (words >> word) {
        bool known = false;
        for (const auto& option : golden_options)
            if (word == option.name) {
                option_byte(option.row) = on;
                known = true;
            }
        EXPECT_TRUE(known) << word;
    }
}

// The level with its seed, depth, options and the messages of its build.
std::string golden_text(uint32_t seed, int depth, const std::string& options) {
    set_golden_options(options, true);
    cheat_room = cheat_hear = 1;
    LevelGenFixture::generate_at(seed, depth);
    cheat_room = cheat_hear = 0;
    set_golden_options(options, false);
    std::string text = "seed " + std::to_string(seed) + " depth " + std::to_string(depth) + " options " +
                       (options.empty() ? "none" : options) + "\n";
    for (const std::string& message : LevelGenFixture::messages) text += "message: " + message + "\n";
    text += "\n";
    return text + LevelGenFixture::render_level();
}

using LevelGolden = LevelGenFixture;
using LevelProperties = LevelGenFixture;

// With DREMOOR_REGEN_GOLDEN set (tools/regen-golden) the maps are rewritten
// instead of compared.
TEST_F(LevelGolden, FixedSeedsBuildTheStoredMaps) {
    const bool regenerate = std::getenv("DREMOOR_REGEN_GOLDEN") != nullptr;
    for (const GoldenLevel& golden : golden_levels) {
        SCOPED_TRACE(golden.seed);
        const std::string map = golden_text(golden.seed, golden.depth, golden.options);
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

// tools/regen-golden show SEED DEPTH [OPTION...] prints one level to look at.
TEST_F(LevelGolden, ShowOneLevel) {
    const char* request = std::getenv("DREMOOR_SHOW_LEVEL");
    if (request == nullptr) GTEST_SKIP() << "only for tools/regen-golden show";
    std::istringstream words(request);
    uint32_t seed = 0;
    int depth = 0;
    words >> seed >> depth;
    std::string options;
    std::getline(words, options);
    options.erase(0, options.find_first_not_of(' '));
    std::cout << golden_text(seed, depth, options);
}

// Every feature a generator writes; anything else is a height left over or
// a stray write.
bool feature_is_generated(int f) {
    return f == FEAT_FLOOR || (f >= FEAT_OPEN_DOOR && f <= FEAT_MOSS) || f == FEAT_CLOSED_DOOR || f == FEAT_PILLAR ||
           (f >= FEAT_SECRET_DOOR && f <= FEAT_QUARTZ) || (f >= FEAT_MAGMA_TREASURE && f <= FEAT_SOLID_GRANITE) ||
           f == FEAT_PERM_INNER || f == FEAT_PERM_BOUNDARY || (f >= FEAT_PATTERN_START && f <= FEAT_PATTERN_HEART) ||
           f == FEAT_PATTERN_EXIT || (f >= FEAT_DEEP_WATER && f <= FEAT_SHALLOW_LAVA) || f == FEAT_TREES;
}

// Checks one generated level: closed by the boundary, no room marks left,
// only generated features, vaults inside the level, stairs of both kinds
// opening onto a passage, the player on free floor outside vaults, fields
// consistent. Answers whether every staircase can be walked to from the
// player's grid.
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
            EXPECT_TRUE(feature_is_generated(cell.feature)) << int{cell.feature} << " at " << y << "," << x;
            if ((cell.info & GRID_VAULT) != 0 && terrain_is_floor_like(cell.feature)) {
                EXPECT_TRUE(strictly_inside_level_bounds(y, x)) << y << "," << x;
            }
            if (cell.feature == FEAT_PERM_INNER) {
                EXPECT_NE(cell.info & GRID_VAULT, 0) << y << "," << x;
            }
            if (cell.feature != FEAT_UP_STAIRS && cell.feature != FEAT_DOWN_STAIRS) continue;
            (cell.feature == FEAT_UP_STAIRS ? up : down)++;
            // A staircase replaces floor, so it always opens onto a passage.
            EXPECT_GT(LevelGenFixture::passable_neighbours(y, x), 0) << y << "," << x;
            if (!reachable[y][x]) all_reached = false;
        }
    EXPECT_GE(down, 1);
    EXPECT_GE(up, 1);
    const GridCell& start = grid_at(player->y, player->x);
    EXPECT_TRUE(grid_is_empty_floor_like(start));
    EXPECT_EQ(start.info & GRID_VAULT, 0);
    LevelGenFixture::messages.clear();
    field_check_consistency();
    EXPECT_TRUE(LevelGenFixture::messages.empty());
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

// With every terrain builder and, the second time, unusual rooms at every
// attempt; trees count as passable. A staircase may also fall inside a
// vault that no tunnel opens: 12 of these 168 levels were cut off, 7 of them
// at a staircase in a vault, when this bound was set from them.
constexpr int cut_off_percent_allowed_with_vaults = 10;

TEST_F(LevelProperties, LevelsWithEveryBuilderKeepTheSamePromises) {
    int levels = 0;
    int cut_off = 0;
    for (const char* options : {DEFAULTS, DEFAULTS " ironman_rooms"}) {
        set_golden_options(options, true);
        for (int depth : {1, 6, 16, 31, 55, 80, 95}) {
            for (uint32_t seed = 1; seed <= 12; ++seed) {
                SCOPED_TRACE(testing::Message() << options << " depth " << depth << " seed " << seed);
                generate_at(seed * 6007u + static_cast<uint32_t>(depth), depth);
                ++levels;
                if (!check_level_and_reach_stairs()) ++cut_off;
            }
        }
        set_golden_options(options, false);
    }
    EXPECT_LE(cut_off * 100, levels * cut_off_percent_allowed_with_vaults) << cut_off << " of " << levels;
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

namespace {

// Levels of the shipped lib hold objects and heaps of gold, each on its own
// open grid strictly inside the level.
TEST_F(LevelProperties, LevelsHoldMonstersOfTheirDepthWhereTheyMayStand) {
    for (int depth : {1, 5, 20, 40, 70, 99, 120}) {
        for (uint32_t seed : {2u, 29u, 301u}) {
            SCOPED_TRACE(testing::Message() << "depth " << depth << " seed " << seed);
            generate_at(seed, depth);
            EXPECT_GT(monster_live_count, 0);
            // On open ground or, passing walls, inside them; the grids and the
            // list agree; each race's count and the breeders are the live ones;
            // hit points, speed and energy within the race's numbers.
            MonsterTest::expect_consistent_list();
        }
    }
}

// Whether a monster may stay where generation left it: in rock only when its
// race passes walls, never in permanent rock or on the Pattern, and never on
// terrain its movement refuses (deep water for a walker, lava for the
// unburnt).
bool stands_where_it_may(const MonsterRecord& monster) {
    const MonsterRace& race = monster_races.records[monster.race];
    const int feature = grid_at(monster.y, monster.x).feature;
    if (terrain_is_pattern(feature) || terrain_is_permanent(feature)) return false;
    if (terrain_is_solid_wall(feature) && (race.flags[1] & MONSTER2_PASS_WALL) == 0) return false;
    return monster_can_cross_terrain(feature, race);
}

// Rooms built after another room's monsters were placed, rubble spots,
// rivers and streamers all write over grids that may hold monsters. The
// first three seeds each once left a monster in rock or rubble (128323 also
// in a river); the next two in rubble.
TEST_F(LevelProperties, NoMonsterIsLeftWhereItCannotStand) {
    struct Level {
        uint32_t seed;
        int depth;
        const char* options;
    };
    std::vector<Level> levels = {{70116, 70, DEFAULTS},
                                 {128323, 127, DEFAULTS},
                                 {1395, 1, DEFAULTS " ironman_rooms"},
                                 {6658, 1, DEFAULTS " ironman_rooms"},
                                 {9920, 1, DEFAULTS " ironman_rooms"}};
    for (const char* options : {DEFAULTS, DEFAULTS " ironman_rooms"})
        for (int depth : {1, 3, 10, 25, 40, 60, 70, 85, 100, 127})
            for (uint32_t seed = 1; seed <= 40; ++seed) levels.push_back({seed * 3571u + static_cast<uint32_t>(depth), depth, options});
    int monsters = 0;
    for (const Level& level : levels) {
        SCOPED_TRACE(testing::Message() << level.options << " depth " << level.depth << " seed " << level.seed);
        set_golden_options(level.options, true);
        generate_at(level.seed, level.depth);
        set_golden_options(level.options, false);
        for (int i = 1; i < monster_top; ++i) {
            const MonsterRecord& monster = monster_list[i];
            if (monster.race == 0) continue;
            ++monsters;
            EXPECT_TRUE(stands_where_it_may(monster)) << "monster " << i << " of race " << monster.race << " at "
                                                       << monster.y << "," << monster.x << " on "
                                                       << int{grid_at(monster.y, monster.x).feature};
        }
    }
    EXPECT_GT(monsters, 20 * static_cast<int>(levels.size()));
}

TEST_F(LevelProperties, LevelsHoldObjectsAndGoldEachAlone) {
    int objects = 0;
    int gold = 0;
    for (uint32_t seed : {3u, 17u, 40u}) {
        SCOPED_TRACE(seed);
        generate_at(seed, 12);
        for (int y = level_min_y; y < level_max_y; ++y)
            for (int x = level_min_x; x < level_max_x; ++x) {
                const int16_t head = grid_at(y, x).object_head;
                if (head == 0) continue;
                EXPECT_EQ(item_list[head].next_item, 0) << y << "," << x;
                EXPECT_EQ(item_list[head].y, y);
                EXPECT_EQ(item_list[head].x, x);
                EXPECT_TRUE(y > level_min_y && y < level_max_y - 1 && x > level_min_x && x < level_max_x - 1);
                ++(item_list[head].tval == TV_GOLD ? gold : objects);
            }
    }
    EXPECT_GT(objects, 10);
    EXPECT_GT(gold, 3);
}

}  // namespace

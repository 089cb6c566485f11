// Whole wilderness maps on the shipped lib: the promises every generated map
// keeps, the vanilla town's fixed map, and the faults of the generator.
#include "world/wilderness_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/array_limits.h"
#include "data/wilderness_kind_file.h"
#include "level/geometry.h"
#include "level/grid.h"
#include "support/golden_file.h"
#include "world/building_kinds.h"
#include "world/plasma.h"
#include "world/stores.h"
#include "world/town_plans.h"
#include "world/towns.h"
#include "world/wild_tree.h"
#include "world/wilderness_fixture.h"

namespace {

using WildernessMap = WildernessFixture;

// Sea has no upper bound here: any terrain number from WILD_SEA_FIRST up counts, so such a cell is
// not held to the kind table's limit.
bool is_sea(const WildernessCell& cell) { return cell.terrain >= WILD_SEA_FIRST; }

int count_kind(const TownRecord& town, int kind) {
    int n = 0;
    // The comparison adds 0 or 1, and only the first store_count entries are read; what lies
    // behind them in the array does not count.
    for (int j = 0; j < town.store_count; ++j) n += town.stores[j].kind == kind;
    return n;
}

// The number of plan cells the town's outline holds, drawn again from its seed.
int outline_cells(const TownRecord& town) {
    const QuickRandomScope layout(town.seed);
    // The drawn number is thrown away. The draw only moves the town's own random stream on by one,
    // so that the outline begins at the same point as when the town was made; without it the cells
    // would come out differently.
    rng_below(256);
    return make_town_outline(town);
}

TEST_F(WildernessMap, GeneratedMapsKeepTheirPromises) {
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(seed);
        ASSERT_TRUE(make_map(seed));
        EXPECT_EQ(wild_size, static_cast<int32_t>(array_limits.wilderness_size));
        // Slot 0 is no town: a cell's town number 0 means wilderness, and a map without towns has
        // a count of 1. The loops over towns therefore start at 1.
        ASSERT_GT(town_count, 1);
        for (int y = 0; y < wild_size; ++y)
            for (int x = 0; x < wild_size; ++x) {
                const WildernessCell& cell = wild_map_rows[y][x];
                EXPECT_TRUE(cell.terrain < array_limits.wild_kind_count || is_sea(cell)) << cell.terrain;
                if (cell.town != 0) {
                    EXPECT_EQ(cell.danger, 0);
                    // Town cells carry 64 and wild cells at most 15, so the two ranges of
                    // population_level never meet.
                    EXPECT_EQ(cell.population_level, 64);
                    EXPECT_NE(cell.flags & WILD_ROAD_MAJOR, 0);
                    const TownRecord& town = towns[cell.town];
                    // A town may cover part of an 8 x 8 square of blocks whose top left corner is
                    // its x and y: with town.x 20, columns 20 to 27 are allowed.
                    EXPECT_TRUE(x >= town.x && x < town.x + 8 && y >= town.y && y < town.y + 8) << x << "," << y;
                } else {
                    EXPECT_GE(cell.danger, 1);
                    EXPECT_LE(cell.danger, 59);
                    EXPECT_LE(cell.population_level, 15);
                }
                if (is_sea(cell)) continue;
                bool beside_sea = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        // The bounds are tested before the map is read, so cells on the rim look
                        // only at neighbours that exist. The centre cell is looked at too, but it
                        // is land by now and cannot set beside_sea.
                        if (nx >= 0 && ny >= 0 && nx < wild_size && ny < wild_size && is_sea(wild_map_rows[ny][nx]))
                            beside_sea = true;
                    }
                if (beside_sea) {
                    EXPECT_NE(cell.flags & WILD_WATER, 0) << x << "," << y;
                }
            }
        const int start = start_town();
        ASSERT_NE(start, 0);
        for (int t = 1; t < town_count; ++t) {
            SCOPED_TRACE(t);
            const TownRecord& town = towns[t];
            EXPECT_EQ(town.type, TOWN_TYPE_GENERATED);
            // Starting u at t + 1 compares each pair once. A distance of at least 16 blocks is
            // twice the side of a town's square, which keeps towns from sharing cells.
            for (int u = t + 1; u < town_count; ++u) EXPECT_GT(grid_distance(town.y, town.x, towns[u].y, towns[u].x), 15);
            const int cells = outline_cells(town);
            EXPECT_EQ(town.store_count, cells);
            EXPECT_GE(town.store_count, 6);
            EXPECT_LE(count_kind(town, BUILDING_KIND_HOME), 1);
            if (t == start) {
                // The start town takes the six fixed kinds in their order and walled houses after
                // them: with 9 cells, stores 0 to 5 are fixed and 6 to 8 are houses. The minimum
                // of six stores checked above makes room for the whole list.
                for (int j = 0; j < town.store_count; ++j)
                    EXPECT_EQ(town.stores[j].kind, j < 6 ? start_town_kinds[static_cast<size_t>(j)] : BUILDING_KIND_WALLED_HOUSE);
            } else {
                // Outside the start town, size alone decides: a town of 10 cells has exactly one
                // dungeon entrance, one of 11 has none.
                EXPECT_EQ(count_kind(town, BUILDING_KIND_DUNGEON_ENTRANCE), cells <= 10 ? 1 : 0);
            }
        }
        // The player stands on the start town's stairs, in a 3 x 3 of floor.
        const TownRecord& town = towns[start];
        // The player's position counts grids and the town's counts blocks, so the corner is scaled
        // by BLOCK_SIZE before subtracting. The result is a position inside the town's plan, as
        // plan_grid expects.
        const int sx = player->wild_x - BLOCK_SIZE * town.x;
        const int sy = player->wild_y - BLOCK_SIZE * town.y;
        EXPECT_EQ(plan_grid(start, sy, sx).feature, FEAT_DOWN_STAIRS);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (dy != 0 || dx != 0) {
                    EXPECT_EQ(plan_grid(start, sy + dy, sx + dx).feature, FEAT_FLOOR);
                }
        // The text after the expectation is evaluated only on failure, when the list holds
        // something, so front() is not called on an empty vector.
        EXPECT_TRUE(messages.empty()) << messages.front() << ": the shipped boxes tile the space";
        // Called by hand in this order, the pair puts the saved state back and saves it again. The
        // next seed starts from the same state, and the framework's own TearDown still has a
        // snapshot to restore.
        TearDown();
        SetUp();
    }
}

TEST_F(WildernessMap, TheSameSeedMakesTheSameMap) {
    ASSERT_TRUE(make_map(7));
    // The texts are kept before the second make_map overwrites the shared map. Nothing is restored
    // in between, so leftovers of the first run must not affect the second.
    const std::string map = render_map(), made_towns = render_towns();
    const int32_t x = player->wild_x, y = player->wild_y;
    ASSERT_TRUE(make_map(7));
    EXPECT_EQ(render_map(), map);
    EXPECT_EQ(render_towns(), made_towns);
    EXPECT_EQ(std::make_pair(player->wild_x, player->wild_y), std::make_pair(x, y));
}

TEST_F(WildernessMap, TheVanillaTownStandsAloneOnItsSmallMap) {
    ASSERT_TRUE(make_map(3, true));
    EXPECT_EQ(wild_size, 10);
    EXPECT_EQ(town_count, 2);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const WildernessCell& cell = wild_map_rows[y][x];
            EXPECT_EQ(cell.terrain, 0);
            EXPECT_EQ(cell.danger, 0);
            EXPECT_EQ(cell.population_level, 64);
            // The town covers five blocks across and two down, the shape of the 80 x 32 plan
            // walked below.
            EXPECT_EQ(cell.town, x >= 2 && x <= 6 && y >= 4 && y <= 5 ? 1 : 0) << x << "," << y;
        }
    const TownRecord& town = towns[1];
    EXPECT_STREQ(town.name, "town");
    EXPECT_EQ(town.type, TOWN_TYPE_VANILLA);
    ASSERT_EQ(town.store_count, 9);
    for (int j = 0; j < 9; ++j) EXPECT_EQ(town.stores[j].kind, j);

    // Wall round the open ground, nine walled lots each with one door of
    // floor holding its store's entrance, and the stairs on open ground.
    int doors[9] = {};
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 80; ++x) {
            const GridCell& cell = plan_grid(1, y, x);
            const bool ground = y >= 1 && y <= 20 && x >= 1 && x <= 64;
            if (!ground) {
                EXPECT_EQ(cell.feature, FEAT_BUILDING_WALL) << y << "," << x;
                continue;
            }
            if (cell.field_head != 0) {
                EXPECT_EQ(cell.feature, FEAT_FLOOR);
                // These two stop the test before the value is used as an index into doors and
                // stores. Store j is tied to the value 34 + j, so 36 belongs to store 2.
                ASSERT_GE(cell.field_head, 34);
                ASSERT_LE(cell.field_head, 42);
                ++doors[cell.field_head - 34];
                const StoreRecord& store = town.stores[cell.field_head - 34];
                EXPECT_EQ(std::make_pair(int{store.x}, int{store.y}), std::make_pair(x, y));
            }
        }
    // Exactly one finds both a store without an entrance and one with two.
    for (int j = 0; j < 9; ++j) EXPECT_EQ(doors[j], 1) << j;
    const int sx = player->wild_x - BLOCK_SIZE * town.x, sy = player->wild_y - BLOCK_SIZE * town.y;
    EXPECT_EQ(plan_grid(1, sy, sx).feature, FEAT_DOWN_STAIRS);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int f = plan_grid(1, sy + dy, sx + dx).feature;
            if (dy != 0 || dx != 0) {
                // Unlike in a generated town, the stairs here may touch a lot's wall.
                EXPECT_TRUE(f == FEAT_FLOOR || f == FEAT_BUILDING_WALL) << f;
            }
        }
}

// A fixed seed's map, its towns and the start town's plan; and one vanilla
// town. With DREMOOR_REGEN_GOLDEN set (tools/regen-golden) they are rewritten.
TEST_F(WildernessMap, GoldenMapsTownsAndPlans) {
    for (uint32_t seed : {11u, 22u, 33u}) {
        SCOPED_TRACE(seed);
        ASSERT_TRUE(make_map(seed));
        const std::string name = "wilderness/" + std::to_string(seed);
        expect_golden_file(name + "-map.txt", render_map());
        // The start town is found from where the player stands, so it must be asked for before
        // TearDown puts the old player back.
        const int start = start_town();
        const std::string plan = render_plan(start);
        expect_golden_file(name + "-towns.txt", render_towns() + "start " + std::to_string(start) + "\n");
        expect_golden_file(name + "-plan.txt", plan);
        TearDown();
        SetUp();
    }
    ASSERT_TRUE(make_map(44, true));
    const std::string plan = render_plan(1);
    expect_golden_file("wilderness/vanilla.txt", render_map() + render_towns() + plan);
}

TEST_F(WildernessMap, NormalisationKeepsEveryFieldInAByte) {
    struct Case {
        int value, lo, hi, expected;
    };
    // The expected numbers fit (value - 16 * lo) * 16 / (hi - lo), with a span of 0 taken as 1 and
    // the result held to 0..255. The last case gives (104 - 32) * 16 / 8 = 144, the fourth 7 * 16
    // = 112; the second would be 290 and stops at 255.
    for (const Case& c : {Case{16 * 3, 3, 10, 0}, Case{16 * 10 + 15, 3, 10, 255}, Case{16 * 5, 3, 3, 255},
                          Case{16 * 3 + 7, 3, 3, 112}, Case{0, 3, 10, 0}, Case{16 * 6 + 8, 2, 10, 144}}) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(normalise_wild_value(c.value, c.lo, c.hi), c.expected);
    }
}

TEST_F(WildernessMap, RiverPointsOfASizeDividingByFourStayOnTheMap) {
    wild_size = 32;
    start_wild_generation();
    int largest = 0;
    // Points vary from call to call, so the 16 values of k are tried 200 times to make reaching
    // the edge all but certain.
    for (int run = 0; run < 200; ++run)
        for (int k = 0; k < 16; ++k) {
            int x = 0, y = 0;
            river_point(k, &x, &y);
            ASSERT_LT(x, 32);
            ASSERT_LT(y, 32);
            largest = std::max({largest, x, y});
        }
    EXPECT_EQ(largest, 31) << "the last column is reached";
}

TEST_F(WildernessMap, RoadsBetweenNeighboursMarkNothingAndAvoidWater) {
    wild_size = 32;
    start_wild_generation();
    // Even the two end cells stay unmarked, which also leaves the map clean for the longer road
    // below.
    draw_road(5, 5, 6, 6);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) EXPECT_EQ(wild_gen_cell(x, y).flags, 0);
    wild_gen_cell(8, 5).flags = WILD_WATER;
    // Only this cell is given law and population, enough for a major road; the others on the line
    // stay as generation started them and get a minor one.
    wild_gen_cell(7, 5).law = 200;
    wild_gen_cell(7, 5).population = 100;
    draw_road(5, 5, 9, 5);
    EXPECT_EQ(wild_gen_cell(5, 5).flags, WILD_ROAD_MINOR);
    EXPECT_EQ(wild_gen_cell(7, 5).flags, WILD_ROAD_MAJOR);
    // The water cell gains no road bit, yet the road goes on behind it to its end.
    EXPECT_EQ(wild_gen_cell(8, 5).flags, WILD_WATER);
    EXPECT_EQ(wild_gen_cell(9, 5).flags, WILD_ROAD_MINOR);
}

// All land, all lawless: the first town is an ordinary random try, no town
// with a way down stands on law above 0, and the most lawful town (the
// first of them) becomes the start town with the fixed stores.
TEST_F(WildernessMap, AMapWithoutLawStillGetsAStartTown) {
    wild_size = 64;
    start_wild_generation();
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) wild_gen_cell(x, y) = WildGenCell{200, 255, 0, 0, 0, 0};
    seed_generator_afresh(5);
    // The pair -1, -1 lies off the map and so names no cell for the first town.
    place_towns(-1, -1);
    ASSERT_GT(town_count, 1);
    const int start = start_town();
    ASSERT_EQ(start, 1);
    for (int j = 0; j < 6; ++j) EXPECT_EQ(towns[1].stores[j].kind, start_town_kinds[static_cast<size_t>(j)]);
}

// All sea: no candidate fits, and the tries end.
TEST_F(WildernessMap, AMapWithoutRoomEndsItsTries) {
    wild_size = 64;
    // The cells are left as start_wild_generation sets them, which counts as sea.
    start_wild_generation();
    seed_generator_afresh(5);
    place_towns(-1, -1);
    EXPECT_EQ(town_count, 1);
}

TEST_F(WildernessMap, BuildingKindsFollowTheTownsSize) {
    seed_generator_afresh(9);
    std::array<uint8_t, BUILDING_KIND_COUNT> counts{};
    // With 8 cells and no entrance counted yet, the entrance is not left to chance: a single call
    // must give it.
    EXPECT_EQ(choose_building_kind(100, 100, 100, counts, 8), BUILDING_KIND_DUNGEON_ENTRANCE);
    // Entrance and home are marked as already built, so neither may be drawn again in the loop.
    counts[BUILDING_KIND_DUNGEON_ENTRANCE] = 1;
    counts[BUILDING_KIND_HOME] = 1;
    int lots = 0;
    for (int draw = 0; draw < 2000; ++draw) {
        const int small = choose_building_kind(100, 100, 100, counts, 11);
        EXPECT_NE(building_kinds[static_cast<size_t>(small)].category, BUILDING_SPECIAL_LOT) << small;
        EXPECT_NE(small, BUILDING_KIND_HOME);
        // Forty cells: the lots' weights grow five times, without wrapping.
        const int large = choose_building_kind(150, 150, 150, counts, 40);
        EXPECT_NE(large, BUILDING_KIND_DUNGEON_ENTRANCE);
        EXPECT_NE(large, BUILDING_KIND_HOME);
        // The two lots together weigh 163830 of about 258830, some 63 percent, or about 1266 of
        // 2000 draws. Cut to 16 bits they would weigh 32758 of about 127758 and give about 513,
        // well under the lower bound.
        lots += large == BUILDING_KIND_WALLED_HOUSE || large == BUILDING_KIND_EMPTY_LOT;
    }
    // Each lot weighs 5 x 16383 against about 95000 for all the rest; taken
    // to 16 bits, 16379.
    EXPECT_GT(lots, 1000);
    EXPECT_LT(lots, 1500);
}

TEST_F(WildernessMap, TheTreeCheckReportsNodesWithoutAChild) {
    check_wild_tree();
    EXPECT_TRUE(messages.empty());
    // A tree of one box leaves every other height to no kind.
    WildTreeNode* const saved_nodes = wild_tree_nodes;
    // The tree is loaded once per suite, so the tests that follow need the shipped one back.
    const uint16_t saved_capacity = wild_tree_capacity, saved_count = wild_tree_count;
    std::vector<WildTreeNode> nodes(16);
    init_wild_tree(nodes.data(), 16);
    // The box takes heights 100 to 180 and the full range of the other two values, so heights 0 to
    // 99 and 181 to 255 have no kind.
    ASSERT_NE(start_wild_tree(WildBox{100, 180, 0, 255, 0, 255}, 3), 0);
    check_wild_tree();
    ASSERT_GE(messages.size(), 2u);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(messages[0].rfind("Missing value at ", 0), 0u) << messages[0];
    EXPECT_EQ(messages[1].rfind("Cutoff ", 0), 0u) << messages[1];
    // Emptied so that the next check on messages sees only what make_map reports.
    messages.clear();
    ASSERT_TRUE(make_map(2));
    EXPECT_FALSE(messages.empty());
    int holes = 0;
    for (int y = 0; y < wild_size; ++y)
        for (int x = 0; x < wild_size; ++x) {
            const WildernessCell& cell = wild_map_rows[y][x];
            // A tree with holes does not stop the map: land is either kind 3 from the box or 0
            // where no kind was found.
            EXPECT_TRUE(cell.terrain == 0 || cell.terrain == 3 || is_sea(cell)) << cell.terrain;
            holes += cell.terrain == 0;
        }
    EXPECT_GT(holes, 0);
    // The shared pointer must leave the local vector before that is destroyed at the end of the
    // test.
    wild_tree_nodes = saved_nodes;
    wild_tree_capacity = saved_capacity;
    wild_tree_count = saved_count;
}

}  // namespace

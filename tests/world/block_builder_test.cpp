// One wilderness block at a time on a generated map of the shipped lib: the
// generators' plain cases, the sea by its depth, roads round a corner, the
// light by day and night, and how many monsters a block draws.
#include "world/block_builder.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include "data/array_limits.h"
#include "data/monster_race_file.h"
#include "game/game_loop.h"
#include "level/grid.h"
#include "level/level_gen.h"
#include "monster/monster_list.h"
#include "terminal/option_table.h"
#include "world/block_cache.h"
#include "world/wild_blocks.h"
#include "world/wilderness_fixture.h"

namespace {

class BlockBuilder : public WildernessFixture {
protected:
    void SetUp() override {
        WildernessFixture::SetUp();
        saved_turn = game_turn;
        saved_coins = coin_ring;
        saved_coin_index = coin_index;
        game_turn = 1;
        ASSERT_TRUE(make_map(31));
        for (int r = 0; r < BLOCK_SIZE; ++r) block.rows[static_cast<size_t>(r)] = cells[static_cast<size_t>(r)].data();
    }
    void TearDown() override {
        game_turn = saved_turn;
        coin_ring = saved_coins;
        coin_index = saved_coin_index;
        WildernessFixture::TearDown();
    }

public:
    // A patch of map round cell (x, y) of one land kind with nothing on it.
    static void plain_ground(int x, int y, uint16_t kind) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) wild_map_rows[y + dy][x + dx] = WildernessCell{kind, 0, 0, 1, 1};
    }
    void build(int x, int y) {
        for (auto& row : cells) row.fill(GridCell{});
        build_wild_block(x, y, block);
    }
    int count(uint8_t feature) const {
        int n = 0;
        for (const auto& row : cells)
            for (const GridCell& grid : row) n += grid.feature == feature;
        return n;
    }
    // The first land kind of the shipped lib made by the generator.
    static uint16_t kind_made_by(uint8_t generator) {
        for (uint16_t k = 1; k < array_limits.wild_kind_count; ++k)
            if (wild_gen_records[k].generator == generator) return k;
        return 0;
    }

    std::array<std::array<GridCell, BLOCK_SIZE>, BLOCK_SIZE> cells{};
    WildernessBlock block{};
    int32_t saved_turn = 0;
    std::array<uint8_t, coin_ring_size> saved_coins{};
    uint8_t saved_coin_index = 0;
};

TEST_F(BlockBuilder, PlainCasesFillTheWholeBlock) {
    struct Case {
        const char* what;
        std::function<void(BlockBuilder&)> make;
        uint8_t feature;
    };
    const Case cases[] = {
        {"a chain of one feature",
         [](BlockBuilder& t) { generate_block_by_kind(t.block, WildGenRecord{1, WILD_GEN_CHAIN, 0, 1, {50, 0, 7, 9, 0, 0, 0, 0}}); },
         50},
        {"a chain without a first feature",
         [](BlockBuilder& t) { generate_block_by_kind(t.block, WildGenRecord{1, WILD_GEN_CHAIN, 0, 1, {0, 3, 50, 0, 0, 0, 0, 0}}); },
         FEAT_STUMPS},
        {"the kind of no land",
         [](BlockBuilder& t) {
             plain_ground(30, 30, 0);
             t.build(30, 30);
         },
         FEAT_PERM_OUTER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (auto& row : cells)
            for (GridCell& grid : row) grid.feature = FEAT_FLOOR;
        c.make(*this);
        EXPECT_EQ(count(c.feature), BLOCK_SIZE * BLOCK_SIZE);
    }
}

// Shallow water is most of a sea block of depth 1 and rare at depth 64; no
// land kind round it reaches in.
TEST_F(BlockBuilder, TheSeaDeepensWithItsDepth) {
    const uint16_t land = kind_made_by(WILD_GEN_PLASMA);
    ASSERT_NE(land, 0);
    struct Case {
        int depth;
        double low, high;  // the share of shallow water over the seeds
    };
    for (const Case& c : {Case{1, 0.80, 0.92}, Case{64, 0.0, 0.4}}) {
        SCOPED_TRACE(c.depth);
        const uint16_t terrain = static_cast<uint16_t>(WILD_SEA_FIRST + c.depth - 1);
        int shallow = 0, total = 0;
        for (uint32_t seed = 0; seed < 40; ++seed) {
            plain_ground(40, 40, land);
            wild_map_rows[40][40].terrain = terrain;
            wild_seed = seed * 7919;
            build(40, 40);
            shallow += count(FEAT_SHALLOW_WATER);
            total += BLOCK_SIZE * BLOCK_SIZE;
            EXPECT_EQ(count(FEAT_SHALLOW_WATER) + count(FEAT_DEEP_WATER) + count(FEAT_OPEN_SEA), BLOCK_SIZE * BLOCK_SIZE);
        }
        const double share = static_cast<double>(shallow) / total;
        EXPECT_GE(share, c.low);
        EXPECT_LE(share, c.high);
    }
}

// A block without a road of its own gets one only where roads of two sides
// meet: north and west give a bend in the north-west corner, a road to the
// north alone passes it by.
TEST_F(BlockBuilder, RoadsBendRoundTheCornerBetweenTwoRoadedSides) {
    const uint16_t land = kind_made_by(WILD_GEN_CHAIN);
    ASSERT_NE(land, 0);
    coin_ring.fill(1);
    struct Case {
        const char* what;
        std::array<int, 2> roaded;  // keypad directions of roaded cells, 0 none
        bool bend;
    };
    const Case cases[] = {{"north and west", {8, 4}, true},
                          {"north alone", {8, 0}, false},
                          {"south and east", {2, 6}, true},
                          {"north and south", {8, 2}, false}};
    plain_ground(50, 50, land);
    build(50, 50);
    const auto bare = cells;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plain_ground(50, 50, land);
        for (int k : c.roaded) {
            if (k == 0) continue;
            const int dx = k == 4 ? -1 : k == 6 ? 1 : 0;
            const int dy = k == 8 ? -1 : k == 2 ? 1 : 0;
            wild_map_rows[50 + dy][50 + dx].flags = WILD_ROAD_MAJOR;
        }
        build(50, 50);
        int changed = 0, outside = 0;
        for (int r = 0; r < BLOCK_SIZE; ++r)
            for (int x = 0; x < BLOCK_SIZE; ++x) {
                if (cells[r][x].feature == bare[r][x].feature) continue;
                ++changed;
                const bool north_west = r < BLOCK_SIZE / 2 && x < BLOCK_SIZE / 2;
                const bool south_east = r >= BLOCK_SIZE / 2 && x >= BLOCK_SIZE / 2;
                if (c.roaded[0] == 8 ? !north_west : !south_east) ++outside;
            }
        EXPECT_EQ(changed > 0, c.bend) << changed;
        EXPECT_EQ(outside, 0);
    }
}

TEST_F(BlockBuilder, DaylightLightsEveryGridAndTheNightOnlyDoorsStairsAndWalls) {
    const uint16_t land = kind_made_by(WILD_GEN_PLASMA);
    struct Case {
        int32_t turn;
        bool perma;
    };
    for (const Case& c : {Case{1, true}, Case{49999, false}, Case{50000, true}, Case{199999, true}}) {
        SCOPED_TRACE(testing::Message() << c.turn << " " << c.perma);
        const bool day = c.turn % 100000 < 50000;
        plain_ground(60, 60, land);
        option_byte(opt::view_perma_grids) = c.perma ? 1 : 0;
        game_turn = c.turn;
        build(60, 60);
        // A few grids of the night's kinds on the block, lit again.
        cells[3][3].feature = FEAT_DOWN_STAIRS;
        cells[4][4].feature = FEAT_CLOSED_DOOR;
        cells[5][5].feature = FEAT_PERM_OUTER;
        cells[6][6].feature = FEAT_GRASS;
        cells[6][6].info = GRID_GLOW | GRID_MARK;
        light_wild_block(block, 60, 60);
        for (int r = 0; r < BLOCK_SIZE; ++r)
            for (int x = 0; x < BLOCK_SIZE; ++x) {
                const int f = cells[r][x].feature;
                const bool lit = day || (f >= 4 && f <= 7) || (f >= 32 && f <= 63);
                EXPECT_EQ((cells[r][x].info & GRID_GLOW) != 0, lit) << r << "," << x << " " << f;
                // Memorizing may mark a grid of its own accord, never an unlit one.
                if (lit && c.perma) {
                    EXPECT_NE(cells[r][x].info & GRID_MARK, 0) << r << "," << x << " " << f;
                }
                if (!lit) {
                    EXPECT_EQ(cells[r][x].info & GRID_MARK, 0) << r << "," << x << " " << f;
                }
            }
        EXPECT_EQ((wild_map_rows[60][60].flags & WILD_KNOWN) != 0, day);
    }
}

// A town cell's population level is 64: 256 draws of 1 in 32786 / 65 give
// about half a placement by day, which its groups make about 0.7 monsters;
// the night's 20000 gives more draws.
TEST_F(BlockBuilder, ATownBlockDrawsAboutHalfAMonsterByDay) {
    const int x = player->wild_x / BLOCK_SIZE, y = player->wild_y / BLOCK_SIZE;
    ASSERT_NE(wild_map_rows[y][x].town, 0);
    ASSERT_EQ(wild_map_rows[y][x].population_level, 64);
    wipe_monster_list();
    struct Case {
        int32_t turn;
        double low, high;
    };
    for (const Case& c : {Case{1, 0.55, 0.85}, Case{60000, 0.9, 1.3}}) {
        SCOPED_TRACE(c.turn);
        game_turn = c.turn;
        rng_seed(77);
        int placed = 0;
        constexpr int runs = 600;
        for (int run = 0; run < runs; ++run) {
            monster_level = wild_map_rows[y][x].danger;
            const int before = monster_live_count;
            populate_wild_block(x, y);
            placed += monster_live_count - before;
            wipe_monster_list();
        }
        const double mean = static_cast<double>(placed) / runs;
        EXPECT_GE(mean, c.low);
        EXPECT_LE(mean, c.high);
    }
}

// The window peopled after a new game: every monster inside it on a grid
// that names it. A jump near the map's corner peoples only the far corners.
TEST_F(BlockBuilder, MonstersStandInsideTheWindowAndNearCornersStayEmpty) {
    wipe_monster_list();
    populate_wild_blocks();
    ASSERT_GT(monster_live_count, 0);
    auto each_monster = [](const std::function<void(const MonsterRecord&, int)>& check) {
        for (int i = 1; i < monster_top; ++i)
            if (monster_list[i].race != 0) check(monster_list[i], i);
    };
    each_monster([](const MonsterRecord& m, int i) {
        EXPECT_TRUE(in_level_bounds(m.y, m.x)) << i;
        EXPECT_EQ(grid_at(m.y, m.x).monster, i);
    });
    wipe_monster_list();
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        rng_seed(seed);
        player->wild_x = player->x = static_cast<int16_t>(BLOCK_SIZE * (wild_size - 2) + 3);
        player->wild_y = player->y = static_cast<int16_t>(BLOCK_SIZE + 3);
        recentre_wild_cache();
        ASSERT_EQ(wild_block_cache.x_offset, wild_size - WINDOW_BLOCKS);
        ASSERT_EQ(wild_block_cache.y_offset, 0);
        each_monster([](const MonsterRecord& m, int) {
            const int column = m.x / BLOCK_SIZE - wild_block_cache.x_offset;
            const int row = m.y / BLOCK_SIZE - wild_block_cache.y_offset;
            EXPECT_TRUE((column == 0 || column == 8) && (row == 0 || row == 8)) << row << "," << column;
            EXPECT_FALSE(row == 0 && column == 8) << "within 2 blocks of the player's";
        });
        wipe_monster_list();
        // Back to the start town, far off.
        player->wild_x = player->x = static_cast<int16_t>(BLOCK_SIZE * 60);
        player->wild_y = player->y = static_cast<int16_t>(BLOCK_SIZE * 60);
        recentre_wild_cache();
        wipe_monster_list();
    }
}

}  // namespace

// Caves, lakes, rivers, streamers, rubble spots and destroyed areas: the
// height map and its flood on hand-made grids, each terrain builder on a
// granite level, and the driver's terrain over many seeds.
#include "level/level_gen_caves.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "level/geometry.h"
#include "level/level_gen.h"
#include "level/level_builder_fixture.h"
#include "level/level_gen_helpers.h"
#include "level/level_gen_rooms.h"
#include "level/level_gen_tunnels.h"
#include "player/player_record.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"

namespace {

using CaveBuilders = BuilderLevel;

// A 256 x 256 level behind its own accessor, for regions larger than the
// dungeon's rows.
GridCell wide_cells[256][256];
// Has the same signature as the dungeon's accessor, so it can be assigned to grid_at; TearDown
// puts the dungeon's back.
GridCell& wide_grid(int y, int x) { return wide_cells[y][x]; }

TEST_F(CaveBuilders, HeightMapSizesAreClampedEvenAndSeededAtCentreAndCorners) {
    grid_at = wide_grid;
    level_max_y = level_max_x = 256;
    // Sizes above 254 come down to 254, those below 4 go up to 4, and odd ones in between lose
    // one: 7 x 9 becomes 6 x 8.
    struct Case {
        int x_size, y_size, built_x, built_y;
    } cases[] = {{300, 300, 254, 254}, {3, 1, 4, 4}, {7, 9, 6, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x_size << " x " << c.y_size);
        // Heights left by the larger case before would otherwise pass as heights of this one.
        std::memset(static_cast<void*>(wide_cells), 0, sizeof(wide_cells));
        // grd 0 leaves every midpoint to noise-free averaging but the first.
        build_height_map(128, 128, c.x_size, c.y_size, 8, 0, 3);
        EXPECT_EQ(fractal_fill.x_max - fractal_fill.x_min, c.built_x);
        EXPECT_EQ(fractal_fill.y_max - fractal_fill.y_min, c.built_y);
        EXPECT_EQ(feature(128, 128), 0);
        const int larger = std::max(c.built_x, c.built_y);
        // Corners start at the longer side of the region. Here that is 254 at most, which fits the
        // feature byte, so the remainder changes nothing.
        EXPECT_EQ(feature(fractal_fill.y_min, fractal_fill.x_min), larger % 256);
        EXPECT_EQ(feature(fractal_fill.y_max, fractal_fill.x_max), larger % 256);
        // Every grid got a height; the border stays above the cutoff.
        for (int y = fractal_fill.y_min; y <= fractal_fill.y_max; ++y)
            for (int x = fractal_fill.x_min; x <= fractal_fill.x_max; ++x) {
                // The cutoff of this height map is 3, its last argument. A border grid at or below
                // it would count as low ground and let a flood reach the edge of the region.
                const bool border = y == fractal_fill.y_min || y == fractal_fill.y_max || x == fractal_fill.x_min ||
                                    x == fractal_fill.x_max;
                if (border) { EXPECT_GT(feature(y, x), 3) << y << "," << x; }
            }
    }
    // A cave over the largest region: the flood runs longer than its queue.
    std::memset(static_cast<void*>(wide_cells), 0, sizeof(wide_cells));
    build_height_map(128, 128, 254, 254, 2, 8, 100);
    EXPECT_TRUE(make_fractal_cave(128, 128, 254, 254, 100, false));
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) { EXPECT_EQ(wide_cells[y][x].info & GRID_VAULT, 0); }
}

// Runs caves and lakes in turn over varied height maps, then sorts each grid of the level into
// inside, border or outside of the region and checks what may stand there.
TEST_F(CaveBuilders, CavesAndLakesNeverFloodTheirBorderAndClearTheirMarks) {
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        make_level(DUNGEON_ROWS, DUNGEON_COLUMNS, FEAT_GRANITE);
        const bool lake = i % 2 == 1;
        // The parity of i picks cave or lake, so the fifth argument is 1 or 4 for caves and 2 or 8
        // for lakes, while the sixth runs from 1 to 12. The last is the cutoff, and the flood
        // below is given the same value as its highest.
        build_height_map(33, 99, 40, 20, 1 << (i % 4), 1 + i % 12, lake ? 40 : 10);
        // Copied between building and flooding, so the checks use the bounds of this very height
        // map.
        const FractalFillState region = fractal_fill;
        const bool made = lake ? make_fractal_lake(33, 99, 40, 20, 5, 20, 40, 1 + i % LAKE_TYPE_COUNT)
                               : make_fractal_cave(33, 99, 40, 20, 10, true);
        EXPECT_FALSE(any_vault_bit());
        for (int y = 0; y < level_max_y; ++y)
            for (int x = 0; x < level_max_x; ++x) {
                const bool inside = y > region.y_min && y < region.y_max && x > region.x_min && x < region.x_max;
                const bool border = !inside && y >= region.y_min && y <= region.y_max && x >= region.x_min &&
                                    x <= region.x_max;
                const int f = feature(y, x);
                if (!inside && !border) { EXPECT_EQ(f, FEAT_GRANITE); }
                // The border is walled; nothing of the height map is left.
                if (border) { EXPECT_TRUE(f == FEAT_GRANITE || f == FEAT_OUTER_GRANITE) << y << "," << x << " " << f; }
                // A flood that reports failure must have turned its whole region back to granite,
                // with no height left standing as a feature.
                if (!made) { EXPECT_EQ(f, FEAT_GRANITE); }
            }
    }
}

TEST_F(CaveBuilders, FloodsThatFillTooLittleLeaveGranite) {
    // The centre counts towards the total. A cave of 8 + 1 = 9 grids fails and one of 9 + 1 = 10
    // stands; a lake of 1 + 1 = 2 fails and one of 2 + 1 = 3 stands.
    struct Case {
        bool lake;
        int open;  // low grids next to the centre, which floods as well
        bool made;
    } cases[] = {{false, 8, false}, {false, 9, true}, {true, 1, false}, {true, 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.lake ? "lake " : "cave ") << c.open);
        make_level(DUNGEON_ROWS, DUNGEON_COLUMNS, FEAT_GRANITE);
        // Called for the region bounds it sets; the heights it lays are overwritten at once by the
        // loop below.
        build_height_map(30, 30, 10, 10, 8, 0, 5);
        // Everything high but a block of low grids south of the centre.
        for (int y = fractal_fill.y_min; y <= fractal_fill.y_max; ++y)
            for (int x = fractal_fill.x_min; x <= fractal_fill.x_max; ++x) grid_at(y, x).feature = 200;
        grid_at(30, 30).feature = 0;
        // Lays rows of four leftwards from column 30, starting just below the centre: n = 0 to 3
        // fill (31, 30) to (31, 27), and n = 8 is (33, 30). The low grids therefore form one
        // connected piece with the centre, and the flood can reach them all.
        for (int n = 0; n < c.open; ++n) grid_at(31 + n / 4, 30 - n % 4).feature = 0;
        const bool made = c.lake ? make_fractal_lake(30, 30, 10, 10, 5, 5, 5, 8) : make_fractal_cave(30, 30, 10, 10, 5, false);
        EXPECT_EQ(made, c.made);
        if (!c.made)
            for (int y = fractal_fill.y_min; y <= fractal_fill.y_max; ++y)
                for (int x = fractal_fill.x_min; x <= fractal_fill.x_max; ++x) { EXPECT_EQ(feature(y, x), FEAT_GRANITE); }
        EXPECT_FALSE(any_vault_bit());
    }
}

TEST_F(CaveBuilders, AFloodNextToTheLevelEdgeStopsAtOnce) {
    make_level(30, 30, FEAT_GRANITE);
    // The region is set up by hand because it has to touch row 0 and column 0, which the level's
    // own regions stay clear of.
    fractal_fill = FractalFillState{};
    fractal_fill.x_min = fractal_fill.y_min = 0;
    fractal_fill.x_max = fractal_fill.y_max = 20;
    fractal_fill.c1 = fractal_fill.c2 = fractal_fill.c3 = 10;
    fractal_fill.f1 = fractal_fill.f2 = fractal_fill.f3 = FEAT_FLOOR;
    // Height 0 lies below the cutoffs of 10 everywhere, so among the 21 x 21 = 441 grids no high
    // ground can end the flood; that is left to the level edge.
    fill_rect_feature(0, 0, 20, 20, 0);
    flood_from_seed(2, 10);
    // The seed's northern neighbour lies next to row 0: the flood ends when
    // that grid's turn comes, long before the low ground is used up.
    EXPECT_LT(fractal_fill.filled, 20);
    EXPECT_EQ(feature(15, 10), 0);
}

TEST_F(CaveBuilders, TheWholeLevelRegionLeavesTheFirstRowAndColumn) {
    fill_level_cavern();
    // The spans are 65 - 1 = 64 rows and 197 - 1 = 196 columns, both even as the height map
    // requires. Starting at 1 is what leaves row 0 and column 0 out.
    EXPECT_EQ(fractal_fill.y_min, 1);
    EXPECT_EQ(fractal_fill.y_max, 65);
    EXPECT_EQ(fractal_fill.x_min, 1);
    EXPECT_EQ(fractal_fill.x_max, 197);
    EXPECT_GT(count_feature(FEAT_FLOOR), 100);
    EXPECT_FALSE(any_vault_bit());

    make_level(DUNGEON_ROWS, DUNGEON_COLUMNS, FEAT_GRANITE);
    // Taken before the refused calls, to show afterwards that they changed no cell.
    const auto before = snapshot();
    for (int type : {0, 8}) {
        messages.clear();
        fill_level_lake(type);
        // Asserted, not merely expected, because the next line reads the first message and an
        // empty list has none.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], "Invalid lake type (" + std::to_string(type) + ")");
    }
    // The temporary snapshot lives until the end of the full expression, so its data pointer is
    // good for the whole comparison.
    EXPECT_EQ(std::memcmp(before.data(), snapshot().data(), before.size() * sizeof(GridCell)), 0);

    struct Case {
        int type;
        int deep;
        int shallow;
    } lakes[] = {{LAKE_TYPE_WATER, FEAT_DEEP_WATER, FEAT_SHALLOW_WATER}, {LAKE_TYPE_LAVA, FEAT_DEEP_LAVA, FEAT_SHALLOW_LAVA}};
    for (const Case& c : lakes) {
        make_level(DUNGEON_ROWS, DUNGEON_COLUMNS, FEAT_GRANITE);
        fill_level_lake(c.type);
        EXPECT_GT(count_feature(c.deep), 0);
        EXPECT_GT(count_feature(c.shallow), 0);
    }
}

// Stairs, every permanent wall, the Pattern and a feature with all of 0x70.
constexpr uint8_t fixed_features[] = {FEAT_UP_STAIRS, FEAT_DOWN_STAIRS, 60, 61, 62, 63, 65, 66, 69, 70, 72, 73, 112};
// The permanent walls a tunnel may meet outside a vault.
constexpr uint8_t tunnel_walls[] = {60, 61, 63};

// A column of the features across the level, every second grid with the
// room bit.
template <size_t N>
std::vector<GridPoint> lay_fixed_column(int x, const uint8_t (&features)[N]) {
    std::vector<GridPoint> grids;
    // The first and last rows are left out, so the column never replaces the edge of the level.
    for (int y = 1; y < level_max_y - 1; ++y) {
        GridCell& cell = grid_at(y, x);
        // Both arrays passed in have an odd length, so a feature comes back on a row of the other
        // parity and is tried with and without the room bit. With 13 features, row 1 and row 14
        // hold the same one, and just row 14 is a room grid.
        cell.feature = features[y % N];
        cell.info = y % 2 == 0 ? GRID_ROOM : 0;
        grids.push_back({static_cast<int16_t>(y), static_cast<int16_t>(x)});
    }
    return grids;
}

template <size_t N>
void expect_column_kept(const std::vector<GridPoint>& grids, const uint8_t (&features)[N]) {
    // Works out the expected feature from the row by the same remainder that lay_fixed_column
    // uses; the two must change together.
    for (const GridPoint& g : grids) {
        const GridCell& cell = grid_at(g.y, g.x);
        EXPECT_EQ(cell.feature, features[g.y % N]) << g.y << "," << g.x;
        // Other info bits may change when something is drawn over the column, but the room bit
        // must stay as laid and the vault bit must stay off.
        EXPECT_EQ(cell.info & (GRID_ROOM | GRID_VAULT), g.y % 2 == 0 ? GRID_ROOM : 0) << g.y;
    }
}

TEST_F(CaveBuilders, NoBuilderBreachesStairsPermanentWallsOrThePattern) {
    // A river, a streamer, rubble spots and blasts drawn across the column.
    struct Case {
        const char* what;
        void (*draw)();
    } cases[] = {
        {"river", [] { draw_river_segment(20, 5, 180, 60, FEAT_DEEP_WATER, FEAT_SHALLOW_WATER, 2); }},
        {"streamer", [] {
             // A streamer takes no position, so repeating it is what gives the column a good
             // chance of being crossed.
             for (int i = 0; i < 20; ++i) draw_level_streamer(FEAT_MAGMA, 2);
         }},
        {"rubble", [] {
             // Spots are centred on the column itself, at rows 2, 5 and so on to 62, close enough
             // together for their areas to overlap.
             for (int y = 2; y < 64; y += 3) scatter_rubble_spot(99, y);
         }},
        {"wreck", [] {
             for (int i = 0; i < 20; ++i) wreck_level();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        make_level(DUNGEON_ROWS, DUNGEON_COLUMNS, FEAT_GRANITE);
        const auto column = lay_fixed_column(99, fixed_features);
        c.draw();
        expect_column_kept(column, fixed_features);
    }
    // The tunnellers only record grids; the level builder floors what they record.
    for (int recursive = 0; recursive < 2; ++recursive) {
        SCOPED_TRACE(recursive);
        make_level(DUNGEON_ROWS, DUNGEON_COLUMNS, FEAT_GRANITE);
        // make_level has just reset the record, and no level driver runs here to choose these
        // chances, so the test sets them.
        build.tunnel_change_chance = 30;
        build.tunnel_continue_chance = 20;
        build.tunnel_random_chance = 10;
        const auto column = lay_fixed_column(99, tunnel_walls);
        for (int i = 0; i < 20; ++i) {
            // The recursive tunneller takes x before y and the plain one y before x. Both calls
            // describe the same line from column 50 to column 150, which has to get past column
            // 99: row 10 to row 50 at first, row 48 to row 31 at the last.
            if (recursive)
                dig_tunnel_recursive(50, 10 + 2 * i, 150, 50 - i, 2, 2);
            else
                dig_tunnel(10 + 2 * i, 50, 50 - i, 150);
        }
        // A recorded grid at x 99 would be dug later, even though the column itself still looks
        // whole at this point.
        auto expect_off_column = [](const auto& list) {
            for (int i = 0; i < list.count; ++i) EXPECT_NE(list.grids[i].x, 99) << list.grids[i].y;
        };
        expect_off_column(build.tunnel_grids);
        expect_off_column(build.wall_piercings);
        expect_column_kept(column, tunnel_walls);
    }
}

TEST_F(CaveBuilders, RiverGridsAreMarkedAndLavaGlows) {
    struct Case {
        int deep;
        int shallow;
        bool glow;
    } cases[] = {{FEAT_DEEP_WATER, FEAT_SHALLOW_WATER, false}, {FEAT_DEEP_LAVA, FEAT_SHALLOW_LAVA, true}};
    for (const Case& c : cases) {
        make_level(DUNGEON_ROWS, DUNGEON_COLUMNS, FEAT_GRANITE);
        // A band of floor across the level lets the river meet open ground as well as granite.
        fill_rect_feature(30, 1, 35, 196, FEAT_FLOOR);
        draw_level_river(c.deep, c.shallow);
        // The river records its start as a room centre. The assertion guards the read of the first
        // entry below.
        ASSERT_EQ(build.room_centres.count, 1);
        const GridPoint start = build.room_centres.grids[0];
        bool river_at_start = false;
        // The start need not be a river grid itself, so two grids around it are searched, with the
        // bounds checked before each read.
        for (int y = start.y - 2; y <= start.y + 2; ++y)
            for (int x = start.x - 2; x <= start.x + 2; ++x)
                if (in_level_bounds(y, x) && (feature(y, x) == c.deep || feature(y, x) == c.shallow))
                    river_at_start = true;
        EXPECT_TRUE(river_at_start);
        int deep = 0;
        for (int y = 0; y < level_max_y; ++y)
            for (int x = 0; x < level_max_x; ++x) {
                const GridCell& cell = grid_at(y, x);
                const bool river = cell.feature == c.deep || cell.feature == c.shallow;
                // Comparing the two truths checks both directions: a river grid without the mark
                // fails, and so does a marked grid that is not river.
                EXPECT_EQ(river, (cell.info & GRID_VAULT) != 0) << y << "," << x;
                if (river) { EXPECT_EQ((cell.info & GRID_GLOW) != 0, c.glow); }
                if (river) { EXPECT_TRUE(strictly_inside_level_bounds(y, x)); }
                deep += cell.feature == c.deep;
            }
        EXPECT_GT(deep, 0);
    }
    // Deep within the width of a straight stretch, shallow only beyond it.
    make_level(DUNGEON_ROWS, DUNGEON_COLUMNS, FEAT_GRANITE);
    // Runs along row 30 from column 50 to 54 with width 2, so deep water belongs to rows 28 to 32.
    // The window scanned reaches four grids past the line on each side to catch any that strayed.
    draw_river_segment(50, 30, 54, 30, FEAT_DEEP_WATER, FEAT_SHALLOW_WATER, 2);
    for (int y = 26; y <= 34; ++y)
        for (int x = 46; x <= 58; ++x)
            if (feature(y, x) == FEAT_DEEP_WATER) { EXPECT_LE(std::abs(y - 30), 2) << y << "," << x; }
    EXPECT_EQ(feature(30, 51), FEAT_DEEP_WATER);
    // A branch aimed far off the level draws only what lies inside.
    make_level(DUNGEON_ROWS, DUNGEON_COLUMNS, FEAT_GRANITE);
    draw_river_segment(100, 30, 1700, -900, FEAT_DEEP_WATER, FEAT_SHALLOW_WATER, 1);
    draw_river_segment(100, 30, -1500, 900, FEAT_DEEP_LAVA, FEAT_SHALLOW_LAVA, 1);
    EXPECT_GT(count_feature(FEAT_DEEP_WATER), 0);
    EXPECT_GT(count_feature(FEAT_DEEP_LAVA), 0);
    // The straight line to (1700, -900) climbs 930 rows over 1600 columns and would cross row 0
    // near column 152, so the top edge is where drawing outside the bounds would show.
    for (int x = 0; x < level_max_x; ++x) { EXPECT_EQ(feature(0, x), FEAT_GRANITE); }
}

TEST_F(CaveBuilders, StreamersTurnOnlyGraniteAndCarryTreasureInTheirProportions) {
    struct Case {
        int vein;
        int chance;
    } cases[] = {{FEAT_MAGMA, 90}, {FEAT_QUARTZ, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vein);
        int plain = 0;
        int treasure = 0;
        // Counts add up over twelve levels, because treasure is too rare for one level to give a
        // steady rate.
        for (int level = 0; level < 12; ++level) {
            make_level(DUNGEON_ROWS, DUNGEON_COLUMNS, FEAT_GRANITE);
            // Rooms and corridors the streamers cross, and all four granites.
            fill_rect_feature(20, 20, 45, 180, FEAT_FLOOR);
            fill_rect_feature(30, 30, 35, 170, FEAT_OUTER_GRANITE);
            fill_rect_feature(10, 60, 55, 62, FEAT_INNER_GRANITE);
            fill_rect_feature(10, 120, 55, 122, FEAT_SOLID_GRANITE);
            fill_rect_feature(25, 90, 28, 110, FEAT_RUBBLE);
            const auto before = snapshot();
            for (int i = 0; i < 10; ++i) draw_level_streamer(c.vein, c.chance);
            const auto after = snapshot();
            for (size_t i = 0; i < before.size(); ++i) {
                if (before[i].feature == after[i].feature) continue;
                // The range check works because the four granite features have consecutive values,
                // from FEAT_GRANITE to FEAT_SOLID_GRANITE.
                EXPECT_GE(before[i].feature, FEAT_GRANITE);
                EXPECT_LE(before[i].feature, FEAT_SOLID_GRANITE);
                EXPECT_TRUE(after[i].feature == c.vein || after[i].feature == c.vein + FEAT_TREASURE_STEP);
            }
            plain += count_feature(c.vein);
            treasure += count_feature(c.vein + FEAT_TREASURE_STEP);
        }
        // With fewer plain grids the rate would mean little: at one in 90, 5000 grids hold about
        // 55 treasures.
        ASSERT_GT(plain, 5000);
        const double rate = static_cast<double>(treasure) / (plain + treasure);
        // About one vein grid in c.chance should carry treasure. For magma at 90 the accepted rate
        // runs from about 0.0067 to 0.0178, for quartz at 40 from 0.015 to 0.04.
        EXPECT_GT(rate, 0.6 / c.chance);
        EXPECT_LT(rate, 1.6 / c.chance);
    }
}

TEST_F(CaveBuilders, RubbleSpotsLayRubbleTreesAndSometimesAStaircase) {
    int stairs = 0;
    constexpr int spots = 300;
    // The second round turns ironman_downward on, under which no up staircase may appear.
    for (int downward = 0; downward < 2; ++downward) {
        option_byte(opt::ironman_downward) = downward;
        for (int i = 0; i < spots; ++i) {
            make_level(DUNGEON_ROWS, DUNGEON_COLUMNS, FEAT_FLOOR);
            scatter_rubble_spot(40, 20);
            ASSERT_EQ(build.room_centres.count, 1);
            EXPECT_EQ(build.room_centres.grids[0].x, 40);
            EXPECT_EQ(build.room_centres.grids[0].y, 20);
            // The window reaches six grids from the centre, twice the radius of a spot, so it also
            // shows that the ground around the spot is left alone.
            for (int y = 14; y <= 26; ++y)
                for (int x = 34; x <= 46; ++x) {
                    const GridCell& cell = grid_at(y, x);
                    const int d = grid_distance(y, x, 20, 40);
                    // A staircase may replace the centre grid, which would then fail the feature
                    // checks below, so it is counted and skipped first.
                    if (y == 20 && x == 40 && cell.feature == FEAT_UP_STAIRS) {
                        ++stairs;
                        EXPECT_EQ(downward, 0);
                        continue;
                    }
                    if (d > 3) {
                        EXPECT_EQ(cell.feature, FEAT_FLOOR);
                        EXPECT_EQ(cell.info, 0);
                        continue;
                    }
                    EXPECT_EQ(cell.info, GRID_ROOM | GRID_GLOW);
                    // Beyond distance 1 rubble is no longer allowed; nearer the centre it may
                    // stand beside trees and floor.
                    if (d > 1) { EXPECT_TRUE(cell.feature == FEAT_TREES || cell.feature == FEAT_FLOOR) << cell.feature; }
                    if (d <= 1) {
                        EXPECT_TRUE(cell.feature == FEAT_RUBBLE || cell.feature == FEAT_TREES ||
                                    cell.feature == FEAT_FLOOR);
                    }
                }
        }
    }
    option_byte(opt::ironman_downward) = 0;
    // Stairs can come from the first 300 spots alone, about one in three, so the count should lie
    // near 100 and must fall between 60 and 140.
    EXPECT_GT(stairs, spots / 3 - 40);
    EXPECT_LT(stairs, spots / 3 + 40);
}

TEST_F(CaveBuilders, WrecksBlastOneToFiveTimesAndRebuildWhatAcceptsObjects) {
    std::map<int, int> blast_counts;
    std::map<int, int> features;
    constexpr int wrecks = 2000;
    for (int i = 0; i < wrecks; ++i) {
        make_level(DUNGEON_ROWS, DUNGEON_COLUMNS, FEAT_FLOOR);
        // Each grid starts with four info bits set. A blast clears the info of what it rebuilds,
        // so zero info later tells rebuilt grids from untouched ones.
        for (int y = 0; y < level_max_y; ++y)
            for (int x = 0; x < level_max_x; ++x) grid_at(y, x).info = GRID_MARK | GRID_GLOW | GRID_VAULT | GRID_ROOM;
        // A wall of permanent rock and a staircase stand in the open floor; neither may be rebuilt
        // by a blast.
        fill_rect_feature(30, 90, 36, 90, FEAT_PERM_INNER);
        grid_at(33, 100).feature = FEAT_DOWN_STAIRS;
        ++blast_counts[wreck_level()];
        // The blast counts use all 2000 wrecks, while the scan of every grid is done for the first
        // 40.
        if (i >= 40) continue;
        for (int y = 0; y < level_max_y; ++y)
            for (int x = 0; x < level_max_x; ++x) {
                const GridCell& cell = grid_at(y, x);
                if (cell.info == 0) {
                    EXPECT_TRUE(strictly_inside_level_bounds(y, x));
                    ++features[cell.feature];
                } else {
                    EXPECT_EQ(cell.info, GRID_MARK | GRID_GLOW | GRID_VAULT | GRID_ROOM);
                }
            }
        EXPECT_EQ(feature(33, 100), FEAT_DOWN_STAIRS);
        for (int y = 30; y <= 36; ++y) { EXPECT_EQ(feature(y, 90), FEAT_PERM_INNER); }
    }
    EXPECT_EQ(blast_counts.size(), 5u);
    // One blast is expected in a fifth of the wrecks, 400 of 2000, give or take 60.
    EXPECT_NEAR(blast_counts[1], wrecks / 5, 60);
    // 24/625 is 4/5 x 3/5 x 2/5 x 1/5, which fits a chance to go on that falls by a fifth after
    // each blast. Of 2000 wrecks that is 76 after integer division, give or take 30.
    EXPECT_NEAR(blast_counts[5], wrecks * 24 / 625, 30);
    int total = 0;
    for (const auto& [f, n] : features) total += n;
    // Shares are parts of 200, and 20 + 50 + 30 + 100 add up to it, so the counts below are scaled
    // by 200 / total before comparing.
    const std::pair<int, int> parts[] = {{FEAT_GRANITE, 20}, {FEAT_QUARTZ, 50}, {FEAT_MAGMA, 30}, {FEAT_FLOOR, 100}};
    int seen = 0;
    for (const auto& [f, share] : parts) {
        SCOPED_TRACE(f);
        EXPECT_NEAR(features[f] * 200.0 / total, share, 3);
        seen += features[f];
    }
    // Equal sums prove that the rebuilt grids hold no feature besides these four.
    EXPECT_EQ(seen, total);
}

TEST_F(CaveBuilders, CaveRoomsKeepTheirSizesAndLighting) {
    // The same room is built shallow and deep: at depth 1 its grids must glow, at depth 30 they
    // must not.
    struct Case {
        int depth;
        bool lit;
    } cases[] = {{1, true}, {30, false}};
    for (const Case& c : cases) {
        player->depth = static_cast<int16_t>(c.depth);
        for (int i = 0; i < 60; ++i) {
            SCOPED_TRACE(testing::Message() << "depth " << c.depth << " build " << i);
            make_level(DUNGEON_ROWS, DUNGEON_COLUMNS, FEAT_GRANITE);
            room_fractal_cave(2, 8);
            ASSERT_EQ(build.room_centres.count, 1);
            const int width = fractal_fill.x_max - fractal_fill.x_min;
            const int height = fractal_fill.y_max - fractal_fill.y_min;
            EXPECT_TRUE(width >= 6 && width <= 48 && width % 2 == 0) << width;
            EXPECT_TRUE(height >= 6 && height <= 24 && height % 2 == 0) << height;
            // The blocks reserved hold the region one grid larger.
            int blocks_wide = 0;
            int blocks_high = 0;
            // Adds up the entries along block row 2 and block column 8, the position given to the
            // builder. The sum is a number of blocks because a taken block is stored as 1.
            for (int bx = 0; bx < build.block_columns; ++bx) blocks_wide += build.block_map[2][bx];
            for (int by = 0; by < build.block_rows; ++by) blocks_high += build.block_map[by][8];
            // From x_min to x_max inclusive there are width + 1 grids, and width /
            // LEVEL_BLOCK_SIZE + 1 is the number of blocks that many grids need, rounded up.
            EXPECT_EQ(blocks_wide, width / LEVEL_BLOCK_SIZE + 1);
            EXPECT_EQ(blocks_high, height / LEVEL_BLOCK_SIZE + 1);
            int room_grids = 0;
            for (int y = 0; y < level_max_y; ++y)
                for (int x = 0; x < level_max_x; ++x) {
                    const GridCell& cell = grid_at(y, x);
                    if ((cell.info & GRID_ROOM) == 0) continue;
                    ++room_grids;
                    EXPECT_TRUE(y >= fractal_fill.y_min && y <= fractal_fill.y_max && x >= fractal_fill.x_min &&
                                x <= fractal_fill.x_max);
                    EXPECT_EQ((cell.info & GRID_GLOW) != 0, c.lit);
                }
            // Ten grids is the least a cave flood may fill and still stand, centre included.
            EXPECT_GE(room_grids, 10);
        }
    }
}

TEST_F(CaveBuilders, LakeRoomsComeInFiveTypesWithAFloorOutline) {
    // Each type by the features only it lays.
    struct Type {
        const char* name;
        int a;
        int b;
    } types[] = {{"water", FEAT_DEEP_WATER, FEAT_SHALLOW_WATER}, {"lava", FEAT_DEEP_LAVA, FEAT_SHALLOW_LAVA},
                 {"inner granite", FEAT_INNER_GRANITE, FEAT_INNER_GRANITE}, {"rubble", FEAT_RUBBLE, FEAT_RUBBLE},
                 {"moss", FEAT_MOSS, FEAT_MOSS}};
    std::map<std::string, int> seen;
    constexpr int builds = 250;
    for (int i = 0; i < builds; ++i) {
        SCOPED_TRACE(i);
        make_level(DUNGEON_ROWS, DUNGEON_COLUMNS, FEAT_GRANITE);
        room_fractal_lake(2, 8);
        // The bounds of the lake just built, kept for the outline check below.
        const FractalFillState r = fractal_fill;
        int kinds = 0;
        // A type counts once per build if either of its features appears. Exactly one must, so a
        // build that lays no lake fails as well as one that mixes two.
        for (const Type& t : types)
            if (count_feature(t.a) + count_feature(t.b) > 0) {
                ++kinds;
                ++seen[t.name];
            }
        EXPECT_EQ(kinds, 1);
        for (int y = r.y_min + 1; y <= r.y_max - 2; ++y)
            for (int x = r.x_min + 1; x <= r.x_max - 2; ++x) {
                // The outline is the ring one grid inside the region's low sides and two inside
                // its high sides; what lies within it is not checked here.
                const bool outline = y == r.y_min + 1 || y == r.y_max - 2 || x == r.x_min + 1 || x == r.x_max - 2;
                if (outline) { EXPECT_EQ(feature(y, x), FEAT_FLOOR) << y << "," << x; }
            }
        // The lake room carries no room mark.
        for (int y = 0; y < level_max_y; ++y)
            for (int x = 0; x < level_max_x; ++x) { EXPECT_EQ(grid_at(y, x).info & GRID_ROOM, 0); }
    }
    // Five equally likely types over 250 builds make about 50 of each, with 25 allowed either way.
    for (const Type& t : types) { EXPECT_NEAR(seen[t.name], builds / 5, 25) << t.name; }
}

// The driver's terrain over seeds per depth band, with the option defaults.
TEST_F(CaveBuilders, TheDriverLaysTerrainOnlyWhereItsRulesAllow) {
    option_byte(opt::terrain_streams) = 1;
    option_byte(opt::small_levels) = 1;
    option_byte(opt::empty_levels) = 1;
    cheat_room = 1;
    std::map<std::string, int> shown;
    // Depths 15 and 16, 29 and 30, and 52 and 53 stand on both sides of the limits checked below
    // for destroyed levels, caverns and lakes; 91 is past the one where lakes turn from water to
    // lava.
    for (int depth : {1, 4, 15, 16, 29, 30, 52, 53, 74, 91}) {
        for (uint32_t seed = 1; seed <= 25; ++seed) {
            SCOPED_TRACE(testing::Message() << "depth " << depth << " seed " << seed);
            // The multiplier keeps the seeds of neighbouring runs far apart, and adding the depth
            // gives each pair of depth and seed its own generator seed.
            generate_at(seed * 104729u + static_cast<uint32_t>(depth), depth);
            const bool arena = message_shown("Arena level.");
            const bool destroyed = message_shown("Destroyed Level");
            const bool lake = message_shown("Lake on the level.");
            const bool cavern = message_shown("Cavern on level.");
            shown["arena"] += arena;
            shown["destroyed"] += destroyed;
            shown["lake"] += lake;
            shown["cavern"] += cavern;
            if (lake) {
                // A lake needs depth 53 or more and shares its level with none of the other three
                // kinds.
                EXPECT_GT(depth, 52);
                EXPECT_FALSE(arena || destroyed || cavern);
            }
            if (cavern) {
                // A cavern needs depth 30 or more and excludes arena and destroyed levels; the
                // lake check above covers its remaining pair.
                EXPECT_GT(depth, 29);
                EXPECT_FALSE(arena || destroyed);
            }
            if (destroyed) { EXPECT_GT(depth, 15); }
            // Tallies by feature, one over all grids and one over those with the vault bit, which
            // rivers set on the grids they lay.
            std::map<int, int> count;
            std::map<int, int> marked;
            for (int y = 0; y < level_max_y; ++y)
                for (int x = 0; x < level_max_x; ++x) {
                    const GridCell& cell = grid_at(y, x);
                    ++count[cell.feature];
                    if ((cell.info & GRID_VAULT) != 0) ++marked[cell.feature];
                }
            if (lake) {
                const bool lava = depth > 90;
                EXPECT_GT(count[lava ? FEAT_DEEP_LAVA : FEAT_DEEP_WATER], 0);
                EXPECT_GT(count[lava ? FEAT_SHALLOW_LAVA : FEAT_SHALLOW_WATER], 0);
                // A river, which alone marks its grids, is of the lake's kind.
                EXPECT_EQ(marked[lava ? FEAT_DEEP_WATER : FEAT_DEEP_LAVA], 0);
            }
            if (depth <= 4)
                for (int f = FEAT_DEEP_WATER; f <= FEAT_SHALLOW_LAVA; ++f) { EXPECT_EQ(count[f], 0) << f; }
            if (depth == 1) shown["rubble"] += count[FEAT_TREES] > 0;
        }
    }
    cheat_room = 0;
    // Most checks above apply just when their terrain turns up. Asking for each kind at least once
    // keeps them from passing without having been tried.
    for (const char* what : {"arena", "destroyed", "lake", "cavern", "rubble"}) { EXPECT_GT(shown[what], 0) << what; }
}

TEST_F(CaveBuilders, NoRiversLakesOrRubbleWithoutTerrainStreams) {
    // Deeper, vaults of water, lava and trees mark their grids too.
    for (int depth : {1, 20, 60, 95}) {
        for (uint32_t seed = 1; seed <= 15; ++seed) {
            SCOPED_TRACE(testing::Message() << "depth " << depth << " seed " << seed);
            // The messages looked for below are reports made with cheat_room on, so it is set for
            // the generation and cleared right after.
            cheat_room = 1;
            generate_at(seed * 7u + static_cast<uint32_t>(depth), depth);
            cheat_room = 0;
            EXPECT_FALSE(message_shown("Lake on the level."));
            EXPECT_FALSE(message_shown("Destroyed Level"));
            // Levels at 60 and 95 are checked by their messages alone, since the mark no longer
            // points to a river there.
            if (depth > 24) continue;
            for (int y = 0; y < level_max_y; ++y)
                for (int x = 0; x < level_max_x; ++x) {
                    const GridCell& cell = grid_at(y, x);
                    // Only rivers mark water or lava; rubble spots alone lay trees.
                    if (cell.feature >= FEAT_DEEP_WATER && cell.feature <= FEAT_SHALLOW_LAVA) {
                        // Water or lava may still occur without the mark, so the bit is tested and
                        // not the feature itself.
                        EXPECT_EQ(cell.info & GRID_VAULT, 0) << y << "," << x;
                    }
                    EXPECT_NE(cell.feature, FEAT_TREES);
                }
        }
    }
}

}  // namespace

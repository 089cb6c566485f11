/*
 * Checks the precomputed line-of-sight tables by walking each line and each octant grid and
 * comparing the separately stored tables with one another. The fixture builds the shared global
 * tables once for its suite; its tests then read them, and one of them runs the builder again to
 * see that the contents stay equal. Lines are numbered from the flattest to the diagonal, so the
 * range of lines through a grid, the bits of a view entry and the jump to an alternative line have
 * to agree. The last two tests drive the slope collector on work areas of their own.
 */
#include "level/sight_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "level/geometry.h"

namespace {

class SightTables : public testing::Test {
protected:
    static void SetUpTestSuite() { build_path_tables(); }

    static std::vector<std::pair<int, int>> line_grids(int line) {
        std::vector<std::pair<int, int>> grids;
        for (int k = 0; k < slope_line_length[line]; ++k)
            grids.emplace_back(slope_lines[line][k].major, slope_lines[line][k].minor);
        return grids;
    }

    // The lines through a grid form one unbroken range, so two bounds are enough. Where no line
    // goes, the first exceeds the last and the answer is false for every line number.
    static bool passes(int line, int major, int minor) {
        return first_line_through[major][minor] <= line && line <= last_line_through[major][minor];
    }
};

TEST_F(SightTables, FlattestAndDiagonalLinesHoldTheirAxisGrids) {
    std::vector<std::pair<int, int>> flattest;
    for (int m = 1; m <= 20; ++m) flattest.emplace_back(m, 0);
    EXPECT_EQ(line_grids(0), flattest);

    std::vector<std::pair<int, int>> diagonal;
    for (int m = 1; m <= 14; ++m) diagonal.emplace_back(m, m);
    EXPECT_EQ(line_grids(134), diagonal);
    // The diagonal stops at 14 because that grid already lies at distance 20, the limit the other
    // tests hold grids to.
    EXPECT_EQ(grid_distance(0, 0, 14, 14), 20);
}

TEST_F(SightTables, LineLengthsRunFrom14To28AndOnlyTheDiagonalIsShort) {
    int longest = 0;
    for (int i = 0; i < slope_count; ++i) {
        longest = std::max(longest, slope_line_length[i]);
        if (i != 134) {
            EXPECT_GE(slope_line_length[i], 19) << "line " << i;
        }
    }
    EXPECT_EQ(slope_line_length[134], 14);
    EXPECT_EQ(longest, 28);
}

TEST_F(SightTables, LinesThroughTheFirstGridsFollowTheStrictSlopeTest) {
    // (1, 0) spans the slopes -1/3 .. 1: the diagonal only touches its corner.
    EXPECT_EQ(first_line_through[1][0], 0);
    EXPECT_EQ(last_line_through[1][0], 133);
    // (1, 1) spans 1/3 .. 3, and slope 55 is exactly 1/3.
    EXPECT_EQ(first_line_through[1][1], 56);
    EXPECT_EQ(last_line_through[1][1], 134);
    // Pairs outside the disc are reached by no line.
    EXPECT_GT(first_line_through[20][20], last_line_through[20][20]);
    EXPECT_GT(first_line_through[15][14], last_line_through[15][14]);
}

TEST_F(SightTables, EveryLineRunsAwayFromTheOriginThroughNeighbouringGrids) {
    for (int i = 0; i < slope_count; ++i) {
        // Starting from the origin puts the first grid under the same rules: it must touch (0, 0)
        // and cannot be (0, 0) itself.
        int previous_major = 0;
        int previous_minor = 0;
        for (int k = 0; k < slope_line_length[i]; ++k) {
            const PathStep& s = slope_lines[i][k];
            // This has to hold before passes() uses the offsets as table indexes, so a failure
            // stops the test.
            ASSERT_LE(grid_distance(0, 0, s.minor, s.major), 20) << i << "/" << k;
            EXPECT_TRUE(passes(i, s.major, s.minor)) << i << "/" << k;
            // Ordered by minor, then major; each grid touches the one before.
            EXPECT_TRUE(s.minor > previous_minor || (s.minor == previous_minor && s.major > previous_major))
                << i << "/" << k;
            EXPECT_LE(std::abs(s.major - previous_major), 1) << i << "/" << k;
            EXPECT_LE(std::abs(s.minor - previous_minor), 1) << i << "/" << k;
            previous_major = s.major;
            previous_minor = s.minor;
        }
    }
}

TEST_F(SightTables, AlternativeIsTheNextLineMissingTheGridAndSharesTheWayThere) {
    for (int i = 0; i < slope_count; ++i) {
        for (int k = 0; k < slope_line_length[i]; ++k) {
            const PathStep& s = slope_lines[i][k];
            const int j = s.alternative_line;
            // no_line must be larger than the line number too, since it is tested here like the
            // rest. The loop below then demands that every later line passes the grid, so none of
            // them could get round it.
            ASSERT_GT(j, i) << i << "/" << k;
            for (int between = i + 1; between < j; ++between)
                EXPECT_TRUE(passes(between, s.major, s.minor)) << i << "/" << k;
            if (j == no_line) continue;
            EXPECT_FALSE(passes(j, s.major, s.minor)) << i << "/" << k;
            // The jump lands where the lines part, never past the blocked grid.
            const int at = s.alternative_step;
            ASSERT_LE(at, k) << i << "/" << k;
            for (int shared = 0; shared < at; ++shared) {
                EXPECT_EQ(slope_lines[j][shared].major, slope_lines[i][shared].major);
                EXPECT_EQ(slope_lines[j][shared].minor, slope_lines[i][shared].minor);
            }
            // Line j may end exactly where the shared part ends, and then it has no grid at this
            // step to compare.
            if (at < slope_line_length[j]) {
                const bool parted = slope_lines[j][at].major != slope_lines[i][at].major ||
                                    slope_lines[j][at].minor != slope_lines[i][at].minor;
                EXPECT_TRUE(parted) << i << "/" << k;
            }
        }
    }
}

TEST_F(SightTables, ViewTableHoldsTheOctantBreadthFirst) {
    const ViewGridEntry& origin = view_table[0];
    EXPECT_EQ(origin.major, 0);
    EXPECT_EQ(origin.minor, 0);
    for (uint32_t word : origin.slope_bits) EXPECT_EQ(word, 0u);
    EXPECT_EQ(std::make_pair(int{view_table[1].major}, int{view_table[1].minor}), std::make_pair(1, 0));
    EXPECT_EQ(std::make_pair(int{view_table[2].major}, int{view_table[2].minor}), std::make_pair(1, 1));

    std::set<std::pair<int, int>> seen;
    int top_distance = 0;
    for (int e = 0; e < octant_grid_count; ++e) {
        const ViewGridEntry& entry = view_table[e];
        const int m = entry.major;
        const int n = entry.minor;
        EXPECT_TRUE(seen.emplace(m, n).second) << "entry " << e << " repeats";
        EXPECT_LE(n, m);
        EXPECT_LE(grid_distance(0, 0, n, m), 20);
        // The stored distance is not what grid_distance gives: for (14, 14) it is 14 + 7 = 21
        // against 20. That is how the top value below can exceed 20.
        EXPECT_EQ(entry.distance, m + n / 2);
        top_distance = std::max<int>(top_distance, entry.distance);
        // Slope i sits in word i / 32 at bit i % 32, so slope 134 is bit 6 of word 4. The origin
        // is skipped because its words are expected to be zero.
        for (int i = 0; e != 0 && i < slope_count; ++i) {
            const bool bit = (entry.slope_bits[i / 32] >> (i % 32)) & 1;
            EXPECT_EQ(bit, passes(i, m, n)) << "entry " << e << " slope " << i;
        }
        // Successors are the grids one step out, or the origin past range.
        auto expect_successor = [&](const ViewGridEntry* next, int nm, int nn) {
            if (grid_distance(0, 0, nn, nm) > 20) {
                EXPECT_EQ(next, &view_table[0]) << "entry " << e;
            } else {
                EXPECT_EQ(next->major, nm) << "entry " << e;
                EXPECT_EQ(next->minor, nn) << "entry " << e;
                // As links only point forward, one pass in table order meets a grid after the
                // grids that lead to it.
                EXPECT_GT(next, &entry) << "successors come later";
            }
        };
        expect_successor(entry.next_on_diagonal, m + 1, n + 1);
        // From (1, 1) the axis step would be (2, 1), which (1, 0) already reaches by its diagonal
        // link. Entries on the diagonal therefore hold the same link twice.
        if (m == n)
            EXPECT_EQ(entry.next_along_axis, entry.next_on_diagonal);
        else
            expect_successor(entry.next_along_axis, m + 1, n);
    }
    EXPECT_EQ(top_distance, 22);
}

TEST_F(SightTables, EightOctantsCoverTheDiscOfRadius20) {
    // Neighbouring octants share an axis or a diagonal, so offsets repeat and the set folds them.
    // Comparing whole sets finds missing grids as well as surplus ones.
    std::set<std::pair<int, int>> covered;
    for (const ViewGridEntry& entry : view_table)
        for (int o = 0; o < octant_count; ++o) covered.emplace(entry.row_offset[o], entry.column_offset[o]);
    std::set<std::pair<int, int>> disc;
    for (int dy = -20; dy <= 20; ++dy)
        for (int dx = -20; dx <= 20; ++dx)
            if (grid_distance(0, 0, dy, dx) <= 20) disc.emplace(dy, dx);
    EXPECT_EQ(covered, disc);
    // Octant 0 keeps the major offset on the columns, octant 1 on the rows.
    EXPECT_EQ(view_table[2].row_offset[0], 1);
    EXPECT_EQ(view_table[3].column_offset[0], 2);
    EXPECT_EQ(view_table[3].row_offset[1], 2);
    EXPECT_EQ(view_table[3].column_offset[4], -2);
}

TEST_F(SightTables, RebuildGivesTheSameTables) {
    std::vector<std::vector<std::pair<int, int>>> before;
    for (int i = 0; i < slope_count; ++i) before.push_back(line_grids(i));
    // A copy, since the rebuild writes over the tables.
    const PathStep alternative = slope_lines[40][5];
    build_path_tables();
    for (int i = 0; i < slope_count; ++i) EXPECT_EQ(line_grids(i), before[i]) << i;
    EXPECT_EQ(slope_lines[40][5].alternative_line, alternative.alternative_line);
    EXPECT_EQ(slope_lines[40][5].alternative_step, alternative.alternative_step);
}

TEST(SlopeWork, OnlySlopesInRangeAreListedButAllCountForTheGrid) {
    SlopeWorkArea work;
    std::memset(&work, 0, sizeof work);
    const int g = 0 * 21 + 1;  // minor 0, major 1
    // The smallest starts very high so that the first slope replaces it.
    work.smallest[g] = 999999999;
    work.largest[g] = 0;
    // The two negative slopes widen the range of the grid without being listed, and the second
    // 33333 adds no entry.
    for (int32_t slope : {-33333, -100000, 33333, 100000, 33333}) add_slope(work, 0, 1, slope);
    ASSERT_EQ(work.count, 2);
    EXPECT_EQ(work.slopes[0], 33333);
    EXPECT_EQ(work.slopes[1], 100000);
    EXPECT_EQ(work.smallest[g], -100000);
    EXPECT_EQ(work.largest[g], 100000);

    EXPECT_TRUE(compare_slopes(&work, &work, 0, 1));
    EXPECT_FALSE(compare_slopes(&work, &work, 1, 0));
    EXPECT_TRUE(compare_slopes(&work, &work, 1, 1)) << "equal slopes go together";
    swap_slopes(&work, &work, 0, 1);
    EXPECT_EQ(work.slopes[0], 100000);
}

TEST(SlopeWorkDeathTest, A136thSlopeEndsTheProgram) {
    SlopeWorkArea work;
    std::memset(&work, 0, sizeof work);
    work.count = slope_count;
    // The values 1 to 135 fill the list and leave out 5000, so the next call brings a new slope
    // and not a repeat.
    for (int i = 0; i < slope_count; ++i) work.slopes[i] = i + 1;
    EXPECT_EXIT(add_slope(work, 0, 1, 5000), testing::ExitedWithCode(1), "Too many slopes \\(135\\)!");
}

}  // namespace

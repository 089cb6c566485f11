// The generated vault shapes: sizes, names, reservations, the maze's tree,
// the checker board's entrances and the castle's keeps and fillings.
#include "level/level_gen_vault_shapes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "level/geometry.h"
#include "level/level_builder_fixture.h"
#include "level/level_gen_rooms.h"
#include "terminal/option_table.h"

namespace {

using SpecialVaults = BuilderLevel;

// The builder takes the centre column before the centre row, then the width before the height, as
// the call with cx, cy, x_size and y_size shows. Swapping a pair would still compile, since all
// four are plain ints. The name only labels failure traces and is not compared with the message a
// vault gives.
struct Shape {
    const char* name;
    void (*build)(int, int, int, int);
};
constexpr Shape shapes[] = {
    {"Bubble Vault", vault_shape_bubble},
    {"Room Vault", vault_shape_rooms},
    {"Cave Vault", vault_shape_cave},
    {"Maze Vault", vault_shape_maze},
    {"Mini Checker Board Vault", vault_shape_checkerboard},
    {"Castle Vault", vault_shape_castle},
    {"Target Vault", vault_shape_target},
    {"Elemental Vault", vault_shape_elemental},
    {"Micro-Room Vault", vault_shape_micro_rooms},
};

TEST_F(SpecialVaults, EveryShapeNamesItselfAndKeepsInsideItsReservation) {
    const NoRacesToDraw no_monsters;
    const NoLevelObjects no_objects;
    cheat_room = 1;
    std::set<std::string> names;
    // The block row runs over 1 to 4 and the block column over 2 to 15, so the reservation is
    // tried at many places, some of which may refuse it.
    for (int i = 0; i < 150; ++i) {
        SCOPED_TRACE(i);
        make_level(DUNGEON_ROWS, DUNGEON_COLUMNS, FEAT_GRANITE);
        messages.clear();
        level_rating = 0;
        room_special_vault(1 + i % 4, 2 + i % 14);
        // A refused reservation records no room centre. Such a try has neither a name nor a rating
        // to check, so it is passed over.
        if (build.room_centres.count == 0) continue;
        ASSERT_EQ(messages.size(), 1u);
        names.insert(messages[0]);
        EXPECT_EQ(level_rating, 10);
        // The extremes start on the wrong side of the level, so that the first marked grid
        // replaces all four.
        int top = 99, bottom = -1, left = 999, right = -1;
        for (int y = 0; y < level_max_y; ++y)
            for (int x = 0; x < level_max_x; ++x) {
                if ((grid_at(y, x).info & GRID_VAULT) == 0) continue;
                EXPECT_TRUE(in_taken_block(y, x)) << messages[0] << " at " << y << "," << x;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
        // At most 44 by 22 and the wall round it.
        EXPECT_LE(right - left + 1, 46) << messages[0];
        EXPECT_LE(bottom - top + 1, 24) << messages[0];
    }
    cheat_room = 0;
    // The set drops repeats, so nine entries mean that nine different names came up over the
    // tries. A new shape in the generator changes this number and needs a row in the table above.
    EXPECT_EQ(names.size(), 9u);
    // Each shape at the smallest and the largest size, on its own.
    for (const Shape& shape : shapes) {
        for (const auto& [x_size, y_size] : {std::pair{22, 11}, std::pair{44, 22}, std::pair{33, 16}}) {
            SCOPED_TRACE(testing::Message() << shape.name << " " << x_size << " x " << y_size);
            make_level(DUNGEON_ROWS, DUNGEON_COLUMNS, FEAT_GRANITE);
            int cx = 0;
            int cy = 0;
            // One column and one row more than the shape's size are asked for, 45 by 23 for the 44
            // by 22 case. The call fills in cx and cy, which the builder needs, hence a fatal
            // check.
            ASSERT_TRUE(room_reserve_blocks(x_size + 1, y_size + 1, false, 2, 8, cx, cy));
            shape.build(cx, cy, x_size, y_size);
            EXPECT_TRUE(any_vault_bit());
            for (int y = 0; y < level_max_y; ++y)
                for (int x = 0; x < level_max_x; ++x)
                    if ((grid_at(y, x).info & GRID_VAULT) != 0) {
                        EXPECT_TRUE(in_taken_block(y, x)) << y << "," << x;
                    }
        }
    }
}

// Cells of the maze are two grids apart; the grids between them are the
// openings carved.
TEST_F(SpecialVaults, AMazeIsATreeFromItsStartCell) {
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE(i);
        make_level(DUNGEON_ROWS, DUNGEON_COLUMNS, FEAT_GRANITE);
        // 11 x 5 cells: 21 x 9 grids.
        const int x1 = 40, y1 = 20, x2 = 60, y2 = 28;
        // The area starts solid, so floor found afterwards was carved by the maze and can be
        // counted.
        fill_rect_feature(y1, x1, y2, x2, FEAT_INNER_GRANITE);
        std::vector<int32_t> visited(55, 0);
        // Cells are numbered row by row, 11 to a row. Cell 25 is row 2, column 3, which is the
        // grid at row 20 + 4 = 24 and column 40 + 6 = 46.
        const int start = rng_below(55);
        maze_carve_from(y1, x1, y2, x2, start, 0, visited);
        int cells = 0;
        int openings = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) {
                // Even offsets from the corner in both directions mark a cell. One odd offset
                // marks the grid between two neighbours, and two odd offsets the corner between
                // four cells, which must stay rock.
                const bool cell = (y - y1) % 2 == 0 && (x - x1) % 2 == 0;
                const int f = feature(y, x);
                EXPECT_TRUE(f == FEAT_FLOOR || f == FEAT_INNER_GRANITE);
                if (f != FEAT_FLOOR) continue;
                if (cell) {
                    ++cells;
                    EXPECT_NE(visited[static_cast<size_t>((y - y1) / 2 * 11 + (x - x1) / 2)], 0);
                } else {
                    ++openings;
                    // An opening joins two cells in a line, never four grids.
                    EXPECT_TRUE((y - y1) % 2 == 0 || (x - x1) % 2 == 0);
                }
            }
        // A tree joins n cells with n - 1 openings. One fewer would cut a cell off and one more
        // would close a loop, but the count alone could hide one of each, so the walk below checks
        // the joining as well.
        EXPECT_EQ(openings, cells - 1);
        // Every floor grid is reached from the start cell.
        std::vector<std::pair<int, int>> stack = {{y1 + 2 * (start / 11), x1 + 2 * (start % 11)}};
        std::set<std::pair<int, int>> seen(stack.begin(), stack.end());
        while (!stack.empty()) {
            const auto [y, x] = stack.back();
            stack.pop_back();
            for (int d = 0; d < 4; ++d) {
                const int ty = y + ordered_row_step[d];
                const int tx = x + ordered_column_step[d];
                if (ty < y1 || ty > y2 || tx < x1 || tx > x2 || feature(ty, tx) != FEAT_FLOOR) continue;
                // The insertion fails for a grid already seen, so a grid is pushed once at most
                // and the walk ends.
                if (seen.insert({ty, tx}).second) stack.push_back({ty, tx});
            }
        }
        EXPECT_EQ(static_cast<int>(seen.size()), cells + openings);
    }
}

TEST_F(SpecialVaults, TheCheckerBoardsEntrancesFaceEachOther) {
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE(i);
        make_level(DUNGEON_ROWS, DUNGEON_COLUMNS, FEAT_GRANITE);
        // Thirty rounds cover widths 22 to 44 and heights 11 to 22 in full, odd and even alike.
        const int x_size = 22 + i % 23;
        const int y_size = 11 + i % 12;
        vault_shape_checkerboard(99, 33, x_size, y_size);
        // The outline lies one grid outside the halved size. A width of 22 gives columns 99 - 10 -
        // 1 = 88 to 99 + 10 + 1 = 110, and a width of 23 gives the same, since the half rounds
        // down.
        const int x1 = 99 - (x_size / 2 - 1) - 1, x2 = 99 + x_size / 2 - 1 + 1;
        const int y1 = 33 - (y_size / 2 - 1) - 1, y2 = 33 + y_size / 2 - 1 + 1;
        std::vector<std::pair<int, int>> entrances;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) {
                if (y != y1 && y != y2 && x != x1 && x != x2) continue;
                if (feature(y, x) == FEAT_OUTER_GRANITE)
                    entrances.push_back({y, x});
                else
                    EXPECT_EQ(feature(y, x), FEAT_PERM_INNER) << y << "," << x;
            }
        ASSERT_EQ(entrances.size(), 2u);
        const auto [ay, ax] = entrances[0];
        const auto [by, bx] = entrances[1];
        // The scan goes row by row from the left, so the first entrance found is the left or the
        // top one and the opposite order need not be tried.
        EXPECT_TRUE((ay == by && ax == x1 && bx == x2) || (ax == bx && ay == y1 && by == y2));
    }
}

TEST_F(SpecialVaults, CastlesKeepOnlyInLargeAreasAndFillThinOnes) {
    struct Case {
        // The sizes sit on both sides of the limit: a side of 12 rules a keep out whatever the
        // other side is, while 13 by 13 is enough.
        int width, height, count;
        bool keep;
    } cases[] = {{12, 20, 1, false}, {20, 12, 2, false}, {13, 13, 1, true}, {30, 20, 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " count " << c.count);
        for (int i = 0; i < 10; ++i) {
            make_level(DUNGEON_ROWS, DUNGEON_COLUMNS, FEAT_GRANITE);
            fill_rect_feature(20, 50, 20 + c.height, 50 + c.width, FEAT_FLOOR);
            castle_split_area(50, 20, 50 + c.width, 20 + c.height, c.count);
            // Only a keep is walled in outer granite.
            EXPECT_EQ(count_feature(FEAT_OUTER_GRANITE) > 0, c.keep);
        }
    }
    // An area split down to 2 grids is solid.
    for (int count : {3, 10, 12}) {
        make_level(DUNGEON_ROWS, DUNGEON_COLUMNS, FEAT_FLOOR);
        castle_split_area(50, 20, 52, 22, count);
        EXPECT_EQ(window(20, 50, 21, 51), (std::vector<std::string>{"==", "=="})) << count;
        // The far corner is still floor, so the filling stops short of the last row and column
        // passed in: 50 to 52 fills columns 50 and 51 only.
        EXPECT_EQ(feature(22, 52), FEAT_FLOOR);
    }
}

}  // namespace

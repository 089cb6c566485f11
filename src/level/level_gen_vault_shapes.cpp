/*
 * Builds the vaults whose layout is generated rather than fixed. room_special_vault reserves the
 * space, raises the level rating and hands a centre and a size to one of nine shapes chosen at
 * random. A shape lays out its area, carves it, opens doors where its layout calls for them and
 * calls vault_fill_contents last, so that the layout no longer changes under the contents. The
 * maze and checkerboard share the recursive maze carver, while the castle divides its area through
 * functions that call each other. Watch the argument order: vault_fill_contents and
 * vault_room_rect take both columns, then both rows.
 */
#include "level/level_gen_vault_shapes.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "level/geometry.h"
#include "level/level_changes.h"
#include "level/level_gen.h"
#include "level/level_gen_caves.h"
#include "level/level_gen_helpers.h"
#include "level/level_gen_rooms.h"
#include "level/level_gen_vaults.h"
#include "player/player_record.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"

namespace {

void show_name(const char* name) {
    if (cheat_room) show_message(name);
}

void set_feature(int y, int x, uint8_t feature) { grid_at(y, x).feature = feature; }

// Door punches at random inner grids of the rectangle from (x1, y1).
void punch_doors(int x1, int y1, int x_size, int y_size) {
    // Draws may repeat a grid. The ranges leave out the outermost rows and columns, so the
    // enclosing wall is never a target, and both sizes must exceed 2 for the draws to have a
    // range.
    for (int i = 0; i < 500; ++i) {
        const int x = x1 + 1 + rng_below(x_size - 2);
        const int y = y1 + 1 + rng_below(y_size - 2);
        vault_punch_door(x, y);
    }
}

// The area inside the walls of the maze, checker board, castle and micro
// rooms; a maze's cells lie two grids apart in it.
struct VaultArea {
    int x1, y1, x2, y2, cells;
};
// Leaves room for a wall one grid outside and gives odd side lengths, so maze cells fall on both
// edges. For x_size 30 and y_size 12 the area is 29 by 11 grids and holds 15 * 6 = 90 cells.
VaultArea inner_area(int x0, int y0, int x_size, int y_size) {
    const int xh = x_size / 2;
    const int yh = y_size / 2;
    return {x0 - (xh - 1), y0 - (yh - 1), x0 + xh - 1, y0 + yh - 1, xh * yh};
}

// Only floor is written, so the caller has to fill the area with wall material first.
void carve_maze(const VaultArea& area) {
    std::vector<int32_t> visited(static_cast<size_t>(area.cells), 0);
    maze_carve_from(area.y1, area.x1, area.y2, area.x2, rng_below(area.cells), 0, visited);
}

void castle_inner_room(int x1, int y1, int x2, int y2, int count);

// An area too thin to split or wall further is solid.
void castle_fill(int x1, int y1, int x2, int y2) {
    // The last row and column are left as they are, so an area with x2 equal to x1 fills nothing.
    for (int y = y1; y <= y2 - 1; ++y)
        for (int x = x1; x <= x2 - 1; ++x) set_feature(y, x, FEAT_INNER_GRANITE);
}

// Walls an area, opens it at two opposite points and divides the inside into strips above, below,
// left and right of a central room. The parts get higher counts than the keep, which steers
// castle_split_area away from another keep. h / 3 and w / 3 must be at least 1, which holds
// because a keep needs both sides above 12.
void castle_keep(int x1, int y1, int x2, int y2, int count) {
    const int w = x2 - x1;
    const int h = y2 - y1;
    draw_rect_outline(y1, x1, y2, x2, FEAT_OUTER_GRANITE);
    if (rng_below(2) == 0) {
        const int y = y1 + 1 + rng_below(h);
        set_feature(y, x1, FEAT_FLOOR);
        set_feature(y, x2, FEAT_FLOOR);
    } else {
        const int x = x1 + 1 + rng_below(w);
        set_feature(y1, x, FEAT_FLOOR);
        set_feature(y2, x, FEAT_FLOOR);
    }
    // Each cut stays within a third of its edge, so opposite cuts cannot cross: for h = 15, a lies
    // 1 to 5 below y1 and b lies 1 to 5 above y2.
    const int a = y1 + 1 + rng_below(h / 3);
    const int b = y2 - 1 - rng_below(h / 3);
    const int c = x1 + 1 + rng_below(w / 3);
    const int d = x2 - 1 - rng_below(w / 3);
    castle_split_area(x1 + 1, y1 + 1, x2 - 1, a, count + 1);
    castle_split_area(x1 + 1, b, x2 - 1, y2 - 1, count + 1);
    castle_split_area(x1 + 1, a + 1, c, b - 1, count + 3);
    castle_split_area(d, a + 1, x2 - 1, b - 1, count + 3);
    castle_inner_room(c, a, d, b, count + 2);
}

// The wall stands one grid inside the area, leaving a passage round it, and has its opening on the
// left or the right side. What lies inside goes back to castle_split_area with a raised count.
void castle_inner_room(int x1, int y1, int x2, int y2, int count) {
    const int w = x2 - x1;
    const int h = y2 - y1;
    if (w <= 2 || h <= 2) {
        castle_fill(x1, y1, x2, y2);
        return;
    }
    draw_rect_outline(y1 + 1, x1 + 1, y2 - 1, x2 - 1, FEAT_INNER_GRANITE);
    const int y = y1 + 1 + rng_below(h - 2);
    set_feature(y, rng_below(2) == 0 ? x1 + 1 : x2 - 1, FEAT_FLOOR);
    castle_split_area(x1 + 2, y1 + 2, x2 - 2, y2 - 2, count + 3);
}

}  // namespace

// The shapes get sizes one less than those reserved, 22 to 44 columns and 11 to 22 rows. Rating
// and artifact come after the reservation, so a vault that finds no space changes neither.
void room_special_vault(int block_row, int block_column) {
    const int a = rng_below(23);
    const int b = rng_below(12);
    int cx = 0;
    int cy = 0;
    if (!room_reserve_blocks(a + 23, b + 12, false, block_row, block_column, cx, cy)) return;
    level_rating = static_cast<int16_t>(level_rating + 10);
    vault_maybe_special_artifact(1);
    static constexpr std::array<void (*)(int, int, int, int), 9> shapes = {
        vault_shape_bubble, vault_shape_rooms,  vault_shape_cave,      vault_shape_maze,       vault_shape_checkerboard,
        vault_shape_castle, vault_shape_target, vault_shape_elemental, vault_shape_micro_rooms,
    };
    shapes[rng_below(9)](cx, cy, a + 22, b + 11);
}

// Scatters ten centres and compares each grid's distances to its two nearest. Where these are
// nearly equal a wall arises, so the walls enclose rounded cells, which the door punches then
// connect.
void vault_shape_bubble(int x0, int y0, int x_size, int y_size) {
    show_name("Bubble Vault");
    const int x1 = x0 - x_size / 2;
    const int y1 = y0 - y_size / 2;
    std::array<GridPoint, 10> centres{};
    for (GridPoint& centre : centres) {
        centre.x = static_cast<int16_t>(x1 + 1 + rng_below(x_size - 2));
        centre.y = static_cast<int16_t>(y1 + 1 + rng_below(y_size - 2));
    }
    mark_vault_area(y1, x1, y1 + y_size - 1, x1 + x_size - 1);
    draw_rect_outline(y1, x1, y1 + y_size - 1, x1 + x_size - 1, FEAT_OUTER_GRANITE);
    for (int x = x1 + 1; x <= x1 + x_size - 2; ++x)
        for (int y = y1 + 1; y <= y1 + y_size - 2; ++y) {
            // Larger than any distance in the vault, so the first centre replaces d1 and the
            // second fills in d2. With d1 = 4 and d2 = 6 the grid becomes wall, with d2 = 7 floor;
            // a grid within 2 of a centre is floor in any case.
            int d1 = 10000;
            int d2 = 10000;
            for (const GridPoint& centre : centres) {
                const int d = grid_distance(y, x, centre.y, centre.x);
                if (d < d1) {
                    d2 = d1;
                    d1 = d;
                } else if (d < d2) {
                    d2 = d;
                }
            }
            // Grids about as near to two centres are the walls between them.
            set_feature(y, x, d2 - d1 <= 2 && d1 > 2 ? FEAT_OUTER_GRANITE : FEAT_FLOOR);
        }
    punch_doors(x1, y1, x_size, y_size);
    vault_fill_contents(x1 + 1, x1 + x_size - 2, y1 + 1, y1 + y_size - 2, 1 + rng_below(5));
}

// Accepts its corners in any order and draws nothing when they share a row or column.
void vault_room_rect(int x1, int x2, int y1, int y2) {
    if (x1 == x2 || y1 == y2) return;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    mark_vault_area(y1, x1, y2, x2);
    draw_rect_outline(y1, x1, y2, x2, FEAT_OUTER_GRANITE);
    // Only untouched granite becomes floor, so walls of earlier rooms remain as partitions inside
    // a later one. This needs the area filled with granite beforehand, as vault_shape_rooms does.
    for (int y = y1 + 1; y < y2; ++y)
        for (int x = x1 + 1; x < x2; ++x)
            if (grid_at(y, x).feature == FEAT_GRANITE) set_feature(y, x, FEAT_FLOOR);
}

void vault_shape_rooms(int x0, int y0, int x_size, int y_size) {
    show_name("Room Vault");
    const int x1 = x0 - x_size / 2;
    const int y1 = y0 - y_size / 2;
    fill_rect_feature(y1, x1, y1 + y_size - 1, x1 + x_size - 1, FEAT_GRANITE);
    unmark_vault_area(y1, x1, y1 + y_size - 1, x1 + x_size - 1);
    for (int i = 0; i < 10; ++i) {
        // Corners fall on every second column and row, so parallel walls of different rooms either
        // coincide or leave at least one grid between them.
        const int rx1 = x0 - x_size / 2 + 2 + 2 * rng_below(x_size / 2);
        const int rx2 = x0 - x_size / 2 + 2 + 2 * rng_below(x_size / 2);
        const int ry1 = y0 - y_size / 2 + 2 + 2 * rng_below(y_size / 2);
        const int ry2 = y0 - y_size / 2 + 2 + 2 * rng_below(y_size / 2);
        vault_room_rect(rx1, rx2, ry1, ry2);
    }
    punch_doors(x1, y1, x_size, y_size);
    vault_fill_contents(x1 + 1, x1 + x_size - 1, y1 + 1, y1 + y_size - 1, 5 + rng_below(6));
}

void vault_shape_cave(int x0, int y0, int x_size, int y_size) {
    show_name("Cave Vault");
    const int xh = (x_size - 1) / 2;
    const int yh = (y_size - 1) / 2;
    const int x1 = x0 - xh;
    const int y1 = y0 - yh;
    build_fractal_cave(y0, x0, 2 * xh, 2 * yh, false);
    // The cave outline is irregular, so just its floor grids get the vault mark, not the whole
    // rectangle.
    for (int y = y1; y < y1 + 2 * yh; ++y)
        for (int x = x1; x < x1 + 2 * xh; ++x)
            if (grid_at(y, x).feature == FEAT_FLOOR) grid_at(y, x).info |= GRID_VAULT;
    vault_fill_contents(x1 + 1, x1 + 2 * xh - 1, y1 + 1, y1 + 2 * yh - 1, 1 + rng_below(5));
}

// Depth-first carving over cells numbered row by row, with nx cells to a row. Each cell lies two
// grids from the next, and the grid between them is opened when the walk passes. visited needs one
// zeroed entry for each cell and is shared by the whole recursion.
void maze_carve_from(int y1, int x1, int y2, int x2, int node, int direction, std::vector<int32_t>& visited) {
    const int nx = (x2 - x1) / 2 + 1;
    const int ny = (y2 - y1) / 2 + 1;
    visited[static_cast<size_t>(node)] = 1;
    const int row = node / nx;
    const int column = node % nx;
    set_grid_feature(y1 + 2 * row, x1 + 2 * column, FEAT_FLOOR);
    std::array<int, 4> order = {0, 1, 2, 3};
    // One time in three the order is shuffled anew and a new direction is taken; otherwise the old
    // direction is tried first, which makes for longer straight passages.
    if (rng_below(3) == 0) {
        for (int i = 0; i < 4; ++i) std::swap(order[i], order[rng_below(4)]);
        direction = order[0];
    } else {
        // The given direction first: south is then not tried unless given.
        order[0] = direction;
        for (int i = 1; i < 4; ++i) std::swap(order[i], order[1 + rng_below(3)]);
    }
    for (int way : order) {
        // The row and column tests keep next inside the maze; without them node + 1 at the end of
        // a row would wrap to the start of the following one.
        int next = -1;
        if (way == 0 && row < ny - 1) next = node + nx;
        if (way == 1 && row > 0) next = node - nx;
        if (way == 2 && column < nx - 1) next = node + 1;
        if (way == 3 && column > 0) next = node - 1;
        if (next < 0 || visited[static_cast<size_t>(next)] != 0) continue;
        const int next_row = next / nx;
        const int next_column = next % nx;
        // The sum of both indices is the midpoint of the two cells: columns 3 and 4 lie at x1 + 6
        // and x1 + 8, and x1 + 7 is opened.
        set_grid_feature(y1 + row + next_row, x1 + column + next_column, FEAT_FLOOR);
        maze_carve_from(y1, x1, y2, x2, next, direction, visited);
    }
}

void vault_shape_maze(int x0, int y0, int x_size, int y_size) {
    show_name("Maze Vault");
    const VaultArea area = inner_area(x0, y0, x_size, y_size);
    mark_vault_area(area.y1 - 1, area.x1 - 1, area.y2 + 1, area.x2 + 1);
    draw_rect_outline(area.y1 - 1, area.x1 - 1, area.y2 + 1, area.x2 + 1, FEAT_OUTER_GRANITE);
    // Gives the carver its wall material and has to come before it.
    fill_rect_feature(area.y1, area.x1, area.y2, area.x2, FEAT_INNER_GRANITE);
    carve_maze(area);
    vault_fill_contents(area.x1, area.x2, area.y1, area.y2, 1 + rng_below(5));
}

// Carves a maze out of permanent rock, then blocks its passages. Cells sit at even offsets in both
// directions, so the odd offset sums belong to the links between them, and each opened link is
// closed with inner granite.
void vault_shape_checkerboard(int x0, int y0, int x_size, int y_size) {
    show_name("Mini Checker Board Vault");
    const VaultArea area = inner_area(x0, y0, x_size, y_size);
    const int xh = x_size / 2;
    const int yh = y_size / 2;
    mark_vault_area(area.y1 - 1, area.x1 - 1, area.y2 + 1, area.x2 + 1);
    fill_rect_feature(area.y1 - 1, area.x1 - 1, area.y2 + 1, area.x2 + 1, FEAT_PERM_INNER);
    carve_maze(area);
    for (int y = area.y1; y <= area.y2; ++y)
        for (int x = area.x1; x <= area.x2; ++x)
            if (grid_at(y, x).feature == FEAT_FLOOR && (x - area.x1 + y - area.y1) % 2 == 1)
                set_feature(y, x, FEAT_INNER_GRANITE);
    // Two opposite grids near the middle of the permanent outer wall become outer granite, which
    // the tunnellers can pierce, unlike permanent rock.
    if (rng_below(2) == 0) {
        // For yh = 6 the row lies 3 to 7 below area.y1, in an area of 11 rows.
        const int y = area.y1 + rng_below(yh - 1) + (yh - 1) / 2 + 1;
        set_feature(y, area.x1 - 1, FEAT_OUTER_GRANITE);
        set_feature(y, area.x2 + 1, FEAT_OUTER_GRANITE);
    } else {
        const int x = area.x1 + rng_below(xh - 1) + (xh - 1) / 2 + 1;
        set_feature(area.y1 - 1, x, FEAT_OUTER_GRANITE);
        set_feature(area.y2 + 1, x, FEAT_OUTER_GRANITE);
    }
    vault_fill_contents(area.x1, area.x2, area.y1, area.y2, 10);
}

// Divides an area recursively, with count steering the choice. At 2 or less a large area becomes a
// keep; up to 9 a small one becomes a walled room in 8 cases of 10, and others are split; above 9
// the kinds 2 to 4 are equally likely. Splits lower count by 2, while keeps and rooms raise it.
// The recursion ends because the parts keep shrinking until they are filled.
void castle_split_area(int x1, int y1, int x2, int y2, int count) {
    const int w = x2 - x1;
    const int h = y2 - y1;
    int kind = 0;
    if (count <= 2 && w > 12 && h > 12)
        kind = 1;
    else if (count <= 9)
        kind = 1 + rng_below(10) > 2 && w <= 7 && h <= 7 ? 4 : 2 + rng_below(2);
    else
        kind = 2 + rng_below(3);
    switch (kind) {
        case 1: castle_keep(x1, y1, x2, y2, count); break;
        case 2:
            if (w <= 2) {
                castle_fill(x1, y1, x2, y2);
            } else {
                // The cut leaves column c to the left part and starts the right one at c + 1, so
                // both are narrower than the whole. No wall is drawn along it; walls come from the
                // keeps and inner rooms.
                const int c = x1 + 2 + rng_below(w - 2);
                castle_split_area(x1, y1, c, y2, count - 2);
                castle_split_area(c + 1, y1, x2, y2, count - 2);
            }
            break;
        case 3:
            if (h <= 2) {
                castle_fill(x1, y1, x2, y2);
            } else {
                const int r = y1 + 2 + rng_below(h - 2);
                castle_split_area(x1, y1, x2, r, count - 2);
                castle_split_area(x1, r + 1, x2, y2, count - 2);
            }
            break;
        default: castle_inner_room(x1, y1, x2, y2, count); break;
    }
}

void vault_shape_castle(int x0, int y0, int x_size, int y_size) {
    show_name("Castle Vault");
    const auto [x1, y1, x2, y2, cells] = inner_area(x0, y0, x_size, y_size);
    mark_vault_area(y1 - 1, x1 - 1, y2 + 1, x2 + 1);
    // The floor goes down first, because the recursion mostly adds walls and leaves the ground
    // between them alone.
    fill_rect_feature(y1, x1, y2, x2, FEAT_FLOOR);
    // A start of 1 or 2 lets the whole area become a keep when both sides exceed 12.
    castle_split_area(x1, y1, x2, y2, 1 + rng_below(5));
    vault_fill_contents(x1, x2, y1, y2, 1 + rng_below(3));
}

// A round vault with a bent outline, a similar ring at half its radius, a cross through both and a
// small cell in the middle. The same four coefficients serve both outlines, so the ring follows
// the form of the outer wall.
void vault_shape_target(int x0, int y0, int x_size, int y_size) {
    show_name("Target Vault");
    const int h1 = rng_below(32) - 15;
    const int h2 = 1 + rng_below(16);
    const int h3 = 1 + rng_below(32);
    const int h4 = rng_below(32) - 15;
    const int rad = std::min(x_size, y_size) / 2;
    draw_rect_outline(y0 - rad, x0 - rad, y0 + rad, x0 + rad, FEAT_GRANITE);
    for (int y = y0 - rad + 1; y <= y0 + rad - 1; ++y)
        for (int x = x0 - rad + 1; x <= x0 + rad - 1; ++x) {
            GridCell& cell = grid_at(y, x);
            // The flood below treats a set room mark as visited, so it is cleared while the vault
            // mark goes in. Granite outside the shape turns into outer wall when the flood reaches
            // it.
            cell.info = static_cast<uint8_t>((cell.info & ~GRID_ROOM) | GRID_VAULT);
            cell.feature = room_shape_distance(y0, x0, y, x, h1, h2, h3, h4) <= rad - 1 ? FEAT_FLOOR : FEAT_GRANITE;
        }
    room_flood_mark(x0, y0, false, x0 - rad - 1, y0 - rad - 1, x0 + rad + 1, y0 + rad + 1);
    for (int y = y0 - rad / 2; y <= y0 + rad / 2; ++y)
        for (int x = x0 - rad / 2; x <= x0 + rad / 2; ++x)
            if (room_shape_distance(y0, x0, y, x, h1, h2, h3, h4) == rad / 2) set_feature(y, x, FEAT_INNER_GRANITE);
    draw_plus(y0 - rad, x0 - rad, y0 + rad, x0 + rad, FEAT_INNER_GRANITE);
    draw_rect_outline(y0 - 1, x0 - 1, y0 + 1, x0 + 1, FEAT_INNER_GRANITE);
    set_feature(y0, x0, FEAT_FLOOR);
    // For rad = 10 this gives 3 and 8, on either side of the ring at distance 5. Punching there on
    // all four arms of the cross opens ways between neighbouring quarters, both within the ring
    // and outside it.
    const int i1 = (rad - 2) / 4 + 1;
    const int i2 = rad / 2 + i1;
    for (int step : {i1, i2, -i1, -i2}) vault_punch_door(x0 + step, y0);
    for (int step : {i1, i2, -i1, -i2}) vault_punch_door(x0, y0 + step);
    vault_fill_contents(x0 - rad, x0 + rad, y0 - rad, y0 + rad, 3 + rng_below(4));
}

void vault_shape_elemental(int x0, int y0, int x_size, int y_size) {
    show_name("Elemental Vault");
    // Even sizes make the halves exact, so the area spans the same number of grids on both sides
    // of the centre.
    x_size = 2 * (x_size / 2);
    y_size = 2 * (y_size / 2);
    const int x1 = x0 - x_size / 2;
    const int y1 = y0 - y_size / 2;
    const int depth = player->depth;
    // Rubble, trees, water and lava with depth.
    const int type = depth <= 24 ? 4 : depth <= 49 ? 5 : depth <= 74 ? 6 : 7;
    // A fractal may be refused, so thresholds and height map are drawn afresh until
    // make_fractal_lake accepts one.
    for (;;) {
        const int c3 = 2 * x_size / 3;
        // For x_size 30, c3 is 20, c1 falls between -5 and 13, and c2 halfway from c1 to c3, so
        // the three thresholds stay in rising order.
        int c1 = rng_below(c3 / 2);
        c1 += rng_below(c3 / 2) - 5;
        const int c2 = (c1 + c3) / 2;
        const int grd = 1 << rng_below(3);
        const int roughness = fractal_roughness();
        build_height_map(y0, x0, x_size, y_size, grd, roughness, c3);
        if (make_fractal_lake(y0, x0, x_size, y_size, c1, c2, c3, type)) break;
    }
    mark_vault_area(y1, x1, y1 + y_size, x1 + x_size);
    // About one closet for each 50 grids: 30 by 12 gives 7. Positions keep two grids from the edge
    // so that the closet walls stay inside, and closets may overlap.
    for (int i = (x_size * y_size) / 50; i > 0; --i) {
        const int x = x0 - x_size / 2 + 2 + rng_below(x_size - 4);
        const int y = y0 - y_size / 2 + 2 + rng_below(y_size - 4);
        room_place_closet(x, y);
    }
    vault_fill_contents(x1 + 1, x1 + x_size - 1, y1 + 1, y1 + y_size - 1, 1 + rng_below(5));
}

void vault_shape_micro_rooms(int x0, int y0, int x_size, int y_size) {
    show_name("Micro-Room Vault");
    const auto [x1, y1, x2, y2, cells] = inner_area(x0, y0, x_size, y_size);
    mark_vault_area(y1 - 1, x1 - 1, y2 + 1, x2 + 1);
    fill_rect_feature(y1, x1, y2, x2, FEAT_FLOOR);
    draw_rect_outline(y1 - 1, x1 - 1, y2 + 1, x2 + 1, FEAT_OUTER_GRANITE);
    // Blocks of 3 by 3 repeat every four grids, leaving lanes one grid wide between them. Half
    // become closets, a quarter solid, an eighth a plus, and the last eighth stays open floor. The
    // loop limits keep a block's far side within the area.
    for (int y = y1 + 2; y < y2 - 1; y += 4)
        for (int x = x1 + 2; x < x2 - 1; x += 4) {
            if (rng_below(2) == 0)
                room_place_closet(x, y);
            else if (rng_below(2) == 0)
                fill_rect_feature(y - 1, x - 1, y + 1, x + 1, FEAT_INNER_GRANITE);
            else if (rng_below(2) == 0)
                draw_plus(y - 1, x - 1, y + 1, x + 1, FEAT_INNER_GRANITE);
        }
    // These are the crossings of the lanes, and about half of them get a single wall grid.
    for (int y = y1; y < y2 - 1; y += 4)
        for (int x = x1; x < x2 - 1; x += 4)
            if (rng_below(2) == 0) set_feature(y, x, FEAT_INNER_GRANITE);
    vault_fill_contents(x1, x2, y1, y2, 1 + rng_below(5));
}

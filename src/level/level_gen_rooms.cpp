/*
 * Turns a room kind and a block position into carved grids. A builder draws its random sizes, then
 * asks room_reserve_blocks for space and gets back the centre grid from which its later
 * coordinates are measured. If the reservation fails, the builder returns with the map untouched;
 * if it succeeds, the blocks and the room centre are already recorded in level_build. Drawing
 * usually runs from walls to floor to inner fittings and contents, because a later feature write
 * replaces an earlier one. The grid helpers take the row first, but the reservation, closet and
 * flood functions take the column first.
 */
#include "level/level_gen_rooms.h"
#include "level/level_gen_vault_shapes.h"

#include <array>
#include <cstdlib>

#include "level/geometry.h"
#include "level/level_gen.h"
#include "level/level_gen_caves.h"
#include "level/level_gen_helpers.h"
#include "level/level_gen_lairs.h"
#include "level/level_gen_vaults.h"
#include "object/item_placement.h"
#include "player/player_record.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"

namespace {

using RoomBuilder = void (*)(int, int);

// Indexed by room kind, so the order must match room_minimum_depth entry for entry. Kind 0 has no
// builder; build_room_of_kind rejects it before the null pointer could be called.
constexpr std::array<RoomBuilder, 16> room_builders = {
    nullptr,
    room_shape_plain,
    room_shape_overlapping,
    room_shape_cross,
    room_shape_with_inner_room,
    room_monster_nest,
    room_monster_pit,
    room_lesser_vault,
    room_greater_vault,
    room_fractal_cave,
    room_special_vault,
    room_shape_circle,
    room_shape_crypt,
    room_fractal_lake,
    room_shape_inner_walls,
    room_shape_parallelogram,
};

// Shallowest depth for each kind under the same index: kind 8, room_greater_vault, waits for depth
// 20, while kind 9, room_fractal_cave, needs only 5.
constexpr std::array<int16_t, 16> room_minimum_depth = {0, 1, 1, 3, 3, 10, 10, 10, 20, 5, 10, 3, 10, 5, 3, 3};

void set_feature(int y, int x, uint8_t feature) { grid_at(y, x).feature = feature; }

}  // namespace

// The draw runs from 0 to 24, so depth 1 is lit without fail, depth 10 in 16 cases of 25, depth 25
// in one case of 25, and anything deeper is dark.
bool room_is_lit() { return player->depth <= 1 + rng_below(25); }

// The rectangle given is the floor; the walls lie one grid further out, so a caller has to reserve
// two grids more than the floor in each direction.
void lay_walled_room(int y1, int x1, int y2, int x2, bool lit) {
    mark_room_area(y1 - 1, x1 - 1, y2 + 1, x2 + 1, lit);
    draw_rect_outline(y1 - 1, x1 - 1, y2 + 1, x2 + 1, FEAT_OUTER_GRANITE);
    fill_rect_feature(y1, x1, y2, x2, FEAT_FLOOR);
}

// True means that a builder was called, not that a room now stands: the builders return nothing,
// and one whose reservation failed still counts as an attempt.
bool build_room_of_kind(int block_row, int block_column, int kind) {
    if (kind < 1 || kind > 15) return false;
    // The ironman_rooms option lifts the depth limits only; the range check above and the crowding
    // limit below still hold.
    if (player->depth < room_minimum_depth[kind] && !option_on(opt::ironman_rooms)) return false;
    // The count grows in room_reserve_blocks when a builder passes crowded as true, so it covers
    // rooms that got their space, not attempts.
    if ((kind == 5 || kind == 6) && level_build->crowded_count >= 2) return false;
    room_builders[kind](block_row, block_column);
    return true;
}

// Checks everything before it writes anything, so a false return leaves the build record and both
// centre references as they were.
bool room_reserve_blocks(int x_size, int y_size, bool crowded, int block_row, int block_column, int& centre_x,
                         int& centre_y) {
    LevelBuildRecord& build = *level_build;
    // These are the blocks needed beyond the first: a size of exactly one block gives 0, and one
    // grid more gives 1.
    const int h = (y_size - 1) / LEVEL_BLOCK_SIZE;
    const int w = (x_size - 1) / LEVEL_BLOCK_SIZE;
    // The span is laid round the requested block, with an odd surplus going down and to the right.
    // For h = 2 it runs from block_row - 1 to block_row + 1, for h = 1 from block_row to block_row
    // + 1.
    const int by2 = block_row + (h + 1) / 2;
    const int bx2 = block_column + (w + 1) / 2;
    const int by1 = by2 - h;
    const int bx1 = bx2 - w;
    // Must precede the loop below, which indexes block_map with these bounds.
    if (by1 < 0 || bx1 < 0 || by2 >= build.block_rows || bx2 >= build.block_columns) return false;
    for (int by = by1; by <= by2; ++by)
        for (int bx = bx1; bx <= bx2; ++bx)
            if (build.block_map[by][bx] != 0) return false;
    // The centre is the middle of the reserved span, not of the requested block, so builders have
    // to use the returned values.
    centre_y = ((by1 + by2 + 1) * LEVEL_BLOCK_SIZE) / 2;
    centre_x = ((bx1 + bx2 + 1) * LEVEL_BLOCK_SIZE) / 2;
    build.room_centres.append(centre_y, centre_x);
    for (int by = by1; by <= by2; ++by)
        for (int bx = bx1; bx <= bx2; ++bx) build.block_map[by][bx] = 1;
    if (crowded) ++build.crowded_count;
    // The rectangle is the room's own size plus one grid on each side. For x_size 25 it reaches
    // from centre_x - 13 to centre_x + 13.
    room_clear_crossed_tunnels(centre_x - x_size / 2 - 1, centre_y - y_size / 2 - 1,
                               centre_x + (x_size - 1) / 2 + 1, centre_y + (y_size - 1) / 2 + 1);
    return true;
}

// Walks the ring of grids just outside the rectangle, without its corners, and counts the changes
// between open corridor and anything else. One corridor touching the ring gives two changes, in
// and out; more than two mean separate contacts, so a tunnel may run through the area, and the
// whole rectangle is then passed to carve_if_granite.
void room_clear_crossed_tunnels(int x1, int y1, int x2, int y2) {
    int changes = 0;
    // This is also the last grid of the walk, so the loop closes on itself and a corridor lying
    // across the starting point is not counted wrongly.
    bool last = is_open_corridor(x1 - 1, y1);
    auto visit = [&](int x, int y) {
        const bool open = is_open_corridor(x, y);
        if (open != last) ++changes;
        last = open;
    };
    for (int x = x1; x <= x2; ++x) visit(x, y1 - 1);
    for (int y = y1; y <= y2; ++y) visit(x2 + 1, y);
    for (int x = x2; x >= x1; --x) visit(x, y2 + 1);
    for (int y = y2; y >= y1; --y) visit(x1 - 1, y);
    if (changes <= 2) return;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) carve_if_granite(x, y);
}

// Overwrites the whole 3 by 3 square round (x, y), so callers keep the centre at least one grid
// inside the area they own. The door goes in after the ring, which would otherwise wall it over.
void room_place_closet(int x, int y) {
    draw_rect_outline(y - 1, x - 1, y + 1, x + 1, FEAT_INNER_GRANITE);
    place_wall_door(y - 1, x - 1, y + 1, x + 1, true);
    set_feature(y, x, FEAT_FLOOR);
}

// Spreads from a floor grid to its eight neighbours inside the given limits and stops at whatever
// is not floor. Plain granite that it touches becomes the outer wall of the room, which is how
// irregular shapes get walls without drawing them. Features without a case of their own receive
// the room mark but no light.
void room_flood_mark(int x, int y, bool lit, int x1, int y1, int x2, int y2) {
    if (!strictly_inside_level_bounds(y, x)) return;
    GridCell& cell = grid_at(y, x);
    // The room mark doubles as the visited flag. A grid that still carries an old mark halts the
    // spread, which is why room_shape_crypt clears the marks before it starts the flood.
    if ((cell.info & GRID_ROOM) != 0) return;
    // Set before the recursion below, since the neighbour loops include this grid and lead back to
    // it from the others.
    cell.info |= GRID_ROOM;
    switch (cell.feature) {
        case FEAT_FLOOR:
            for (int tx = x - 1; tx <= x + 1; ++tx)
                for (int ty = y - 1; ty <= y + 1; ++ty)
                    if (tx >= x1 && tx <= x2 && ty >= y1 && ty <= y2) room_flood_mark(tx, ty, lit, x1, y1, x2, y2);
            if (lit) cell.info |= GRID_GLOW;
            break;
        case FEAT_GRANITE:
            cell.feature = FEAT_OUTER_GRANITE;
            if (lit) cell.info |= GRID_GLOW;
            break;
        case FEAT_PERM_OUTER:
            if (lit) cell.info |= GRID_GLOW;
            break;
        default: break;
    }
}

// A bent distance used to draw irregular outlines. Near the axes the shorter offset is scaled by
// h1 / h2; in the diagonal sectors h4 and h3 push the value up or down. Only absolute offsets
// enter, so shapes are mirrored about both axes. h2 and h3 must not be zero, and h1 and h4 may be
// negative, which makes far grids count as near.
int room_shape_distance(int y1, int x1, int y2, int x2, int h1, int h2, int h3, int h4) {
    const int dy = std::abs(y2 - y1);
    const int dx = std::abs(x2 - x1);
    if (dy >= 2 * dx) return dy + dx * h1 / h2;
    if (dx >= 2 * dy) return dx + dy * h1 / h2;
    // Neither dx nor dy can be zero here, because such offsets were taken by the two tests above.
    // The factor 128 / 181 approximates one over the square root of two: dx = dy = 5 gives 1280 /
    // 181 = 7 before the h4 term.
    return (dx + dy) * 128 / 181 + h4 * (dy * dy / (h3 * dx) + dx * dx / (h3 * dy));
}

// The floor is a + c + 1 rows by r1 + r2 + 3 columns, and the reservation adds the two walls. With
// a = 4 and c = 3 the floor runs from cy - 4 to cy + 3, eight rows, inside ten reserved ones.
void room_shape_plain(int block_row, int block_column) {
    const int a = 1 + rng_below(4);
    const int c = 1 + rng_below(3);
    const int r1 = rng_below(11);
    const int r2 = rng_below(11);
    int cx = 0;
    int cy = 0;
    const bool lit = room_is_lit();
    if (!room_reserve_blocks(r1 + r2 + 5, a + c + 3, false, block_row, block_column, cx, cy)) return;
    const int y1 = cy - (a + c + 1) / 2;
    const int y2 = cy + (a + c) / 2;
    const int x1 = cx - (r1 + r2 + 3) / 2;
    const int x2 = cx + (r1 + r2 + 2) / 2;
    lay_walled_room(y1, x1, y2, x2, lit);
    // At most one decoration is chosen, and each later chance applies only when the earlier ones
    // failed.
    if (rng_below(20) == 0) {
        for (int y = y1; y <= y2; y += 2)
            for (int x = x1; x <= x2; x += 2) set_feature(y, x, FEAT_PILLAR);
    } else if (rng_below(40) == 0) {
        // Both sides need at least six grids, so that the four pillars stand apart with two or
        // more grids between them.
        if (y2 - y1 > 4 && x2 - x1 > 4) {
            set_feature(y1 + 1, x1 + 1, FEAT_PILLAR);
            set_feature(y1 + 1, x2 - 1, FEAT_PILLAR);
            set_feature(y2 - 1, x1 + 1, FEAT_PILLAR);
            set_feature(y2 - 1, x2 - 1, FEAT_PILLAR);
        }
    } else if (rng_below(40) == 0) {
        set_feature(y1, x1, FEAT_INNER_GRANITE);
        set_feature(y1, x2, FEAT_INNER_GRANITE);
        set_feature(y2, x1, FEAT_INNER_GRANITE);
        set_feature(y2, x2, FEAT_INNER_GRANITE);
    } else if (rng_below(50) == 0) {
        for (int y = y1 + 2; y <= y2 - 2; y += 2) {
            set_feature(y, x1, FEAT_PILLAR);
            set_feature(y, x2, FEAT_PILLAR);
        }
        for (int x = x1 + 2; x <= x2 - 2; x += 2) {
            set_feature(y1, x, FEAT_PILLAR);
            set_feature(y2, x, FEAT_PILLAR);
        }
    } else if (rng_below(50) == 0) {
        // A wall through the centre halves the room. Solid granite replaces the outer wall at both
        // of its ends, because a tunnel entering there would run straight into the partition.
        if (rng_below(2) == 0) {
            for (int x = x1; x <= x2; ++x) set_feature(cy, x, FEAT_INNER_GRANITE);
            set_feature(cy, x1 - 1, FEAT_SOLID_GRANITE);
            set_feature(cy, x2 + 1, FEAT_SOLID_GRANITE);
        } else {
            for (int y = y1; y <= y2; ++y) set_feature(y, cx, FEAT_INNER_GRANITE);
            set_feature(y1 - 1, cx, FEAT_SOLID_GRANITE);
            set_feature(y2 + 1, cx, FEAT_SOLID_GRANITE);
        }
        // Comes after the partition, which covers this grid too; the door is the way between the
        // halves.
        place_random_door_kind(cy, cx);
    }
}

// Lays two to four rectangles that all contain the centre, so their union is one connected room.
// With walls they reach at most 12 columns and 5 rows from it, which fits the 25 by 11
// reservation.
void room_shape_overlapping(int block_row, int block_column) {
    int cx = 0;
    int cy = 0;
    const bool lit = room_is_lit();
    if (!room_reserve_blocks(25, 11, false, block_row, block_column, cx, cy)) return;
    struct Rect {
        int y1, x1, y2, x2;
    };
    std::array<Rect, 4> rects{};
    const int count = 2 + rng_below(3);
    for (int i = 0; i < count; ++i) {
        Rect& r = rects[i];
        r.y1 = cy - rng_below(5);
        r.y2 = cy + rng_below(4);
        r.x1 = cx - rng_below(12);
        r.x2 = cx + rng_below(11);
        mark_room_area(r.y1 - 1, r.x1 - 1, r.y2 + 1, r.x2 + 1, lit);
        draw_rect_outline(r.y1 - 1, r.x1 - 1, r.y2 + 1, r.x2 + 1, FEAT_OUTER_GRANITE);
    }
    // A separate pass after all the outlines: the floor of one rectangle erases the wall stretches
    // of another that cross it.
    for (int i = 0; i < count; ++i) fill_rect_feature(rects[i].y1, rects[i].x1, rects[i].y2, rects[i].x2, FEAT_FLOOR);
}

// Two arms three grids wide cross at the centre. Both outlines are drawn before either floor, so
// that the crossing is opened again.
void room_shape_cross(int block_row, int block_column) {
    int cx = 0;
    int cy = 0;
    const bool lit = room_is_lit();
    if (!room_reserve_blocks(25, 11, false, block_row, block_column, cx, cy)) return;
    const int wy = 3 + rng_below(2);
    const int wx = 3 + rng_below(9);
    mark_room_area(cy - wy - 1, cx - 2, cy + wy + 1, cx + 2, lit);
    mark_room_area(cy - 2, cx - wx - 1, cy + 2, cx + wx + 1, lit);
    draw_rect_outline(cy - wy - 1, cx - 2, cy + wy + 1, cx + 2, FEAT_OUTER_GRANITE);
    draw_rect_outline(cy - 2, cx - wx - 1, cy + 2, cx + wx + 1, FEAT_OUTER_GRANITE);
    fill_rect_feature(cy - wy, cx - 1, cy + wy, cx + 1, FEAT_FLOOR);
    fill_rect_feature(cy - 1, cx - wx, cy + 1, cx + wx, FEAT_FLOOR);
    // A roll of 1 leaves the cross plain.
    switch (1 + rng_below(4)) {
        // Fills the crossing completely, after which neighbouring arms touch only corner to
        // corner.
        case 2: fill_rect_feature(cy - 1, cx - 1, cy + 1, cx + 1, FEAT_INNER_GRANITE); break;
        case 3:
            draw_rect_outline(cy - 1, cx - 1, cy + 1, cx + 1, FEAT_INNER_GRANITE);
            place_wall_door(cy - 1, cx - 1, cy + 1, cx + 1, true);
            place_random_item_at(cy, cx, false, false);
            scatter_vault_monsters(cy, cx, 3 + rng_below(2));
            scatter_vault_traps(cy, cx, 4, 4, 2 + rng_below(3));
            break;
        case 4:
            if (rng_below(3) == 0) {
                // Narrows the mouth of each arm, two grids from the centre, to the single grid on
                // its axis; the secret doors below then close those four gaps.
                for (int s : {-2, 2}) {
                    set_feature(cy - 1, cx + s, FEAT_INNER_GRANITE);
                    set_feature(cy + 1, cx + s, FEAT_INNER_GRANITE);
                    set_feature(cy + s, cx - 1, FEAT_INNER_GRANITE);
                    set_feature(cy + s, cx + 1, FEAT_INNER_GRANITE);
                }
                if (rng_below(3) == 0) {
                    set_feature(cy, cx - 2, FEAT_SECRET_DOOR);
                    set_feature(cy, cx + 2, FEAT_SECRET_DOOR);
                    set_feature(cy - 2, cx, FEAT_SECRET_DOOR);
                    set_feature(cy + 2, cx, FEAT_SECRET_DOOR);
                }
            } else if (rng_below(3) == 0) {
                draw_plus(cy - 1, cx - 1, cy + 1, cx + 1, FEAT_INNER_GRANITE);
            } else if (rng_below(3) == 0) {
                set_feature(cy, cx, FEAT_PILLAR);
            }
            break;
        default: break;
    }
}

// The floor is 9 by 23, and the inner wall stands one grid inside it. That leaves a ring passage
// one grid wide round an inner area of 5 by 19.
void room_shape_with_inner_room(int block_row, int block_column) {
    int cx = 0;
    int cy = 0;
    const bool lit = room_is_lit();
    if (!room_reserve_blocks(25, 11, false, block_row, block_column, cx, cy)) return;
    lay_walled_room(cy - 4, cx - 11, cy + 4, cx + 11, lit);
    const int iy1 = cy - 3;
    const int ix1 = cx - 10;
    const int iy2 = cy + 3;
    const int ix2 = cx + 10;
    draw_rect_outline(iy1, ix1, iy2, ix2, FEAT_INNER_GRANITE);
    switch (rng_below(5)) {
        case 0:
            place_wall_door(iy1, ix1, iy2, ix2, true);
            scatter_vault_monsters(cy, cx, 1);
            break;
        case 1:
            place_wall_door(iy1, ix1, iy2, ix2, true);
            draw_rect_outline(cy - 1, cx - 1, cy + 1, cx + 1, FEAT_INNER_GRANITE);
            place_wall_door(cy - 1, cx - 1, cy + 1, cx + 1, false);
            scatter_vault_monsters(cy, cx, 2 + rng_below(3));
            // Rolls of 80 to 99 qualify, so one inner cell in five holds stairs in place of an
            // item.
            if (rng_below(100) > 79)
                place_stairs_by_depth(cy, cx);
            else
                place_random_item_at(cy, cx, false, false);
            scatter_vault_traps(cy, cx, 4, 10, 3 + rng_below(4));
            break;
        case 2:
            place_wall_door(iy1, ix1, iy2, ix2, true);
            fill_rect_feature(cy - 1, cx - 1, cy + 1, cx + 1, FEAT_INNER_GRANITE);
            if (rng_below(2) == 0) {
                const int c = rng_below(2);
                fill_rect_feature(cy - 1, cx - c - 7, cy + 1, cx - c - 5, FEAT_INNER_GRANITE);
                fill_rect_feature(cy - 1, cx + c + 5, cy + 1, cx + c + 7, FEAT_INNER_GRANITE);
            }
            if (rng_below(3) == 0) {
                // The solid middle block already fills the centre columns, so this box becomes two
                // separate cells of three grids each. Each gets its own secret door, in the upper
                // or the lower wall at random.
                draw_rect_outline(cy - 1, cx - 5, cy + 1, cx + 5, FEAT_INNER_GRANITE);
                set_feature(cy - 1 + 2 * rng_below(2), cx - 3, FEAT_SECRET_DOOR);
                set_feature(cy - 1 + 2 * rng_below(2), cx + 3, FEAT_SECRET_DOOR);
                scatter_vault_monsters(cy, cx - 2, 1 + rng_below(2));
                scatter_vault_monsters(cy, cx + 2, 1 + rng_below(2));
                if (rng_below(3) == 0) place_random_item_at(cy, cx - 2, false, false);
                if (rng_below(3) == 0) place_random_item_at(cy, cx + 2, false, false);
            }
            break;
        case 3:
            place_wall_door(iy1, ix1, iy2, ix2, true);
            // Every second grid is walled like a chess board, leaving the remaining floor grids
            // joined only diagonally.
            for (int y = cy - 2; y <= cy + 2; ++y)
                for (int x = cx - 9; x <= cx + 9; ++x)
                    if (((x + y) & 1) != 0) set_feature(y, x, FEAT_INNER_GRANITE);
            scatter_vault_monsters(cy, cx - 5, 1 + rng_below(3));
            scatter_vault_monsters(cy, cx + 5, 1 + rng_below(3));
            scatter_vault_traps(cy, cx - 3, 2, 8, 1 + rng_below(3));
            scatter_vault_traps(cy, cx + 3, 2, 8, 1 + rng_below(3));
            scatter_vault_objects(cy, cx, 3);
            break;
        default:
            // The plus quarters the inner area; the four secret doors are mirrored about the
            // centre, in either the long or the short walls.
            draw_plus(cy - 2, cx - 9, cy + 2, cx + 9, FEAT_INNER_GRANITE);
            if (rng_below(100) < 50) {
                const int i = 1 + rng_below(10);
                set_feature(cy - 3, cx - i, FEAT_SECRET_DOOR);
                set_feature(cy - 3, cx + i, FEAT_SECRET_DOOR);
                set_feature(cy + 3, cx - i, FEAT_SECRET_DOOR);
                set_feature(cy + 3, cx + i, FEAT_SECRET_DOOR);
            } else {
                const int i = 1 + rng_below(3);
                set_feature(cy + i, cx - 10, FEAT_SECRET_DOOR);
                set_feature(cy - i, cx - 10, FEAT_SECRET_DOOR);
                set_feature(cy + i, cx + 10, FEAT_SECRET_DOOR);
                set_feature(cy - i, cx + 10, FEAT_SECRET_DOOR);
            }
            scatter_vault_objects(cy, cx, 3 + rng_below(2));
            scatter_vault_monsters(cy + 1, cx - 4, 1 + rng_below(4));
            scatter_vault_monsters(cy + 1, cx + 4, 1 + rng_below(4));
            scatter_vault_monsters(cy - 1, cx - 4, 1 + rng_below(4));
            scatter_vault_monsters(cy - 1, cx + 4, 1 + rng_below(4));
            break;
    }
}

// Grids up to distance rad - 1 are floor, and those at rad and rad + 1 are wall. For rad = 5 that
// is floor up to 4 and wall at 5 and 6, while corners of the square further out stay as they were.
void room_shape_circle(int block_row, int block_column) {
    // Lit without fail down to depth 15, and in half the cases at depth 30.
    const bool lit = 1 + rng_below(player->depth) <= 15;
    const int rad = rng_below(9);
    int cx = 0;
    int cy = 0;
    if (!room_reserve_blocks(2 * rad + 1, 2 * rad + 1, false, block_row, block_column, cx, cy)) return;
    for (int y = cy - rad; y <= cy + rad; ++y)
        for (int x = cx - rad; x <= cx + rad; ++x) {
            const int d = grid_distance(cy, cx, y, x);
            if (d <= rad - 1)
                set_feature(y, x, FEAT_FLOOR);
            else if (d <= rad + 1)
                set_feature(y, x, FEAT_OUTER_GRANITE);
        }
    room_flood_mark(cx, cy, lit, cx - rad, cy - rad, cx + rad, cy + rad);
}

// Like the circle, but the outline follows room_shape_distance with random coefficients. The draws
// for h2 and h3 start at 1 because they end up as divisors.
void room_shape_crypt(int block_row, int block_column) {
    const int h1 = rng_below(32) - 15;
    const int h2 = 1 + rng_below(16);
    const int h3 = 1 + rng_below(32);
    const int h4 = rng_below(32) - 15;
    const bool lit = 1 + rng_below(player->depth) <= 5;
    const int rad = 1 + rng_below(9);
    int cx = 0;
    int cy = 0;
    if (!room_reserve_blocks(2 * rad + 3, 2 * rad + 3, false, block_row, block_column, cx, cy)) return;
    draw_rect_outline(cy - rad, cx - rad, cy + rad, cx + rad, FEAT_GRANITE);
    for (int y = cy - rad + 1; y <= cy + rad - 1; ++y)
        for (int x = cx - rad + 1; x <= cx + rad - 1; ++x) {
            GridCell& cell = grid_at(y, x);
            // Old room marks would stop the flood below before it reached the walls.
            cell.info &= static_cast<uint8_t>(~GRID_ROOM);
            // The second test keeps a core of floor round the centre even when the coefficients
            // would wall it in, so the flood has floor to start from.
            const bool floor = room_shape_distance(cy, cx, y, x, h1, h2, h3, h4) <= rad - 1 ||
                               grid_distance(cy, cx, y, x) <= 2;
            cell.feature = floor ? FEAT_FLOOR : FEAT_OUTER_GRANITE;
        }
    // Only floor connected to the centre is marked and lit; a pocket that the bent distance cut
    // off is not reached.
    room_flood_mark(cx, cy, lit, cx - rad - 1, cy - rad - 1, cx + rad + 1, cy + rad + 1);
    // The closet takes the middle 3 by 3 grids, so the 5 by 5 square has to be clear floor for a
    // walkway to remain round it.
    for (int y = cy - 2; y <= cy + 2; ++y)
        for (int x = cx - 2; x <= cx + 2; ++x)
            if (grid_at(y, x).feature != FEAT_FLOOR) return;
    if (rng_below(2) != 0) return;
    room_place_closet(cx, cy);
    place_random_item_at(cy, cx, false, false);
    scatter_vault_monsters(cy, cx, 2 + rng_below(3));
    scatter_vault_traps(cy, cx, 4, 4, 2 + rng_below(3));
}

void room_shape_inner_walls(int block_row, int block_column) {
    int cx = 0;
    int cy = 0;
    const bool lit = room_is_lit();
    if (!room_reserve_blocks(25, 11, false, block_row, block_column, cx, cy)) return;
    const int y1 = cy - 4;
    const int y2 = cy + 4;
    const int x1 = cx - 11;
    const int x2 = cx + 11;
    lay_walled_room(y1, x1, y2, x2, lit);
    switch (rng_below(5)) {
        case 0:
            // The walls stop one grid short of the floor at both ends, so the five lanes stay
            // connected there.
            for (int y : {cy - 3, cy - 1, cy + 1, cy + 3})
                for (int x = cx - 10; x <= cx + 10; ++x) set_feature(y, x, FEAT_INNER_GRANITE);
            break;
        case 1: {
            // The offset is 3 or -3. One wall hangs from the top, the other rises from the bottom,
            // and both end on the centre row, so the way through winds between them.
            const int s = (2 * rng_below(2) - 1) * 3;
            for (int y = y1; y <= cy; ++y) set_feature(y, cx + s, FEAT_INNER_GRANITE);
            for (int y = y2; y >= cy; --y) set_feature(y, cx - s, FEAT_INNER_GRANITE);
            break;
        }
        case 2:
            for (int x = cx - 4; x <= cx + 4; ++x) set_feature(cy, x, FEAT_INNER_GRANITE);
            break;
        case 3: draw_plus(cy - 2, cx - 9, cy + 2, cx + 9, FEAT_INNER_GRANITE); break;
        default:
            draw_plus(y1, x1, y2, x2, FEAT_INNER_GRANITE);
            // A smaller plus drawn in floor cuts the middle out of the first one, joining the
            // quarters near the centre.
            draw_plus(cy - 1, cx - 6, cy + 1, cx + 6, FEAT_FLOOR);
            break;
    }
}

// Each row is w grids wide and shifted by one against the row before, to the right or to the left
// as lean decides. Walls are not drawn here: the flood from the centre, which lies on floor for
// the sizes drawn, turns the surrounding granite into them.
void room_shape_parallelogram(int block_row, int block_column) {
    const int h = 6 + rng_below(10);
    const int w = 11 + rng_below(12);
    int cx = 0;
    int cy = 0;
    const bool lit = room_is_lit();
    if (!room_reserve_blocks(w + h, h, false, block_row, block_column, cx, cy)) return;
    const int x0 = cx - (w + h) / 2;
    const int y0 = cy - h / 2;
    const bool lean = rng_below(2) == 0;
    for (int i = 1; i <= h - 1; ++i) {
        const int start = lean ? x0 + i : x0 + h - i;
        for (int x = start; x < start + w; ++x)
            if (strictly_inside_level_bounds(y0 + i, x)) set_feature(y0 + i, x, FEAT_FLOOR);
    }
    room_flood_mark(cx, cy, lit, x0, y0, x0 + w + h, y0 + h);
}

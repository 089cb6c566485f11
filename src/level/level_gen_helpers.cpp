/*
 * Gives the level builders doors, vault contents, room marks and rectangle shapes, all applied to
 * the grids of the current level. The door routines build on one another: the random kind hands
 * part of its rolls to the closed or locked door, and a wall door that is not secret goes there
 * too. The vault scatterers draw random grids near a centre, give up after a bounded number of
 * tries and may place fewer things than asked without telling the caller. The mark and shape
 * routines make no bounds check of their own, so their rectangles must already lie inside the
 * level.
 */
#include "level/level_gen_helpers.h"

#include "level/field_handlers.h"
#include "level/field_pool.h"
#include "level/geometry.h"
#include "level/level_changes.h"
#include "level/level_gen.h"
#include "level/traps.h"
#include "monster/monster_placement.h"
#include "object/item_placement.h"
#include "player/player_record.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"

namespace {

// The nightmare variant now and then leaves a field in a doorway instead.
bool nightmare_doorway(int y, int x) {
    // The option is tested first, so without it no random number is drawn here.
    if (!option_on(opt::ironman_nightmare) || rng_below(666) != 0) return false;
    set_grid_feature(y, x, FEAT_FLOOR);
    field_place(y, x, 1);
    return true;
}

// The middle of side 0..3 of the rectangle: top, left, bottom, right.
GridPoint side_middle(int y1, int x1, int y2, int x2, int side) {
    // The halves round down, so a side of even length gets its middle nearer the top or left: rows
    // 2..5 give row 3.
    const int ym = (y1 + y2) / 2;
    const int xm = (x1 + x2) / 2;
    switch (side) {
        case 0: return {static_cast<int16_t>(y1), static_cast<int16_t>(xm)};
        case 1: return {static_cast<int16_t>(ym), static_cast<int16_t>(x1)};
        case 2: return {static_cast<int16_t>(y2), static_cast<int16_t>(xm)};
        default: return {static_cast<int16_t>(ym), static_cast<int16_t>(x2)};
    }
}

// Vault objects may also lie on the special terrain of 128 and up.
bool takes_vault_object(const GridCell& cell) {
    return (terrain_is_floor_like(cell.feature) || cell.feature >= FEAT_HIGH_GROUND_FIRST) && cell.object_head == 0;
}

}  // namespace

void place_random_door_kind(int y, int x) {
    // Clearing has to come first, or it would remove the field that the nightmare doorway may
    // leave.
    field_clear_grid(y, x);
    if (nightmare_doorway(y, x)) return;
    // Of 1000 rolls, 300 give an open door, 100 a broken one and 200 a secret one. The other 400
    // go to the closed or locked door, which makes a nightmare roll of its own.
    const int r = rng_below(1000);
    if (r < 300)
        set_grid_feature(y, x, FEAT_OPEN_DOOR);
    else if (r < 400)
        set_grid_feature(y, x, FEAT_BROKEN_DOOR);
    else if (r < 600)
        set_grid_feature(y, x, FEAT_SECRET_DOOR);
    else
        place_closed_or_locked_door(y, x);
}

void place_closed_or_locked_door(int y, int x) {
    if (nightmare_doorway(y, x)) return;
    // Of 400 rolls, 300 give a plain closed door, 99 the first call below and one the last. The
    // strength rises by one for every ten levels of depth: at depth 30 it is 4..13 in the first
    // call and 4..8 in the last.
    const int r = rng_below(400);
    if (r < 300)
        set_grid_feature(y, x, FEAT_CLOSED_DOOR);
    else if (r < 399)
        make_locked_or_jammed_door(y, x, rng_below(10) + player->depth / 10 + 1, false);
    else
        make_locked_or_jammed_door(y, x, rng_below(5) + player->depth / 10 + 1, true);
}

void place_wall_door(int y1, int x1, int y2, int x2, bool secret) {
    const GridPoint door = side_middle(y1, x1, y2, x2, rng_below(4));
    // The secret door is written straight into the grid, so it can never turn into a nightmare
    // doorway.
    if (secret)
        grid_at(door.y, door.x).feature = FEAT_SECRET_DOOR;
    else
        place_closed_or_locked_door(door.y, door.x);
}

void place_four_doors(int y1, int x1, int y2, int x2, int feature) {
    for (int side = 0; side < 4; ++side) {
        const GridPoint door = side_middle(y1, x1, y2, x2, side);
        set_grid_feature(door.y, door.x, feature);
    }
}

void place_one_door(int y1, int x1, int y2, int x2, int feature) {
    const GridPoint door = side_middle(y1, x1, y2, x2, rng_below(4));
    set_grid_feature(door.y, door.x, feature);
}

void scatter_vault_objects(int y, int x, int count) {
    // One budget serves the whole call and pays for every draw of coordinates, even those out of
    // bounds. It keeps the inner loop finite near the level's edge; once spent, the remaining
    // things are dropped as well.
    int budget = 5000;
    for (int thing = 0; thing < count; ++thing) {
        for (int attempt = 0; attempt < 11; ++attempt) {
            int ty = 0;
            int tx = 0;
            do {
                if (budget-- <= 0) {
                    if (cheat_room) show_message("Warning! Could not place vault object!");
                    return;
                }
                // The box is 5 rows by 7 columns about the centre: y - 2..y + 2 and x - 3..x + 3.
                ty = y - 2 + rng_below(5);
                tx = x - 3 + rng_below(7);
            } while (!strictly_inside_level_bounds(ty, tx));
            // An unsuitable grid uses up one of the 11 attempts; a thing that fails them all is
            // skipped and the next one begins.
            if (!takes_vault_object(grid_at(ty, tx))) continue;
            if (rng_below(100) < 75)
                place_random_item_at(ty, tx, false, false);
            else
                place_gold_at(ty, tx);
            break;
        }
    }
}

void place_vault_trap(int y, int x, int y_spread, int x_spread) {
    int budget = 5000;
    for (int attempt = 0; attempt < 6; ++attempt) {
        int ty = 0;
        int tx = 0;
        do {
            if (budget-- <= 0) {
                if (cheat_room) show_message("Warning! Could not place vault trap!");
                return;
            }
            // A spread of 0 pins that coordinate to the centre, and a spread of 2 gives five
            // values, -2..2. Each trap starts with a fresh budget, unlike the objects above.
            ty = y - y_spread + rng_below(2 * y_spread + 1);
            tx = x - x_spread + rng_below(2 * x_spread + 1);
        } while (!strictly_inside_level_bounds(ty, tx));
        if (!grid_is_empty_floor_like(grid_at(ty, tx))) continue;
        place_random_trap(ty, tx, false);
        return;
    }
}

void scatter_vault_traps(int y, int x, int y_spread, int x_spread, int count) {
    for (int i = 0; i < count; ++i) place_vault_trap(y, x, y_spread, x_spread);
}

// The count is of passes, not of monsters: each pass makes nine tries, and a successful one does
// not end it.
void scatter_vault_monsters(int y, int x, int count) {
    for (int pass = 0; pass < count; ++pass) {
        for (int attempt = 0; attempt < 9; ++attempt) {
            int ty = 0;
            int tx = 0;
            random_grid_near(ty, tx, y, x, 1);
            const GridCell& cell = grid_at(ty, tx);
            if (terrain_is_wall_like(cell.feature) || cell.monster != 0) continue;
            if (ty == player->y && tx == player->x) continue;
            // Monsters are drawn two levels above the base level. Afterwards monster_level equals
            // base_level, whatever it held before the call.
            monster_level = static_cast<int16_t>(base_level + 2);
            place_random_monster_at(ty, tx, true, true);
            monster_level = base_level;
        }
    }
}

void mark_room_area(int y1, int x1, int y2, int x2, bool lit) {
    // Bits are only added, so an unlit call does not darken grids that already glow.
    const uint8_t bits = lit ? (GRID_ROOM | GRID_GLOW) : GRID_ROOM;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) grid_at(y, x).info |= bits;
}

void mark_vault_area(int y1, int x1, int y2, int x2) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) grid_at(y, x).info |= GRID_ROOM | GRID_VAULT;
}

void unmark_vault_area(int y1, int x1, int y2, int x2) {
    // Only the vault bit goes; the room bit set along with it stays.
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) grid_at(y, x).info &= static_cast<uint8_t>(~GRID_VAULT);
}

void fill_rect_feature(int y1, int x1, int y2, int x2, int feature) {
    // Features are written directly here, while the outline and the plus go through
    // set_grid_feature.
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) grid_at(y, x).feature = static_cast<uint8_t>(feature);
}

void draw_rect_outline(int y1, int x1, int y2, int x2, int feature) {
    for (int y = y1; y <= y2; ++y) {
        set_grid_feature(y, x1, feature);
        set_grid_feature(y, x2, feature);
    }
    for (int x = x1; x <= x2; ++x) {
        set_grid_feature(y1, x, feature);
        set_grid_feature(y2, x, feature);
    }
}

void draw_plus(int y1, int x1, int y2, int x2, int feature) {
    const int ym = (y1 + y2) / 2;
    const int xm = (x1 + x2) / 2;
    for (int y = y1; y <= y2; ++y) set_grid_feature(y, xm, feature);
    for (int x = x1; x <= x2; ++x) set_grid_feature(ym, x, feature);
}

int count_adjacent_open(int y, int x) {
    int open = 0;
    // The neighbours are read without a bounds check, so the grid must not lie on the level's
    // edge.
    for (int d = 0; d < 4; ++d)
        if (!terrain_is_wall_like(grid_at(y + ordered_row_step[d], x + ordered_column_step[d]).feature)) ++open;
    return open;
}

bool is_open_corridor(int x, int y) {
    // The bounds test must precede grid_at, as callers may pass coordinates outside the level.
    if (!strictly_inside_level_bounds(y, x)) return false;
    const GridCell& cell = grid_at(y, x);
    return (cell.info & GRID_ROOM) == 0 && cell.feature == FEAT_FLOOR;
}

void carve_if_granite(int x, int y) {
    if (!strictly_inside_level_bounds(y, x)) return;
    GridCell& cell = grid_at(y, x);
    // Only exact granite outside rooms becomes floor; every other feature is left alone, so room
    // walls survive.
    if ((cell.info & GRID_ROOM) == 0 && cell.feature == FEAT_GRANITE) cell.feature = FEAT_FLOOR;
}

/*
 * Draws a template at random, turns and perhaps mirrors it, and lays its characters on the level
 * in two passes, terrain before occupants. One transform turns both the template's size and each
 * of its characters, so the space reserved matches the grids painted. Monsters and objects are
 * drawn at a raised level through globals, which go back to the base level after each placement.
 * The remaining helpers work on a rectangle whose walls and floors already stand, reading the
 * features there to decide what may be placed or cut.
 */
#include "level/level_gen_vaults.h"

#include <algorithm>
#include <cstdlib>

#include "data/vault_file.h"
#include "level/geometry.h"
#include "level/level_changes.h"
#include "level/level_gen.h"
#include "level/level_gen_helpers.h"
#include "level/level_gen_rooms.h"
#include "level/traps.h"
#include "monster/monster_placement.h"
#include "object/item_placement.h"
#include "player/player_record.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"

namespace {

// One placement at a raised level, set back to the base level after it. Its
// group and escorts stay inside the vault: where the vault stands on open
// floor, they would wander far out of it.
void monster_at(int y, int x, int bonus) {
    monster_level = static_cast<int16_t>(base_level + bonus);
    monster_companions_keep_to_vault = 1;
    place_random_monster_at(y, x, true, true);
    monster_companions_keep_to_vault = 0;
    monster_level = base_level;
}

// Puts object_level back to base_level, not to the value found on entry, so a level set by a
// caller doesn't survive this call.
void item_at(int y, int x, int bonus, bool good, bool great) {
    object_level = static_cast<int16_t>(base_level + bonus);
    place_random_item_at(y, x, good, great);
    object_level = base_level;
}

// The first pass: walls, doors, objects and traps.
void paint_terrain(int y, int x, char c) {
    GridCell& cell = grid_at(y, x);
    // Floor comes first for each character, so the letters of the second pass, which have no case
    // here, already have open ground to stand on.
    cell.feature = FEAT_FLOOR;
    cell.info |= GRID_ROOM | GRID_VAULT;
    switch (c) {
        case '#': cell.feature = FEAT_INNER_GRANITE; break;
        case '%': cell.feature = FEAT_OUTER_GRANITE; break;
        case 'X': cell.feature = FEAT_PERM_INNER; break;
        case '+': cell.feature = FEAT_SECRET_DOOR; break;
        case '*':
            if (rng_below(100) < 75)
                place_random_item_at(y, x, false, false);
            else
                place_random_trap(y, x, false);
            break;
        case '^': place_random_trap(y, x, false); break;
        default: break;
    }
}

// The second pass: monsters, treasure and the Pattern.
void paint_occupants(int y, int x, char c) {
    switch (c) {
        case '&': monster_at(y, x, 5); break;
        case '@': monster_at(y, x, 11); break;
        case '9':
            monster_at(y, x, 9);
            item_at(y, x, 7, true, false);
            break;
        case '8':
            monster_at(y, x, 40);
            item_at(y, x, 20, true, true);
            break;
        case ',':
            // Two separate rolls: about a quarter of these grids get both a monster and an object,
            // and a quarter get neither.
            if (rng_below(100) < 50) monster_at(y, x, 3);
            if (rng_below(100) < 50) item_at(y, x, 7, false, false);
            break;
        case 'A': item_at(y, x, 12, true, false); break;
        case 'p': set_grid_feature(y, x, FEAT_PATTERN_START); break;
        case 'a': set_grid_feature(y, x, FEAT_PATTERN_1); break;
        case 'b': set_grid_feature(y, x, FEAT_PATTERN_2); break;
        case 'c': set_grid_feature(y, x, FEAT_PATTERN_3); break;
        case 'd': set_grid_feature(y, x, FEAT_PATTERN_4); break;
        case 'P': set_grid_feature(y, x, FEAT_PATTERN_HEART); break;
        case 'B': set_grid_feature(y, x, FEAT_PATTERN_EXIT); break;
        default: break;
    }
}

void build_template_vault(int block_row, int block_column, int kind, const char* warning) {
    const VaultTemplate* vault = nullptr;
    const VaultTemplate* last = nullptr;
    // Draws until the kind matches, at most 5000 times. Record 0 is never accepted, yet it can
    // remain in last, whose size is used below even when the search fails.
    for (int pick = 0; pick < 5000 && vault_templates.count > 0; ++pick) {
        const int index = rng_below(static_cast<int32_t>(vault_templates.count));
        last = &vault_templates.records[index];
        if (index != 0 && last->kind == kind) {
            vault = last;
            break;
        }
    }
    // A third of the draws go straight to 3, four quarter turns and no mirror, which is the
    // template as written. With its share of the other draws, 3 comes up 5 times in 12 and each
    // other value once in 12.
    const int t = rng_below(3) == 0 ? 3 : rng_below(8);
    // The reservation is of the turned size, of the last template drawn.
    int x = last != nullptr ? last->width : 0;
    int y = last != nullptr ? last->height : 0;
    vault_transform_point(x, y, 0, 0, t);
    // A turned size can be negative, and the offset shifts the columns back to start at 0. With
    // width 9, height 5 and t 0, (9, 5) becomes (-5, 9), so x_offset is 4 and template rows 0 to 4
    // land on columns 4 to 0.
    const int x_offset = x < 0 ? -x - 1 : 0;
    const int y_offset = y < 0 ? -y - 1 : 0;
    int cx = 0;
    int cy = 0;
    if (!room_reserve_blocks(std::abs(x), std::abs(y), false, block_row, block_column, cx, cy)) return;
    // Reached only once the blocks are reserved, so a search that found no template still uses up
    // its reservation.
    if (vault == nullptr) {
        if (cheat_room) show_message(warning);
        return;
    }
    if (cheat_room) show_message_formatted("%s", vault_templates.name_of(*vault));
    level_rating = static_cast<int16_t>(level_rating + vault->rating);
    vault_maybe_special_artifact(50);
    vault_paint_template(cy, cx, vault->height, vault->width, vault_templates.text_of(*vault), x_offset, y_offset, t);
}

}  // namespace

void vault_transform_point(int& x, int& y, int x_offset, int y_offset, int t) {
    for (int turn = 0; turn < t % 4 + 1; ++turn) {
        const int turned_x = -y;
        y = x;
        x = turned_x;
    }
    // The mirror follows the turns and precedes the offsets. The offsets were worked out from a
    // size already mirrored, so another order would shift the vault off its place.
    if ((t & 4) != 0) x = -x;
    x += x_offset;
    y += y_offset;
}

void vault_paint_template(int centre_y, int centre_x, int height, int width, const char* text, int x_offset,
                          int y_offset, int t) {
    // An odd t leaves the template upright or upside down; an even one lays
    // it on its side, so that its height runs across.
    const int left = centre_x - (t % 2 == 1 ? width : height) / 2;
    const int top = centre_y - (t % 2 == 1 ? height : width) / 2;
    // The whole terrain is laid before the first occupant. In a single pass, a monster's
    // companions could be put on grids that a later character turns to wall.
    for (int pass = 0; pass < 2; ++pass)
        for (int dy = 0; dy < height; ++dy)
            for (int dx = 0; dx < width; ++dx) {
                // The text is read row by row without separators, so it must hold height times
                // width characters. A space leaves the grid as it was, which lets a vault have an
                // irregular outline.
                const char c = text[dy * width + dx];
                if (c == ' ') continue;
                int i = dx;
                int j = dy;
                vault_transform_point(i, j, x_offset, y_offset, t);
                if (pass == 0)
                    paint_terrain(top + j, left + i, c);
                else
                    paint_occupants(top + j, left + i, c);
            }
}

void room_lesser_vault(int block_row, int block_column) {
    build_template_vault(block_row, block_column, VAULT_LESSER, "Warning! Could not place lesser vault!");
}

void room_greater_vault(int block_row, int block_column) {
    build_template_vault(block_row, block_column, VAULT_GREATER, "Warning! Could not place greater vault!");
}

// The flag is only ever set here, not cleared. With an addition of 50 it is certain down to depth
// 58, where the spread is 324 + 50 = 374; at depth 60 the spread is 450 and the chance 399 in 450.
void vault_maybe_special_artifact(int spread_addition) {
    const int depth = player->depth;
    if (depth <= 50 || 1 + rng_below((depth - 40) * (depth - 40) + spread_addition) <= 399)
        special_artifact_flag = 1;
}

int vault_contents_value(int distance, int size, int difficulty) {
    // The share of the size in percent, plus 1 to 10, less the difficulty: distance 5, size 20 and
    // difficulty 5 give 21 to 30. A single grid has size 0, and the max keeps the division valid.
    int value = 100 * distance / std::max(size, 1) + rng_below(10) + 1 - difficulty;
    // The forced 20 grows rarer with difficulty: 47 in 100 at difficulty 1, 35 at 5, and none from
    // 17 on.
    if (rng_below(100) - (3 * difficulty - 1) > 50) value = 20;
    return value;
}

void vault_fill_contents(int x1, int x2, int y1, int y2, int difficulty) {
    const int cx = (x1 + x2) / 2;
    const int cy = (y1 + y2) / 2;
    const int size = std::abs(x2 - x1) + std::abs(y2 - y1);
    for (int x = x1; x <= x2; ++x)
        for (int y = y1; y <= y2; ++y) {
            // Walls and doors are passed over, so they have to be in place before the filling; a
            // floor still meant to become wall would be stocked.
            const int feature = grid_at(y, x).feature;
            if (feature != FEAT_FLOOR && feature != FEAT_SHALLOW_WATER && feature != FEAT_SHALLOW_LAVA) continue;
            const int value = vault_contents_value(grid_distance(y, x, cy, cx), size, difficulty);
            if (value < 0) {
                monster_at(y, x, 40);
                item_at(y, x, 20, true, false);
            } else if (value < 5) {
                monster_at(y, x, 20);
                item_at(y, x, 10, true, false);
            } else if (value < 10) {
                monster_at(y, x, 9);
            } else if (value < 17) {
                // nothing
            } else if (value < 23) {
                if (rng_below(100) <= 24)
                    item_at(y, x, 0, false, false);
                else
                    place_random_trap(y, x, false);
            } else if (value < 30) {
                monster_at(y, x, 5);
                place_random_trap(y, x, false);
            } else if (value < 40) {
                if (rng_below(100) < 50) monster_at(y, x, 3);
                if (rng_below(100) < 50) item_at(y, x, 7, false, false);
            } else if (value < 50) {
                place_random_trap(y, x, false);
            } else if (rng_below(100) <= 19) {
                // From 50 up, the chained rolls give a monster on 20 grids in 100, a trap on 40,
                // an object on 20 and nothing on 20.
                monster_at(y, x, 0);
            } else if (rng_below(100) <= 49) {
                place_random_trap(y, x, false);
            } else if (rng_below(100) <= 49) {
                place_random_item_at(y, x, false, false);
            }
        }
}

// Does nothing, and reports nothing, where the grid doesn't fit. The four neighbours are read
// without a bounds check, so the grid must not lie on the edge of the level.
void vault_punch_door(int x, int y) {
    if (grid_at(y, x).feature != FEAT_OUTER_GRANITE) return;
    auto is = [](int ty, int tx, int feature) { return grid_at(ty, tx).feature == feature; };
    if (is(y - 1, x, FEAT_FLOOR) && is(y + 1, x, FEAT_FLOOR) && is(y, x - 1, FEAT_OUTER_GRANITE) &&
        is(y, x + 1, FEAT_OUTER_GRANITE)) {
        grid_at(y, x).feature = FEAT_SECRET_DOOR;
        // The walls on both sides become solid granite. As a door needs outer granite in its own
        // grid and beside it, no later call can put a second door right next to this one.
        grid_at(y, x - 1).feature = FEAT_SOLID_GRANITE;
        grid_at(y, x + 1).feature = FEAT_SOLID_GRANITE;
    } else if (is(y - 1, x, FEAT_OUTER_GRANITE) && is(y + 1, x, FEAT_OUTER_GRANITE) && is(y, x - 1, FEAT_FLOOR) &&
               is(y, x + 1, FEAT_FLOOR)) {
        grid_at(y, x).feature = FEAT_SECRET_DOOR;
        grid_at(y - 1, x).feature = FEAT_SOLID_GRANITE;
        grid_at(y + 1, x).feature = FEAT_SOLID_GRANITE;
    }
}

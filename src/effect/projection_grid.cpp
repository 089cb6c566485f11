/*
 * Applies one stage of a projection to a single grid: one routine changes the terrain and the
 * other works through the pile of objects lying there. Both switch on the projection type, and a
 * type they don't list leaves the grid or the object as it was. Terrain changes are written into
 * the grid at once, while wider recalculation is only requested through bits in the player's
 * update word. For objects, a lookup first gives the harm, then the object's own flags may protect
 * it, and only then is it deleted. Both results say whether the player noticed, not whether
 * something changed.
 */
#include "effect/projection_grid.h"

#include <cstdio>

#include "data/field_kind_file.h"
#include "data/item_kind_file.h"
#include "effect/elemental_harm.h"
#include "effect/potion_shatter.h"
#include "effect/projection_types.h"
#include "level/field_handlers.h"
#include "level/field_pool.h"
#include "level/geometry.h"
#include "level/grid.h"
#include "level/level_changes.h"
#include "level/level_gen_helpers.h"
#include "level/map_display.h"
#include "level/traps.h"
#include "monster/monster_visibility.h"
#include "object/item.h"
#include "object/item_flags.h"
#include "object/item_knowledge.h"
#include "object/item_names.h"
#include "object/item_placement.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "terminal/message_log.h"
#include "terminal/rng.h"

namespace {

// For terrain that stops blocking. New doors and new granite ask for the same work without
// UPDATE_FLOW.
constexpr uint32_t terrain_changed_updates = UPDATE_VIEW | UPDATE_MONSTER_LIGHTS | UPDATE_MONSTERS | UPDATE_FLOW;

// A field with this flag anywhere in the grid's list shields walls, doors and secret doors from
// being destroyed or revealed.
bool has_perm_field(const GridCell& cell) { return field_list_flags(cell.field_head, FIELD_INFO_PERM) != 0; }

// The level's outermost rows and columns are its edge: nothing here may
// open or move them, or walks and paths could leave the level.
bool on_level_edge(int y, int x) {
    // The maxima are exclusive: with level_min_y 0 and level_max_y 66, the edge rows are 0 and 65.
    return y == level_min_y || y == level_max_y - 1 || x == level_min_x || x == level_max_x - 1;
}

void update_monster_on(const GridCell& cell) {
    if (cell.monster > 0) update_monster_view(cell.monster, false);
}

// Stone to mud on a wall: what it was decides the message and what is left.
bool turn_wall_to_mud(int y, int x, bool visible) {
    // The feature is copied because the grid becomes floor below, while the gold and rubble steps
    // still need to know what stood there.
    GridCell& cell = grid_at(y, x);
    const int feature = cell.feature;
    player->update |= terrain_changed_updates;
    // The tests here and below rely on the numeric order of the features; a secret door itself
    // passes and ends in the last message.
    if (feature < FEAT_SECRET_DOOR) return false;  // the doors stay
    bool noticed = false;
    // Speaks only for a grid the player both sees and remembers, so it has to run before GRID_MARK
    // is cleared.
    auto say = [&](const char* text) {
        if (visible && (cell.info & GRID_MARK)) {
            show_message(text);
            noticed = true;
        }
    };
    if (feature >= FEAT_GRANITE) say("The wall turns into mud!");
    else if (terrain_is_treasure_vein(feature)) {
        // Treasure is tested before the general FEAT_MAGMA comparison, so such a vein gets both
        // lines.
        say("The vein turns into mud!");
        say("You have found something!");
    } else if (feature >= FEAT_MAGMA) say("The vein turns into mud!");
    else if (feature == FEAT_RUBBLE) say("The rubble turns into mud!");
    else say("The door turns into mud!");
    cell.info &= static_cast<uint8_t>(~GRID_MARK);
    set_grid_feature(y, x, FEAT_FLOOR);
    if (terrain_is_treasure_vein(feature)) place_gold_at(y, x);
    // One chance in ten, and the number is drawn only for rubble.
    if (feature == FEAT_RUBBLE && rng_below(100) < 10) {
        if (visible) {
            show_message("There was something buried in the rubble!");
            noticed = true;
        }
        place_random_item_at(y, x, false, false);
    }
    return noticed;
}

}  // namespace

bool projection_hit_grid(int, int, int y, int x, int, int type) {
    GridCell& cell = grid_at(y, x);
    // Both values describe the grid before the change. Light asks about visibility again
    // afterwards, because a grid just lit may have come into sight; darkness reports the old
    // answer.
    const bool visible = grid_visible_to_player(y, x);
    const bool bare = cell.object_head == 0 && cell.monster == 0;
    switch (type) {
        case GF_LITE:
        case GF_LITE_WEAK:
            cell.info |= GRID_GLOW;
            memorize_and_redraw_grid(y, x);
            update_monster_on(cell);
            return grid_visible_to_player(y, x);
        case GF_DARK:
        case GF_DARK_WEAK:
            cell.info &= static_cast<uint8_t>(~GRID_GLOW);
            // Only plain floor is forgotten in the dark; other features stay on the player's map
            // and are merely redrawn.
            if (cell.feature == FEAT_FLOOR) {
                cell.info &= static_cast<uint8_t>(~GRID_MARK);
                memorize_and_redraw_grid(y, x);
            } else {
                redraw_grid(y, x);
            }
            update_monster_on(cell);
            return visible;
        case GF_KILL_WALL:
            // Only wall-like features up to FEAT_SOLID_GRANITE can dissolve; higher ones, shielded
            // grids and the level's edge stay.
            if (!terrain_is_wall_like(cell.feature) || cell.feature > FEAT_SOLID_GRANITE || has_perm_field(cell) ||
                on_level_edge(y, x))
                return false;
            return turn_wall_to_mud(y, x, visible);
        case GF_KILL_DOOR:
            if (has_perm_field(cell)) return false;
            if (cell.feature != FEAT_OPEN_DOOR && cell.feature != FEAT_BROKEN_DOOR && cell.feature != FEAT_CLOSED_DOOR)
                return false;
            if (visible) show_message("There is a bright flash of light!");
            // Only a closed door was blocking anything, so removing an open or broken one needs no
            // recalculation.
            if (cell.feature == FEAT_CLOSED_DOOR) player->update |= terrain_changed_updates;
            cell.feature = FEAT_FLOOR;
            cell.info &= static_cast<uint8_t>(~GRID_MARK);
            memorize_and_redraw_grid(y, x);
            return visible;
        case GF_KILL_TRAP:
            if (has_perm_field(cell) || cell.feature != FEAT_SECRET_DOOR) return false;
            place_closed_or_locked_door(y, x);
            return visible;
        case GF_JAM_DOOR:
            if (cell.feature != FEAT_CLOSED_DOOR) return false;
            make_locked_or_jammed_door(y, x, 1, true);
            if (visible) show_message("The door seems stuck.");
            return visible;
        case GF_MAKE_DOOR:
            // The player's grid is tested on its own because bare looks only at objects and
            // monsters.
            if (!terrain_is_floor_like(cell.feature) || !bare || cell.field_head != 0 ||
                (y == player->y && x == player->x))
                return false;
            set_grid_feature(y, x, FEAT_CLOSED_DOOR);
            player->update |= UPDATE_VIEW | UPDATE_MONSTER_LIGHTS | UPDATE_MONSTERS;
            // The cell is a reference, so this reads the mark as it stands after the door was set.
            return (cell.info & GRID_MARK) != 0;
        case GF_MAKE_TRAP:
            if (!bare) return false;
            // The coin is drawn only for a wall-like grid that can be seen through; a solid one
            // refuses without a draw.
            if (terrain_is_wall_like(cell.feature) && !(terrain_is_see_through(cell.feature) && coin_ring_next() == 1))
                return false;
            place_random_trap(y, x, true);
            return false;
        case GF_MAKE_GLYPH:
            if (bare) field_place(y, x, FIELD_KIND_GLYPH);
            return false;
        case GF_STONE_WALL:
            // A permanent wall stays: as granite, stone to mud would open it.
            if (!bare || on_level_edge(y, x) || terrain_is_permanent(cell.feature)) return false;
            set_grid_feature(y, x, FEAT_GRANITE);
            player->update |= UPDATE_VIEW | UPDATE_MONSTER_LIGHTS | UPDATE_MONSTERS;
            return false;
        default:
            return false;
    }
}

namespace {

// How one type treats one object: whether it is hit, the ending of the
// message, and the flag of its third word that protects it (0 none).
struct ItemHarm {
    bool hit = false;
    // Both endings begin with a space and follow the object's name directly, as in "The Scroll"
    // and " burns up!".
    const char* plural = nullptr;
    const char* single = nullptr;
    // Checked against the second flag word; chaos is the one type that sets it.
    uint32_t protection2 = 0;
    uint32_t protection3 = 0;
};

// Carries no protecting flag, so only ITEM3_INSTA_ART saves an object from it. The shocked entry
// reads the same but yields to ITEM3_IGNORE_ELEC.
constexpr ItemHarm destroyed{true, " are destroyed!", " is destroyed!"};
constexpr ItemHarm melted{true, " melt!", " melts!", 0, ITEM3_IGNORE_ACID};
constexpr ItemHarm burnt{true, " burn up!", " burns up!", 0, ITEM3_IGNORE_FIRE};
constexpr ItemHarm shattered{true, " shatter!", " shatters!", 0, ITEM3_IGNORE_COLD};
constexpr ItemHarm shocked{true, " are destroyed!", " is destroyed!", 0, ITEM3_IGNORE_ELEC};

ItemHarm harm_of(const Item& item, int type) {
    switch (type) {
        case GF_ELEC: return item_harmed_by_elec(item) ? shocked : ItemHarm{};
        case GF_ACID: return item_harmed_by_acid(item) ? melted : ItemHarm{};
        case GF_FIRE: return item_harmed_by_fire(item) ? burnt : ItemHarm{};
        case GF_COLD: return item_harmed_by_cold(item) ? shattered : ItemHarm{};
        // The second element, when it holds, decides alone.
        case GF_PLASMA:
            // An object open to both lightning and fire gets the lightning verdict; if it ignores
            // lightning it survives, although fire alone would have burnt it.
            if (item_harmed_by_elec(item)) return shocked;
            return item_harmed_by_fire(item) ? burnt : ItemHarm{};
        case GF_METEOR:
            if (item_harmed_by_cold(item)) return shattered;
            return item_harmed_by_fire(item) ? burnt : ItemHarm{};
        case GF_SHARDS:
        case GF_SOUND:
        case GF_FORCE:
        case GF_ICE:
            // Uses the test for cold but names no protecting flag, so ITEM3_IGNORE_COLD does not
            // help here.
            return item_harmed_by_cold(item) ? ItemHarm{true, " shatter!", " shatters!"} : ItemHarm{};
        case GF_MANA: return destroyed;
        case GF_CHAOS: return {true, " are destroyed!", " is destroyed!", ITEM2_RES_CHAOS, 0};
        case GF_HOLY_FIRE:
        case GF_HELL_FIRE:
            return (item.ident & IDENT_CURSED) ? destroyed : ItemHarm{};
        case GF_DISINTEGRATE: return {true, " evaporate!", " evaporates!"};
        default: return {};
    }
}

// A nested breakage may already have taken what lay here, and handed the
// slot to an object elsewhere.
bool still_lies_at(int index, int y, int x) {
    // Slot 0 ends a list, and item_high_water is one past the last slot in use.
    if (index <= 0 || index >= item_high_water) return false;
    const Item& item = item_list[index];
    return item.kind != 0 && item.held_by == 0 && item.y == y && item.x == x;
}

}  // namespace

bool projection_hit_items(int source, int, int y, int x, int, int type) {
    const bool visible = grid_visible_to_player(y, x);
    bool noticed = false;
    for (int index = grid_at(y, x).object_head; index != 0;) {
        // If the slot has changed hands its link may lead into another pile, so the whole walk
        // ends here.
        if (!still_lies_at(index, y, x)) break;
        Item& item = item_list[index];
        // Read before the object can be deleted, since deletion frees the slot that holds the
        // link.
        const int next = item.next_item;
        const bool seen = visible && item.marked;
        if (type == GF_KILL_DOOR || type == GF_KILL_TRAP) {
            // A positive pval is turned negative, 5 into -5, which unlocks the chest; zero or
            // negative values are left alone, so a second hit changes nothing.
            if (item.tval == TV_CHEST && item.pval > 0) {
                item.pval = static_cast<int16_t>(-item.pval);
                mark_item_known(item);
                if (seen) {
                    show_message("Click!");
                    noticed = true;
                }
            }
            index = next;
            continue;
        }
        const ItemHarm harm = harm_of(item, type);
        if (!harm.hit) {
            index = next;
            continue;
        }
        uint32_t f1, f2, f3;
        item_flags(item, f1, f2, f3);
        const bool plural = item.number > 1;
        char name[item_name_length + 1] = "";
        if (seen) {
            noticed = true;
            describe_item(name, sizeof name, item, false, 0);
        }
        if ((item.flags3 & ITEM3_INSTA_ART) || (f2 & harm.protection2) || (f3 & harm.protection3)) {
            if (seen) show_message_formatted("The %s %s unaffected!", name, plural ? "are" : "is");
        } else {
            if (seen) show_message_formatted("The %s%s", name, plural ? harm.plural : harm.single);
            // Kind and potion test are saved first because the slot is no longer valid after
            // deletion. The potion is removed before its contents break loose, so the nested
            // effect can't find and break it again.
            const int kind = item.kind;
            const bool potion = item_is_potion(item);
            delete_item(index);
            if (potion) apply_potion_shatter(source, y, x, kind);
            redraw_grid(y, x);
        }
        index = next;
    }
    return noticed;
}

/*
 * Finds things around the player and makes them visible on the map. The templates at the top walk
 * the grids, the floor objects or the monsters within the radius, and the sense functions supply
 * the test that picks what to show. Secret doors and hidden veins are first changed into their
 * visible forms, so that the ordinary test then finds them. Most results go through report, which
 * turns a find into a message and hands the answer on to the caller.
 */
#include "effect/detection.h"

#include <cstring>

#include "data/monster_race_file.h"
#include "game/chest_traps.h"
#include "level/field_pool.h"
#include "level/geometry.h"
#include "level/grid.h"
#include "level/level_gen_helpers.h"
#include "level/map_display.h"
#include "monster/monster_list.h"
#include "monster/monster_placement.h"
#include "monster/monster_reactions.h"
#include "monster/monster_visibility.h"
#include "object/item.h"
#include "object/item_knowledge.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "terminal/message_log.h"

namespace {

bool within_reach(int y, int x) {
    return grid_distance(player->y, player->x, y, x) <= detection_radius;
}

// Every level grid within reach of the player, in row order.
template <typename Visit>
void for_grids_in_reach(Visit visit) {
    // The loops cover a square of 61 by 61 grids, and the distance test trims it. The bounds are
    // tested first, because near the edge of the level the square reaches outside it and grid_at
    // must not be asked for such a grid. Walls do not matter: no line of sight is tested.
    for (int y = player->y - detection_radius; y <= player->y + detection_radius; ++y)
        for (int x = player->x - detection_radius; x <= player->x + detection_radius; ++x)
            if (in_level_bounds(y, x) && within_reach(y, x)) visit(y, x, grid_at(y, x));
}

// Memorises and redraws the grids in reach whose terrain passes the test,
// lit or not: the detection is what lets the player know them.
template <typename Test>
bool memorise_terrain_in_reach(Test test) {
    bool found = false;
    for_grids_in_reach([&](int y, int x, GridCell& cell) {
        if (!test(cell.feature)) return;
        // The mark is set before the redraw so that the drawing already takes it into account.
        cell.info |= GRID_MARK;
        redraw_grid(y, x);
        found = true;
    });
    return found;
}

// Every object lying on the floor within reach.
template <typename Visit>
void for_floor_items_in_reach(Visit visit) {
    for (int i = 1; i < item_high_water; ++i) {
        Item& item = item_list[i];
        // A slot of kind 0 is empty. An object with a holder is not on the floor, so it is passed
        // over wherever its coordinates point.
        if (item.kind == 0 || item.held_by != 0) continue;
        if (!in_level_bounds(item.y, item.x) || !within_reach(item.y, item.x)) continue;
        visit(item);
    }
}

// Marks the floor objects in reach that pass the test.
template <typename Test>
bool mark_floor_items(Test test) {
    bool found = false;
    for_floor_items_in_reach([&](Item& item) {
        if (!test(item)) return;
        item.marked = 1;
        redraw_grid(item.y, item.x);
        found = true;
    });
    return found;
}

// Shows the live monsters in reach that pass the test; the recall window is
// redrawn for the race it shows unless told otherwise.
template <typename Test>
bool show_monsters(Test test, bool redraw_recall = true) {
    bool found = false;
    for (int i = 1; i < monster_top; ++i) {
        MonsterRecord& monster = monster_list[i];
        // A race of 0 marks an unused slot, which must be skipped before its race record is looked
        // up.
        if (monster.race == 0 || !within_reach(monster.y, monster.x)) continue;
        MonsterRace& race = monster_races.records[monster.race];
        // The race is passed without const because a test may write to it, as the one for evil
        // does with the lore. It runs only for live monsters within reach, so no other race is
        // learned about.
        if (!test(monster, race)) continue;
        if (redraw_recall && monster.race == player->recall_race) player->window |= WINDOW_MONSTER_RECALL;
        // These flags and the pending repair are set before the view is updated, so the update
        // sees the monster as detected.
        monster.transient |= TRANSIENT_SHOW | TRANSIENT_MARK;
        monster_repair_pending = 1;
        update_monster_view(i, false);
        found = true;
    }
    return found;
}

// Passes the result through, so a function can announce and return it in one step. Nothing is said
// when nothing was found.
bool report(bool found, const char* message) {
    if (found) show_message(message);
    return found;
}

bool item_is_magic(const Item& item) {
    // An amulet of sval 2 does not count by its class alone, but the bonuses at the end can still
    // make it magic.
    if (item.name != 0 || (item.tval == TV_AMULET && item.sval != 2)) return true;
    switch (item.tval) {
        case TV_RING:
        case TV_STAFF:
        case TV_WAND:
        case TV_ROD:
        case TV_SCROLL:
            return true;
        default:
            break;
    }
    // The range test needs the book classes to be numbered without a gap, with no other class
    // between them.
    if (item.tval >= TV_LIFE_BOOK && item.tval <= TV_ARCANE_BOOK) return true;
    // The hit and damage bonuses are added before the test: +5 and -2 count as magic, +3 and -3 do
    // not. Armour is judged by itself.
    return item.to_a > 0 || item.to_h + item.to_d > 0;
}

bool has_symbol(const MonsterRace& race, const char* symbols) {
    // strchr also matches the closing zero of the string, so a race without a symbol would fit any
    // list if 0 were not ruled out first.
    return race.default_symbol != 0 && std::strchr(symbols, race.default_symbol) != nullptr;
}

}  // namespace

bool sense_traps_nearby() {
    bool found = false;
    for_grids_in_reach([&](int, int, GridCell& cell) {
        if (field_detect_type(cell.field_head, FIELD_TYPE_TRAP)) found = true;
    });
    for_floor_items_in_reach([&](Item& item) {
        // Passes over what is not a chest, has no trap bits left or is already known. A repeated
        // detection therefore stays silent about a chest it has made known.
        if (item.tval != TV_CHEST || chest_trap_bits(item.pval) == 0 || item_counts_as_known(item)) return;
        if (!item_kind_tells_all(item)) mark_item_known(item);
        found = true;
    });
    // Recorded whether or not a trap was found, since an area without traps has been searched too.
    player->traps_detected = 1;
    player->trap_detect_y = player->y;
    player->trap_detect_x = player->x;
    return report(found, "You sense the presence of traps!");
}

bool sense_doors_nearby() {
    // This pass has to come first: the test below does not accept secret doors, so one left in
    // place would be neither marked nor reported.
    for_grids_in_reach([](int y, int x, GridCell& cell) {
        if (cell.feature == FEAT_SECRET_DOOR) place_closed_or_locked_door(y, x);
    });
    const bool found = memorise_terrain_in_reach([](int feature) {
        return feature == FEAT_OPEN_DOOR || feature == FEAT_BROKEN_DOOR || feature == FEAT_CLOSED_DOOR;
    });
    return report(found, "You sense the presence of doors!");
}

bool sense_stairs_nearby() {
    const bool found = memorise_terrain_in_reach(
        [](int feature) { return feature == FEAT_UP_STAIRS || feature == FEAT_DOWN_STAIRS; });
    return report(found, "You sense the presence of stairs!");
}

bool sense_buried_treasure_nearby() {
    for_grids_in_reach([](int, int, GridCell& cell) {
        // One offset serves both kinds of vein, which needs the quartz pair to lie as far apart as
        // the magma pair. The change comes before the search below, which looks for the visible
        // forms only.
        if (cell.feature == FEAT_MAGMA_HIDDEN_TREASURE || cell.feature == FEAT_QUARTZ_HIDDEN_TREASURE)
            cell.feature = static_cast<uint8_t>(cell.feature + (FEAT_MAGMA_TREASURE - FEAT_MAGMA_HIDDEN_TREASURE));
    });
    const bool found = memorise_terrain_in_reach(
        [](int feature) { return feature == FEAT_MAGMA_TREASURE || feature == FEAT_QUARTZ_TREASURE; });
    return report(found, "You sense the presence of buried treasure!");
}

bool sense_gold_nearby() {
    // Both searches are run before their results are joined. Inside the || the second would be
    // skipped as soon as gold was found, and the monsters would stay unseen.
    const bool objects = mark_floor_items([](const Item& item) { return item.tval == TV_GOLD; });
    const bool monsters = sense_monsters_by_symbols("$");
    return report(objects || monsters, "You sense the presence of treasure!");
}

bool sense_objects_nearby() {
    const bool objects = mark_floor_items([](const Item& item) { return item.tval != TV_GOLD; });
    const bool monsters = sense_monsters_by_symbols("!=?|");
    return report(objects || monsters, "You sense the presence of objects!");
}

bool sense_magic_objects_nearby() {
    return report(mark_floor_items(item_is_magic), "You sense the presence of magic objects!");
}

bool sense_monsters_nearby() {
    // Either the permanent ability or the temporary one is enough.
    const bool sees_invisible = player->see_invisible_perm != 0 || player->see_invisible != 0;
    const bool found = show_monsters(
        [sees_invisible](const MonsterRecord& monster, const MonsterRace& race) {
            if (monster.status & STATUS_DISGUISED) return false;
            return sees_invisible || (race.flags[1] & MONSTER2_INVISIBLE) == 0;
        },
        false);
    // The false passed above keeps this search from asking for a redraw of the recall window,
    // unlike the other monster searches.
    return report(found, "You sense the presence of monsters!");
}

bool sense_invisible_nearby() {
    const bool found =
        show_monsters([](const MonsterRecord&, const MonsterRace& race) { return (race.flags[1] & MONSTER2_INVISIBLE) != 0; });
    return report(found, "You sense the presence of invisible creatures!");
}

bool sense_evil_nearby() {
    const bool found = show_monsters([](const MonsterRecord&, MonsterRace& race) {
        if ((race.flags[2] & MONSTER3_EVIL) == 0) return false;
        // Learned when the monster is found, so the recall redraw that show_monsters asks for
        // afterwards can include it.
        race.lore_flags[2] |= MONSTER3_EVIL;
        return true;
    });
    return report(found, "You sense the presence of evil creatures!");
}

bool sense_living_nearby() {
    const bool found = show_monsters([](const MonsterRecord&, const MonsterRace& race) { return race_is_living(race); });
    return report(found, "You sense the presence of living beings!");
}

// The exact opposite of the test for the living: a live monster in reach is shown by one of the
// two and never by both.
bool sense_unnatural_nearby() {
    const bool found = show_monsters([](const MonsterRecord&, const MonsterRace& race) { return !race_is_living(race); });
    return report(found, "You sense the presence of unnatural beings!");
}

// Stays silent so that the gold and object searches can join the result with their own and give a
// single message.
bool sense_monsters_by_symbols(const char* symbols) {
    if (symbols == nullptr) return false;
    return show_monsters([symbols](const MonsterRecord&, const MonsterRace& race) { return has_symbol(race, symbols); });
}

bool sense_everything_nearby() {
    // Every detection runs, whatever the ones before it found.
    bool found = false;
    // Magic objects, evil, living and unnatural beings are not in the list. The invisible search
    // comes before the general one and covers the monsters that one leaves out for a player who
    // cannot see them. The list holds plain function pointers, so an addition needs the same
    // signature.
    for (bool (*detect)() : {sense_traps_nearby, sense_doors_nearby, sense_stairs_nearby, sense_buried_treasure_nearby,
                             sense_gold_nearby, sense_objects_nearby, sense_invisible_nearby, sense_monsters_nearby})
        found = detect() || found;
    return found;
}

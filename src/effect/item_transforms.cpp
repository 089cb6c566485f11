/*
 * Works single effects on the player, on carried, worn or floor objects, and on the player's own
 * grid, acting directly on the shared player, inventory and item_list. The functions test first
 * and change afterwards, so a refusal leaves the objects and the grid as they were. Follow-up
 * work, such as recalculated bonuses or a redrawn window, is requested by setting bits in the
 * player's update, redraw and window fields.
 */
#include "effect/item_transforms.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>

#include "data/item_kind_file.h"
#include "effect/directional_effects.h"
#include "effect/earthquake.h"
#include "effect/item_enchanting.h"
#include "effect/item_identification.h"
#include "effect/projection_types.h"
#include "effect/teleport.h"
#include "game/item_commands.h"
#include "game/targeting.h"
#include "level/field_pool.h"
#include "level/geometry.h"
#include "level/grid.h"
#include "level/level_changes.h"
#include "level/map_display.h"
#include "level/terrain.h"
#include "monster/monster_list.h"
#include "object/inventory.h"
#include "object/item_flags.h"
#include "object/item_names.h"
#include "object/item_selector.h"
#include "object/item_value.h"
#include "object/magic_application.h"
#include "object/pack.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "player/vitals.h"
#include "player/virtues.h"
#include "records/save_load.h"
#include "terminal/format.h"
#include "terminal/key_input.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/prompts.h"
#include "terminal/rng.h"
#include "world/level_quests.h"

namespace {

// Both wards share these conditions. Object, monster and field heads use 0 for none, so a nonzero
// value in one of them refuses the spell.
bool place_ward(int kind) {
    const GridCell& cell = grid_at(player->y, player->x);
    if (!terrain_is_floor_like(cell.feature) || cell.object_head != 0 || cell.monster != 0 || cell.field_head != 0) {
        show_message("The object resists the spell.");
        return false;
    }
    // A full pool lays nothing, and the scroll or the spell is not spent.
    return field_place(player->y, player->x, kind) != 0;
}

constexpr int deepest_depth = 127;
constexpr int max_fetch_distance = 18;
constexpr int64_t max_transmuted_coins = 30000;

// Takes one point from a positive bonus, and a second one time in five while more than 5 is left.
// A bonus of 7 falls to 6 and perhaps on to 5, whereas 6 stops at 5. It never takes a bonus below
// zero.
void disenchant_bonus(int16_t& bonus) {
    if (bonus <= 0) return;
    --bonus;
    if (bonus > 5 && rng_below(100) <= 19) --bonus;
}

struct Brand {
    int ego;
    const char* phrase;
};

// Brand 5 has no case of its own and shares the default, where rolls 0 to 24 of 100 give fire and
// the other 75 give cold.
Brand pick_brand(int brand) {
    switch (brand) {
        case 1: return {77, "is engulfed in raw Logrus!"};
        case 2: return {76, "is coated with poison."};
        case 3: return {96, "thirsts for blood!"};
        case 4: return {98, "seems very unstable now."};
        default:
            if (rng_below(100) <= 24) return {74, "is covered in a fiery sheath!"};
            return {75, "glows deep, icy blue!"};
    }
}

}  // namespace

// The second stat is drawn again until it differs from the first, so the swap always involves two
// stats. Maximum and current values move together, which keeps a drained stat drained by the same
// amount in its new place.
void swap_two_random_stats() {
    int first = rng_below(stat_count);
    int second = first;
    while (second == first) second = rng_below(stat_count);
    std::swap(player->stat_max[first], player->stat_max[second]);
    std::swap(player->stat_cur[first], player->stat_cur[second]);
    player->update |= UPDATE_BONUS;
}

// The inventory array holds the worn slots as well as the pack, so equipment is identified too;
// kind 0 marks an empty slot.
void identify_all_carried() {
    for (Item& item : inventory)
        if (item.kind != 0) identify_item(item);
}

int uncurse_equipment(bool include_heavy) {
    int count = 0;
    for (int slot = INVEN_WIELD; slot <= INVEN_FEET; ++slot) {
        Item& item = inventory[static_cast<size_t>(slot)];
        if (item.kind == 0 || !(item.ident & IDENT_CURSED)) continue;
        // The ident says only that there is a curse; its strength comes from the gathered flags. A
        // permanent curse is skipped whatever the argument, a heavy one unless include_heavy is
        // set.
        uint32_t f1 = 0, f2 = 0, f3 = 0;
        item_flags(item, f1, f2, f3);
        if ((f3 & ITEM3_PERMA_CURSE) || ((f3 & ITEM3_HEAVY_CURSE) && !include_heavy)) continue;
        lift_item_curse(item);
        player->update |= UPDATE_BONUS;
        player->window |= WINDOW_EQUIPMENT;
        ++count;
    }
    return count;
}

int lift_light_curses() { return uncurse_equipment(false); }
int lift_all_curses() { return uncurse_equipment(true); }

bool place_glyph_of_warding() { return place_ward(FIELD_KIND_GLYPH); }
bool place_rune_of_explosion() { return place_ward(FIELD_KIND_EXPLOSIVE_RUNE); }

void regenerate_current_level() {
    if (player->depth == 0 || quest_on_level(player->depth) != 0) {
        show_message("The world seems to change for a moment!");
        return;
    }
    show_message("The world changes!");
    // The save is made before the player is marked as leaving. The level isn't replaced inside
    // this call: only the flag is set, and the depth stays.
    if (autosave_l) save_game(true);
    player->leaving = 1;
}

// The slot is picked before its contents are looked at, so an empty slot or an object without a
// positive bonus ends the attempt instead of causing another draw.
bool disenchant_random_slot() {
    static constexpr int slots[] = {INVEN_WIELD, INVEN_BOW,  INVEN_BODY,  INVEN_OUTER,
                                    INVEN_SHIELD, INVEN_HEAD, INVEN_HANDS, INVEN_FEET};
    const int slot = slots[rng_below(static_cast<int>(std::size(slots)))];
    Item& item = inventory[static_cast<size_t>(slot)];
    if (item.kind == 0 || (item.to_h <= 0 && item.to_d <= 0 && item.to_a <= 0)) return false;
    char name[item_name_length + 1];
    describe_item(name, sizeof name, item, false, 0);
    const char letter = inventory_slot_letter(slot);
    // Rolls 0 to 70 resist, 71 cases in 100, and the bonuses are then left alone.
    if ((item.flags3 & ITEM3_INSTA_ART) && rng_below(100) <= 70) {
        show_message_formatted("Your %s (%c) resist%s disenchantment!", name, letter, item.number == 1 ? "s" : "");
        return true;
    }
    disenchant_bonus(item.to_h);
    disenchant_bonus(item.to_d);
    disenchant_bonus(item.to_a);
    show_message_formatted("Your %s (%c) %s disenchanted!", name, letter, item.number == 1 ? "was" : "were");
    adjust_virtue(VIRTUE_MYSTICISM, -2);
    player->update |= UPDATE_BONUS;
    player->window |= WINDOW_EQUIPMENT | WINDOW_CHARACTER;
    return true;
}

// One roll of 0 to 6 picks the outcome: 0 to 2 teleport at random, 3 and 4 bring the player near
// the source, 5 shifts the level and 6 swaps two stats. Only the last two are open to the saving
// throw.
void roll_nexus_effect(int source) {
    const int roll = rng_below(7);
    if (roll <= 2) {
        teleport_player_randomly(200);
        return;
    }
    if (roll <= 4) {
        // The curse and the storm strike from the player's own grid.
        if (!monster_is_live(source)) {
            teleport_player_near_grid(player->y, player->x, 0);
            return;
        }
        const MonsterRecord& monster = monster_list[source];
        teleport_player_near_grid(monster.y, monster.x, 0);
        return;
    }
    if (rng_below(100) < player->skill_save) {
        show_message("You resist the effects!");
        return;
    }
    if (roll == 5) {
        shift_player_level();
        return;
    }
    show_message("Your body starts to scramble...");
    swap_two_random_stats();
}

// Capacity doubles as the test of the slot: it stays 0 for an empty slot or an object that is
// neither torch nor lantern.
void refuel_light_phlogiston() {
    Item& light = inventory[INVEN_LITE];
    int capacity = 0;
    if (light.kind != 0 && light.tval == TV_LITE) {
        if (light.sval == SV_LANTERN) capacity = 15000;
        else if (light.sval == SV_TORCH) capacity = 5000;
    }
    if (capacity == 0) {
        show_message("You are not wielding anything which uses phlogiston.");
        return;
    }
    if (light.timeout >= capacity) {
        show_message("No more phlogiston can be put in this item.");
        return;
    }
    // A torch gains 2500 and a lantern 7500, up to capacity: a lantern at 9000 would reach 16500
    // and is set to 15000.
    const int fuel = light.timeout + capacity / 2;
    show_message("You add phlogiston to your light item.");
    if (fuel >= capacity) {
        light.timeout = static_cast<int16_t>(capacity);
        show_message("Your light item is full.");
    } else {
        light.timeout = static_cast<int16_t>(fuel);
    }
    player->update |= UPDATE_LIGHT;
}

void brand_wielded_weapon(int brand) {
    Item& weapon = inventory[INVEN_WIELD];
    if (weapon.kind == 0 || weapon.name != 0 || (weapon.ident & IDENT_CURSED)) {
        if (option_on(opt::flush_failure)) request_input_flush();
        show_message("The Branding failed.");
        adjust_virtue(VIRTUE_MYSTICISM, -2);
        return;
    }
    const Brand chosen = pick_brand(brand);
    if (brand == 4) {
        weapon.pval = static_cast<int16_t>(1 + rng_below(2));
        weapon.activate = 59;
    }
    char name[item_name_length + 1];
    describe_item(name, sizeof name, weapon, false, 0);
    show_message_formatted("Your %s %s", name, chosen.phrase);
    enchant_item_bonus(weapon, 4 + rng_below(3), ENCHANT_TO_HIT | ENCHANT_TO_DAM);
    // The cost is held over the call and put back, so the weapon keeps it whatever apply_ego_flags
    // does to that field.
    const int32_t cost = weapon.cost;
    apply_ego_flags(weapon, chosen.ego);
    weapon.cost = cost;
}

// The tests all come before delete_items_at, because the objects on the grid are lost once it has
// run.
void create_stairs_here() {
    const int y = player->y, x = player->x;
    if (!grid_accepts_object(grid_at(y, x))) {
        show_message("The object resists the spell.");
        return;
    }
    if (!recall_possible()) return;
    const bool downward_only = option_on(opt::ironman_downward);
    // Inside a quest, and below the bottom where no way down is made, the
    // grid's objects stay.
    if (player->quest_index != 0 || (downward_only && player->depth >= deepest_depth)) {
        show_message("There is no effect!");
        return;
    }
    delete_items_at(y, x);
    // Down is forced on the surface and under ironman_downward. Otherwise it needs a level without
    // a quest, a depth above 127 and an even coin, so a quest level or the bottom gives stairs up.
    const bool down = player->depth == 0 || downward_only ||
                      (quest_on_level(player->depth) == 0 && player->depth < deepest_depth && rng_below(2) == 0);
    set_grid_feature(y, x, down ? FEAT_DOWN_STAIRS : FEAT_UP_STAIRS);
}

// The interior test comes first and keeps the loop from starting, so neighbours aren't looked up
// from a grid at the level's edge. One wall-like neighbour is enough to turn the spell on the
// caster.
void release_void_blast() {
    const int y = player->y, x = player->x;
    bool walled = !in_level_interior(y, x);
    for (int direction = 1; direction <= 9 && !walled; ++direction)
        if (direction != 5)
            walled = terrain_is_wall_like(
                grid_at(y + keypad_row_step[direction], x + keypad_column_step[direction]).feature);
    if (!walled) {
        // A round goes through its eight directions before the next begins, 24 launches in all.
        // Keypad direction 5 is the player's own grid and is skipped.
        static constexpr int rounds[][2] = {{GF_ROCKET, 2}, {GF_MANA, 3}, {GF_NUKE, 4}};
        for (const auto& round : rounds)
            for (int direction = 1; direction <= 9; ++direction)
                if (direction != 5) launch_ball_in_direction(round[0], direction, 175, round[1]);
        return;
    }
    const bool prays = class_magic(player->class_id).book_type == BOOK_PRAYER;
    show_message_formatted("You %s the %s too close to a wall!", prays ? "recite" : "cast", prays ? "prayer" : "spell");
    show_message("There is a loud explosion!");
    show_message(blast_area_to_ruin(y, x, player->level + 20) ? "The dungeon collapses..." : "The dungeon trembles.");
    damage_player(100 + rng_below(151), "a suicidal Call the Void");
}

// Direction 5 goes straight to a valid target's grid unless ironman_drusk is on; other directions
// walk outward to the first grid holding an object. Only the top object of a pile is moved, and
// the player's grid must hold none beforehand.
void pull_object_to_player(int direction, int weight_limit, bool need_sight) {
    const int py = player->y, px = player->x;
    if (grid_at(py, px).object_head != 0) {
        show_message("You can't fetch when you're already standing on something.");
        return;
    }
    int y = py, x = px;
    if (direction == 5 && !option_on(opt::ironman_drusk) && target_still_valid()) {
        y = player->target_y;
        x = player->target_x;
        if (!in_level_bounds(y, x) || grid_distance(py, px, y, x) > max_fetch_distance) {
            show_message("You can't fetch something that far away!");
            return;
        }
        const GridCell& cell = grid_at(y, x);
        if (cell.object_head == 0) {
            show_message("There is no object at this place.");
            return;
        }
        if (cell.info & GRID_VAULT) {
            show_message("The item slips from your control.");
            return;
        }
        if (need_sight && !(cell.info & GRID_VIEW)) {
            show_message("You have no direct line of sight to that location.");
            return;
        }
    } else {
        // This also ends direction 5 without a usable target, and it keeps the step tables within
        // their bounds.
        if (direction < 1 || direction > 9 || direction == 5) return;
        do {
            y += keypad_row_step[static_cast<size_t>(direction)];
            x += keypad_column_step[static_cast<size_t>(direction)];
            // Off the level (the surface's edge) the walk simply ends.
            if (!in_level_bounds(y, x)) return;
            if (grid_distance(py, px, y, x) > max_fetch_distance || terrain_is_wall_like(grid_at(y, x).feature)) return;
        } while (grid_at(y, x).object_head == 0);
    }
    GridCell& source = grid_at(y, x);
    const int index = source.object_head;
    Item& item = item_list[index];
    if (item.wgt > weight_limit) {
        show_message("The object is too heavy.");
        return;
    }
    if (item.flags3 & ITEM3_INSTA_ART) {
        show_message("The object seems to have a will of its own!");
        return;
    }
    // Unlinks the head of the source pile and makes it a pile of one at the player's feet. The
    // next index is read before it is cleared, or the rest of the pile would be lost.
    source.object_head = item.next_item;
    item.next_item = 0;
    item.y = static_cast<int16_t>(py);
    item.x = static_cast<int16_t>(px);
    grid_at(py, px).object_head = static_cast<int16_t>(index);
    char name[item_name_length + 1];
    describe_item(name, sizeof name, item, true, 0);
    show_message_formatted("%^s flies through the air to your feet.", name);
    memorize_and_redraw_grid(py, px);
    player->redraw |= REDRAW_MAP;
}

bool transmute_item_to_gold() {
    const bool counted = player->command_count > 0;
    int index = 0;
    if (!choose_item(&index, "Turn which item to gold? ", "You have nothing to turn to gold.", USE_PACK | USE_FLOOR))
        return false;
    Item& item = item_record(index);
    int amount = 1;
    if (item.number > 1) {
        amount = prompt_for_quantity(nullptr, item.number);
        if (amount <= 0) return false;
    }
    // The name is made from a copy holding the chosen amount, so the question and the messages
    // speak of the part being turned, not the whole stack.
    Item named = item;
    named.number = static_cast<uint8_t>(amount);
    char name[item_name_length + 1];
    describe_item(name, sizeof name, named, true, 3);
    if (!counted && !(option_on(opt::auto_destroy) && item_value(item) <= 0)) {
        char question[item_name_length + 40];
        format_into(question, sizeof question, "Really turn %s to gold? ", name);
        if (!ask_yes_no(question)) return false;
    }
    if (mark_artifact_feeling(item) == 0) {
        show_message_formatted("You fail to turn %s to gold!", name);
        return false;
    }
    const int64_t worth = item_real_value(item);
    if (worth > 0) {
        // The division comes first and drops the remainder per object: a worth of 100 with an
        // amount of 4 gives 33 times 4, or 132 coins. The ceiling applies to the total, before it
        // is narrowed to 32 bits.
        int64_t coins = worth / 3;
        if (amount > 1) coins *= amount;
        coins = std::min<int64_t>(coins, max_transmuted_coins);
        show_message_formatted("You turn %s to %ld coins worth of gold.", name, static_cast<long>(coins));
        player->gold += static_cast<int32_t>(coins);
        player->redraw |= REDRAW_GOLD;
        player->window |= WINDOW_CHARACTER;
    } else {
        show_message_formatted("You turn %s to fool's gold.", name);
    }
    // A pack slot comes back as 0 or more, a floor object as its negated index. Either way the
    // empty slot is removed last, after the report has used it.
    if (index >= 0) {
        change_pack_quantity(index, -amount);
        report_pack_item(index);
        remove_empty_pack_slot(index);
    } else {
        change_floor_quantity(-index, -amount);
        report_floor_item(-index);
        remove_empty_floor_item(-index);
    }
    return true;
}

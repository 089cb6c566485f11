/*
 * Runs the activated powers of mutation rows 0..31. use_mutation_power charges the cost first, and
 * only a paid cost leads on to apply_mutation_power_effect, which switches on the row. Short
 * effects stand in the switch itself, while longer ones go to the helpers above it. Prompts for a
 * direction or an item come after the payment, so cancelling one ends the effect with nothing
 * given back here. Strength grows with the player's level, passed to the helpers as L.
 */
#include "player/mutation_powers.h"

#include <algorithm>

#include "data/monster_race_file.h"
#include "effect/detection.h"
#include "effect/directional_effects.h"
#include "effect/earthquake.h"
#include "effect/item_transforms.h"
#include "effect/projection_types.h"
#include "effect/room_lighting.h"
#include "effect/self_knowledge.h"
#include "effect/teleport.h"
#include "effect/view_effects.h"
#include "game/item_commands.h"
#include "game/item_sensing.h"
#include "game/map_panel.h"
#include "game/movement.h"
#include "game/melee.h"
#include "game/missiles.h"
#include "game/targeting.h"
#include "level/field_actions.h"
#include "level/field_pool.h"
#include "level/geometry.h"
#include "level/grid.h"
#include "level/map_display.h"
#include "level/terrain.h"
#include "monster/monster_list.h"
#include "monster/summoning.h"
#include "object/inventory.h"
#include "object/item.h"
#include "object/item_selector.h"
#include "object/object_kinds.h"
#include "player/deferred_work.h"
#include "player/mutations.h"
#include "player/player_record.h"
#include "player/polymorph.h"
#include "player/racial_powers.h"
#include "player/timed_effects.h"
#include "player/vitals.h"
#include "terminal/message_log.h"
#include "terminal/rng.h"
#include "world/block_cache.h"
#include "world/wild_blocks.h"

namespace {

// Feeding by vampiric_drain stops below this mark: a player at or over it gains nothing, and one
// under it ends at 14999 at most.
constexpr int gorged_food = 15000;
constexpr int mold_count = 8;
constexpr int charged_rod_timeout = 500;

void flush() { show_message(nullptr); }

// The neighbouring grid the player points at: false on a cancel or beyond the level.
struct Adjacent {
    int direction = 0, y = 0, x = 0;
};
bool ask_adjacent(Adjacent& target) { return prompt_adjacent_grid(&target.direction, &target.y, &target.x); }

// Fear refuses the bite before a direction is asked. The bolt is aimed only at an occupied
// neighbouring grid, and only a bolt that reports success feeds the player.
void vampiric_drain(int L) {
    if (player->fear != 0) {
        show_message("You are too afraid!");
        return;
    }
    Adjacent target;
    if (!ask_adjacent(target)) return;
    if (grid_at(target.y, target.x).monster == 0) {
        show_message("You bite into thin air!");
        return;
    }
    show_message("You grin and bare your fangs...");
    if (!bolt_vampiric_drain(target.direction, 2 * L)) {
        show_message("Yechh. That tastes foul.");
        return;
    }
    // Without this return the cap in the next line would lower the food of an overfull player, for
    // example from 16000 to 14999.
    if (player->food >= gorged_food) return;
    // The meal is worth 200 per level, up to 5000 from level 25 on. At level 10 with 14000 food
    // the sum is 16000, which the cap cuts to 14999.
    change_food_level(std::min(player->food + std::min(200 * L, 5000), gorged_food - 1));
}

// The refusals come first, so a hard wall, a monster in the way or the woody kind costs no wall
// and gives no food. The grid is then eaten, beamed and, if it opened, entered.
void eat_rock() {
    Adjacent target;
    if (!ask_adjacent(target)) return;
    const GridCell& cell = grid_at(target.y, target.x);
    const int kind = cell.feature;
    if (!terrain_is_wall_like(kind)) {
        show_message("You bite into thin air!");
        return;
    }
    if ((kind >= 60 && kind <= 63) || kind == 97) {
        show_message("Ouch!  This wall is harder than your teeth!");
        return;
    }
    if (cell.monster != 0) {
        show_message("There's something in the way!");
        return;
    }
    if (kind == 96) {
        show_message("You don't like the woody taste!");
        return;
    }
    // The 10000 stands only for wall-like kinds outside both ranges below, which also get the
    // granite message. Kind 40 gives 3000 and kind 52 gives 5000.
    int food = 10000;
    if (kind >= 32 && kind <= 49) {
        food = 3000;
    } else if (kind >= 50 && kind <= 55) {
        food = 5000;
    } else {
        show_message("This granite is very filling!");
    }
    change_food_level(player->food + food);
    beam_stone_to_mud(target.direction);
    // Doors, pillars and warded grids withstand the beam: no stepping into them.
    if (terrain_is_wall_like(grid_at(target.y, target.x).feature)) return;
    place_player_at(target.y, target.x);
}

// Turns the energy of a device into mana at a rate set by the level of its kind. A rod gives twice
// that level and must then recharge; another device gives its level for each charge and loses them
// all at once. Five charges at level 20 are worth 100 mana.
void eat_magic() {
    // The filter has to be in place before choose_item runs.
    item_tester_hook = tester_magic_device;
    int index = 0;
    if (!choose_item(&index, "Drain which item? ", "You have nothing to drain.", USE_PACK | USE_FLOOR)) return;
    Item& item = item_record(index);
    const int lev = item_kind_level(item);
    int mana = player->mana;
    if (item.tval == TV_ROD) {
        if (item.timeout <= 0) {
            mana += 2 * lev;
            item.timeout = charged_rod_timeout;
        } else {
            show_message("You can't absorb energy from a discharged rod.");
        }
    } else {
        if (item.pval <= 0) {
            show_message("There's no energy there to absorb!");
        } else {
            mana += item.pval * lev;
            item.pval = 0;
        }
        // Set outside the test above, so a device that proved to hold nothing is marked empty as
        // well as one just drained.
        item.ident |= IDENT_EMPTY;
    }
    // A big stack's charges can pass what the counter holds.
    player->mana = static_cast<int16_t>(std::clamp(mana, 0, std::max<int>(player->max_mana, 0)));
    player->notice |= NOTICE_COMBINE | NOTICE_REORDER;
    player->window |= WINDOW_PACK;
}

// Hands out exactly L / 10 different resistances up to level 50, picked without repeats. Each test
// succeeds with chance n in the number of elements still left. At level 30, acid has 3 chances in
// 5; if it is given, electricity has 2 in 4, otherwise 3 in 4. Below level 10 nothing is given.
void resist_elements(int L) {
    int n = L / 10;
    // One duration of 20 to 40 turns is drawn for all the elements given, and is added to what
    // each timer still holds.
    const int d = 20 + rng_below(21);
    PlayerRecord& p = *player;
    // The comma puts the decrement inside the if, so n drops only when the resistance was given.
    // The later odds depend on that.
    if (rng_below(5) < n) change_acid_resist_timer(p.resist_acid + d), --n;
    if (rng_below(4) < n) change_electricity_resist_timer(p.resist_electricity + d), --n;
    if (rng_below(3) < n) change_fire_resist_timer(p.resist_fire + d), --n;
    if (rng_below(2) < n) change_cold_resist_timer(p.resist_cold + d), --n;
    if (n > 0) change_poison_resist_timer(p.resist_poison + d);
}

void panic_hit() {
    Adjacent target;
    if (!ask_adjacent(target)) return;
    if (grid_at(target.y, target.x).monster == 0) {
        show_message("You don't see any monster in this direction");
        flush();
        return;
    }
    // The blow has to come before the jump, because the target is a neighbour of the grid the
    // player still stands on. An empty grid returned earlier, so it causes no teleport.
    attack_monster_at(target.y, target.x);
    teleport_player_randomly(30);
}

void banish_evil() {
    Adjacent target;
    if (!ask_adjacent(target)) return;
    const int index = grid_at(target.y, target.x).monster;
    if (index == 0) {
        show_message("You sense no evil there!");
        return;
    }
    const MonsterRace& race = monster_races.records[monster_list[index].race];
    // Evil alone is not enough: a unique or questor monster stays, with the same message as one
    // that is not evil.
    if ((race.flags[2] & MONSTER3_EVIL) && !(race.flags[0] & (MONSTER1_UNIQUE | MONSTER1_QUESTOR))) {
        remove_monster(index);
        show_message("The evil creature vanishes in a puff of sulfurous smoke!");
    } else {
        show_message("Your invocation is ineffectual!");
    }
}

void cold_touch(int L) {
    Adjacent target;
    if (!ask_adjacent(target)) return;
    if (grid_at(target.y, target.x).monster == 0) {
        show_message("You wave your hands in the air.");
        return;
    }
    launch_bolt_in_direction(GF_COLD, target.direction, 2 * L);
}

// Only the feeling is written, replacing an earlier one. Slots with kind 0 are empty and are
// skipped.
void detect_curses() {
    for (int slot = 0; slot < inventory_slot_count; ++slot) {
        Item& item = inventory[static_cast<size_t>(slot)];
        if (item.kind != 0 && (item.ident & IDENT_CURSED)) item.feeling = FEEL_CURSED;
    }
}

// The aimed direction, or false when the player cancelled.
bool aim(int& direction) { return prompt_aim_direction(&direction); }

}  // namespace

void use_mutation_power(int row) {
    const PowerRecord& record = mutation_record(row);
    if (!pay_power_cost(record.level, record.cost, record.stat, record.difficulty)) return;
    apply_mutation_power_effect(row);
}

void apply_mutation_power_effect(int row) {
    PlayerRecord& p = *player;
    const int L = p.level;
    int direction = 0;
    switch (row) {
        case 0:
            show_message("You spit acid...");
            // Integer division makes the last argument 1 below level 30 and 2 from level 30 to 59.
            if (aim(direction)) launch_ball_in_direction(GF_ACID, direction, L, L / 30 + 1);
            break;
        case 1:
            show_message("You breathe fire...");
            if (aim(direction)) launch_ball_in_direction(GF_FIRE, direction, 2 * L, L / 20 + 1);
            break;
        case 2:
            show_message("Your eyes look mesmerizing...");
            if (aim(direction)) bolt_charm_monster(direction, L);
            break;
        case 3:
            show_message("You concentrate...");
            if (aim(direction)) pull_object_to_player(direction, 10 * L, true);
            break;
        case 4:
            show_message("You concentrate...");
            teleport_player_randomly(4 * L + 10);
            break;
        case 5:
            show_message("You concentrate...");
            // The number of three-sided dice rises by one every five levels: 3 at level 1, 4 at
            // level 6 and 12 at level 50.
            if (aim(direction)) launch_bolt_in_direction(GF_PSI, direction, dice_sum((L - 1) / 5 + 3, 3));
            break;
        case 6:
            show_message("Radiation flows from your body!");
            launch_ball_in_direction(GF_NUKE, 0, 2 * L, L / 20 + 3);
            break;
        case 7: vampiric_drain(L); break;
        case 8: sense_buried_treasure_nearby(); break;
        case 9: sense_monsters_nearby(); break;
        case 10: teleport_player_randomly(10); break;
        case 11: eat_rock(); break;
        case 12:
            if (aim(direction)) swap_places_with_monster(direction);
            break;
        case 13:
            launch_ball_in_direction(GF_SOUND, 0, 2 * L, 8);
            provoke_all_monsters(0);
            break;
        case 14: brighten_surroundings(dice_sum(2, L / 2), L / 10 + 1); break;
        case 15: detect_curses(); break;
        case 16:
            // Healing is given only when the fit starts. Using the power again during it just adds
            // 25 to 50 to the timer.
            if (p.berserk == 0) heal_player_hp(30);
            change_berserk_timer(p.berserk + 25 + rng_below(26));
            change_fear_timer(0);
            break;
        case 17: polymorph_player(); break;
        case 18: transmute_item_to_gold(); break;
        case 19:
            for (int i = 0; i < mold_count; ++i)
                summon_monster_near(-1, p.y, p.x, L, SUMMON_BIZARRE_M, false, true, true);
            break;
        case 20: resist_elements(L); break;
        case 21: quake_area(p.y, p.x, 10); break;
        case 22: eat_magic(); break;
        case 23: report_active_effects(); break;
        case 24:
            show_message("You suddenly have a headache!");
            damage_player(17 + rng_below(18), "the strain of forcing abstinence");
            // The sum is formed as an int and capped before it is narrowed to 16 bits: 32700
            // becomes 32767 and does not wrap to a negative count.
            breeder_count = static_cast<int16_t>(std::min(breeder_count + 100, 32767));
            break;
        case 25: panic_hit(); break;
        case 26:
            stun_all_in_view(4 * L);
            confuse_all_in_view(4 * L);
            scare_all_in_view(4 * L);
            break;
        case 27:
            if (aim(direction)) launch_beam_in_direction(GF_LITE, direction, 2 * L);
            break;
        case 28: start_recall_random_delay(); break;
        case 29: banish_evil(); break;
        case 30: cold_touch(L); break;
        case 31: throw_item(L / 30 + 2); break;
        default: break;
    }
}

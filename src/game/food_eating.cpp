/*
 * Carries a meal from the choice of the item to the loss of one piece of it. The command only
 * chooses; eat_food does the rest and can be entered directly with an item index. Its effect,
 * chosen by sub-class, comes first, then learning from whether it was noticed, then nourishment by
 * race, and last the removal. A copy of the item taken at the start feeds the later steps, so they
 * don't depend on what the effect does to the pack.
 */
#include "game/food_eating.h"

#include "game/item_commands.h"
#include "game/item_use_effects.h"
#include "game/item_use_learning.h"
#include "game/used_item_mark.h"
#include "object/inventory.h"
#include "object/item_placement.h"
#include "object/item_selector.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "player/timed_effects.h"
#include "player/vitals.h"
#include "terminal/key_input.h"
#include "terminal/message_log.h"
#include "terminal/rng.h"

namespace {

constexpr int eat_sound = 16;
constexpr int eat_energy = 100;
constexpr int vampire_hunger_line = 2000;
constexpr const char* poison_cause = "poisonous food";

// Answers true whatever the damage and drain do, so such food always counts as noticed. Called
// with 6 and 6 it rolls 6 to 36 points of damage.
bool poisonous(int dice, int sides, int stat) {
    damage_player(dice_sum(dice, sides), poison_cause);
    drain_stat(stat);
    return true;
}

bool tastes_good() {
    show_message("That tastes good.");
    return true;
}

// What the food of this sub-class does: whether the player noticed.
bool apply_food_effect(int sval) {
    PlayerRecord& p = *player;
    switch (sval) {
        case 0:
            // Resistance answers false before the timer is touched, so the meal teaches as
            // unnoticed. The cases down to 5 follow the same pattern.
            if (player_resists_poison()) return false;
            // New poison adds to what is left: a timer at 20 goes to between 30 and 40.
            return change_poison_timer(p.poison + 10 + rng_below(11));
        case 1:
            if (p.resist_blindness) return false;
            return change_blindness_timer(p.blindness + 200 + rng_below(201));
        case 2:
            if (p.resist_fear) return false;
            return change_fear_timer(p.fear + 10 + rng_below(11));
        case 3:
            if (p.resist_confusion) return false;
            return change_confusion_timer(p.confusion + 10 + rng_below(11));
        case 4:
            if (p.resist_chaos) return false;
            return change_hallucination_timer(p.hallucination + 250 + rng_below(251));
        case 5:
            if (p.free_action) return false;
            return change_paralysis_timer(p.paralysis + 10 + rng_below(11));
        case 6: return poisonous(6, 6, STAT_STR);
        case 7: return poisonous(6, 6, STAT_CON);
        case 8: return poisonous(8, 8, STAT_INT);
        case 9: return poisonous(8, 8, STAT_WIS);
        case 10: return poisonous(10, 10, STAT_CON);
        case 11: return poisonous(10, 10, STAT_STR);
        case 12: return change_poison_timer(0);
        case 13: return change_blindness_timer(0);
        case 14: return change_fear_timer(0);
        case 15: return change_confusion_timer(0);
        case 16: return heal_player_hp(75);
        case 17: return restore_stat_with_message(STAT_STR);
        case 18: return restore_stat_with_message(STAT_CON);
        case 19: return restore_all_stats();
        case 32:
        case 33:
        case 35:
        case 36:
        case 37:
        case 38: return tastes_good();
        case 39:
            // The answers of the single steps are dropped here, because this food counts as
            // noticed even when there was nothing to cure.
            tastes_good();
            change_poison_timer(0);
            heal_player_hp(dice_sum(4, 8));
            mend_cursed_wound(2000, "You feel a bit stronger.");
            return true;
        case 40:
            change_poison_timer(0);
            change_hallucination_timer(0);
            change_deep_wound_timer(0);
            heal_player_hp(dice_sum(8, 8));
            return true;
        // An unlisted sub-class, 34 among them, has no effect and goes unnoticed, but eat_food
        // still nourishes with it and uses it up.
        default: return false;
    }
}

// Covers the whole range, 34 included, although apply_food_effect has no case for that number.
bool falls_through_jaws(int sval) { return sval >= 32 && sval <= 38; }

// The undead and the constructed take little or nothing from mortal food.
void nourish(const Item& eaten) {
    // The item's pval is its food value. With 5000, most races gain 5000, a vampire 500 and the
    // four races of the first case 250; the division drops the remainder, so a pval below 20 gives
    // those four nothing.
    const int pval = eaten.pval;
    switch (player->race_id) {
        case RACE_GOLEM:
        case RACE_ZOMBIE:
        case RACE_SPECTRE:
        case RACE_GHOUL:
            show_message("The food of mortals is poor sustenance for you.");
            change_food_level(player->food + pval / 20);
            break;
        case RACE_SKELETON:
            if (falls_through_jaws(eaten.sval)) {
                show_message("The food falls through your jaws!");
                // The dropped piece is built anew from the kind, since eat_food still takes the
                // eaten one off its stack afterwards.
                Item fresh{};
                init_item_from_kind(fresh, eaten.kind);
                drop_item_near(fresh, 0, player->y, player->x);
            } else {
                show_message("The food falls through your jaws and vanishes!");
            }
            break;
        case RACE_VAMPIRE:
            change_food_level(player->food + pval / 10);
            show_message("Mere victuals hold scant sustenance for a being such as yourself.");
            // Tested after the meal has been added, so the hint depends on the new food level.
            if (player->food < vampire_hunger_line) show_message("Your hunger can only be satisfied with fresh blood!");
            break;
        default: change_food_level(player->food + pval); break;
    }
}

}  // namespace

void eat_food_command() {
    // The filter has to be set before choose_item runs, so that the choice is limited to food.
    // Backing out returns before eat_food, and so costs no energy.
    item_tester_class = TV_FOOD;
    int index = 0;
    if (!choose_item(&index, "Eat which item? ", "You have nothing to eat.", USE_PACK | USE_FLOOR)) return;
    eat_food(index);
}

void eat_food(int index) {
    play_sound_event(eat_sound);
    player->energy_used = eat_energy;
    // Taken before the effect, which may move or destroy items; afterwards the index alone would
    // not prove that it still names the eaten item.
    const UsedItemMark mark = mark_used_item(index);
    const Item eaten = item_record(index);
    const bool noticed = apply_food_effect(eaten.sval);
    learn_from_item_use(eaten.kind, noticed);
    nourish(eaten);
    // Without this test one piece of some other item could be used up.
    if (used_item_still_there(mark)) use_up_one_item(index);
}

/*
 * Lets the player choose and drink a potion, and carries out what it does by its sval. The effect
 * code answers whether the player noticed something, and that answer goes on to the learning code
 * together with the kind. Effects can change the pack or the player's place, so the drinking code
 * works from a copy of the item and a mark made beforehand, and uses up the potion last. The timer
 * calls are given the new total, which is why the current value is added to most rolls and 0
 * stands for a cure.
 */
#include "game/potion_quaffing.h"

#include <algorithm>

#include "debug/character_edits.h"
#include "effect/detection.h"
#include "effect/item_transforms.h"
#include "effect/potion_shatter.h"
#include "effect/self_knowledge.h"
#include "effect/teleport.h"
#include "game/item_commands.h"
#include "game/item_use_effects.h"
#include "game/item_use_learning.h"
#include "game/used_item_mark.h"
#include "level/level_changes.h"
#include "object/inventory.h"
#include "object/item_selector.h"
#include "player/deferred_work.h"
#include "player/horror.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "player/polymorph.h"
#include "player/timed_effects.h"
#include "player/virtues.h"
#include "player/vitals.h"
#include "terminal/key_input.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"

namespace {

constexpr int quaff_sound = 11;
constexpr int quaff_energy = 100;
// The food level left after vomiting; a player already at or below it loses nothing.
constexpr int vomit_food = 99;
constexpr int amnesia_distance = 100;
constexpr int32_t experience_ceiling = 99999998;
constexpr int32_t experience_gift_cap = 100000;
// Hallucination is not among these; the two potions that cure it add its flag themselves.
constexpr uint32_t full_cures = CURE_BLINDNESS | CURE_CONFUSION | CURE_POISON | CURE_STUN | CURE_CUTS;

bool any_of_stats(bool (*step)(int)) {
    bool any = false;
    // The |= calls the step for every stat. A || with the earlier answer on its left would stop
    // after the first success.
    for (int stat = 0; stat < stat_count; ++stat) any |= step(stat);
    return any;
}

// Muddled, the drinker may wake up elsewhere with nothing remembered.
bool drink_confusion() {
    PlayerRecord& p = *player;
    adjust_virtue(VIRTUE_HARMONY, -1);
    adjust_virtue(VIRTUE_TEMPERANCE, -1);
    bool seen = false;
    // Adds 15 to 35 to the timer. Resistance to confusion skips this line alone, while resistance
    // to chaos ends the effect before the hallucination and the memory loss.
    if (!p.resist_confusion) seen |= change_confusion_timer(p.confusion + 15 + rng_below(21));
    if (p.resist_chaos) return seen;
    if (rng_below(2) == 0) seen |= change_hallucination_timer(p.hallucination + 150 + rng_below(151));
    // One time in 13 the drinker goes on to lose the level and be moved; one in three of those
    // also loses wider knowledge.
    if (rng_below(13) != 0) return seen;
    if (rng_below(3) == 0) forget_knowledge();
    forget_whole_level();
    teleport_player_randomly(amnesia_distance);
    // Forgotten a second time because the arrival may have put new surroundings on the map.
    forget_whole_level();
    show_message("You wake up somewhere with a sore head...");
    show_message("You can't remember a thing, or how you got here!");
    return true;
}

bool drink_sleep() {
    if (player->free_action) return false;
    show_message("You fall asleep.");
    if (option_on(opt::ironman_nightmare)) show_nightmare_vision();
    // Adds 4 to 8 to the paralysis already running.
    return change_paralysis_timer(player->paralysis + 4 + rng_below(5));
}

bool drink_enlightenment() {
    show_message("You begin to feel more enlightened...");
    show_message(nullptr);
    map_level_or_surroundings();
    gain_stat_with_message(STAT_INT);
    gain_stat_with_message(STAT_WIS);
    sense_traps_nearby();
    sense_doors_nearby();
    sense_stairs_nearby();
    sense_buried_treasure_nearby();
    sense_gold_nearby();
    sense_objects_nearby();
    identify_all_carried();
    show_character_insight();
    return true;
}

bool drink_new_life() {
    reroll_life_rating();
    PlayerRecord& p = *player;
    if (p.mutations[0] || p.mutations[1] || p.mutations[2]) {
        adjust_virtue(VIRTUE_CHANCE, -5);
        show_message("You are cured of all mutations.");
        p.mutations[0] = p.mutations[1] = p.mutations[2] = 0;
        // The bonuses still include the mutations just cleared, so they are marked stale and
        // worked out at once rather than left for later in the turn.
        p.update |= UPDATE_BONUS;
        run_pending_work();
    }
    return true;
}

// What the potion of this sub-class does: whether the player noticed.
bool apply_potion_effect(int sval) {
    PlayerRecord& p = *player;
    switch (sval) {
        case 0:
        case 1:
        case 2: show_message("You feel less thirsty."); return true;
        case 4: return change_slowness_timer(p.slowness + 15 + rng_below(26));
        case 5:
            show_message("The potion makes you vomit!");
            // Food is only ever lowered here. The caller adds the potion's own nourishment
            // afterwards, on top of the 99.
            if (p.food > vomit_food) change_food_level(vomit_food);
            change_poison_timer(0);
            change_paralysis_timer(p.paralysis + 4);
            return true;
        case 6:
            if (player_resists_poison()) return false;
            return change_poison_timer(p.poison + 10 + rng_below(16));
        case 7:
            if (p.resist_blindness) return false;
            return change_blindness_timer(p.blindness + 100 + rng_below(101));
        case 9: return drink_confusion();
        case 11: return drink_sleep();
        case 13:
            if (!p.hold_life) {
                show_message("You feel your memories fade.");
                adjust_virtue(VIRTUE_KNOWLEDGE, -5);
                drain_experience(p.exp / 4, "a Potion of Lose Memories");
            }
            return true;
        case 15:
            show_message("Your nerves and muscles feel weak and lifeless!");
            damage_player(dice_sum(10, 10), "a potion of Ruination");
            // Drains all six stats, after the damage.
            for (int stat : {STAT_DEX, STAT_WIS, STAT_CON, STAT_STR, STAT_CHR, STAT_INT}) lower_stat_value(stat, 25, true);
            return true;
        case 16: return drain_stat(STAT_STR);
        case 17: return drain_stat(STAT_INT);
        case 18: return drain_stat(STAT_WIS);
        case 19: return drain_stat(STAT_DEX);
        case 20: return drain_stat(STAT_CON);
        case 21: return drain_stat(STAT_CHR);
        case 22:
            show_message("Massive explosions rupture your body!");
            damage_player(dice_sum(50, 20), "a potion of Detonation");
            change_stun_level(p.stun + 75);
            change_bleeding_level(p.bleeding + 5000);
            return true;
        case 23:
            adjust_virtue(VIRTUE_VITALITY, -1);
            adjust_virtue(VIRTUE_UNLIFE, 5);
            show_message("A feeling of Death flows through your body.");
            damage_player(5000, "a potion of Death");
            return true;
        case 24: return change_infravision_timer(p.infravision + 100 + rng_below(101));
        case 25: return change_see_invisible_timer(p.see_invisible + 12 + rng_below(13));
        case 26: {
            // Read before the timer is halved. A poison of 1 becomes 0, and the drinker should
            // still count as having noticed.
            const bool poisoned = p.poison > 0;
            change_poison_timer(p.poison / 2);
            return poisoned;
        }
        case 27: {
            const bool cured = change_poison_timer(0);
            // The call stands to the left of || so that the wound is treated even when the poison
            // was cured.
            return mend_cursed_wound(1000, "You feel a bit stronger.") || cured;
        }
        case 28: return change_fear_timer(0);
        case 29: return hasten_player(26);
        case 30: return change_fire_resist_timer(p.resist_fire + 10 + rng_below(11));
        case 31: return change_cold_resist_timer(p.resist_cold + 10 + rng_below(11));
        case 32: {
            bool seen = change_fear_timer(0);
            seen |= change_heroism_timer(p.heroism + 25 + rng_below(26));
            return heal_player_hp(10) || seen;
        }
        case 33: {
            bool seen = change_fear_timer(0);
            seen |= change_berserk_timer(p.berserk + 25 + rng_below(26));
            return heal_player_hp(30) || seen;
        }
        case 34: {
            const bool seen = heal_and_cure(38, CURE_BLINDNESS);
            return change_bleeding_level(p.bleeding - 10) || seen;
        }
        case 35: {
            const bool seen = heal_and_cure(75, CURE_BLINDNESS | CURE_CONFUSION);
            // A bleeding of 300 becomes 100, and one of 100 becomes 0. The value is read after the
            // healing call, so whatever that call did to the wound counts.
            return change_bleeding_level(p.bleeding / 2 - 50) || seen;
        }
        case 36: return heal_and_cure(150, full_cures);
        case 37: {
            const bool seen = heal_and_cure(300, full_cures);
            return mend_cursed_wound(2000, "You feel a bit stronger.") || seen;
        }
        case 38: {
            const bool seen = heal_and_cure(1200, full_cures);
            return mend_cursed_wound(5000, "You feel somewhat stronger.") || seen;
        }
        case 39:
            adjust_virtue(VIRTUE_VITALITY, 1);
            adjust_virtue(VIRTUE_UNLIFE, -5);
            show_message("You feel life flow through your body!");
            restore_drained_experience();
            // The drained experience comes back first, then the healing and the cures, and last
            // the deep wound and the six stats. The answer is true even for a drinker in full
            // health.
            heal_and_cure(5000, full_cures | CURE_HALLUCINATION);
            change_deep_wound_timer(0);
            for (int stat : {STAT_STR, STAT_CON, STAT_DEX, STAT_WIS, STAT_INT, STAT_CHR}) restore_stat_with_message(stat);
            return true;
        case 40: return restore_full_mana();
        case 41: return restore_drained_experience();
        case 42: return restore_stat_with_message(STAT_STR);
        case 43: return restore_stat_with_message(STAT_INT);
        case 44: return restore_stat_with_message(STAT_WIS);
        case 45: return restore_stat_with_message(STAT_DEX);
        case 46: return restore_stat_with_message(STAT_CON);
        case 47: return restore_stat_with_message(STAT_CHR);
        case 48: return gain_stat_with_message(STAT_STR);
        case 49: return gain_stat_with_message(STAT_INT);
        case 50: return gain_stat_with_message(STAT_WIS);
        case 51: return gain_stat_with_message(STAT_DEX);
        case 52: return gain_stat_with_message(STAT_CON);
        case 53: return gain_stat_with_message(STAT_CHR);
        case 55: return any_of_stats(gain_stat_with_message);
        case 56:
            adjust_virtue(VIRTUE_ENLIGHTENMENT, 1);
            show_message("An image of your surroundings forms in your mind...");
            map_level_or_surroundings();
            return true;
        case 57: return drink_enlightenment();
        case 58:
            show_message("You begin to know yourself a little better...");
            show_message(nullptr);
            show_character_insight();
            return true;
        case 59:
            adjust_virtue(VIRTUE_ENLIGHTENMENT, 1);
            // Experience above the ceiling gets nothing, which keeps the sum from growing without
            // end; the virtue has been raised by then all the same.
            if (p.exp > experience_ceiling) return false;
            show_message("You feel more experienced.");
            // Half the present experience and 10 more: 1000 gives 510. The cap of 100000 is
            // reached at 199980.
            add_experience(std::min(p.exp / 2 + 10, experience_gift_cap));
            return true;
        case 60:
            // Five separate rolls of 20 to 40, so the resistances need not run out together.
            change_acid_resist_timer(p.resist_acid + 20 + rng_below(21));
            change_electricity_resist_timer(p.resist_electricity + 20 + rng_below(21));
            change_fire_resist_timer(p.resist_fire + 20 + rng_below(21));
            change_cold_resist_timer(p.resist_cold + 20 + rng_below(21));
            change_poison_resist_timer(p.resist_poison + 20 + rng_below(21));
            return true;
        case 61: {
            const bool seen = heal_and_cure(150, full_cures | CURE_HALLUCINATION);
            return mend_cursed_wound(1000, "You feel a bit stronger.") || seen;
        }
        case 62: change_invulnerability_timer(p.invulnerability + 7 + rng_below(8)); return true;
        case 63: return drink_new_life();
        default: return false;
    }
}

// Races 23 to 30 but the Skeleton, the Vampire, the Sprite and the
// Beastman draw little from a drink; the Skeleton nothing.
void nourish(int pval) {
    // The divisions drop the fraction: a pval of 15 gives a golem nothing, a vampire 1 and an
    // ordinary race the full 15.
    switch (player->race_id) {
        case RACE_GOLEM:
        case RACE_ZOMBIE:
        case RACE_SPECTRE:
        case RACE_GHOUL: change_food_level(player->food + pval / 20); break;
        case RACE_SKELETON: break;
        case RACE_VAMPIRE: change_food_level(player->food + pval / 10); break;
        default: change_food_level(player->food + pval); break;
    }
}

}  // namespace

void quaff_potion_command() {
    item_tester_class = TV_POTION;
    int index = 0;
    if (!choose_item(&index, "Quaff which potion? ", "You have no potions to quaff.", USE_PACK | USE_FLOOR)) return;
    quaff_potion(index);
}

// Takes an index into the pack or the floor, and spends the energy whatever the potion does.
void quaff_potion(int index) {
    play_sound_event(quaff_sound);
    player->energy_used = quaff_energy;
    // Made before the effect, while the index still surely means the chosen potion. The effect may
    // move the player or disturb the pack, and the index alone could then point at something else.
    const UsedItemMark mark = mark_used_item(index);
    // A copy, not a reference: the sval, kind and pval are needed after the effect, when the
    // record itself may have changed.
    const Item potion = item_record(index);
    const bool noticed = apply_potion_effect(potion.sval);
    if (player->race_id == RACE_SKELETON) {
        show_message("Some of the fluid falls through your jaws!");
        // The spilt fluid acts on the player's own square as a shattered potion of this kind, in
        // addition to the effect of drinking it.
        apply_potion_shatter(0, player->y, player->x, potion.kind);
    }
    learn_from_item_use(potion.kind, noticed);
    nourish(potion.pval);
    // If the effect or the spill has already destroyed or moved the potion, taking one from this
    // index would remove some other item.
    if (used_item_still_there(mark)) use_up_one_item(index);
}

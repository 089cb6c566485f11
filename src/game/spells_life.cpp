// The Life realm's spells.
#include "effect/detection.h"
#include "effect/item_enchanting.h"
#include "effect/item_identification.h"
#include "effect/item_transforms.h"
#include "effect/projection.h"
#include "effect/projection_types.h"
#include "effect/view_effects.h"
#include "effect/directional_effects.h"
#include "game/realm_spell_values.h"
#include "game/realm_spells.h"
#include "game/targeting.h"
#include "monster/summoning.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "player/timed_effects.h"
#include "player/vitals.h"
#include "terminal/message_log.h"
#include "terminal/rng.h"

namespace {

constexpr int satisfied_food = 14999;
constexpr int summon_holy_servant = 15;
// Used as the first argument of the summons, it puts the holy servant on the player's side.
constexpr int player_side = -1;

// Heals, then ends the stun and the bleeding.
void heal_and_close_wounds(int amount) {
    heal_player_hp(amount);
    change_stun_level(0);
    change_bleeding_level(0);
}

void divine_intervention() {
    const int level = player->level;
    // Holy fire of strength 777 with radius 1 around the caster, so it reaches only what stands
    // close by; the calls after it cover everything in view.
    cast_projection(0, 1, player->y, player->x, 777, GF_HOLY_FIRE, PF_CREATURES);
    harm_all_in_view(4 * level);
    slow_all_in_view();
    stun_all_in_view(4 * level);
    confuse_all_in_view(4 * level);
    scare_all_in_view(4 * level);
    suspend_all_in_view(4 * level);
    // The servant is called after the attacks on all in view are over, so they do not fall on it
    // as well.
    summon_monster_near(player_side, player->y, player->x, level, summon_holy_servant, true, true, true);
    // From here on the spell helps the caster: 25 to 50 more turns of berserk, 300 hit points,
    // haste and an end to fear.
    change_berserk_timer(player->berserk + 25 + rng_below(26));
    heal_player_hp(300);
    haste_by_spell();
    change_fear_timer(0);
}

}  // namespace

// Most cases act at once and break, which counts as cast. The orb, the weapon blessing and the
// full identification return their helper's result, so giving up at the prompt can come back as
// false.
bool cast_life_spell(int spell) {
    PlayerRecord& p = *player;
    const int level = p.level;
    switch (spell) {
        case 0: sense_evil_nearby(); break;
        case 1:
            heal_player_hp(dice_sum(2, 10));
            change_bleeding_level(p.bleeding - 10);
            break;
        // Adds 12 to 24 turns to a blessing already running; case 25 does the same with 50 to 100.
        case 2: change_blessing_timer(p.blessing + 12 + rng_below(13)); break;
        case 3: change_fear_timer(0); break;
        case 4: light_caster_surroundings(); break;
        case 5: sense_traps_doors_and_stairs(); break;
        case 6:
            heal_player_hp(dice_sum(4, 10));
            // Bleeding of 100 drops to 30, and 40 or less comes to zero or below.
            change_bleeding_level(p.bleeding / 2 - 20);
            break;
        case 7: change_food_level(satisfied_food); break;
        case 8: lift_light_curses(); break;
        case 9: change_poison_timer(0); break;
        case 10: heal_and_close_wounds(dice_sum(8, 10)); break;
        case 11: change_see_invisible_timer(p.see_invisible + 24 + rng_below(25)); break;
        case 12: return aimed_orb(GF_HOLY_FIRE, p.class_id == CLASS_PRIEST || p.class_id == CLASS_HIGH_MAGE);
        // Three turns a level and 1 to 25 more: 91 to 115 at level 30, on top of the time left.
        case 13: change_evil_ward_timer(p.evil_ward + 3 * level + 1 + rng_below(25)); break;
        case 14: heal_and_close_wounds(300); break;
        case 15: place_glyph_of_warding(); break;
        case 16:
            harm_undead_in_view(level);
            harm_demons_in_view(level);
            scare_evil_in_view(level);
            break;
        case 17: lift_all_curses(); break;
        case 18:
            // The same harm as in case 16 at three times the strength, but without scaring the
            // evil.
            harm_undead_in_view(3 * level);
            harm_demons_in_view(3 * level);
            break;
        case 19: charm_all_in_view(2 * level); break;
        case 20: harm_evil_in_view(4 * level); break;
        case 21:
            // The message appears only when the call reports that it had an effect.
            if (expel_evil_in_view(100)) show_message("The power of your god banishes evil!");
            break;
        case 22:
            harm_evil_in_view(4 * level);
            heal_player_hp(1000);
            change_fear_timer(0);
            change_poison_timer(0);
            change_stun_level(0);
            change_bleeding_level(0);
            break;
        case 23:
            place_glyph_of_warding();
            touch_create_glyph();
            break;
        case 24:
            change_heroism_timer(p.heroism + 25 + rng_below(26));
            heal_player_hp(10);
            change_fear_timer(0);
            break;
        case 25: change_blessing_timer(p.blessing + 50 + rng_below(51)); break;
        case 26: return bless_weapon_prompt();
        case 27:
            // All six stats are restored before the experience, each through its own call.
            for (int stat : {STAT_STR, STAT_INT, STAT_WIS, STAT_DEX, STAT_CON, STAT_CHR}) restore_stat_with_message(stat);
            restore_drained_experience();
            break;
        case 28: heal_and_close_wounds(2000); break;
        case 29: return identify_item_fully_prompt();
        case 30: divine_intervention(); break;
        // Adds 7 to 14 turns, so casting again before it ends makes it last longer.
        case 31: change_invulnerability_timer(p.invulnerability + 7 + rng_below(8)); break;
        default: return report_unknown_spell("Life", spell);
    }
    return true;
}

/*
 * Rolls for the random effects of mutations and carries out those that come up. The caller passes
 * a mutation row; its frequency sets the odds, anti-magic may bar it, and a switch on the row then
 * runs a short effect inline or in a helper. Whether the character has the mutation is not tested
 * here, so that is left to the caller. Effects act on the global player record, inventory and
 * monster list. Most timers go through setters that take the new total; helpers that write a timer
 * directly raise the update and redraw flags themselves.
 */
#include "player/mutation_effects.h"

#include <algorithm>
#include <cstdlib>

#include "effect/directional_effects.h"
#include "effect/item_transforms.h"
#include "effect/projection_types.h"
#include "effect/room_lighting.h"
#include "effect/teleport.h"
#include "effect/view_effects.h"
#include "game/targeting.h"
#include "game/world_upkeep.h"
#include "level/grid.h"
#include "level/level_changes.h"
#include "monster/monster_list.h"
#include "monster/summoning.h"
#include "object/inventory.h"
#include "object/item.h"
#include "object/pack.h"
#include "player/deferred_work.h"
#include "player/mutations.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "player/polymorph.h"
#include "player/timed_effects.h"
#include "player/vitals.h"
#include "terminal/key_input.h"
#include "terminal/message_log.h"
#include "terminal/rng.h"
#include "data/item_kind_file.h"
#include "data/monster_race_file.h"

namespace {

void interrupt() { interrupt_player(false); }
void flush() { show_message(nullptr); }
int level() { return player->level; }

// A summon round the player: a pet one time in pet_odds, its message shown.
void attract(int type, int pet_odds, const char* shown) {
    // With odds of 6, one summon in six is a pet; the flag changes both the first argument and the
    // last.
    const bool pet = rng_below(pet_odds) == 0;
    // If nothing could be summoned, the effect ends with no message and no interruption.
    if (!summon_monster_near(pet ? -1 : 0, player->y, player->x, player->depth, type, true, false, pet)) return;
    show_message(shown);
    interrupt();
}

void drink_alcohol() {
    // The two resistances act separately: one against confusion bars the confusion, while one
    // against chaos bars the slurred message and everything after this block.
    if (!player->resist_confusion) {
        if (!player->resist_chaos) {
            interrupt();
            player->redraw |= REDRAW_STATUS_LINE;
            show_message("You feel a SSSCHtupor cOmINg over yOu... *HIC*!");
        }
        change_confusion_timer(player->confusion + 15 + rng_below(21));
    }
    if (player->resist_chaos) return;
    // The blackout comes one time in 20. The second roll is made only if it did not, so the
    // hallucination comes 19 times in 60.
    if (rng_below(20) == 0) {
        flush();
        if (rng_below(3) == 0)
            forget_knowledge();
        else
            forget_whole_level();
        teleport_player_randomly(100);
        // The level is forgotten after the jump as well, so that nothing learnt on arrival is kept
        // and the player wakes with no map.
        forget_whole_level();
        show_message("You wake up somewhere with a sore head...");
        show_message("You can't remember a thing, or how you got here!");
    } else if (rng_below(3) == 0) {
        show_message("Thishcischs GooDSChtuff!");
        change_hallucination_timer(player->hallucination + 150 + rng_below(151));
    }
}

void swing_mood() {
    interrupt();
    if (rng_below(2) == 0) {
        show_message("You feel less energetic.");
        // A running haste is ended instead of slowness being added, and the lively half mirrors
        // this. The timer is zeroed without its setter, which is why the flags are raised at the
        // end.
        if (player->haste > 0)
            player->haste = 0;
        else
            change_slowness_timer(player->slowness + 10 + rng_below(31));
    } else {
        show_message("You feel more energetic.");
        if (player->slowness > 0)
            player->slowness = 0;
        else
            change_haste_timer(player->haste + 10 + rng_below(31));
    }
    player->update |= UPDATE_BONUS;
    player->redraw |= REDRAW_STATUS_LETTERS;
    flush();
}

void feed_on_light() {
    show_message("A shadow passes over you.");
    flush();
    // The glow is read before the darkening at the end of the function, which would otherwise get
    // in first and cost the player this healing.
    if (grid_at(player->y, player->x).info & GRID_GLOW) heal_player_hp(10);
    Item& light = inventory[INVEN_LITE];
    // Only a light with fuel left can be fed on; artifacts marked ITEM3_INSTA_ART are left alone.
    if (light.kind != 0 && light.tval == TV_LITE && !(light.flags3 & ITEM3_INSTA_ART) && light.timeout > 0) {
        // Healing is taken from the fuel before it is halved: 5000 heals 250 and leaves 2500.
        // Below 20 nothing is healed, yet the fuel still halves.
        heal_player_hp(light.timeout / 20);
        light.timeout = static_cast<int16_t>(light.timeout / 2);
        show_message("You absorb energy from your light!");
        report_light_fuel(light);
    }
    darken_surroundings(50, 10);
}

void waste_away() {
    const int stat = rng_below(stat_count);
    // A sustained stat ends the effect silently, with no second draw, so each sustain makes
    // wasting rarer and does not shift it to another stat.
    if (player->sustain[stat]) return;
    interrupt();
    show_message("You can feel yourself wasting away!");
    flush();
    lower_stat_value(stat, 6 + rng_below(7), false);
}

void expand_mind() {
    // Works as a toggle: running telepathy is cut off, otherwise it starts with a length equal to
    // the level.
    if (player->telepathy > 0) {
        show_message("Your mind feels cloudy!");
        player->telepathy = 0;
    } else {
        show_message("Your mind expands!");
        player->telepathy = static_cast<int16_t>(level());
    }
    // The timer was written directly, so the bonuses must be refreshed, and the monsters too,
    // since telepathy decides which of them are noticed.
    player->update |= UPDATE_BONUS | UPDATE_MONSTERS;
    player->redraw |= REDRAW_STATUS_LETTERS;
}

// The deeper foes of the level, each counted by how far it outranks the player.
void warn_of_foes() {
    int danger = 0;
    for (int i = 1; i < monster_top; ++i) {
        const MonsterRecord& monster = monster_list[i];
        // Unused slots have no race, and the range test also keeps the lookup within the race
        // array.
        if (monster.race <= 0 || static_cast<size_t>(monster.race) >= monster_races.count) continue;
        const int race_level = monster_races.records[monster.race].level;
        // A race of the player's own level adds 1 and one five levels deeper adds 6; shallower
        // races add nothing.
        if (race_level >= level()) danger += race_level - level() + 1;
    }
    // The limits are strict, so a total of 5 still reads as lonely and 6 is the first to read as
    // almost safe.
    const char* shown = danger > 100 ? "You feel utterly terrified!"
                        : danger > 50 ? "You feel terrified!"
                        : danger > 20 ? "You feel very worried!"
                        : danger > 10 ? "You feel paranoid!"
                        : danger > 5  ? "You feel almost safe."
                                      : "You feel lonely.";
    show_message(shown);
}

void heal_from_mana() {
    const int missing = player->max_hp - player->hp;
    if (missing < 1) return;
    // One mana buys one hit point, limited by the smaller of need and supply: 80 missing with 30
    // mana heals 30 and empties the pool.
    const int amount = std::min<int>(missing, player->mana);
    heal_player_hp(amount);
    player->mana = static_cast<int16_t>(player->mana - amount);
    player->redraw |= REDRAW_MANA;
}

void mana_from_blood() {
    const int missing = player->max_mana - player->mana;
    if (missing < 1) return;
    // The reverse trade, with the amount capped at the current hit points: 50 mana missing and 20
    // hit points left gives 20 mana for 20 damage.
    const int amount = std::min<int>(missing, player->hp);
    player->mana = static_cast<int16_t>(player->mana + amount);
    player->redraw |= REDRAW_MANA;
    damage_player(amount, "blood rushing to the head");
}

void stumble() {
    interrupt();
    show_message("You trip over your own feet!");
    // The damage is 1 to a sixth of the body weight, so 1 to 25 at a weight of 150.
    damage_player(1 + rng_below(player->weight / 6), "tripping");
    flush();
    const Item& weapon = inventory[INVEN_WIELD];
    // A cursed weapon stays in the hand, as does an empty slot, which has kind 0.
    if (weapon.kind != 0 && !(weapon.ident & IDENT_CURSED)) {
        show_message("You drop your weapon!");
        drop_from_pack(INVEN_WIELD, 1);
    }
}

// Rows that do nothing while the character is under anti-magic.
bool barred_by_anti_magic(int row) {
    // These are the same row numbers as in the switch of try_mutation_random_effect; a new effect
    // that anti-magic should stop has to be listed here too.
    switch (row) {
        case 41: case 42: case 47: case 49: case 51: case 54: case 55: case 58: case 60: case 62: return true;
        default: return false;
    }
}

}  // namespace

int mutation_effect_frequency(int row) {
    // A row outside the table reads as frequency 0, which the caller below takes to mean no random
    // effect.
    return row >= 0 && row < mutation_row_count ? mutation_record(row).frequency : 0;
}

void try_mutation_random_effect(int row) {
    const int frequency = mutation_effect_frequency(row);
    // The effect comes once in frequency * 100 calls on average, so a frequency of 30 means one in
    // 3000. The zero test must come first, as there is nothing to roll for then.
    if (frequency <= 0 || rng_below(frequency * 100) != 0) return;
    if (barred_by_anti_magic(row) && player->anti_magic) return;
    const int L = level();
    // The numbers are mutation rows, and 32 to 63 make up the second word of the mutation bits.
    switch (row) {
        case 32:
            interrupt();
            show_message("RAAAAGHH!");
            show_message("You feel a fit of rage coming over you!");
            change_berserk_timer(player->berserk + 11 + rng_below(L));
            break;
        case 33:
            // Heroism or a berserk fit holds off the fear just as the resistance does.
            if (player->resist_fear || player->heroism || player->berserk) break;
            interrupt();
            show_message("It's so dark... so scary!");
            change_fear_timer(player->fear + 13 + rng_below(28));
            break;
        case 35: drink_alcohol(); break;
        case 36:
            if (player->resist_chaos) break;
            interrupt();
            player->redraw |= REDRAW_STATUS_LINE;
            change_hallucination_timer(player->hallucination + 20 + rng_below(51));
            break;
        case 37:
            interrupt();
            show_message("BRRAAAP! Oops.");
            flush();
            launch_ball_in_direction(GF_POIS, 0, L, 3);
            break;
        case 41: attract(SUMMON_DEMON, 6, "You have attracted a demon!"); break;
        case 42: {
            interrupt();
            show_message("Magical energy flows through you! You must release it!");
            // Keys typed ahead are dropped before the prompt, so that they are not taken for the
            // direction of the blast.
            request_input_flush();
            flush();
            int direction = 0;
            prompt_aim_direction_always(&direction);
            launch_ball_in_direction(GF_MANA, direction, 2 * L, 3);
            break;
        }
        case 43: swing_mood(); break;
        case 44:
            interrupt();
            show_message("You suddenly feel almost lonely.");
            expel_all_in_view(100);
            flush();
            break;
        case 45: feed_on_light(); break;
        case 47: attract(SUMMON_ANIMAL, 3, "You have attracted an animal!"); break;
        case 49:
            interrupt();
            show_message("You feel the world warping around you!");
            flush();
            launch_ball_in_direction(GF_CHAOS, 0, L, 8);
            break;
        case 50:
            if (!lose_mutation(0)) show_message("You feel oddly normal.");
            break;
        case 51:
            interrupt();
            show_message("You feel insubstantial!");
            flush();
            // Adds between half the level and the whole of it: 12 to 25 at level 25, where the
            // half is rounded down.
            change_wraith_timer(player->wraith_form + L / 2 + rng_below(L - L / 2 + 1));
            break;
        case 52: polymorph_wounds(); break;
        case 53: waste_away(); break;
        case 54: attract(SUMMON_DRAGON, 5, "You have attracted a dragon!"); break;
        case 55: expand_mind(); break;
        case 56:
            if (player->slow_digestion) break;
            interrupt();
            show_message("Your stomach roils, and you lose your lunch!");
            flush();
            change_food_level(1000);
            break;
        case 58: regenerate_current_level(); break;
        case 59: warn_of_foes(); break;
        case 60:
            interrupt();
            show_message("You feel invincible!");
            flush();
            change_invulnerability_timer(player->invulnerability + 8 + rng_below(9));
            break;
        case 61: heal_from_mana(); break;
        case 62: mana_from_blood(); break;
        case 63: stumble(); break;
        default: break;  // 34: the teleporting takes care of itself
    }
}

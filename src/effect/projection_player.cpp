/*
 * Applies one projection to the player when the struck grid is the player's own. The entry point
 * rejects stale sources, may reflect a bolt, thins the damage by distance, names the killer and
 * hands over to one large switch on the type. Each case there adjusts the damage for resistances,
 * adds its side effects and then hurts or heals, so the order of steps within a case decides which
 * damage figure a side effect sees. Everything acts on the shared player record, with redraws and
 * recalculations requested through its flag fields.
 */
#include "effect/projection_player.h"

#include <algorithm>
#include <array>
#include <string>

#include "effect/ancient_curse.h"
#include "effect/elemental_harm.h"
#include "effect/item_transforms.h"
#include "effect/player_elemental_harm.h"
#include "effect/projection.h"
#include "effect/projection_types.h"
#include "effect/teleport.h"
#include "level/grid.h"
#include "level/level_changes.h"
#include "monster/monster_list.h"
#include "monster/monster_names.h"
#include "player/deferred_work.h"
#include "player/horror.h"
#include "player/mutations.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "player/polymorph.h"
#include "player/timed_effects.h"
#include "player/vitals.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"

namespace {

// Applied before the distance falloff, so 2000 damage at distance 1 becomes (1600 + 1) / 2 = 800
// rather than 1000. It also keeps the products in the resistance formulas small.
constexpr int damage_cap = 1600;

// The dodging a nimble player adds, by dexterity index.
constexpr std::array<int, 38> dodge_bonus = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 2, 2, 4, 4, 4, 4,
                                             5, 5, 5, 6, 6, 7, 8, 8, 8, 8, 8, 9, 9, 9, 9, 9, 10, 10, 10};

// Indexed by stat number, so the order must follow the stat constants.
const char* const stat_loss_adjectives[6] = {"strong", "bright", "wise", "agile", "hale", "beautiful"};

// Gives 1 to n; n must be at least 1, which is why callers add a constant to any bound that damage
// could bring to 0.
int randint1(int n) { return rng_below(n) + 1; }
// The resisted share: factor sixths, and less, of the damage.
int resisted(int dam, int factor) { return dam * factor / (randint1(6) + 6); }

bool has_realm(int realm) { return player->realm1 == realm || player->realm2 == realm; }

// The killer text is passed down so that a fatal blow can be attributed.
void take(int dam, const std::string& killer) { damage_player(dam, killer.c_str()); }

// This and the helpers below pass the current value plus the amount, because the change functions
// take the new total. Passing the bare amount would replace a longer effect with a shorter one.
void add_stun(int amount) { change_stun_level(player->stun + amount); }
void add_confusion(int amount) { change_confusion_timer(player->confusion + amount); }
void add_blindness(int amount) { change_blindness_timer(player->blindness + amount); }
void add_poison(int amount) { change_poison_timer(player->poison + amount); }
void add_cuts(int amount) { change_bleeding_level(player->bleeding + amount); }
void add_slowness(int amount) { change_slowness_timer(player->slowness + amount); }

// Life drawn away by chaos and nether; hold life keeps most of it.
void drain_life(int base_held, int base, const std::string& killer) {
    // 75 of the 100 rolls keep everything; the other 25 fall through to the reduced drain.
    if (player->hold_life && rng_below(100) <= 74) {
        show_message("You keep hold of your life force!");
    } else if (player->hold_life) {
        show_message("You feel your life slipping away!");
        // The division comes first, so remainders are dropped. With 12345 experience and the chaos
        // bases, this takes 12 * 2 + 500 = 524, while the unprotected branch takes 123 * 2 + 5000
        // = 5246.
        drain_experience(player->exp / 1000 * 2 + base_held, killer.c_str());
    } else {
        show_message("You feel your life draining away!");
        drain_experience(player->exp / 100 * 2 + base, killer.c_str());
    }
}

// A quarter off the current value, never below 3.
void age_stat(int stat) {
    // Kept so that the recalculation is requested only on a real change: 18 becomes 13, while a
    // stat already at 3 stays there and raises no flag here.
    const int cur = player->stat_cur[stat];
    player->stat_cur[stat] = static_cast<int16_t>(std::max(3, cur * 3 / 4));
    if (player->stat_cur[stat] != cur) player->update |= UPDATE_BONUS;
}

// Half the time experience is drained, four times in ten one stat ages, and one time in ten they
// all do. Hold life is not consulted, unlike in drain_life.
void blast_from_the_past(const std::string& killer) {
    const int roll = rng_below(10);
    if (roll < 5) {
        show_message("You feel life has clocked back.");
        drain_experience(player->exp / 100 * 2 + 100, killer.c_str());
    } else if (roll < 9) {
        const int stat = rng_below(stat_count);
        show_message_formatted("You're not as %s as you used to be...", stat_loss_adjectives[stat]);
        age_stat(stat);
    } else {
        show_message("You're not as powerful as you used to be...");
        for (int stat = 0; stat < stat_count; ++stat) age_stat(stat);
    }
    player->update |= UPDATE_BONUS;
}

// Turns the bolt back toward a grid in view next to its caster.
void reflect_bolt(int source, int damage, int type) {
    // Needs a real monster index, since the record is read by source. The caller ensures this by
    // excluding own sources first.
    show_message(player->blindness ? "Something bounces!" : "The attack bounces!");
    const MonsterRecord& monster = monster_list[source];
    // The caster's own grid is the fallback when none of the nine draws finds a grid in view.
    int ty = monster.y, tx = monster.x;
    for (int draw = 0; draw < 9; ++draw) {
        const int y = monster.y - 1 + rng_below(3), x = monster.x - 1 + rng_below(3);
        // The bounds test must come first, as a caster at the level's edge can yield coordinates
        // outside the grid.
        if (in_level_bounds(y, x) && (grid_at(y, x).info & GRID_VIEW)) {
            ty = y, tx = x;
            break;
        }
    }
    // Sent out with source 0 and radius 0, carrying the damage as it arrived, before any cap or
    // distance falloff.
    cast_projection(0, 0, ty, tx, damage, type, PF_STOP | PF_CREATURES);
}

// Expects damage already capped and reduced for distance. The case itself must call take or a harm
// or heal function, because nothing is applied after the switch.
void apply_type(int source, int dam, int type, const std::string& killer) {
    const bool blind = player->blindness != 0;
    // A sighted player gets no such line. Blindness is read once on entry, so blindness added by
    // the projection itself does not change the wording.
    auto blind_says = [blind](const char* text) {
        if (blind) show_message(text);
    };
    // The permanent and the timed resistance are kept apart because they stack in the poison and
    // radiation cases.
    const bool poison_res = player->resist_poison_perm != 0, poison_res_timed = player->resist_poison != 0;
    switch (type) {
        case GF_ELEC:
            blind_says("You are hit by lightning!");
            // Lightning, acid, cold and fire pass their damage on unreduced; no resistance to them
            // is worked out in this switch.
            harm_player_elec(dam, killer.c_str());
            break;
        case GF_POIS:
            blind_says("You are hit by poison!");
            // Rounds up, so a positive hit stays at least 1. With both resistances 90 becomes 30
            // and then 10.
            if (poison_res) dam = (dam + 2) / 3;
            if (poison_res_timed) dam = (dam + 2) / 3;
            if (!poison_res && !poison_res_timed && rng_below(16) == 0) drain_stat(STAT_CON);
            take(dam, killer);
            if (!poison_res && !poison_res_timed) add_poison(rng_below(dam) + 10);
            break;
        case GF_ACID:
            blind_says("You are hit by acid!");
            harm_player_acid(dam, killer.c_str());
            break;
        case GF_COLD:
            blind_says("You are hit by cold!");
            harm_player_cold(dam, killer.c_str());
            break;
        case GF_FIRE:
            blind_says("You are hit by fire!");
            harm_player_fire(dam, killer.c_str());
            break;
        case GF_MISSILE:
            blind_says("You are hit by something!");
            take(dam, killer);
            break;
        case GF_ARROW:
            if (blind) {
                show_message("You are hit by something sharp!");
            } else if (rng_below(dam / 2 + 3) == 0) {
                // The chance to dodge shrinks as damage grows: at 40 damage only one hit in 23
                // gets this far. Dexterity index 20 and speed 120 then give 5 + 5 + 50 = 60
                // percent. The clamp keeps the index inside the table.
                const int chance = dodge_bonus[static_cast<size_t>(std::clamp<int>(player->stat_index[STAT_DEX], 0, 37))] +
                                   (player->speed - 100) / 4 + 50;
                if (rng_below(100) < chance) {
                    show_message("You dodge the missile!");
                    break;
                }
                // Reaching the dodge roll and failing it still halves the damage.
                dam /= 2;
            }
            take(dam, killer);
            break;
        case GF_PLASMA:
            blind_says("You are hit by something *HOT*!");
            take(dam, killer);
            // The bound rises to 40 * 3 / 4 + 5 = 35 and stays there, so heavier hits cannot stun
            // longer. The sound and gravity cases level off at 35 too, from 90 damage.
            if (!player->resist_sound) add_stun(randint1(dam > 40 ? 35 : dam * 3 / 4 + 5));
            if (!player->resist_fire_perm && !player->resist_fire && !player->immune_fire)
                destroy_pack_share(item_destroyable_by_acid, 3);
            break;
        case GF_WATER:
            blind_says("You are hit by something wet!");
            if (!player->resist_sound) add_stun(randint1(40));
            if (!player->resist_confusion) add_confusion(rng_below(6) + 5);
            if (rng_below(5) == 0) destroy_pack_share(item_destroyable_by_cold, 3);
            take(dam, killer);
            break;
        case GF_LITE:
            blind_says("You feel a searing light!");
            // With factor 4 and a divisor of 7 to 12, 100 damage becomes 33 to 57. Resistance also
            // rules out the blindness, and a player who is already blind gets no extension.
            if (player->resist_light) dam = resisted(dam, 4);
            else if (!blind && !player->resist_blindness) add_blindness(rng_below(6) + 2);
            if (player->race_id == RACE_VAMPIRE) {
                show_message("The light scorches your flesh!");
                // Doubles what resistance left, so a resisting vampire hit for 100 takes 66 to
                // 114.
                dam *= 2;
            }
            take(dam, killer);
            if (player->wraith_form) {
                // The light's own message stands for the timer's end.
                player->wraith_form = 0;
                // The timer was cleared directly, so the map, monster and overhead updates that
                // follow have to be requested by hand.
                show_message("The light forces you out of your incorporeal shadow form.");
                player->redraw |= REDRAW_MAP;
                player->update |= UPDATE_MONSTERS;
                player->window |= WINDOW_OVERHEAD;
            }
            break;
        case GF_DARK:
            blind_says("You feel a stifling darkness descend!");
            // The vampire's full protection depends on having the resistance; without it a vampire
            // is hurt like others. In wraith form the remaining damage heals instead, so a
            // resisting vampire gains nothing.
            if (player->resist_dark) dam = player->race_id == RACE_VAMPIRE ? 0 : resisted(dam, 4);
            else if (!blind && !player->resist_blindness) add_blindness(rng_below(6) + 2);
            if (player->wraith_form) heal_player_hp(dam);
            else take(dam, killer);
            break;
        case GF_SHARDS:
            blind_says("You are hit by something sharp!");
            if (player->resist_shards) dam = resisted(dam, 3);
            else add_cuts(dam);
            // Resistance cuts the loss of items to one hit in 13 but does not rule it out. Several
            // later cases use the same pattern with their own odds.
            if (!player->resist_shards || rng_below(13) == 0) destroy_pack_share(item_destroyable_by_cold, 2);
            take(dam, killer);
            break;
        case GF_SOUND:
            blind_says("You are hit by a loud noise!");
            if (player->resist_sound) dam = resisted(dam, 5);
            else add_stun(randint1(dam > 90 ? 35 : dam / 3 + 5));
            if (!player->resist_sound || rng_below(13) == 0) destroy_pack_share(item_destroyable_by_cold, 2);
            take(dam, killer);
            break;
        case GF_CONFUSION:
            blind_says("You are hit by something puzzling!");
            if (player->resist_confusion) dam = resisted(dam, 5);
            else add_confusion(rng_below(21) + 10);
            take(dam, killer);
            break;
        case GF_FORCE:
            blind_says("You are hit by kinetic force!");
            if (!player->resist_sound) add_stun(randint1(20));
            take(dam, killer);
            break;
        case GF_INERTIA:
            blind_says("You feel something pass you!");
            add_slowness(rng_below(5) + 4);
            take(dam, killer);
            break;
        case GF_MANA:
            blind_says("You are hit by an aura of magic!");
            take(dam, killer);
            break;
        case GF_METEOR:
            blind_says("Something falls from the sky on you!");
            take(dam, killer);
            if (!player->resist_shards || rng_below(13) == 0) {
                // Fire immunity spares only the items that burn; the ones that shatter are still
                // at risk.
                if (!player->immune_fire) destroy_pack_share(item_destroyable_by_fire, 2);
                destroy_pack_share(item_destroyable_by_cold, 2);
            }
            break;
        case GF_ICE:
            blind_says("You are hit by something sharp and cold!");
            harm_player_cold(dam, killer.c_str());
            if (!player->resist_shards) add_cuts(dice_sum(5, 8));
            if (!player->resist_sound) add_stun(randint1(15));
            // Immunity to cold protects the pack outright, while either cold resistance still lets
            // one hit in 12 through.
            if (((!player->resist_cold_perm && !player->resist_cold) || rng_below(12) == 0) && !player->immune_cold)
                destroy_pack_share(item_destroyable_by_cold, 3);
            break;
        case GF_CHAOS:
            blind_says("You are hit by a wave of anarchy!");
            if (player->resist_chaos) dam = resisted(dam, 6);
            if (!player->resist_confusion) add_confusion(rng_below(11) + 20);
            if (!player->resist_chaos) {
                change_hallucination_timer(player->hallucination + randint1(10));
                if (rng_below(3) == 0) {
                    show_message("Your body is twisted by chaos!");
                    gain_mutation(0);
                }
            }
            // Either resistance alone prevents the drain, though only chaos resistance reduces the
            // damage.
            if (!player->resist_nether && !player->resist_chaos) drain_life(500, 5000, killer);
            if (!player->resist_chaos || rng_below(9) == 0) {
                destroy_pack_share(item_destroyable_by_elec, 2);
                destroy_pack_share(item_destroyable_by_fire, 2);
            }
            take(dam, killer);
            break;
        case GF_NETHER:
            blind_says("You are hit by nether forces!");
            // A resisting spectre hit for 100 is left with 8 to 14, and a quarter of that, 2 or 3,
            // is healed below. One without the resistance loses experience and is still healed 25.
            if (player->resist_nether) dam = player->race_id == RACE_SPECTRE ? dam / (randint1(6) + 6) : resisted(dam, 6);
            else drain_life(200, 200, killer);
            if (player->race_id == RACE_SPECTRE) {
                show_message("You feel invigorated!");
                heal_player_hp(dam / 4);
            } else {
                take(dam, killer);
            }
            break;
        case GF_DISENCHANT:
            blind_says("Your hair stands on end!");
            if (player->resist_disenchantment) dam = resisted(dam, 3);
            else disenchant_random_slot();
            take(dam, killer);
            break;
        case GF_NEXUS:
            blind_says("You are hit by something strange!");
            if (player->resist_nexus) dam = resisted(dam, 6);
            else roll_nexus_effect(source);
            take(dam, killer);
            break;
        case GF_TIME:
            blind_says("You are hit by a blast from the past!");
            blast_from_the_past(killer);
            take(dam, killer);
            break;
        case GF_GRAVITY:
            blind_says("You are hit by something heavy!");
            show_message("Gravity warps around you.");
            // The player may move before the damage lands, so the player's position need not match
            // the struck grid from here on.
            teleport_player_randomly(5);
            if (!player->feather_fall) add_slowness(rng_below(5) + 4);
            if (!player->resist_sound && !player->feather_fall) add_stun(randint1(dam > 90 ? 35 : dam / 3 + 5));
            if (player->feather_fall) {
                // Feather fall turns 90 into 60, and also prevents the slowing and the stun.
                dam = dam * 2 / 3;
                if (rng_below(13) == 0) destroy_pack_share(item_destroyable_by_cold, 2);
            } else {
                destroy_pack_share(item_destroyable_by_cold, 2);
            }
            take(dam, killer);
            break;
        case GF_OLD_HEAL:
            blind_says("You are hit by something invigorating!");
            heal_player_hp(dam);
            break;
        case GF_OLD_SPEED:
            blind_says("You are hit by something!");
            change_haste_timer(player->haste + rng_below(5) + 1);
            break;
        case GF_OLD_SLOW:
            blind_says("You are hit by something slow!");
            add_slowness(rng_below(5) + 4);
            break;
        case GF_OLD_SLEEP:
            // Tested before the message, so a protected player learns nothing of the attempt.
            if (player->free_action) break;
            blind_says("You fall asleep!");
            if (option_on(opt::ironman_nightmare)) show_nightmare_vision();
            // The damage figure serves as the duration here; no hit points are lost.
            change_paralysis_timer(player->paralysis + dam);
            break;
        case GF_ROCKET:
            blind_says("There is an explosion!");
            if (!player->resist_sound) add_stun(randint1(20));
            if (player->resist_shards) dam /= 2;
            else add_cuts(dam / 2);
            if (!player->resist_shards || rng_below(12) == 0) destroy_pack_share(item_destroyable_by_cold, 3);
            take(dam, killer);
            break;
        case GF_NUKE:
            blind_says("You are hit by radiation!");
            // Leaves about two fifths per resistance: 100 becomes 40, then 16 with both.
            if (poison_res) dam = (dam * 2 + 2) / 5;
            if (poison_res_timed) dam = (dam * 2 + 2) / 5;
            take(dam, killer);
            if (!poison_res && !poison_res_timed) {
                add_poison(rng_below(dam) + 10);
                if (rng_below(5) == 0) {
                    show_message("You undergo a freakish metamorphosis!");
                    // Within the one in five that change at all, three in four swap stats, giving
                    // 15 percent swaps and 5 percent polymorphs overall.
                    if (rng_below(4) != 0) swap_two_random_stats();
                    else polymorph_player();
                }
                if (rng_below(6) == 0) destroy_pack_share(item_destroyable_by_acid, 2);
            }
            break;
        case GF_DEATH_RAY: {
            blind_says("You are hit by something extremely cold!");
            const int race = player->race_id;
            // Relies on the numeric order of the race constants: every race from golem to spectre
            // is unaffected. Adding or reordering races in that span changes who is immune.
            if ((race >= RACE_GOLEM && race <= RACE_SPECTRE) || race == RACE_GHOUL) break;
            take(dam, killer);
            break;
        }
        case GF_HOLY_FIRE:
            blind_says("You are hit by something!");
            // The matching realm is tested first, so a player with both realms takes half, here
            // and under hell fire.
            if (has_realm(REALM_LIFE)) dam /= 2;
            else if (has_realm(REALM_DEATH)) dam *= 2;
            take(dam, killer);
            break;
        case GF_HELL_FIRE:
            blind_says("You are hit by something!");
            if (has_realm(REALM_DEATH)) dam /= 2;
            else if (has_realm(REALM_LIFE)) dam *= 2;
            take(dam, killer);
            break;
        case GF_DISINTEGRATE:
            blind_says("You are hit by pure energy!");
            take(dam, killer);
            break;
        // An unlisted type does nothing to the player, yet the caller still interrupts and reports
        // a hit.
        default:
            break;
    }
}

}  // namespace

// True means the projection reached the player, not that it hurt: reflected, dodged and healing
// ones count too.
bool projection_hit_player(int source, int distance, int y, int x, int damage, int type, int radius) {
    if (y != player->y || x != player->x) return false;
    // An own source strikes as a monster would, but reflects toward nothing
    // and reads no monster record.
    const bool own = is_own_source(source);
    // The monster may no longer be alive when its projection lands. This check must precede every
    // read of its record below.
    if (!own && (source <= 0 || !monster_is_live(source))) return false;
    // Only radius 0 can be reflected, and nine times in ten. Reflection returns before any damage
    // or side effect.
    if (!own && player->reflection && radius == 0 && rng_below(10) != 0) {
        reflect_bolt(source, damage, type);
        interrupt_player(true);
        return true;
    }
    // Division rounded up, so a positive hit never fades to 0: 10 damage at distance 2 gives 12 /
    // 3 = 4. This also keeps the damage a valid bound for the poison roll.
    const int dam = (std::min(damage, damage_cap) + distance) / (distance + 1);
    // Provisional for monsters, whose description overwrites it on the next line; own sources keep
    // one of these two causes.
    std::string killer = source == MIND_STORM_SOURCE ? mind_storm_cause : ancient_curse_cause;
    if (!own) describe_monster(killer, monster_list[source], DESC_INDEFINITE_ARTICLE | DESC_ASSUME_VISIBLE);
    apply_type(source, dam, type, killer);
    interrupt_player(true);
    return true;
}

/*
 * Resolves the player's melee attack on the monster standing on a grid. attack_monster_at drives
 * it: a shield bash may come first and cost some blows, then the blows are shared between
 * INVEN_WIELD and INVEN_ARM through weapon_blows, and after them each mutation the player has
 * strikes once. The grid is read again between these stages, because a blow can kill, move or
 * replace the monster. Two outputs run through the whole attack: fear, which ends in the message
 * that the monster flees, and died, which stops whatever would follow. Weapon brands, martial arts
 * and auras are worked out hit by hit, while sleep and earthquakes are gathered and applied once
 * after the last blow.
 */
#include "game/melee.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "data/item_kind_file.h"
#include "data/monster_race_file.h"
#include "effect/earthquake.h"
#include "effect/elemental_harm.h"
#include "effect/projection.h"
#include "effect/projection_types.h"
#include "effect/teleport.h"
#include "game/melee_damage.h"
#include "level/geometry.h"
#include "level/grid.h"
#include "level/level_changes.h"
#include "monster/monster_damage.h"
#include "monster/monster_list.h"
#include "monster/monster_names.h"
#include "monster/monster_reactions.h"
#include "monster/monster_visibility.h"
#include "object/inventory.h"
#include "object/item_flags.h"
#include "player/deferred_work.h"
#include "player/mutations.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "player/side_panel.h"
#include "player/virtues.h"
#include "player/vitals.h"
#include "records/text_tables.h"
#include "terminal/key_input.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"
#include "terminal/string_pool.h"

namespace {

constexpr int hit_sound = 1;
constexpr int miss_sound = 2;
constexpr int flee_sound = 3;
constexpr int groin_sound = 59;
// The most hit points one call of weapon_blows may drain, so each of two weapons has a pool of its
// own.
constexpr int vampiric_pool = 100;
constexpr int counter_cap = 255;
constexpr int sleep_cap = 32767;
constexpr int chaotic_teleport_distance = 50;
constexpr int weapon_quake_radius = 10;
constexpr int chain_blade = ACTIVATE_FIXED_ARTIFACT + 85;  // 'Hungry Teeth'
constexpr int vorpal_blade = ACTIVATE_FIXED_ARTIFACT + 92;  // 'Snickersnack'

// The values 1 and 2 are taken here, so a stun in the effect column of martial_arts has to be 3 or
// more.
enum MartialEffect : int { strike_only = 0, knee = 1, ankle = 2 };

struct MartialBlow {
    const char* text;
    int min_level;
    // The least roll of 1..level that lets the blow be picked: at level 20 a chance of 20 passes
    // one time in 20.
    int chance;
    int dice;
    int sides;
    int effect;  // knee, ankle, or the stun of the blow
};
// Sorted by min_level, with the plain punch first. martial_arts_blow depends on that row: it is
// the fallback choice, the one that claws reword, and, with level 1 and chance 0, the row that
// lets the redraw loop end for a player of any level.
constexpr std::array<MartialBlow, 17> martial_arts = {{
    {"You punch %s.", 1, 0, 1, 4, strike_only},
    {"You kick %s.", 2, 0, 1, 5, strike_only},
    {"You strike %s.", 3, 0, 1, 6, strike_only},
    {"You hit %s with your knee.", 5, 5, 2, 3, knee},
    {"You hit %s with your elbow.", 7, 5, 1, 7, strike_only},
    {"You butt %s.", 9, 10, 2, 4, strike_only},
    {"You kick %s.", 11, 10, 2, 5, ankle},
    {"You uppercut %s.", 13, 12, 3, 5, 6},
    {"You double-kick %s.", 16, 15, 6, 3, 8},
    {"You hit %s with a Cat's Claw.", 20, 20, 4, 6, strike_only},
    {"You hit %s with a jump kick.", 25, 25, 4, 7, 10},
    {"You hit %s with an Eagle's Claw.", 29, 25, 5, 6, strike_only},
    {"You hit %s with a circle kick.", 33, 30, 5, 8, 10},
    {"You hit %s with an Iron Fist.", 37, 35, 6, 8, 10},
    {"You hit %s with a flying kick.", 41, 35, 7, 8, 12},
    {"You hit %s with a Dragon Fist.", 45, 35, 7, 10, 16},
    {"You hit %s with a Crushing Blow.", 48, 35, 7, 12, 18},
}};
// What a kick in the ankle can reach.
constexpr const char* ankle_symbols = "aCfghHikLMoOpPrRstTuUVWxyYz";

// mutation_row is the number has_mutation is asked for, and word fills the hit message.
struct NaturalWeaponRow {
    int mutation_row;
    int dice;
    int sides;
    int weight;  // for the critical
    const char* word;
};
// Indexed by the value of NaturalWeapon, so the rows must stay in the order of that enum.
constexpr NaturalWeaponRow natural_weapon_rows[] = {
    {MUT_HORNS, 6, 2, 15, "horns"}, {MUT_BEAK, 4, 2, 5, "beak"},          {MUT_SCORPION_TAIL, 7, 3, 5, "tail"},
    {MUT_TRUNK, 4, 1, 35, "trunk"}, {MUT_TENTACLES, 5, 2, 5, "tentacles"},
};

enum class Chaos { none, vampiric, quake, confusion, teleport, polymorph };

MonsterRace& race_of(const MonsterRecord& monster) { return monster_races.records[monster.race]; }

// Adds in int and stops at 255, where the uint8_t would wrap: 250 and 10 give 255, not 4. Nothing
// stops a negative amount from wrapping below 0.
uint8_t add_capped(uint8_t counter, int amount) {
    return static_cast<uint8_t>(std::min(counter_cap, counter + amount));
}

bool is_sword_fighter(int class_id) {
    return class_id == CLASS_WARRIOR || class_id == CLASS_PALADIN || class_id == CLASS_WARRIOR_MAGE ||
           class_id == CLASS_CHAOS_WARRIOR;
}

// Positive damage turns a pet or friend against the player, with its allies.
void anger_after_blow(MonsterRecord& monster, int damage) {
    if (damage <= 0) return;
    // anger_monster gets the record itself and may change it, so the allies are called with a copy
    // of how it stood before the blow.
    const MonsterRecord before = monster;
    anger_monster(monster);
    anger_allied_monsters(before);
}

// Drawn once per hit of a chaotic weapon. The chained rolls come to 50% nothing, 20% vampiric,
// 0.12% quake, about 26.9% confusion and about 1.5% each for teleport and polymorph. A change to
// one roll shifts all the results after it.
Chaos draw_chaos_effect() {
    if (rng_below(2) != 0) return Chaos::none;
    if (rng_below(10) == 0) adjust_virtue(VIRTUE_CHANCE, 1);
    if (rng_below(5) < 2) return Chaos::vampiric;
    if (rng_below(250) == 0) return Chaos::quake;
    if (rng_below(10) != 0) return Chaos::confusion;
    return rng_below(2) == 0 ? Chaos::teleport : Chaos::polymorph;
}

// The weapon's own damage: dice, slays, the critical and the deadliness.
int weapon_damage(const Item& weapon, const MonsterRecord& monster, int chance, int sneak_bonus, int deadliness,
                  const char* name) {
    // The cast stands on the first factor, so the whole product is formed in 64 bits and three
    // scaled factors cannot overflow an int.
    const long long k = static_cast<long long>(slay_multiplier(weapon, weapon.dd, monster)) *
                        weapon_critical(chance, sneak_bonus, name, weapon) * deadliness_percent(deadliness);
    return multiplied_dice(k, weapon.ds);
}

// A vorpal weapon cuts deeper now and then.
int vorpal_cut(const Item& weapon, const MonsterRecord& monster, int damage, const char* name) {
    const bool snickersnack = weapon.activate == vorpal_blade;
    // One hit in 6 cuts deeper, or one in 3 for the vorpal_blade.
    if (rng_below(snickersnack ? 3 : 6) != 0) return damage;
    int multiplier = 2;
    // Each further step is less likely than the one before, since n grows. From 4 the cut triples
    // with chance 1/4 and quadruples with 1/4 * 1/5 = 1/20; from 2 the same steps have 1/2 and
    // 1/6.
    for (int n = snickersnack ? 2 : 4; rng_below(n) == 0; ++n) ++multiplier;
    if (weapon.activate == chain_blade && rng_below(2) == 0) {
        char line[1024];
        if (pick_random_line("chainswd.txt", 0, line, sizeof line) == 0) show_message_formatted("%s", line);
    }
    if (snickersnack) show_message("Your Vorpal Blade goes snicker-snack!");
    else show_message_formatted("Your weapon cuts deep into %s!", name);
    damage *= multiplier;
    static constexpr const char* cuts[] = {"You gouge %s!", "You maim %s!", "You carve %s!", "You cleave %s!",
                                           "You smite %s!", "You eviscerate %s!", "You shred %s!"};
    // The verb follows the multiplier: x2 takes the first entry, and x8 or more the seventh and
    // last, so the index stays inside the table.
    if (damage > monster.hp) show_message_formatted("You cut %s in half!", name);
    else show_message_formatted(cuts[std::min(multiplier, 8) - 2], name);
    return damage;
}

// Bare hands of anyone but a Monk.
int bare_hand_damage(MonsterRecord& monster, uint8_t& fear, const char* name) {
    // A burning-torch swipe replaces the punch one time in 5. Its dice grow with the timeout: 2500
    // gives 3d2+2, so 5 to 8 damage.
    const Item& light = inventory[INVEN_LITE];
    if (light.kind != 0 && light.tval == TV_LITE && light.sval == SV_TORCH && rng_below(5) == 0) {
        const int damage = dice_sum(light.timeout / 1000 + 1, 2) + 2;
        show_message_formatted("You swipe at %s with your torch!", name);
        // Only a hostile animal that is not yet afraid takes fright. The fear output is set along
        // with the record, so that attack_monster_at can announce the flight.
        if ((race_of(monster).flags[2] & MONSTER3_ANIMAL) && monster_is_hostile(monster) && monster.fear == 0 &&
            rng_below(100) < 99) {
            monster.fear = add_capped(monster.fear, 10);
            fear = 1;
        }
        return damage;
    }
    show_message_formatted("You %s %s.", player->race_id == RACE_GHOUL ? "claw" : "punch", name);
    // A flat 1: the caller adds neither the player's to-damage bonus nor a critical to this
    // result.
    return 1;
}

void confuse_by_touch(MonsterRecord& monster, const char* name) {
    const MonsterRace& race = race_of(monster);
    if (race.flags[2] & MONSTER3_NO_CONF) {
        // learn_monster_flag counts the flag words from 1 while the flags array counts from 0,
        // hence word 3 for flags[2].
        learn_monster_flag(monster, 3, MONSTER3_NO_CONF);
        show_message_formatted("%^s is unaffected.", name);
    } else if (race.level > rng_below(100)) {
        show_message_formatted("%^s is unaffected.", name);
    } else {
        show_message_formatted("%^s appears confused.", name);
        monster.confusion = add_capped(monster.confusion, 10 + rng_below(player->level / 5));
    }
}

// The chaotic teleport: whether the monster was sent away.
bool chaos_teleport(int index, const char* name) {
    MonsterRecord& monster = monster_list[index];
    const MonsterRace& race = race_of(monster);
    if (race.flags[2] & MONSTER3_RES_TELE) {
        // With the resistance flag a unique never goes, and another monster stays if its level
        // beats a roll of 1..100, so level 40 resists 39 times in 100. Without the flag there is
        // no roll at all.
        if (race.flags[0] & MONSTER1_UNIQUE) {
            learn_monster_flag(monster, 3, MONSTER3_RES_TELE);
            show_message_formatted("%^s is unaffected!", name);
            return false;
        }
        if (race.level > 1 + rng_below(100)) {
            learn_monster_flag(monster, 3, MONSTER3_RES_TELE);
            show_message_formatted("%^s resists!", name);
            return false;
        }
    }
    show_message_formatted("%^s disappears!", name);
    // The monster leaves its grid here, so the caller has to stop its blows on the true result.
    teleport_monster_away(index, chaotic_teleport_distance);
    return true;
}

// Works by grid rather than by index, as the transformation may leave another record there. The
// name is a reference because later messages of the same attack must describe the new monster.
void chaos_polymorph(int y, int x, uint8_t& fear, std::string& name) {
    if (terrain_is_wall_like(grid_at(y, x).feature)) return;
    const MonsterRace& race = race_of(monster_list[grid_at(y, x).monster]);
    // The monster holds its shape if a roll of 1..90 is at most its level: half the time at level
    // 45, always from level 90. This case and the next one give no message.
    if (1 + rng_below(90) <= race.level) return;
    if ((race.flags[0] & (MONSTER1_UNIQUE | MONSTER1_QUESTOR)) || (race.flags[3] & MONSTER4_BR_CHAO)) return;
    if (transform_monster_at(y, x)) {
        show_message_formatted("%^s changes!", name.c_str());
        describe_monster(name, monster_list[grid_at(y, x).monster], 0);
        // Fear caused by earlier blows belonged to the old shape, so no flight is announced for
        // the new one.
        fear = 0;
    } else {
        show_message_formatted("%^s is unaffected.", name.c_str());
    }
}

}  // namespace

// Known by its exact name, quotes included, and not by an activation as the two blades in
// vorpal_cut are. A nameless item is ruled out before the string lookup.
bool is_stormbringer(const Item& weapon) {
    if (weapon.kind == 0 || weapon.name == 0) return false;
    const char* name = interned_string_text(weapon.name);
    return name != nullptr && std::strcmp(name, "'Stormbringer'") == 0;
}

// A pet is spared in any case, a friendly monster only while PET_ATTACK_FRIENDS is off. A stunned,
// confused, hallucinating or berserk-prone raging player spares nobody, and neither is an unseen
// companion spared.
bool player_spares_monster(const MonsterRecord& monster) {
    const bool companion = (monster.status & STATUS_PET) ||
                           ((monster.status & STATUS_FRIENDLY) && !(player->pet_flags & PET_ATTACK_FRIENDS));
    const bool in_control = !player->stun && !player->confusion && !player->hallucination &&
                            !(has_mutation(MUT_BERSERKER_FITS) && player->berserk);
    return companion && in_control && monster.visible;
}

// Hurts the player for touching a monster with an aura. A race with several auras deals each one
// separately, with its own roll.
void monster_aura_touch(int index) {
    const MonsterRecord& monster = monster_list[index];
    const MonsterRace& race = race_of(monster);
    const int level = race.level;
    std::string killer;
    describe_monster(killer, monster, DESC_INDEFINITE_ARTICLE | DESC_ASSUME_VISIBLE);
    // Pointers to members let one loop read the immunity, the permanent and the timed resistance
    // of each element. word counts from 1, as learn_monster_flag expects.
    struct Aura {
        int word;
        uint32_t flag;
        uint8_t PlayerRecord::*immunity;
        uint8_t PlayerRecord::*resistance;
        int16_t PlayerRecord::*timed_resistance;
        const char* message;
    };
    static constexpr Aura auras[] = {
        {2, MONSTER2_AURA_FIRE, &PlayerRecord::immune_fire, &PlayerRecord::resist_fire_perm,
         &PlayerRecord::resist_fire, "You are suddenly very hot!"},
        {3, MONSTER3_AURA_COLD, &PlayerRecord::immune_cold, &PlayerRecord::resist_cold_perm,
         &PlayerRecord::resist_cold, "You are suddenly very cold!"},
        {2, MONSTER2_AURA_ELEC, &PlayerRecord::immune_electricity, &PlayerRecord::resist_electricity_perm,
         &PlayerRecord::resist_electricity, "You get zapped!"},
    };
    for (const Aura& aura : auras) {
        if (!(race.flags[static_cast<size_t>(aura.word - 1)] & aura.flag) || player->*aura.immunity) continue;
        show_message(aura.message);
        // The dice grow with the race level: level 52 rolls 3d4.
        int damage = dice_sum(level / 26 + 1, level / 17 + 1);
        // Each kind of resistance cuts to a third, rounded up, and the two stack: 10 becomes 4,
        // then 2. Rounding up keeps a damage of 1 from vanishing.
        if (player->*aura.timed_resistance > 0) damage = (damage + 2) / 3;
        if (player->*aura.resistance) damage = (damage + 2) / 3;
        damage_player(damage, killer.c_str());
        learn_monster_flag(monster, aura.word, aura.flag);
        run_pending_updates_and_redraws();
    }
}

// Returns true only if the bash killed the monster. Otherwise blows may come back lower, down to
// 0, so it must run before the blows are shared between the hands.
bool shield_bash(int& blows, int sneak_bonus, int y, int x, uint8_t& fear, const std::string& name) {
    const Item& shield = inventory[INVEN_SHIELD];
    const int index = grid_at(y, x).monster;
    MonsterRecord& monster = monster_list[index];
    const MonsterRace& race = race_of(monster);
    const int level = player->level;
    // No bash out of a sneak attack, nor on a race below half the player's level.
    if (shield.kind == 0 || sneak_bonus != 0 || race.level < level / 2) return false;
    const int dexterity = player->stat_index[STAT_DEX];
    int chance = stat_adjustment(STAT_TABLE_TO_HIT, dexterity) + player->skill_melee;
    if (is_sword_fighter(player->class_id)) chance += level;
    if (chance != 0) {
        const Item& weapon = inventory[INVEN_WIELD];
        // Poor offence favours the shield: an empty weapon hand triples the chance, except for a
        // Monk, and a weapon whose product with the blows is under three times the shield's
        // doubles it. For example 2 * 5 * 2 = 20 against 1 * 8 * 3 = 24 doubles.
        if (weapon.kind == 0 && player->class_id != CLASS_MONK) chance *= 3;
        else if (weapon.dd * weapon.ds * blows < shield.dd * shield.ds * 3) chance *= 2;
    }
    // A chance of 150 against race level 20 is compared with a roll of 0..419, so it succeeds 150
    // times in 420.
    if (chance <= rng_below(9 * race.level + 240)) return false;
    show_message("You get in a shield bash!");
    const int heft = player->skill_melee + player->weight / 8 + player->pack_weight / 80 + shield.wgt / 3;
    // Both quotients are whole numbers: heft 150 at level 35 multiplies the shield's dice by 7 + 5
    // = 12.
    int damage = dice_sum(shield.dd, shield.ds) * (heft / 20 + level / 7) +
                 stat_adjustment(STAT_TABLE_TO_DAMAGE, player->stat_index[STAT_STR]);
    damage = std::min(damage, 125);
    // The force decides nothing but the extra message, which needs a damage of at least 32.
    const int force = 1 + rng_below(damage);
    if (force > 31 + rng_below(damage / 2)) show_message("WHAMM!");
    report_damage_dealt(damage, monster.hp);
    // On a kill the function leaves at once, before the stun could write to the dead monster's
    // record.
    if (damage_monster(index, damage, fear, nullptr)) return true;
    if (level + heft > 1 + rng_below(8 * race.level + 200)) {
        show_message_formatted("%^s is stunned.", name.c_str());
        // A bash never brings the stun above 24; at level 30 it adds 4 to 9.
        monster.stun = static_cast<uint8_t>(std::min(24, monster.stun + 4 + rng_below(level / 5)));
    }
    // The player may lose balance and 1 up to all of the blows. A table entry of 128 loses some
    // half the time, one of 158 or more never.
    if (stat_table_entry(STAT_TABLE_TO_HIT, dexterity) - 98 < 1 + rng_below(60)) blows -= 1 + rng_below(blows);
    return false;
}

// Chooses one unarmed blow, prints its messages and applies stun or slowing itself, but leaves the
// damage to the caller. The result already holds the to-damage bonus, which must not be added
// again.
void martial_arts_blow(int index, int& damage, const std::string& name) {
    MonsterRecord& monster = monster_list[index];
    const MonsterRace& race = race_of(monster);
    const int level = player->level;
    // Adds to the roll the stun must beat. A unique undead that resists confusion and sleep
    // reaches 264.
    int resistance = 0;
    if (race.flags[0] & MONSTER1_UNIQUE) resistance += 88;
    if (race.flags[2] & MONSTER3_NO_CONF) resistance += 44;
    if (race.flags[2] & MONSTER3_NO_SLEEP) resistance += 44;
    if (race.flags[2] & (MONSTER3_UNDEAD | MONSTER3_NONLIVING)) resistance += 88;

    size_t chosen = 0;
    // Level 35 gets 5 picks and keeps the one with the highest min_level. A stunned or confused
    // player never replaces the first row, so only the punch is left.
    for (int tries = std::max(1, level / 7); tries > 0; --tries) {
        size_t pick;
        do {
            pick = static_cast<size_t>(rng_below(static_cast<int>(martial_arts.size())));
        } while (martial_arts[pick].min_level > level || 1 + rng_below(level) < martial_arts[pick].chance);
        if (martial_arts[pick].min_level > martial_arts[chosen].min_level && !player->stun && !player->confusion) {
            chosen = pick;
            if (player->wizard && cheat_xtra) show_message("Attack re-selected.");
        }
    }
    const MartialBlow& blow = martial_arts[chosen];
    damage = dice_sum(blow.dice, blow.sides);
    const bool claws = player->race_id == RACE_GHOUL || player->race_id == RACE_SPECTRE;
    const char* text = chosen == 0 && claws ? "You claw %s." : blow.text;

    int stun = 0;
    bool knee_special = false, ankle_special = false;
    if (blow.effect == knee && (race.flags[0] & MONSTER1_MALE)) {
        show_message_formatted("You hit %s in the groin with your knee!", name.c_str());
        play_sound_event(groin_sound);
        knee_special = true;
    } else if (blow.effect == ankle && !(race.flags[0] & MONSTER1_NEVER_MOVE) &&
               !(race.flags[6] & MONSTER7_CAN_FLY) && race.default_symbol != 0 &&
               std::strchr(ankle_symbols, race.default_symbol) != nullptr) {
        show_message_formatted("You kick %s in the ankle.", name.c_str());
        ankle_special = true;
    } else {
        if (blow.effect != strike_only && blow.effect != knee && blow.effect != ankle)
            stun = blow.effect / 2 + rng_below(blow.effect - blow.effect / 2 + 1);
        show_message_formatted(text, name.c_str());
    }

    // The critical takes an invented weight of 1 to 10 times the level, so 40 to 400 at level 40,
    // and the blow's min_level where a natural weapon passes the to-hit bonus.
    damage = weight_critical(level * (1 + rng_below(10)), blow.min_level, damage);
    // The blow's own damage with the to-damage bonus, as the caller will deal it.
    const bool survives = damage + player->to_dam < monster.hp;
    // The knee swaps in its own stun of 8 to 20 and cuts the resistance to a third, so even a
    // tough target may be stunned.
    if (knee_special && survives) {
        show_message_formatted("%^s moans in agony!", name.c_str());
        stun = 8 + rng_below(13);
        resistance /= 3;
    } else if (ankle_special && survives && !(race.flags[0] & MONSTER1_UNIQUE)) {
        // The slowing needs a roll of 1..level above the race level. The bound of 60 keeps the
        // speed from falling below 51.
        if (1 + rng_below(level) > race.level && monster.speed > 60) {
            show_message_formatted("%^s starts limping slower.", name.c_str());
            monster.speed = static_cast<uint8_t>(monster.speed - 10);
        }
    }
    // At level 40, against resistance 88 and race level 30, the roll is 1..128 and the stun lands
    // 39 times in 128.
    if (stun != 0 && survives && level > 1 + rng_below(resistance + race.level + 10)) {
        show_message_formatted(monster.stun ? "%^s is more stunned." : "%^s is stunned.", name.c_str());
        monster.stun = add_capped(monster.stun, stun);
    }
    // Added after the critical, so the bonus itself is not multiplied.
    damage += player->to_dam;
}

// Strikes with one slot. True tells the caller to end the attack: the monster died, was teleported
// away or was spared, or the player is too afraid. died is set for a death alone.
bool weapon_blows(int y, int x, int slot, uint8_t& fear, bool& died, int sneak_bonus, int blows) {
    const int index = grid_at(y, x).monster;
    MonsterRecord& monster = monster_list[index];
    const MonsterRace& race = race_of(monster);
    const Item& weapon = inventory[static_cast<size_t>(slot)];
    const int level = player->level;
    // This and bare_monk below look at INVEN_WIELD, whichever slot the blows are struck with.
    const bool paralyses = player->race_id == RACE_GHOUL && inventory[INVEN_WIELD].kind == 0;
    // Has to be read before the next step clears the sleep, as the message about falling asleep
    // depends on it.
    const bool was_awake = monster.sleep == 0;
    int sleep_bonus = 0;

    // Comes before the checks below, so even a monster that is then spared wakes up.
    monster.sleep = 0;
    std::string name;
    describe_monster(name, monster, 0);

    if (player_spares_monster(monster)) {
        // The test is on the weapon of this slot: one hand may hold back where the other would
        // strike.
        if (!is_stormbringer(weapon)) {
            show_message_formatted("You stop to avoid hitting %s.", name.c_str());
            return true;
        }
        show_message_formatted("Your black blade greedily attacks %s!", name.c_str());
        adjust_virtue(VIRTUE_INDIVIDUALISM, 1);
        adjust_virtue(VIRTUE_HONOR, -1);
        adjust_virtue(VIRTUE_JUSTICE, -1);
        adjust_virtue(VIRTUE_COMPASSION, -1);
    }
    if (player->fear) {
        if (monster.visible) show_message_formatted("You are too afraid to attack %s!", name.c_str());
        else show_message("There is something scary in your way!");
        return true;
    }

    const int feature = grid_at(y, x).feature;
    // Cover raises the armour and deep water lowers it: 70 becomes 85 in rubble, or in trees for a
    // Ranger, and 56 in deep water.
    int armour = race.armour;
    if (feature == FEAT_RUBBLE || (feature == FEAT_TREES && player->class_id == CLASS_RANGER))
        armour += race.armour / 7 + 5;
    else if (feature == FEAT_DEEP_WATER)
        armour -= race.armour / 5;
    const int chance = player->skill_melee + player->to_hit + weapon.to_h;
    const int deadliness = player->to_dam + weapon.to_d;
    const bool bare_monk = player->class_id == CLASS_MONK && inventory[INVEN_WIELD].kind == 0;

    int drain_left = vampiric_pool;
    bool drained_any = false, drain_shown = false, quake = false, sent_away = false;
    for (int blow = 1; blow <= blows; ++blow) {
        if (!melee_hit_test(chance + sneak_bonus, armour, monster.visible)) {
            play_sound_event(miss_sound);
            show_message_formatted("You miss %s.", name.c_str());
            continue;
        }
        play_sound_event(hit_sound);
        uint32_t f1 = 0, f2 = 0, f3 = 0;
        if (weapon.kind != 0) item_flags(weapon, f1, f2, f3);
        const Chaos chaos = (f1 & ITEM1_CHAOTIC) ? draw_chaos_effect() : Chaos::none;
        const bool may_drain = ((f1 & ITEM1_VAMPIRIC) || chaos == Chaos::vampiric) && race_is_living(race);
        // Kept so that the drain follows the hit points really lost, after invulnerability has had
        // its say.
        const int hp_before = monster.hp;
        // A ghoul's touch works by level: level 30 against race level 40 needs 41 or more from
        // 0..60. Each success adds 26 to 40, which counts only after the last blow.
        if (paralyses && !(race.flags[2] & MONSTER3_NO_SLEEP) && race.level < rng_below(2 * level + 1))
            sleep_bonus += 26 + rng_below(level / 2);

        int damage;
        if (bare_monk) {
            martial_arts_blow(index, damage, name);
        } else if (weapon.kind != 0) {
            damage = weapon_damage(weapon, monster, chance, sneak_bonus, deadliness, name.c_str());
            // Only noted here, before a vorpal cut can raise the damage. However many blows set
            // it, one quake follows the loop.
            if (player->impact && (damage >= 50 || rng_below(7) == 0)) quake = true;
            if (chaos == Chaos::quake) quake = true;
            if (f1 & ITEM1_VORPAL) damage = vorpal_cut(weapon, monster, damage, name.c_str());
        } else {
            damage = bare_hand_damage(monster, fear, name.c_str());
        }

        // A heavy penalty can make the damage negative, which is raised to 0 before it goes any
        // further.
        damage = filter_invulnerable_monster_damage(monster, std::max(0, damage));
        report_damage_dealt(damage, monster.hp);
        if (damage_monster(index, damage, fear, nullptr)) {
            died = true;
            // From level 40 these fighters pay only for the blows used: a kill on blow 2 of 4
            // halves the energy spent.
            if ((player->class_id == CLASS_WARRIOR || player->class_id == CLASS_CHAOS_WARRIOR) && level >= 40 &&
                blow < player->blows)
                player->energy_used = static_cast<int16_t>(player->energy_used * blow / player->blows);
            break;
        }
        anger_after_blow(monster, damage);
        monster_aura_touch(index);

        // A drain below 6 heals nothing, whatever 4d0 would roll.
        const int drain_sides = (hp_before - monster.hp) / 6;
        if (may_drain && drain_sides > 0 && drain_left > 0) {
            // The pool is charged with the rolled amount, before the mutation factor scales what
            // the player gets. A loss of 45 rolls 4d7, cut to what is left in the pool.
            const int heal = std::min(static_cast<int>(dice_sum(4, drain_sides)), drain_left);
            drain_left -= heal;
            drained_any = true;
            if (!drain_shown) show_message_formatted("Your weapon drains life from %s!", name.c_str());
            drain_shown = true;
            heal_player_hp(heal * mutation_regen_factor() / 100);
            if (cheat_xtra) show_message_formatted("Draining left: %d", drain_left);
        }

        // The glowing hands are spent by the first hit that the monster survives, even if it
        // resists. On that hit they take the place of a chaotic teleport or polymorph.
        if (player->confusing_touch || chaos == Chaos::confusion) {
            confuse_by_touch(monster, name.c_str());
            if (player->confusing_touch) {
                player->confusing_touch = 0;
                show_message("Your hands stop glowing.");
                player->redraw |= REDRAW_STATUS_LETTERS;
            }
        } else if (chaos == Chaos::teleport) {
            if (chaos_teleport(index, name.c_str())) {
                sent_away = true;
                break;
            }
        } else if (chaos == Chaos::polymorph) {
            chaos_polymorph(y, x, fear, name);
        }
    }

    if (!died && !sent_away && sleep_bonus > 0) {
        // Looked up again through the grid, since a polymorph may have put another record there.
        MonsterRecord& sleeper = monster_list[grid_at(y, x).monster];
        // Three touches of 30 add 450. The cap is the largest value an int16_t holds.
        sleeper.sleep = static_cast<int16_t>(std::min(sleep_cap, sleeper.sleep + 5 * sleep_bonus));
        if (was_awake && sleeper.visible) {
            show_message_formatted("%^s falls asleep!", name.c_str());
            // A monster just put to sleep must not be reported as fleeing.
            fear = 0;
        }
    }
    if (drained_any && rng_below(4) == 0) adjust_virtue(VIRTUE_VITALITY, 1);
    if (quake) quake_area(player->y, player->x, weapon_quake_radius);
    return died || sent_away;
}

// One strike of a mutation, with neither weapon bonus nor sneak bonus in its hit roll. Unlike
// weapon_blows it angers the monster before the damage, while the record is sure to be the
// target's.
void mutation_blow(int index, NaturalWeapon kind, uint8_t& fear, bool& died) {
    const NaturalWeaponRow& row = natural_weapon_rows[static_cast<size_t>(kind)];
    MonsterRecord& monster = monster_list[index];
    const MonsterRace& race = race_of(monster);
    std::string name;
    describe_monster(name, monster, 0);
    if (!melee_hit_test(player->skill_melee + player->to_hit, race.armour, monster.visible)) {
        play_sound_event(miss_sound);
        show_message_formatted("You miss %s.", name.c_str());
        return;
    }
    play_sound_event(hit_sound);
    show_message_formatted("You hit %s with your %s.", name.c_str(), row.word);
    int damage = dice_sum(row.dice, row.sides);
    damage = std::max(0, weight_critical(row.weight, player->to_hit, damage) + player->to_dam);
    damage = filter_invulnerable_monster_damage(monster, damage);
    report_damage_dealt(damage, monster.hp);
    anger_after_blow(monster, damage);
    if (kind == NaturalWeapon::tail) {
        // The tail does its damage as a poison projection, which reports no death here. The
        // position is therefore copied first, and the death read from whether the grid still holds
        // this monster.
        const int y = monster.y, x = monster.x;
        cast_projection(0, 0, y, x, damage, GF_POIS, PF_STOP | PF_CREATURES);
        died = grid_at(y, x).monster != index || monster.race == 0;
    } else {
        died = damage_monster(index, damage, fear, nullptr);
    }
    if (!died) monster_aura_touch(index);
}

// The entry point of an attack. A grid without a live monster is left without any effect.
void attack_monster_at(int y, int x) {
    const int index = grid_at(y, x).monster;
    if (!monster_is_live(index)) return;
    MonsterRecord& monster = monster_list[index];
    std::string name;
    describe_monster(name, monster, 0);
    interrupt_player(false);
    if (monster.visible) {
        track_monster_race(monster.race);
        track_monster_health(index);
    }
    if (monster.status & STATUS_DISGUISED) {
        // Attacking uncovers a disguise. A visible monster is counted as seen from now on, before
        // it is described to the player.
        monster.status &= ~STATUS_DISGUISED;
        if (monster.visible) {
            adjust_race_visible_count(monster.race, 1);
            std::string found;
            describe_monster(found, monster, DESC_INDEFINITE_ARTICLE | DESC_ASSUME_VISIBLE);
            show_message_formatted("You've found %s!", found.c_str());
        } else {
            show_message("There is something there!");
        }
    }
    // This and the sneak bonus must come before weapon_blows, which wakes the monster.
    if (monster.sleep && monster.visible) {
        adjust_virtue(VIRTUE_COMPASSION, -1);
        if (player->class_id != CLASS_ROGUE) adjust_virtue(VIRTUE_HONOR, -1);
    }
    int sneak_bonus = 0;
    if (player->class_id == CLASS_ROGUE && monster.visible) {
        // A level 30 Rogue gets 22 against a sleeper and 11 against a frightened monster. Any
        // bonus also rules out the shield bash.
        if (monster.sleep) sneak_bonus = 2 * player->level / 5 + 10;
        else if (monster.fear) sneak_bonus = player->level / 5 + 5;
    }

    uint8_t fear = 0;
    bool died = false;
    int blows = player->blows;
    if (shield_bash(blows, sneak_bonus, y, x, fear, name)) return;
    const bool two_weapons = inventory[INVEN_ARM].kind != 0;
    // The second hand gets the smaller half: 5 blows split into 3 and 2, and a single blow stays
    // with the first hand.
    const int second_blows = two_weapons ? blows / 2 : 0;
    if (weapon_blows(y, x, INVEN_WIELD, fear, died, sneak_bonus, blows - second_blows)) return;
    if (two_weapons && weapon_blows(y, x, INVEN_ARM, fear, died, sneak_bonus, second_blows)) return;
    for (NaturalWeapon kind : natural_weapons) {
        if (died) return;
        if (!has_mutation(natural_weapon_rows[static_cast<size_t>(kind)].mutation_row)) continue;
        // Read again for each mutation, since the blows before it may have emptied the grid or
        // changed its monster.
        const int target = grid_at(y, x).monster;
        if (!monster_is_live(target)) return;
        mutation_blow(target, kind, fear, died);
    }
    const int target = grid_at(y, x).monster;
    if (died || !monster_is_live(target)) return;
    // Announced once for the whole attack, and only if seen. The name is made anew because the
    // monster may have changed since the start.
    if (fear && monster_list[target].visible) {
        describe_monster(name, monster_list[target], 0);
        play_sound_event(flee_sound);
        show_message_formatted("%^s flees in terror!", name.c_str());
    }
}

/*
 * Takes one monster from the blow that hurts it to the bookkeeping of its death. damage_monster
 * drives it: it lowers the hit points, then either hands a survivor to frighten or runs the death
 * steps in a fixed order. The virtue, burst and experience steps come first, resolve_monster_kill
 * then turns the body into drops, and only afterwards are the kill counts raised and the monster
 * removed. The order matters because the death steps still read the monster's record and the old
 * counts. The monster list, the race records and the player record are the shared state.
 */
#include "monster/monster_damage.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "data/monster_race_file.h"
#include "effect/ancient_curse.h"
#include "effect/projection.h"
#include "effect/projection_types.h"
#include "level/level_changes.h"
#include "level/level_gen.h"
#include "monster/monster_death.h"
#include "monster/monster_names.h"
#include "monster/monster_reactions.h"
#include "monster/spell_choice.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "player/virtues.h"
#include "records/notes_file.h"
#include "records/text_tables.h"
#include "terminal/format.h"
#include "terminal/option_table.h"
#include "player/vitals.h"
#include "terminal/key_input.h"
#include "terminal/message_log.h"
#include "terminal/rng.h"

namespace {

// A blow method's or effect's number by its name in the race file's table; -1 none.
template <size_t N>
int blow_name_number(const std::array<const char*, N>& names, const char* name) {
    for (size_t i = 0; i < names.size(); ++i)
        if (std::strcmp(names[i], name) == 0) return static_cast<int>(i);
    return -1;
}
int blow_effect_number(const char* name) { return blow_name_number(blow_effect_names, name); }
int blow_method_number(const char* name) { return blow_name_number(blow_method_names, name); }


constexpr int kill_sound = 5;
// The largest 16-bit value; the kill counts stop here instead of wrapping round to negative.
constexpr int16_t lore_cap = 32767;

bool has_flag1(const MonsterRace& race, uint32_t bit) { return (race.flags[0] & bit) != 0; }
bool has_flag3(const MonsterRace& race, uint32_t bit) { return (race.flags[2] & bit) != 0; }

// The scaled roll of the virtue rules.
bool virtue_roll(const MonsterRace& race, int factor) {
    // The left side is a percentage, as the right rolls 1 to 100. Level 40 at depth 20 with factor
    // 3 gives 4 + 60, a chance of 64 in 100; from 100 upward it is certain.
    return race.level / 10 + factor * player->depth >= 1 + rng_below(100);
}

// A race that cannot speak yields neither words nor bounty. The option silences only the words, so
// the bounty can still be paid. A zero from pick_random_line means a line was found, and both uses
// share one buffer because the first line is shown before the second is read.
void last_words_and_bounty(int index, const MonsterRace& race, const std::string& name) {
    if ((race.flags[1] & MONSTER2_CAN_SPEAK) == 0) return;
    char line[1024];
    if (option_on(opt::speak_unique) && pick_random_line("mondeath.txt", monster_list[index].race, line, sizeof line) == 0)
        show_message_formatted("%^s says: %s", name.c_str(), line);
    if (!has_flag1(race, MONSTER1_UNIQUE) || (race.flags[6] & MONSTER7_FRIENDLY) || rng_below(10) != 0) return;
    if (pick_random_line("crime.txt", monster_list[index].race, line, sizeof line) != 0) return;
    // A level 30 unique pays 6500 to 8750. At level 1 the product runs from -750 to 1500, so the
    // lower clamp keeps the reward positive.
    int reward = (rng_below(10) + race.level - 4) * 250;
    reward = std::clamp(reward, 250, 32000);
    show_message_formatted("There was a price on %s's head.", name.c_str());
    show_message_formatted("%^s was wanted for %s", name.c_str(), line);
    show_message_formatted("You collect a reward of %d gold pieces.", reward);
    player->gold += reward;
    player->redraw |= REDRAW_GOLD;
    adjust_virtue(VIRTUE_JUSTICE, 5);
}

bool race_has_blow_effect(const MonsterRace& race, const char* effect) {
    const int number = blow_effect_number(effect);
    for (const MonsterBlow& blow : race.blows)
        if (blow.method != 0 && blow.effect == number) return true;
    return false;
}

void kill_virtues(const MonsterRace& race) {
    const int level = race.level, depth = player->depth;
    const bool unique = has_flag1(race, MONSTER1_UNIQUE);
    // The chance is one in ten for each level the monster exceeds the depth: 3 levels give 30
    // percent, 10 or more are certain. The next test is separate, so one kill can raise valor
    // twice.
    if (level > depth && 1 + rng_below(10) <= level - depth) adjust_virtue(VIRTUE_VALOR, 1);
    if (level >= 2 * player->level) adjust_virtue(VIRTUE_VALOR, 1);
    if (unique) {
        if (has_flag3(race, MONSTER3_EVIL) || has_flag3(race, MONSTER3_GOOD)) adjust_virtue(VIRTUE_HARMONY, 2);
        if (has_flag3(race, MONSTER3_GOOD)) {
            adjust_virtue(VIRTUE_UNLIFE, 2);
            adjust_virtue(VIRTUE_VITALITY, -2);
        }
        if (rng_below(3) == 0) adjust_virtue(VIRTUE_INDIVIDUALISM, -1);
    }
    const char* name = monster_races.name_of(race);
    if (std::strstr(name, "beggar") || std::strstr(name, "leper")) adjust_virtue(VIRTUE_COMPASSION, -1);
    if (has_flag1(race, MONSTER1_FORCE_MAXHP) && virtue_roll(race, 3)) adjust_virtue(VIRTUE_UNLIFE, 1);
    bool demon = has_flag3(race, MONSTER3_DEMON);
    if (race.default_symbol == 'A') {
        // An 'A' race with this flag is treated as a demon below, so killing it can raise faith
        // instead of lowering it.
        if (has_flag1(race, MONSTER1_ATTR_CLEAR)) demon = true;
        else if (unique) adjust_virtue(VIRTUE_FAITH, -2);
        else if (virtue_roll(race, 3)) adjust_virtue(VIRTUE_FAITH, -1);
    }
    if (demon) {
        if (unique) adjust_virtue(VIRTUE_FAITH, 2);
        else if (virtue_roll(race, 3)) adjust_virtue(VIRTUE_FAITH, 1);
    }
    if (has_flag3(race, MONSTER3_UNDEAD) && unique) adjust_virtue(VIRTUE_VITALITY, 2);
    if (race.lore_ancestors_slain > 0) {
        if (unique || has_flag3(race, MONSTER3_SEMI_UNIQUE)) adjust_virtue(VIRTUE_HONOR, 10);
        else if (virtue_roll(race, 2)) adjust_virtue(VIRTUE_HONOR, 1);
    }
    if (race_has_blow_effect(race, "EAT_GOLD") || race_has_blow_effect(race, "EAT_ITEM")) {
        if (unique) adjust_virtue(VIRTUE_JUSTICE, 3);
        else if (level / 10 + 2 * depth + 1 >= 1 + rng_below(100)) adjust_virtue(VIRTUE_JUSTICE, 1);
    } else if (level == 0) {
        // A race with no blows stays harmless, as does one whose blows all roll zero dice. This is
        // reached only at level 0 and without a stealing blow.
        bool harmless = true;
        for (const MonsterBlow& blow : race.blows)
            if (blow.method != 0 && blow.dice != 0) harmless = false;
        if (harmless) adjust_virtue(VIRTUE_JUSTICE, -1);
    }
    if (has_flag3(race, MONSTER3_ANIMAL) && !has_flag3(race, MONSTER3_EVIL) && rng_below(3) == 0)
        adjust_virtue(VIRTUE_NATURE, -1);
}

// Fear while the monster lives.
void frighten(MonsterRecord& monster, const MonsterRace& race, int damage, uint8_t& fear) {
    // Pain first shortens a fear already running. With fear 12 and damage 20, a roll of 5 leaves
    // 7, while 12 or more ends it. Only then can the code below start a new fear, even within the
    // same blow.
    if (monster.fear != 0 && damage > 0) {
        const int r = 1 + rng_below(damage);
        if (r < monster.fear) {
            monster.fear = static_cast<uint8_t>(monster.fear - r);
        } else {
            monster.fear = 0;
            fear = 0;
        }
    }
    if (monster.fear != 0) return;
    if (has_flag3(race, MONSTER3_NO_FEAR) || damage <= 0) return;
    // A record loaded with no maximum counts as one hit point.
    const int max_hp = monster.max_hp > 0 ? monster.max_hp : 1;
    // The hit points are already reduced here, so p is the percentage left after the blow, and
    // covered means that another blow as large would use up what remains.
    const int p = 100 * monster.hp / max_hp;
    const bool covered = damage >= monster.hp;
    // Health alone frightens from 10 percent down: one chance in ten at p = 10, eight in ten at p
    // = 3, certain at 1 or 0.
    if (1 + rng_below(10) >= p || (covered && rng_below(100) < 80)) {
        fear = 1;
        // A heavy blow to a healthier monster gives 21 to 30. Otherwise less health means longer
        // fear: p = 10 gives 6 to 15, p = 3 gives 41 to 50.
        const int length = covered && p > 7 ? 21 + rng_below(10) : 5 * (11 - p) + 1 + rng_below(10);
        monster.fear = static_cast<uint8_t>(std::clamp(length, 0, 255));
    }
}

constexpr int explosion_sound = 64;

// The element an exploding blow of this effect bursts in.
int burst_type(int effect) {
    struct Pair {
        const char* effect;
        int type;
    };
    static constexpr Pair pairs[] = {
        {"UN_BONUS", GF_DISENCHANT}, {"ACID", GF_ACID},       {"ELEC", GF_ELEC},      {"FIRE", GF_FIRE},
        {"COLD", GF_COLD},           {"BLIND", GF_LITE},      {"CONFUSE", GF_CONFUSION}, {"SHATTER", GF_ROCKET},
        {"POISON", GF_POIS},         {"DISEASE", GF_POIS},    {"TIME", GF_TIME},
    };
    for (const Pair& pair : pairs)
        if (blow_effect_number(pair.effect) == effect) return pair.type;
    return GF_MISSILE;
}

}  // namespace

// damage_monster does not apply this filter itself; the caller passes it the result.
int filter_invulnerable_monster_damage(const MonsterRecord& monster, int damage) {
    if (monster.invulnerability != 0 && rng_below(13) != 0) return 0;
    return damage;
}

void kill_experience_parts(const MonsterRace& race, int32_t& whole, uint32_t& fraction) {
    const int32_t level = player->level > 0 ? player->level : 1;
    whole = race.experience / level;
    // 100 experience at player level 30 gives 3 whole points and a remainder of 10, stored as
    // 655360 / 30 = 21845. The remainder is below the level, so the fraction stays below 65536.
    fraction = static_cast<uint32_t>((static_cast<int64_t>(race.experience % level) * 65536) / level);
}

void gain_kill_experience(const MonsterRace& race) {
    int32_t whole = 0;
    uint32_t fraction = 0;
    kill_experience_parts(race, whole, fraction);
    // Both parts are under 65536, so at most one point carries. A stored 50000 plus 21845 makes
    // 71845: one more whole point, and 6309 kept.
    const uint32_t sum = player->exp_fraction + fraction;
    if (sum > 0xFFFF) ++whole;
    player->exp_fraction = static_cast<uint16_t>(sum & 0xFFFF);
    add_experience(whole);
}

bool burst_dying_monster(int index, int describe_mode) {
    MonsterRecord& monster = monster_list[index];
    const MonsterRace& race = monster_races.records[monster.race];
    const int explode = blow_method_number("EXPLODE");
    for (const MonsterBlow& blow : race.blows) {
        if (blow.method != explode) continue;
        const int damage = dice_sum(blow.dice, blow.sides);
        const int type = burst_type(blow.effect);
        play_sound_event(explosion_sound);
        std::string name;
        describe_monster(name, monster, describe_mode);
        if (race.flags[8] & MONSTER9_DROP_CORPSE) show_message_formatted("%^s explodes into tiny shreds!", name.c_str());
        else show_message_formatted("%^s explodes!", name.c_str());
        cast_projection(index, 3, monster.y, monster.x, damage, type, PF_JUMP | PF_GRID | PF_ITEM | PF_CREATURES);
        // This replaces the real overkill, which leave_remains reads later to choose between
        // corpse and skeleton.
        monster.hp = -1;
        return true;
    }
    return false;
}

bool damage_monster(int index, int damage, uint8_t& fear, const char* note) {
    MonsterRecord& monster = monster_list[index];
    MonsterRace& race = monster_races.records[monster.race];
    if (player->health_monster == index) player->redraw |= REDRAW_HEALTH;
    monster.sleep = 0;
    // Hit points are 16-bit, so a huge blow must stop at the limit rather than wrap to a positive
    // value. Zero still counts as alive.
    monster.hp = static_cast<int16_t>(std::clamp(monster.hp - damage, -32768, 32767));
    if (monster.hp >= 0) {
        frighten(monster, race, damage, fear);
        return false;
    }

    std::string name;
    // Named while the record is intact, since the messages below need the name throughout the
    // death steps.
    describe_monster(name, monster, 0);
    const bool visible = monster.visible != 0;
    last_words_and_bounty(index, race, name);
    kill_virtues(race);
    if (rng_below(2) == 0 && burst_dying_monster(index, 0)) {
        const int explode = blow_method_number("EXPLODE");
        for (size_t b = 0; b < race.blows.size(); ++b)
            if (race.blows[b].method == explode && race.lore_blows[b] <= 9) {
                ++race.lore_blows[b];
                break;
            }
    }
    play_sound_event(kill_sound);
    if (note != nullptr) show_message_formatted("%^s%s", name.c_str(), note);
    else if (!visible) show_message_formatted("You have killed %s.", name.c_str());
    else if (race_is_living(race)) show_message_formatted("You have slain %s.", name.c_str());
    else show_message_formatted("You have destroyed %s.", name.c_str());

    gain_kill_experience(race);
    // Must run before the counts below rise, because one special drop depends on lore_kills still
    // being 0, and before removal, because it reads the monster's grid and status.
    const bool remains = resolve_monster_kill(index, true);

    const bool unique = has_flag1(race, MONSTER1_UNIQUE);
    const bool semi_unique = has_flag3(race, MONSTER3_SEMI_UNIQUE);
    if (unique) race.max_alive = 0;
    else if (semi_unique && race.max_alive > 0) --race.max_alive;
    if ((unique || semi_unique) && option_on(opt::take_notes) && option_on(opt::auto_notes)) {
        char text[128];
        format_into(text, sizeof text, "Killed %s", monster_races.name_of(race));
        add_note(text, 'U');
    }
    // An unseen ordinary monster is counted only if it left remains to show for the kill.
    if (visible || unique || semi_unique || remains) {
        if (race.lore_kills < lore_cap) ++race.lore_kills;
        if (race.lore_total_kills < lore_cap) ++race.lore_total_kills;
        track_monster_race(monster.race);
    }
    if (has_flag3(race, MONSTER3_AMBERITE) && rng_below(5) == 0) {
        show_message_formatted("%^s puts a terrible blood curse on you!", name.c_str());
        curse_equipment(100, 50);
        bool stop = false;
        int summons = 0;
        // Two to four rounds; the stop flag and the summon count carry over from one round to the
        // next.
        for (int rounds = 2 + rng_below(3); rounds > 0; --rounds) stop = unleash_ancient_curse(stop, summons);
    }
    remove_monster(index);
    fear = 0;
    return true;
}

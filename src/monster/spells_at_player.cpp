/*
 * Carries out a monster's spell against the player, from the decision to cast to the harm, the
 * messages and the lore gained. monster_cast_at_player tests whether the monster may cast this
 * turn, narrows its spell list, picks one spell and hands it to cast_spell_at_player. That
 * function records the caster in a Cast, looks the number up in the breath, ball and bolt tables,
 * and sends the rest to the summons or to the switch in other_spell. The caster can die in its own
 * cast, so the names and race needed afterwards are stored in the Cast beforehand, and its slot is
 * checked again before it is touched.
 */
#include "monster/spells_at_player.h"

#include <algorithm>
#include <array>
#include <string>

#include "effect/ancient_curse.h"
#include "effect/directional_effects.h"
#include "effect/elemental_harm.h"
#include "effect/projection_types.h"
#include "effect/room_lighting.h"
#include "effect/teleport.h"
#include "effect/view_effects.h"
#include "level/geometry.h"
#include "level/level_changes.h"
#include "monster/monster_list.h"
#include "monster/monster_names.h"
#include "monster/monster_spells.h"
#include "monster/monster_visibility.h"
#include "monster/spell_choice.h"
#include "monster/summoning.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "player/polymorph.h"
#include "player/timed_effects.h"
#include "player/vitals.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"

namespace {

// The limit is inclusive: a monster at distance 18 may cast, one at 19 may not.
constexpr int cast_distance_most = 18;
constexpr int blink_distance = 10;
constexpr int teleport_distance = 45;
constexpr int teleport_player_distance = 100;
// These are indices handed to drain_stat, so they must agree with the order in which the player's
// stats are stored.
constexpr int stat_int = 1;
constexpr int stat_wis = 2;

// The damage function of a row is handed the caster's hit points at the moment of the breath. A
// last field of 0 means the caster learns nothing about the player's defences. Rows are found by a
// search on the spell number, so their order here is free, and two rows may teach the same
// defence, as BR_POIS and BR_NUKE do.
constexpr std::array breath_rows{
    ProjectionSpellRow{spell_number("BR_ACID"), "%^s breathes.", "%^s breathes acid.", GF_ACID, 0, breath_damage<2, 1200>, DEFENCE_ACID},
    ProjectionSpellRow{spell_number("BR_ELEC"), "%^s breathes.", "%^s breathes lightning.", GF_ELEC, 0, breath_damage<2, 1200>, DEFENCE_ELEC},
    ProjectionSpellRow{spell_number("BR_FIRE"), "%^s breathes.", "%^s breathes fire.", GF_FIRE, 0, breath_damage<2, 1200>, DEFENCE_FIRE},
    ProjectionSpellRow{spell_number("BR_COLD"), "%^s breathes.", "%^s breathes frost.", GF_COLD, 0, breath_damage<2, 1200>, DEFENCE_COLD},
    ProjectionSpellRow{spell_number("BR_POIS"), "%^s breathes.", "%^s breathes gas.", GF_POIS, 0, breath_damage<2, 600>, DEFENCE_POIS},
    ProjectionSpellRow{spell_number("BR_NETH"), "%^s breathes.", "%^s breathes nether.", GF_NETHER, 0, breath_damage<4, 450>, DEFENCE_NETH},
    ProjectionSpellRow{spell_number("BR_LITE"), "%^s breathes.", "%^s breathes light.", GF_LITE, 0, breath_damage<4, 350>, DEFENCE_LITE},
    ProjectionSpellRow{spell_number("BR_DARK"), "%^s breathes.", "%^s breathes darkness.", GF_DARK, 0, breath_damage<4, 350>, DEFENCE_DARK},
    ProjectionSpellRow{spell_number("BR_CONF"), "%^s breathes.", "%^s breathes confusion.", GF_CONFUSION, 0, breath_damage<4, 350>, DEFENCE_CONF},
    ProjectionSpellRow{spell_number("BR_SOUN"), "%^s breathes.", "%^s breathes sound.", GF_SOUND, 0, breath_damage<4, 350>, DEFENCE_SOUND},
    ProjectionSpellRow{spell_number("BR_CHAO"), "%^s breathes.", "%^s breathes chaos.", GF_CHAOS, 0, breath_damage<4, 500>, DEFENCE_CHAOS},
    ProjectionSpellRow{spell_number("BR_DISE"), "%^s breathes.", "%^s breathes disenchantment.", GF_DISENCHANT, 0, breath_damage<4, 400>, DEFENCE_DISEN},
    ProjectionSpellRow{spell_number("BR_NEXU"), "%^s breathes.", "%^s breathes nexus.", GF_NEXUS, 0, breath_damage<2, 250>, DEFENCE_NEXUS},
    ProjectionSpellRow{spell_number("BR_TIME"), "%^s breathes.", "%^s breathes time.", GF_TIME, 0, breath_damage<2, 150>, 0},
    ProjectionSpellRow{spell_number("BR_INER"), "%^s breathes.", "%^s breathes inertia.", GF_INERTIA, 0, breath_damage<4, 200>, 0},
    ProjectionSpellRow{spell_number("BR_GRAV"), "%^s breathes.", "%^s breathes gravity.", GF_GRAVITY, 0, breath_damage<2, 200>, 0},
    ProjectionSpellRow{spell_number("BR_SHAR"), "%^s breathes.", "%^s breathes shards.", GF_SHARDS, 0, breath_damage<4, 400>, DEFENCE_SHARD},
    ProjectionSpellRow{spell_number("BR_PLAS"), "%^s breathes.", "%^s breathes plasma.", GF_PLASMA, 0, breath_damage<4, 150>, 0},
    ProjectionSpellRow{spell_number("BR_WALL"), "%^s breathes.", "%^s breathes force.", GF_FORCE, 0, breath_damage<4, 200>, 0},
    ProjectionSpellRow{spell_number("BR_MANA"), "%^s breathes.", "%^s breathes mana.", GF_MANA, 0, breath_damage<2, 200>, 0},
    ProjectionSpellRow{spell_number("BR_NUKE"), "%^s breathes.", "%^s breathes toxic waste.", GF_NUKE, 0, breath_damage<2, 600>, DEFENCE_POIS},
    ProjectionSpellRow{spell_number("BR_DISI"), "%^s breathes.", "%^s breathes disintegration.", GF_DISINTEGRATE, 0, breath_damage<2, 300>, 0},
};

// These formulas rely on a level of at least 1: at level 1, 3 * rlev / 2 is 1, while level 0 would
// ask rng_below for a number below 0. At level 20, BA_FIRE gives 11 to 80 and BA_MANA 90 to 180. A
// lambda that returns a bare dice_sum casts it to int, so that its return type matches the damage
// function type of the row.
constexpr std::array ball_rows{
    ProjectionSpellRow{spell_number("ROCKET"), "%^s shoots something.", "%^s fires a rocket.", GF_ROCKET, 2,
                       breath_damage<4, 600>, DEFENCE_SHARD},
    ProjectionSpellRow{spell_number("BA_NUKE"), "%^s mumbles.", "%^s casts a ball of radiation.", GF_NUKE, 2,
                       [](int, int rlev) { return rlev + dice_sum(10, 6); }, DEFENCE_POIS},
    ProjectionSpellRow{spell_number("BA_CHAO"), "%^s mumbles frighteningly.", "%^s invokes raw Logrus.", GF_CHAOS, 4,
                       [](int, int rlev) { return 2 * rlev + dice_sum(10, 10); }, DEFENCE_CHAOS},
    ProjectionSpellRow{spell_number("BA_ACID"), "%^s mumbles.", "%^s casts an acid ball.", GF_ACID, 2,
                       [](int, int rlev) { return rng_below(3 * rlev) + 16; }, DEFENCE_ACID},
    ProjectionSpellRow{spell_number("BA_ELEC"), "%^s mumbles.", "%^s casts a lightning ball.", GF_ELEC, 2,
                       [](int, int rlev) { return rng_below(3 * rlev / 2) + 9; }, DEFENCE_ELEC},
    ProjectionSpellRow{spell_number("BA_FIRE"), "%^s mumbles.", "%^s casts a fire ball.", GF_FIRE, 2,
                       [](int, int rlev) { return rng_below(7 * rlev / 2) + 11; }, DEFENCE_FIRE},
    ProjectionSpellRow{spell_number("BA_COLD"), "%^s mumbles.", "%^s casts a frost ball.", GF_COLD, 2,
                       [](int, int rlev) { return rng_below(3 * rlev / 2) + 11; }, DEFENCE_COLD},
    ProjectionSpellRow{spell_number("BA_POIS"), "%^s mumbles.", "%^s casts a stinking cloud.", GF_POIS, 2,
                       [](int, int) { return static_cast<int>(dice_sum(12, 2)); }, DEFENCE_POIS},
    ProjectionSpellRow{spell_number("BA_NETH"), "%^s mumbles.", "%^s casts a nether ball.", GF_NETHER, 2,
                       [](int, int rlev) { return 50 + rlev + dice_sum(10, 10); }, DEFENCE_NETH},
    ProjectionSpellRow{spell_number("BA_WATE"), "%^s mumbles.", "%^s gestures fluidly.", GF_WATER, 4,
                       [](int, int rlev) { return rng_below(5 * rlev / 2) + 51; }, 0},
    ProjectionSpellRow{spell_number("BA_MANA"), "%^s mumbles powerfully.", "%^s invokes a mana storm.", GF_MANA, 4,
                       [](int, int rlev) { return 4 * rlev + dice_sum(10, 10); }, 0},
    ProjectionSpellRow{spell_number("BA_DARK"), "%^s mumbles powerfully.", "%^s invokes a darkness storm.", GF_DARK, 4,
                       [](int, int rlev) { return 4 * rlev + dice_sum(10, 10); }, DEFENCE_DARK},
};

// The radius is 0 throughout and is not used, since bolts take the call that has no radius.
// Division is whole: at level 20, rlev / 3 adds 6 to BO_ACID, for 13 to 62 in all. Besides the
// defence named in its row, each bolt also teaches the caster about reflection, which
// projection_spell adds.
constexpr std::array bolt_rows{
    ProjectionSpellRow{spell_number("ARROW_1"), "%^s makes a strange noise.", "%^s fires an arrow.", GF_ARROW, 0,
                       [](int, int) { return static_cast<int>(dice_sum(1, 6)); }, 0},
    ProjectionSpellRow{spell_number("ARROW_2"), "%^s makes a strange noise.", "%^s fires an arrow!", GF_ARROW, 0,
                       [](int, int) { return static_cast<int>(dice_sum(3, 6)); }, 0},
    ProjectionSpellRow{spell_number("ARROW_3"), "%^s makes a strange noise.", "%^s fires a bolt.", GF_ARROW, 0,
                       [](int, int) { return static_cast<int>(dice_sum(5, 6)); }, 0},
    ProjectionSpellRow{spell_number("ARROW_4"), "%^s makes a strange noise.", "%^s fires a bolt!", GF_ARROW, 0,
                       [](int, int) { return static_cast<int>(dice_sum(7, 6)); }, 0},
    ProjectionSpellRow{spell_number("BO_ACID"), "%^s mumbles.", "%^s casts a acid bolt.", GF_ACID, 0,
                       [](int, int rlev) { return dice_sum(7, 8) + rlev / 3; }, DEFENCE_ACID},
    ProjectionSpellRow{spell_number("BO_ELEC"), "%^s mumbles.", "%^s casts a lightning bolt.", GF_ELEC, 0,
                       [](int, int rlev) { return dice_sum(4, 8) + rlev / 3; }, DEFENCE_ELEC},
    ProjectionSpellRow{spell_number("BO_FIRE"), "%^s mumbles.", "%^s casts a fire bolt.", GF_FIRE, 0,
                       [](int, int rlev) { return dice_sum(9, 8) + rlev / 3; }, DEFENCE_FIRE},
    ProjectionSpellRow{spell_number("BO_COLD"), "%^s mumbles.", "%^s casts a frost bolt.", GF_COLD, 0,
                       [](int, int rlev) { return dice_sum(6, 8) + rlev / 3; }, DEFENCE_COLD},
    ProjectionSpellRow{spell_number("BO_NETH"), "%^s mumbles.", "%^s casts a nether bolt.", GF_NETHER, 0,
                       [](int, int rlev) { return 30 + dice_sum(5, 5) + 3 * rlev / 2; }, DEFENCE_NETH},
    ProjectionSpellRow{spell_number("BO_WATE"), "%^s mumbles.", "%^s casts a water bolt.", GF_WATER, 0,
                       [](int, int rlev) { return dice_sum(10, 10) + rlev; }, 0},
    ProjectionSpellRow{spell_number("BO_MANA"), "%^s mumbles.", "%^s casts a mana bolt.", GF_MANA, 0,
                       [](int, int rlev) { return rng_below(7 * rlev / 2) + 51; }, 0},
    ProjectionSpellRow{spell_number("BO_PLAS"), "%^s mumbles.", "%^s casts a plasma bolt.", GF_PLASMA, 0,
                       [](int, int rlev) { return 10 + dice_sum(8, 7) + rlev; }, 0},
    ProjectionSpellRow{spell_number("BO_ICEE"), "%^s mumbles.", "%^s casts an ice bolt.", GF_ICE, 0,
                       [](int, int rlev) { return dice_sum(6, 6) + rlev; }, DEFENCE_COLD},
    ProjectionSpellRow{spell_number("MISSILE"), "%^s mumbles.", "%^s casts a magic missile.", GF_MISSILE, 0,
                       [](int, int rlev) { return dice_sum(2, 6) + rlev / 3; }, 0},
};

// The heard texts reach only a blind player, and only if something arrived. The text follows the
// row and not the number of arrivals, so a row of six tries uses the plural even when one
// succeeds.
constexpr const char* many_heard = "You hear many things appear nearby.";
constexpr const char* one_heard = "You hear something appear nearby.";

// S_KIN and S_CYBER have their own names and calls; S_UNIQUE adds greater
// undead to its eight.
constexpr std::array summon_rows{
    SummonSpellRow{spell_number("S_KIN"), "%^s magically summons %s %s.", 6, SUMMON_KIN, many_heard},
    SummonSpellRow{spell_number("S_CYBER"), "%^s magically summons Cyberdemons!", 0, SUMMON_CYBER,
                   "You hear heavy steps nearby."},
    SummonSpellRow{spell_number("S_MONSTER"), "%^s magically summons help!", 1, SUMMON_ANY, one_heard},
    SummonSpellRow{spell_number("S_MONSTERS"), "%^s magically summons monsters!", 8, SUMMON_ANY, many_heard},
    SummonSpellRow{spell_number("S_ANT"), "%^s magically summons ants.", 6, SUMMON_ANT, many_heard},
    SummonSpellRow{spell_number("S_SPIDER"), "%^s magically summons spiders.", 6, SUMMON_SPIDER, many_heard},
    SummonSpellRow{spell_number("S_HOUND"), "%^s magically summons hounds.", 6, SUMMON_HOUND, many_heard},
    SummonSpellRow{spell_number("S_HYDRA"), "%^s magically summons hydras.", 6, SUMMON_HYDRA, many_heard},
    SummonSpellRow{spell_number("S_ANGEL"), "%^s magically summons an angel!", 1, SUMMON_ANGEL, one_heard},
    SummonSpellRow{spell_number("S_DEMON"), "%^s magically summons a demon from the Courts of Chaos!", 1,
                   SUMMON_DEMON, one_heard},
    SummonSpellRow{spell_number("S_UNDEAD"), "%^s magically summons an undead adversary!", 1, SUMMON_UNDEAD,
                   one_heard},
    SummonSpellRow{spell_number("S_DRAGON"), "%^s magically summons a dragon!", 1, SUMMON_DRAGON, one_heard},
    SummonSpellRow{spell_number("S_HI_UNDEAD"), "%^s magically summons greater undead!", 8, SUMMON_HI_UNDEAD,
                   "You hear many creepy things appear nearby."},
    SummonSpellRow{spell_number("S_HI_DRAGON"), "%^s magically summons ancient dragons!", 8, SUMMON_HI_DRAGON,
                   "You hear many powerful things appear nearby."},
    SummonSpellRow{spell_number("S_AMBERITES"), "%^s magically summons Lords of Amber!", 8, SUMMON_AMBERITE,
                   "You hear immortal beings appear nearby."},
    SummonSpellRow{spell_number("S_UNIQUE"), "%^s magically summons special opponents!", 8, SUMMON_UNIQUE,
                   "You hear many powerful things appear nearby."},
};

// One cast: the caster as it was when it began.
struct Cast {
    int index;
    // Kept apart from the slot for two uses: alive() compares it with the slot's present race, and
    // the lore at the end is credited to it even when the caster is gone.
    int race;
    // The race's level, raised to at least 1 by cast_spell_at_player because several damage
    // formulas draw a random number below a multiple of it.
    int rlev;
    // Fixed when the cast begins, so a spell that blinds the player does not change which texts
    // the rest of the same cast uses.
    bool blind;
    // Needs both a sighted player and a visible monster. It is therefore not the opposite of
    // blind: a sighted player facing an unseen caster has both false.
    bool seen;
    std::string name;
    std::string possessive;
    std::string killer;

    // Reads the slot as it is now, not as it was when the cast began. Once a spell has had its
    // effect, test alive() before relying on it.
    MonsterRecord& monster() const { return monster_list[index]; }
    // Whether the slot still holds the caster: it may die in its own cast.
    bool alive() const { return monster_is_live(index) && monster_list[index].race == race; }

    // The first message while the player is blind, else the second.
    void say(const char* blind_text, const char* seen_text) const { say(blind ? blind_text : seen_text); }
    // Both names are passed for each text, in this order, so a text may use the name alone or the
    // name and then the possessive. A text that needs a third word, such as the one for S_KIN, has
    // to be formatted by its caller.
    void say(const char* text) const { show_message_formatted(text, name.c_str(), possessive.c_str()); }
    // A defence of 0 stands for nothing to learn. The check on the caster keeps the knowledge from
    // being written to a slot that was emptied or given to another race during the spell.
    void learn(int defence) const {
        if (defence != 0 && alive()) monster_learn_resist(index, defence);
    }
};

// A skill of 30 saves on draws 0 to 29, which is 30 times in 100. At 0 or less the player never
// saves, and at 100 or more always does. Each call is a new roll, so a spell with several effects
// must call it once and keep to the answer.
bool player_saves() { return rng_below(100) < player->skill_save; }

// Shared by the three projection tables; the two flags tell them apart. The message comes before
// the harm so that the player reads the cause first, and what the caster learns comes last, once
// the projection is over. For a bolt the breath flag has no effect.
void projection_spell(const Cast& cast, const ProjectionSpellRow& row, bool breath, bool bolt) {
    interrupt_player(true);
    cast.say(row.blind, row.seen);
    if (row.spell == spell_number("BA_WATE")) show_message("You are engulfed in a whirlpool.");
    // Must come before the projection, because breaths depend on the caster's current hit points
    // and the caster may not survive its own spell.
    const int damage = row.damage(cast.monster().hp, cast.rlev);
    if (bolt) {
        monster_bolt_player(cast.index, row.type, damage);
    } else {
        monster_ball_player(cast.index, row.type, damage, row.radius, breath);
    }
    cast.learn(row.learns);
    if (bolt) cast.learn(DEFENCE_REFLECT);
}

// Announces the summons, makes the tries around the player's grid, and then tells a blind player
// whether anything came. A sighted player gets the cast message only, even if every try fails.
void summon_spell(const Cast& cast, const SummonSpellRow& row) {
    interrupt_player(true);
    const MonsterRace& race = monster_races.records[cast.race];
    const bool kin = row.spell == spell_number("S_KIN");
    if (cast.blind) {
        cast.say("%^s mumbles.");
    } else if (kin) {
        // Formatted here because this text has three placeholders and Cast::say supplies two. The
        // last word is "minions" for a unique caster and "kin" for others.
        show_message_formatted(row.seen, cast.name.c_str(), cast.possessive.c_str(),
                               (race.flags[0] & MONSTER1_UNIQUE) ? "minions" : "kin");
    } else {
        cast.say(row.seen);
    }
    int count = 0;
    // Each try stands alone: a failed one is not repeated, so a row's count is the number of tries
    // and only an upper limit on successful ones. S_HOUND makes six tries, and if two fail, count
    // ends at 4.
    auto summon = [&](int times, int type) {
        for (int k = 0; k < times; ++k)
            if (summon_monster_near(cast.index, player->y, player->x, cast.rlev, type, true, false, false)) ++count;
    };
    // SUMMON_KIN names only the kind of summons, so the symbol of the caster's race is left in
    // this shared variable. It has to be set before the first try.
    if (kin) summon_kin_symbol = static_cast<char>(race.default_symbol);
    // The pack call decides how many to bring and returns the figure, which is why the row for
    // S_CYBER carries a count of 0.
    if (row.type == SUMMON_CYBER) {
        count = summon_demon_pack_near(cast.index, player->y, player->x);
    } else {
        summon(row.count, row.type);
        // Eight more tries follow the eight for uniques, sixteen in all. Both groups add to the
        // same count, so either one is enough for the heard message.
        if (row.type == SUMMON_UNIQUE) summon(row.count, SUMMON_HI_UNDEAD);
    }
    if (cast.blind && count > 0) show_message(row.heard);
}

// CAUSE_1 to CAUSE_3: a curse on the equipment and damage, unless saved.
void cause_wounds(const Cast& cast, int chance, int heavy_chance, int dice, int sides) {
    // One roll covers both the curse and the wounds, so a save avoids the whole spell.
    if (player_saves()) {
        show_message("You resist the effects!");
        return;
    }
    curse_equipment(chance, heavy_chance);
    // The callers' dice give 3 to 24 for CAUSE_1, 8 to 64 for CAUSE_2 and 10 to 150 for CAUSE_3.
    damage_player(dice_sum(dice, sides), cast.killer.c_str());
}

// With smash false this is MIND_BLAST, else BRAIN_SMASH. A single save stops everything; after
// that each resistance guards only its own effect. The stat drains at the end of the smash repeat
// while the draw exceeds the saving skill: at skill 60, draws 61 to 99 drain again, 39 times in
// 100, and at 99 or more there is no drain.
void mind_attack(const Cast& cast, bool smash) {
    interrupt_player(true);
    if (!cast.seen) show_message("You feel something focusing on your mind.");
    else cast.say(smash ? "%^s looks deep into your eyes." : "%^s gazes deep into your eyes.");
    if (player_saves()) {
        show_message("You resist the effects!");
        return;
    }
    show_message("Your mind is blasted by psionic energy.");
    if (!smash) {
        // The new length is added to what is left, so repeated blasts build up: a player with 3
        // turns of confusion goes to between 7 and 11.
        if (!player->resist_confusion) change_confusion_timer(player->confusion + rng_below(5) + 4);
        // The one in three roll applies to the weaker attack alone; the smash brings hallucination
        // each time chaos is not resisted. Both add 150 to 400.
        if (!player->resist_chaos && rng_below(3) == 0)
            change_hallucination_timer(player->hallucination + rng_below(251) + 150);
        damage_player(dice_sum(8, 8), cast.killer.c_str());
        return;
    }
    damage_player(dice_sum(12, 15), cast.killer.c_str());
    if (!player->resist_blindness) change_blindness_timer(player->blindness + rng_below(9) + 8);
    if (!player->resist_confusion) change_confusion_timer(player->confusion + rng_below(5) + 4);
    if (!player->free_action) change_paralysis_timer(player->paralysis + rng_below(5) + 4);
    // Unlike the SLOW spell, this does not ask about free action, so a player protected from the
    // paralysis above is still slowed.
    change_slowness_timer(player->slowness + rng_below(5) + 4);
    // A saving throw below 0 counts as 0, or the drains would never end.
    const int save = std::max<int>(0, player->skill_save);
    while (rng_below(100) > save) drain_stat(stat_int);
    while (rng_below(100) > save) drain_stat(stat_wis);
    if (!player->resist_chaos) change_hallucination_timer(player->hallucination + rng_below(251) + 150);
}

// Takes mana from the player and turns it into hit points for the caster at six for one. A player
// without mana gets no message and no interruption, but the caster still learns from the attempt.
void drain_mana(const Cast& cast) {
    if (player->mana > 0) {
        interrupt_player(true);
        cast.say("%^s draws psychic energy from you!");
        // The result is at least 1, even at level 1. At level 20 the draw gives 1 to 20 before
        // halving, so r runs from 1 to 11.
        int r = (rng_below(cast.rlev) + 1) / 2 + 1;
        if (r >= player->mana) {
            // Cutting r down to what the player had keeps the healing in step with the mana really
            // taken: with 5 mana and a draw of 8, r becomes 5 and the caster regains up to 30 hit
            // points, not 48.
            r = player->mana;
            player->mana = 0;
            player->mana_fraction = 0;
        } else {
            player->mana = static_cast<int16_t>(player->mana - r);
        }
        player->redraw |= REDRAW_MANA;
        player->window |= WINDOW_CHARACTER | WINDOW_SPELLS;
        MonsterRecord& monster = cast.monster();
        if (monster.hp < monster.max_hp) {
            // The sum is made and limited as an int before it is narrowed, so the stored value
            // cannot pass max_hp or overflow the 16-bit field.
            monster.hp = static_cast<int16_t>(std::min<int>(monster.max_hp, monster.hp + 6 * r));
            if (player->health_monster == cast.index) player->redraw |= REDRAW_HEALTH;
            if (cast.seen) cast.say("%^s appears healthier.");
        }
    }
    // Stands outside the test for mana, so a caster that found nothing to drain can take note of
    // that too.
    cast.learn(DEFENCE_MANA);
}

// A status spell resisted by a defence, else by a save, else in effect.
void status_spell(const Cast& cast, bool defended, const char* defended_text, const char* saved_text,
                  void (*effect)(), int learns) {
    // The defence is tested first, so no save is rolled for a protected player. The effect is a
    // plain function pointer, which means the lambdas passed in can capture nothing and must work
    // on the global player.
    if (defended) show_message(defended_text);
    else if (player_saves()) show_message(saved_text);
    else effect();
    // Reached on all three outcomes, so the caster learns from a success as well as from a
    // failure. A value of 0 teaches nothing.
    cast.learn(learns);
}

// Raises the caster's speed in large steps and then small ones, measured against its race's normal
// speed. The caller has already shown the casting message, so a caster at the limit spends its
// turn without a further one.
void haste_self(const Cast& cast) {
    MonsterRecord& monster = cast.monster();
    const int race_speed = monster_races.records[cast.race].speed;
    int gain = 0;
    // For a race speed of 110, a monster at 110 to 119 gains 10, one at 120 to 129 gains 2, and
    // from 130 on it gains nothing. Starting at 110, casts lead to 120, 122 and so on up to 130.
    if (monster.speed < race_speed + 10) gain = 10;
    else if (monster.speed < race_speed + 20) gain = 2;
    if (gain == 0) return;
    cast.say("%^s starts moving faster.");
    monster.speed = static_cast<uint8_t>(monster.speed + gain);
}

// Restores six hit points per level, up to the maximum, and ends the caster's fear however small
// the healing was.
void heal_self(const Cast& cast) {
    MonsterRecord& monster = cast.monster();
    // Held as an int so that the sum can exceed the maximum before it is compared. A level 20
    // caster with 50 of 200 hit points goes to 170; with 90 it would reach 210 and is set to 200.
    const int hp = monster.hp + 6 * cast.rlev;
    if (hp >= monster.max_hp) {
        monster.hp = monster.max_hp;
        // The choice here rests on seen and not on blind, because a sighted player may also be
        // unable to see the caster. That is why the one-text form of say is used.
        cast.say(cast.seen ? "%^s looks completely healed!" : "%^s sounds completely healed!");
    } else {
        monster.hp = static_cast<int16_t>(hp);
        cast.say(cast.seen ? "%^s looks healthier." : "%^s sounds healthier.");
    }
    if (player->health_monster == cast.index) player->redraw |= REDRAW_HEALTH;
    if (monster.fear) {
        monster.fear = 0;
        cast.say("%^s recovers %s courage.");
    }
}

// The curses, mind attacks, status spells, teleports and self-magic.
void other_spell(const Cast& cast, int spell) {
    MonsterRecord& monster = cast.monster();
    // Most cases keep the same order: interrupt the player, show the message, then apply the
    // effect. DRAIN_MANA and the two mind attacks leave the interruption to their helpers, since
    // draining an empty player should pass unnoticed and the mind attacks choose their own texts.
    switch (spell) {
        case spell_number("SHRIEK"):
            interrupt_player(true);
            cast.say("%^s makes a high pitched shriek.");
            provoke_all_monsters(cast.index);
            return;
        case spell_number("ELDRITCH_HORROR"):
            interrupt_player(true);
            // An unseen caster interrupts the player and does nothing more, as the horror comes
            // from the sight of it.
            if (cast.seen) check_visage_horror(cast.index);
            return;
        case spell_number("DRAIN_MANA"): drain_mana(cast); return;
        case spell_number("MIND_BLAST"): mind_attack(cast, false); return;
        case spell_number("BRAIN_SMASH"): mind_attack(cast, true); return;
        case spell_number("CAUSE_1"):
            interrupt_player(true);
            cast.say("%^s mumbles.", "%^s points at you and curses.");
            cause_wounds(cast, 33, 0, 3, 8);
            return;
        case spell_number("CAUSE_2"):
            interrupt_player(true);
            cast.say("%^s mumbles.", "%^s points at you and curses horribly.");
            cause_wounds(cast, 50, 5, 8, 8);
            return;
        case spell_number("CAUSE_3"):
            interrupt_player(true);
            cast.say("%^s mumbles loudly.", "%^s points at you, incanting terribly!");
            cause_wounds(cast, 80, 15, 10, 15);
            return;
        case spell_number("CAUSE_4"):
            interrupt_player(true);
            cast.say("%^s screams the word 'DIE!'", "%^s points at you, screaming the word DIE!");
            if (player_saves()) {
                show_message("You resist the effects!");
                return;
            }
            damage_player(dice_sum(15, 15), cast.killer.c_str());
            // The bleeding adds 10 to 100 to the present level, on top of 15 to 225 damage. No
            // equipment is cursed here, unlike the three weaker causes.
            change_bleeding_level(player->bleeding + dice_sum(10, 10));
            return;
        case spell_number("HAND_DOOM"):
            interrupt_player(true);
            cast.say("%^s invokes the Hand of Doom!");
            if (player_saves()) {
                show_message("You resist the effects!");
                return;
            }
            show_message("Your feel your life fade away!");
            // Takes 65 to 90 percent of the current hit points: from 200 that is 130 to 180. The
            // multiplication comes before the division because a percentage divided first would be
            // cut to 0.
            damage_player((65 + rng_below(26)) * player->hp / 100, cast.killer.c_str());
            curse_equipment(100, 20);
            // The Hand of Doom never takes the last hit point.
            if (player->hp < 1) {
                player->hp = 1;
                player->redraw |= REDRAW_HP;
            }
            return;
        case spell_number("SCARE"):
            interrupt_player(true);
            cast.say("%^s mumbles, and you hear scary noises.", "%^s casts a fearful illusion.");
            // The same text serves for the resistance and for the save, so the message does not
            // tell the player which one helped. CONF does likewise.
            status_spell(cast, player->resist_fear, "You refuse to be frightened.", "You refuse to be frightened.",
                         [] { change_fear_timer(player->fear + rng_below(5) + 4); }, DEFENCE_FEAR);
            return;
        case spell_number("BLIND"):
            interrupt_player(true);
            cast.say("%^s mumbles.", "%^s casts a spell, burning your eyes!");
            // The timer is set to 12 to 16 without adding what is left, so repeated casts do not
            // pile up as they do with fear, confusion, slowness and paralysis.
            status_spell(cast, player->resist_blindness, "You are unaffected!", "You resist the effects!",
                         [] { change_blindness_timer(12 + rng_below(5)); }, DEFENCE_BLIND);
            return;
        case spell_number("CONF"):
            interrupt_player(true);
            cast.say("%^s mumbles, and you hear puzzling noises.", "%^s creates a mesmerising illusion.");
            status_spell(cast, player->resist_confusion, "You disbelieve the feeble spell.",
                         "You disbelieve the feeble spell.",
                         [] { change_confusion_timer(player->confusion + rng_below(5) + 4); }, DEFENCE_CONF);
            return;
        case spell_number("SLOW"):
            interrupt_player(true);
            cast.say("%^s drains power from your muscles!");
            status_spell(cast, player->free_action, "You are unaffected!", "You resist the effects!",
                         [] { change_slowness_timer(player->slowness + rng_below(5) + 4); }, DEFENCE_FREE_ACT);
            return;
        case spell_number("HOLD"):
            interrupt_player(true);
            cast.say("%^s mumbles.", "%^s stares deep into your eyes!");
            status_spell(cast, player->free_action, "You are unaffected!", "You resist the effects!",
                         [] { change_paralysis_timer(player->paralysis + rng_below(5) + 4); }, DEFENCE_FREE_ACT);
            return;
        case spell_number("FORGET"):
            interrupt_player(true);
            cast.say("%^s tries to blank your mind.");
            // No defence exists against this spell, so the first text is never shown; only the
            // save can stop it, and nothing is learned.
            status_spell(cast, false, "", "You resist the effects!", [] {
                forget_knowledge();
                show_message("Your memories fade away.");
            }, 0);
            return;
        case spell_number("TELE_LEVEL"):
            interrupt_player(true);
            cast.say("%^s mumbles strangely.", "%^s gestures at your feet.");
            status_spell(cast, player->resist_nexus, "You are unaffected!", "You resist the effects!",
                         shift_player_level, DEFENCE_NEXUS);
            return;
        case spell_number("TELE_TO"):
            interrupt_player(true);
            cast.say("%^s commands you to return.");
            // Neither a save nor a resistance is asked about here, and the same holds for
            // TELE_AWAY, DARKNESS and TRAPS.
            teleport_player_near_grid(monster.y, monster.x, 0);
            return;
        case spell_number("TELE_AWAY"):
            interrupt_player(true);
            cast.say("%^s teleports you away.");
            teleport_player_randomly(teleport_player_distance);
            return;
        case spell_number("DARKNESS"):
            interrupt_player(true);
            cast.say("%^s mumbles.", "%^s gestures in shadow.");
            darken_surroundings(0, 3);
            return;
        case spell_number("TRAPS"):
            interrupt_player(true);
            cast.say("%^s mumbles, and then cackles evilly.", "%^s casts a spell and cackles evilly.");
            touch_create_traps();
            return;
        case spell_number("ANIM_DEAD"):
            interrupt_player(true);
            cast.say("%^s mutters quietly.");
            // The position passed is the caster's, not the player's.
            raise_corpses_in_view(monster.y, monster.x, false);
            return;
        case spell_number("HASTE"):
            interrupt_player(true);
            cast.say("%^s mumbles.", "%^s concentrates on %s body.");
            haste_self(cast);
            return;
        case spell_number("HEAL"):
            interrupt_player(true);
            cast.say("%^s mumbles.", "%^s concentrates on %s wounds.");
            heal_self(cast);
            return;
        case spell_number("INVULNER"):
            interrupt_player(true);
            cast.say(cast.seen ? "%^s casts a Globe of Invulnerability." : "%^s mumbles powerfully.");
            // A globe that is still active is neither renewed nor extended; the cast only uses the
            // turn. A new one is set to 4 to 8.
            if (monster.invulnerability == 0) monster.invulnerability = static_cast<uint8_t>(rng_below(5) + 4);
            return;
        case spell_number("BLINK"):
            interrupt_player(true);
            cast.say("%^s blinks away.");
            teleport_monster_away(cast.index, blink_distance);
            return;
        case spell_number("TPORT"):
            interrupt_player(true);
            cast.say("%^s teleports away.");
            teleport_monster_away(cast.index, teleport_distance);
            return;
        default: return;  // the empty bits only use the turn
    }
}

}  // namespace

// The tables themselves are private to this unit, and these spans give other code a view of them
// without fixing the number of rows in a type. The arrays have static storage, so the views and
// any row pointers taken from them stay valid for the whole run.
const std::span<const ProjectionSpellRow> breath_spell_rows{breath_rows};
const std::span<const ProjectionSpellRow> ball_spell_rows{ball_rows};
const std::span<const ProjectionSpellRow> bolt_spell_rows{bolt_rows};
const std::span<const SummonSpellRow> summon_spell_rows{summon_rows};

// Returns the first row with this spell number, or null if the family lacks it. The null is an
// ordinary answer: cast_spell_at_player uses it to move on to the next family. The pointer refers
// into the table and must not be freed.
const ProjectionSpellRow* find_spell_row(std::span<const ProjectionSpellRow> rows, int spell) {
    for (const ProjectionSpellRow& row : rows)
        if (row.spell == spell) return &row;
    return nullptr;
}

// Performs a spell that has already been chosen, with no further check on range, line of fire or
// failure; those belong to monster_cast_at_player. The caller must not assume that the monster
// still exists afterwards.
void cast_spell_at_player(int index, int spell) {
    MonsterRecord& monster = monster_list[index];
    Cast cast{index, monster.race, std::max<int>(1, monster_races.records[monster.race].level),
              player->blindness > 0, false, {}, {}, {}};
    cast.seen = !cast.blind && monster.visible;
    // All three names are made before the spell acts, because the slot may no longer describe this
    // monster later. The killer's form asks for the monster to be treated as visible, so a cause
    // of death can name a caster the player never saw.
    describe_monster(cast.name, monster, 0);
    describe_monster(cast.possessive, monster, DESC_PRONOUN_IF_VISIBLE | DESC_POSSESSIVE);
    describe_monster(cast.killer, monster, DESC_INDEFINITE_ARTICLE | DESC_ASSUME_VISIBLE);

    // The families are tried in turn, and a number found in none of them is compared with S_KIN.
    // From there up it is used directly as an index into summon_rows, so those rows must stay in
    // spell number order without gaps: a spell two above S_KIN takes the third row, S_MONSTER.
    // There is no bounds check, so the number must not pass the last summons.
    if (const ProjectionSpellRow* row = find_spell_row(breath_rows, spell)) projection_spell(cast, *row, true, false);
    else if (const ProjectionSpellRow* row = find_spell_row(ball_rows, spell)) projection_spell(cast, *row, false, false);
    else if (const ProjectionSpellRow* row = find_spell_row(bolt_rows, spell)) projection_spell(cast, *row, false, true);
    else if (spell >= spell_number("S_KIN")) summon_spell(cast, summon_rows[static_cast<size_t>(spell - spell_number("S_KIN"))]);
    else other_spell(cast, spell);

    // The race's lore; the caster itself may be gone.
    if (cast.seen) {
        // Casting in plain view gives a disguised monster away. The test on alive() must come
        // first, since the reference may by now lead to a slot that holds something else.
        if (cast.alive() && (monster.status & STATUS_DISGUISED)) {
            monster.status &= ~STATUS_DISGUISED;
            if (monster.visible) adjust_race_visible_count(cast.race, 1);
        }
        learn_spell_cast(cast.race, spell);
    }
    // Called whether or not the cast was seen, and with the stored race, so it does not depend on
    // the caster having survived.
    count_spell_death(cast.race);
}

// Returns true when the monster has used its turn, which includes a spell that failed, and false
// when it cast nothing and may act otherwise. The tests run from simple flags to the path to the
// player, and then the list of spells is cut down before one is chosen.
bool monster_cast_at_player(int index) {
    MonsterRecord& monster = monster_list[index];
    const MonsterRace& race = monster_races.records[monster.race];
    if (monster.confusion || (monster.transient & TRANSIENT_WAITS) || (monster.status & (STATUS_PET | STATUS_FRIENDLY)))
        return false;
    // The two frequencies are averaged with whole division: 10 and 5 give 7, so the monster goes
    // on for 7 draws in 100. A pair of 1 and 0 gives 0 and the monster never casts.
    const int chance = (race.innate_frequency + race.spell_frequency) / 2;
    if (chance == 0 || !player->playing || player->is_dead || player->leaving) return false;
    if (rng_below(100) >= chance) return false;
    if (monster.distance > cast_distance_most) return false;
    if (!projection_reaches(monster.y, monster.x, player->y, player->x)) return false;

    // A working set for this turn: the filters below clear bits in it, and the spell is chosen
    // from what remains.
    SpellWords words = race_spell_words(monster.race);
    const bool stupid = (race.flags[1] & MONSTER2_STUPID) != 0;
    // The call that cuts the set down stands last in the condition, so it runs only for a smart
    // monster below a tenth of its hit points that also wins an even roll. With a maximum of 95
    // the limit is 9, so 8 or fewer qualifies. If nothing suitable is left, the monster casts
    // nothing.
    if ((race.flags[1] & MONSTER2_SMART) && monster.hp < monster.max_hp / 10 && rng_below(2) == 0 &&
        !keep_desperate_spells(words))
        return false;
    filter_resisted_spells(index, words);
    if (words.empty()) return false;
    // Monsters of stupid races skip these checks, as do all monsters when the option is on, and
    // may choose a bolt with its path blocked or a summons with no room.
    if (!option_on(opt::stupid_monsters) && !stupid) {
        if (((words.w4 & SPELL4_BOLTS) || (words.w5 & SPELL5_BOLTS)) &&
            !bolt_path_clear(monster.y, monster.x, player->y, player->x, false)) {
            words.w4 &= ~SPELL4_BOLTS;
            words.w5 &= ~SPELL5_BOLTS;
        }
        if ((words.w6 & SPELL6_SUMMONS) && !room_to_summon(player->y, player->x)) words.w6 &= ~SPELL6_SUMMONS;
        // Tested again because the two filters above may have removed the last spells that were
        // left.
        if (words.empty()) return false;
    }
    const int spell = choose_monster_spell(index, words);
    if (spell == 0) return false;
    const int rlev = std::max<int>(1, race.level);
    // Only spells from SPELL_FIRST_MAGIC up can fail, and never those of a stupid race. The chance
    // falls with level: 24 in 100 at level 1, 15 at level 40, and none from level 97, where (97 +
    // 3) / 4 reaches 25.
    if (spell >= SPELL_FIRST_MAGIC && !stupid && rng_below(100) < 25 - (rlev + 3) / 4) {
        std::string name;
        describe_monster(name, monster, 0);
        show_message_formatted("%^s tries to cast a spell, but fails.", name.c_str());
        // A failed spell still costs the turn, but it never reaches cast_spell_at_player, so no
        // lore is gained from it.
        return true;
    }
    cast_spell_at_player(index, spell);
    return true;
}

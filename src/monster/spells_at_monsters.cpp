/*
 * Lets a monster turn its spells on another monster. monster_cast_at_monster rolls the caster's
 * frequency, takes the first enemy in the list that leaves it a usable spell, and hands one such
 * spell to cast_spell_at_monster. That function fills a Duel with both monsters as they stand,
 * then sends the spell through the breath, ball and bolt tables, the summons, or the switch. The
 * helpers report back through the Duel's wakes, fear and resisted. Either monster may be gone once
 * the spell has acted, so the closing steps check the slots again and otherwise rely on what the
 * Duel recorded.
 */
#include "monster/spells_at_monsters.h"

#include <algorithm>
#include <array>
#include <string>

#include "effect/ancient_curse.h"
#include "effect/projection_types.h"
#include "effect/room_lighting.h"
#include "effect/teleport.h"
#include "effect/view_effects.h"
#include "level/geometry.h"
#include "level/level_changes.h"
#include "monster/monster_list.h"
#include "monster/monster_melee.h"
#include "monster/monster_names.h"
#include "monster/monster_reactions.h"
#include "monster/monster_spells.h"
#include "monster/monster_visibility.h"
#include "monster/spell_choice.h"
#include "monster/summoning.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "terminal/key_input.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"

namespace {

// One fighter this close to the player makes the fight near; farther off, announce shows nothing
// and records no noise.
constexpr int near_distance = 20;
constexpr int blink_distance = 10;
constexpr int teleport_distance = 45;
constexpr int breath_sound = 39;
constexpr int arrow_sound = 10;
constexpr const char* curse_death = " is destroyed.";
constexpr const char* mind_death = " collapses, a mindless husk.";

constexpr const char* breathes = "%^s breathes.";
constexpr const char* mumbles = "%^s mumbles.";
constexpr const char* noise = "%^s makes a strange noise.";

// spell_number runs while compiling, so a misspelt keyword stops the build. The radius 0 of these
// rows lets monster_ball_at_grid choose 2, or 3 for a wide breather, and the breath flag then
// makes it negative.
constexpr std::array breath_rows{
    ProjectionSpellRow{spell_number("BR_ACID"), breathes, "%^s breathes acid at %s.", GF_ACID, 0, breath_damage<3, 1200>, 0},
    ProjectionSpellRow{spell_number("BR_ELEC"), breathes, "%^s breathes lightning at %s.", GF_ELEC, 0, breath_damage<2, 1200>, 0},
    ProjectionSpellRow{spell_number("BR_FIRE"), breathes, "%^s breathes fire at %s.", GF_FIRE, 0, breath_damage<2, 1200>, 0},
    ProjectionSpellRow{spell_number("BR_COLD"), breathes, "%^s breathes frost at %s.", GF_COLD, 0, breath_damage<2, 1200>, 0},
    ProjectionSpellRow{spell_number("BR_POIS"), breathes, "%^s breathes gas at %s.", GF_POIS, 0, breath_damage<2, 600>, 0},
    ProjectionSpellRow{spell_number("BR_NETH"), breathes, "%^s breathes nether at %s.", GF_NETHER, 0, breath_damage<4, 450>, 0},
    ProjectionSpellRow{spell_number("BR_LITE"), breathes, "%^s breathes light at %s.", GF_LITE, 0, breath_damage<4, 350>, 0},
    ProjectionSpellRow{spell_number("BR_DARK"), breathes, "%^s breathes darkness at %s.", GF_DARK, 0, breath_damage<4, 350>, 0},
    ProjectionSpellRow{spell_number("BR_CONF"), breathes, "%^s breathes confusion at %s.", GF_CONFUSION, 0, breath_damage<4, 350>, 0},
    ProjectionSpellRow{spell_number("BR_SOUN"), breathes, "%^s breathes sound at %s.", GF_SOUND, 0, breath_damage<4, 350>, 0},
    ProjectionSpellRow{spell_number("BR_CHAO"), breathes, "%^s breathes chaos at %s.", GF_CHAOS, 0, breath_damage<4, 500>, 0},
    ProjectionSpellRow{spell_number("BR_DISE"), breathes, "%^s breathes disenchantment at %s.", GF_DISENCHANT, 0, breath_damage<4, 400>, 0},
    ProjectionSpellRow{spell_number("BR_NEXU"), breathes, "%^s breathes nexus at %s.", GF_NEXUS, 0, breath_damage<2, 250>, 0},
    ProjectionSpellRow{spell_number("BR_TIME"), breathes, "%^s breathes time at %s.", GF_TIME, 0, breath_damage<2, 150>, 0},
    ProjectionSpellRow{spell_number("BR_INER"), breathes, "%^s breathes inertia at %s.", GF_INERTIA, 0, breath_damage<4, 200>, 0},
    ProjectionSpellRow{spell_number("BR_GRAV"), breathes, "%^s breathes gravity at %s.", GF_GRAVITY, 0, breath_damage<2, 200>, 0},
    ProjectionSpellRow{spell_number("BR_SHAR"), breathes, "%^s breathes shards at %s.", GF_SHARDS, 0, breath_damage<4, 400>, 0},
    ProjectionSpellRow{spell_number("BR_PLAS"), breathes, "%^s breathes plasma at %s.", GF_PLASMA, 0, breath_damage<4, 150>, 0},
    ProjectionSpellRow{spell_number("BR_WALL"), breathes, "%^s breathes force at %s.", GF_FORCE, 0, breath_damage<4, 200>, 0},
    ProjectionSpellRow{spell_number("BR_MANA"), breathes, "%^s breathes mana at %s.", GF_MANA, 0, breath_damage<2, 200>, 0},
    ProjectionSpellRow{spell_number("BR_NUKE"), breathes, "%^s breathes toxic waste at %s.", GF_NUKE, 0, breath_damage<2, 600>, 0},
    ProjectionSpellRow{spell_number("BR_DISI"), breathes, "%^s breathes disintegration at %s.", GF_DISINTEGRATE, 0, breath_damage<2, 300>, 0},
};

// ROCKET sits here because it bursts with radius 2, though SPELL4_BOLTS also holds it and so it
// can be struck for a blocked path. The damage functions take the caster's hp and its level; at
// level 20 BA_ACID rolls 16 to 75 and BA_ELEC 8 to 38. The level is at least 1, which keeps a
// range such as 5 * rlev / 2 above 0.
constexpr std::array ball_rows{
    ProjectionSpellRow{spell_number("ROCKET"), "%^s shoots something.", "%^s fires a rocket at %s.", GF_ROCKET, 2,
                       breath_damage<4, 600>, 0},
    ProjectionSpellRow{spell_number("BA_NUKE"), mumbles, "%^s casts a ball of radiation at %s.", GF_NUKE, 2,
                       [](int, int rlev) { return rlev + dice_sum(10, 6); }, 0},
    ProjectionSpellRow{spell_number("BA_CHAO"), "%^s mumbles frighteningly.", "%^s invokes raw Logrus upon %s.",
                       GF_CHAOS, 4, [](int, int rlev) { return 2 * rlev + dice_sum(10, 10); }, 0},
    ProjectionSpellRow{spell_number("BA_ACID"), mumbles, "%^s casts an acid ball at %s.", GF_ACID, 2,
                       [](int, int rlev) { return rng_below(3 * rlev) + 16; }, 0},
    ProjectionSpellRow{spell_number("BA_ELEC"), mumbles, "%^s casts a lightning ball at %s.", GF_ELEC, 2,
                       [](int, int rlev) { return (rng_below(3 * rlev) + 1) / 2 + 8; }, 0},
    ProjectionSpellRow{spell_number("BA_FIRE"), mumbles, "%^s casts a fire ball at %s.", GF_FIRE, 2,
                       [](int, int rlev) { return rng_below(7 * rlev / 2) + 11; }, 0},
    ProjectionSpellRow{spell_number("BA_COLD"), mumbles, "%^s casts a frost ball at %s.", GF_COLD, 2,
                       [](int, int rlev) { return (rng_below(3 * rlev) + 1) / 2 + 10; }, 0},
    ProjectionSpellRow{spell_number("BA_POIS"), mumbles, "%^s casts a stinking cloud at %s.", GF_POIS, 2,
                       [](int, int) { return static_cast<int>(dice_sum(12, 2)); }, 0},
    ProjectionSpellRow{spell_number("BA_NETH"), mumbles, "%^s casts a nether ball at %s.", GF_NETHER, 2,
                       [](int, int rlev) { return 50 + rlev + dice_sum(10, 10); }, 0},
    ProjectionSpellRow{spell_number("BA_WATE"), mumbles, "%^s gestures fluidly at %s.", GF_WATER, 4,
                       [](int, int rlev) { return rng_below(5 * rlev / 2) + 51; }, 0},
    ProjectionSpellRow{spell_number("BA_MANA"), "%^s mumbles powerfully.", "%^s invokes a mana storm upon %s.", GF_MANA,
                       4, [](int, int rlev) { return 4 * rlev + dice_sum(10, 10); }, 0},
    ProjectionSpellRow{spell_number("BA_DARK"), "%^s mumbles powerfully.", "%^s invokes a storm of darkness upon %s.",
                       GF_DARK, 4, [](int, int rlev) { return 4 * rlev + dice_sum(10, 10); }, 0},
};

// The arrows have a blind form; the BO_ spells and MISSILE show theirs
// even to a blind player.
constexpr std::array bolt_rows{
    ProjectionSpellRow{spell_number("ARROW_1"), noise, "%^s fires an arrow at %s.", GF_ARROW, 0,
                       [](int, int) { return static_cast<int>(dice_sum(1, 6)); }, 0},
    ProjectionSpellRow{spell_number("ARROW_2"), noise, "%^s fires an arrow at %s.", GF_ARROW, 0,
                       [](int, int) { return static_cast<int>(dice_sum(3, 6)); }, 0},
    ProjectionSpellRow{spell_number("ARROW_3"), noise, "%^s fires a bolt at %s.", GF_ARROW, 0,
                       [](int, int) { return static_cast<int>(dice_sum(5, 6)); }, 0},
    ProjectionSpellRow{spell_number("ARROW_4"), noise, "%^s fires a bolt at %s.", GF_ARROW, 0,
                       [](int, int) { return static_cast<int>(dice_sum(7, 6)); }, 0},
    ProjectionSpellRow{spell_number("BO_ACID"), nullptr, "%^s casts an acid bolt at %s.", GF_ACID, 0,
                       [](int, int rlev) { return dice_sum(7, 8) + rlev / 3; }, 0},
    ProjectionSpellRow{spell_number("BO_ELEC"), nullptr, "%^s casts a lightning bolt at %s.", GF_ELEC, 0,
                       [](int, int rlev) { return dice_sum(4, 8) + rlev / 3; }, 0},
    ProjectionSpellRow{spell_number("BO_FIRE"), nullptr, "%^s casts a fire bolt at %s.", GF_FIRE, 0,
                       [](int, int rlev) { return dice_sum(9, 8) + rlev / 3; }, 0},
    ProjectionSpellRow{spell_number("BO_COLD"), nullptr, "%^s casts a frost bolt at %s.", GF_COLD, 0,
                       [](int, int rlev) { return dice_sum(6, 8) + rlev / 3; }, 0},
    ProjectionSpellRow{spell_number("BO_NETH"), nullptr, "%^s casts a nether bolt at %s.", GF_NETHER, 0,
                       [](int, int rlev) { return 30 + dice_sum(5, 5) + 3 * rlev / 2; }, 0},
    ProjectionSpellRow{spell_number("BO_WATE"), nullptr, "%^s casts a water bolt at %s.", GF_WATER, 0,
                       [](int, int rlev) { return dice_sum(10, 10) + rlev; }, 0},
    ProjectionSpellRow{spell_number("BO_MANA"), nullptr, "%^s casts a mana bolt at %s.", GF_MANA, 0,
                       [](int, int rlev) { return rng_below(7 * rlev / 2) + 51; }, 0},
    ProjectionSpellRow{spell_number("BO_PLAS"), nullptr, "%^s casts a plasma bolt at %s.", GF_PLASMA, 0,
                       [](int, int rlev) { return 10 + dice_sum(8, 7) + rlev; }, 0},
    ProjectionSpellRow{spell_number("BO_ICEE"), nullptr, "%^s casts an ice bolt at %s.", GF_ICE, 0,
                       [](int, int rlev) { return dice_sum(6, 6) + rlev; }, 0},
    ProjectionSpellRow{spell_number("MISSILE"), nullptr, "%^s casts a magic missile at %s.", GF_MISSILE, 0,
                       [](int, int rlev) { return dice_sum(2, 6) + rlev / 3; }, 0},
};

// Spells held back from a friendly caster whose target stands near the
// player: every area spell but the stinking cloud.
constexpr SpellWords near_player_area_spells{
    MONSTER4_ROCKET | 0xffffff00u,
    MONSTER5_BA_ACID | MONSTER5_BA_ELEC | MONSTER5_BA_FIRE | MONSTER5_BA_COLD | MONSTER5_BA_NETH | MONSTER5_BA_WATE |
        MONSTER5_BA_MANA | MONSTER5_BA_DARK,
    0};

// The counters are bytes: 250 + 12 stops at 255, where a plain cast would leave 6.
void raise_counter(uint8_t& counter, int amount) { counter = static_cast<uint8_t>(std::min(255, counter + amount)); }
// Stops at 0: speed 5 less 10 would otherwise wrap to 251.
void lower_speed(uint8_t& speed, int amount) { speed = static_cast<uint8_t>(std::max(0, speed - amount)); }

// One cast: both monsters as they were when it began.
struct Duel {
    int caster;
    int target;
    // The races are kept because a slot freed during the cast may be filled again; caster_here and
    // target_here compare them.
    int caster_race;
    int target_race;
    int rlev;
    bool blind;
    // Sight is taken once, before the spell acts, and the helpers' messages go by it even after a
    // monster has moved.
    bool caster_seen;
    bool target_seen;
    bool near;
    // Whether the target's sleep ends with the cast. The curses, SHRIEK and the mind and status
    // spells leave it set, even when resisted; projections, summons, spells on the caster itself,
    // TELE_AWAY, DARKNESS and ANIM_DEAD clear it.
    bool wakes = true;
    bool fear = false;
    // The answer of status_at to the switch, which applies the effect only when this is false.
    bool resisted = false;
    std::string name{};
    std::string pronoun{};
    std::string target_name{};

    // Looked up by index at each use, with no check, so after damage ask caster_here or
    // target_here first.
    MonsterRecord& c() const { return monster_list[caster]; }
    MonsterRecord& t() const { return monster_list[target]; }
    const MonsterRace& target_kind() const { return monster_races.records[target_race]; }
    // The same record as target_kind, but writable, for noting what the player has seen the race
    // resist.
    MonsterRace& target_lore() const { return monster_races.records[target_race]; }
    bool caster_here() const { return monster_is_live(caster) && monster_list[caster].race == caster_race; }
    bool target_here() const { return monster_is_live(target) && monster_list[target].race == target_race; }
    bool either_seen() const { return caster_seen || target_seen; }
    bool both_seen() const { return caster_seen && target_seen; }

    // The cast's own message, when near and seen as the row asks; near but
    // unseen, only the noise of a fight. Whether it was shown.
    bool announce(bool seen, const char* blind_text, const char* text, bool interrupts = true) const {
        if (!near) return false;
        if (!seen) {
            player->heard_fight = 1;
            return false;
        }
        if (interrupts) interrupt_player(true);
        // A blind player gets the blind text where there is one: ARROW_1 makes a strange noise,
        // while BO_ACID has none and shows its usual line. Texts with a single name in them ignore
        // the target's.
        show_message_formatted(blind && blind_text != nullptr ? blind_text : text, name.c_str(), target_name.c_str());
        return true;
    }
    // A message about the target, shown when it is seen.
    void about_target(const char* text) const {
        if (target_seen) show_message_formatted(text, target_name.c_str());
    }
    // The target race's level against the caster's: whether it resists.
    bool level_save() const { return target_kind().level > (rng_below(3 * rlev) + 1) / 2; }
    void hurt(int damage, const char* note) {
        if (target_here()) damage_monster_by_monster(target, damage, fear, note);
    }
};

// Shared by breaths, balls and bolts; the two flags choose the sounds, the interruption and the
// kind of projection. The target's grid is read before anything acts, and the message comes before
// the projection, so the player reads of the cast before its results.
void projection_at(Duel& duel, const ProjectionSpellRow& row, bool breath, bool bolt) {
    duel.wakes = false;
    const int y = duel.t().y;
    const int x = duel.t().x;
    const bool magic_bolt = bolt && row.blind == nullptr;
    const bool shown = duel.announce(duel.either_seen(), row.blind, row.seen, !bolt);
    if (shown && row.spell == spell_number("BA_WATE") && !duel.blind)
        show_message_formatted("%^s is engulfed in a whirlpool.", duel.target_name.c_str());
    if (duel.near && breath) play_sound_event(breath_sound);
    if (duel.near && bolt && !magic_bolt) play_sound_event(arrow_sound);
    const int damage = row.damage(duel.c().hp, duel.rlev);
    if (bolt) monster_bolt_at_grid(duel.caster, y, x, row.type, damage);
    else monster_ball_at_grid(duel.caster, y, x, row.type, damage, row.radius, breath);
}

void summon_at(Duel& duel, int spell) {
    duel.wakes = false;
    const MonsterRecord& caster = duel.c();
    const bool friendly = (caster.status & STATUS_FRIENDLY) != 0;
    const bool pet = (caster.status & STATUS_PET) != 0;
    const MonsterRace& race = monster_races.records[duel.caster_race];
    const int y = duel.t().y;
    const int x = duel.t().x;
    int count = 0;
    // Makes the given number of attempts and counts those that succeed. The allied flag passes on
    // the caster's friendly and pet states; with false, as for Amberites and uniques, the
    // newcomers are asked for without them even when the caster is a pet.
    auto summon = [&](int times, int type, bool allied) {
        for (int k = 0; k < times; ++k)
            if (summon_monster_near(duel.caster, y, x, duel.rlev, type, true, allied && friendly, allied && pet))
                ++count;
    };
    auto say = [&](const char* text) { duel.announce(duel.either_seen(), nullptr, text); };
    switch (spell) {
        case spell_number("S_KIN"):
            // Written out instead of using say, because this text needs the pronoun and the word
            // for the followers where announce passes the target's name; the rules of near and
            // seen are the same.
            if (duel.near && duel.either_seen()) {
                interrupt_player(true);
                show_message_formatted("%^s magically summons %s %s.", duel.name.c_str(), duel.pronoun.c_str(),
                                       (race.flags[0] & MONSTER1_UNIQUE) ? "minions" : "kin");
            } else if (duel.near) {
                player->heard_fight = 1;
            }
            // Must be set before the call below, since SUMMON_KIN carries no symbol of its own.
            summon_kin_symbol = static_cast<char>(race.default_symbol);
            summon(6, SUMMON_KIN, true);
            break;
        case spell_number("S_CYBER"):
            say("%^s magically summons Cyberdemons!");
            count = summon_demon_pack_near(duel.caster, y, x);
            break;
        case spell_number("S_MONSTER"):
            say("%^s magically summons help!");
            // A friendly caster asks for the type without uniques; S_MONSTERS, S_HI_UNDEAD and
            // S_HI_DRAGON do likewise.
            summon(1, friendly ? SUMMON_NO_UNIQUES : SUMMON_ANY, true);
            break;
        case spell_number("S_MONSTERS"):
            say("%^s magically summons monsters!");
            summon(8, friendly ? SUMMON_NO_UNIQUES : SUMMON_ANY, true);
            break;
        case spell_number("S_ANT"): say("%^s magically summons ants."); summon(6, SUMMON_ANT, true); break;
        case spell_number("S_SPIDER"): say("%^s magically summons spiders."); summon(6, SUMMON_SPIDER, true); break;
        case spell_number("S_HOUND"): say("%^s magically summons hounds."); summon(6, SUMMON_HOUND, true); break;
        case spell_number("S_HYDRA"): say("%^s magically summons hydras."); summon(6, SUMMON_HYDRA, true); break;
        case spell_number("S_ANGEL"): say("%^s magically summons an angel!"); summon(1, SUMMON_ANGEL, true); break;
        case spell_number("S_DEMON"):
            say("%^s magically summons a demon from the Courts of Chaos!");
            summon(1, SUMMON_DEMON, true);
            break;
        case spell_number("S_UNDEAD"): say("%^s magically summons undead."); summon(1, SUMMON_UNDEAD, true); break;
        case spell_number("S_DRAGON"): say("%^s magically summons a dragon!"); summon(1, SUMMON_DRAGON, true); break;
        case spell_number("S_HI_UNDEAD"):
            say("%^s magically summons undead.");
            summon(8, friendly ? SUMMON_HI_UNDEAD_NO_UNIQUES : SUMMON_HI_UNDEAD, true);
            break;
        case spell_number("S_HI_DRAGON"):
            say("%^s magically summons ancient dragons!");
            summon(8, friendly ? SUMMON_HI_DRAGON_NO_UNIQUES : SUMMON_HI_DRAGON, true);
            break;
        case spell_number("S_AMBERITES"):
            say("%^s magically summons Lords of Amber!");
            summon(8, SUMMON_AMBERITE, false);
            break;
        case spell_number("S_UNIQUE"):
            say("%^s magically summons special opponents!");
            summon(8, SUMMON_UNIQUE, false);
            break;
        default: break;
    }
    // When the target is out of sight but something came, the player hears a fight even if the
    // caster's message was shown.
    if (duel.near && !duel.target_seen && count > 0) player->heard_fight = 1;
}

// MIND_BLAST and BRAIN_SMASH share everything up to the confusion; smash adds the loss of speed,
// the stun and heavier dice, 12d15 (12 to 180) in place of 8d8 (8 to 64).
void mind_at(Duel& duel, bool smash) {
    if (duel.caster_seen)
        show_message_formatted("%^s gazes intently at %s.", duel.name.c_str(), duel.target_name.c_str());
    const MonsterRace& kind = duel.target_kind();
    const bool no_conf = (kind.flags[2] & MONSTER3_NO_CONF) != 0;
    // Tested from left to right, so a unique or a race with NO_CONF never rolls. For a caster of
    // level 20 level_save draws 0 to 30: a target of level 31 or more always resists, one of level
    // 0 never does.
    if ((kind.flags[0] & MONSTER1_UNIQUE) || no_conf || duel.level_save()) {
        if (duel.both_seen()) {
            // The lore gains the flag only when the player saw both monsters, the same condition
            // under which he is told of the failure.
            if (no_conf) duel.target_lore().lore_flags[2] |= MONSTER3_NO_CONF;
            show_message_formatted("%^s is unaffected!", duel.target_name.c_str());
        }
        return;
    }
    duel.about_target("%^s is blasted by psionic energy.");
    MonsterRecord& target = duel.t();
    // Confusion goes up by 4 to 8, and before hurt, since the damage may kill the target and give
    // up its slot.
    raise_counter(target.confusion, rng_below(5) + 4);
    if (!smash) {
        duel.hurt(dice_sum(8, 8), mind_death);
        return;
    }
    lower_speed(target.speed, rng_below(5) + 4);
    raise_counter(target.stun, rng_below(5) + 4);
    duel.hurt(dice_sum(12, 15), mind_death);
}

void hand_of_doom_at(Duel& duel) {
    duel.announce(duel.caster_seen, nullptr, "%^s invokes the Hand of Doom upon %s!");
    const MonsterRace& kind = duel.target_kind();
    if (kind.flags[0] & MONSTER1_UNIQUE) {
        if (duel.both_seen()) show_message_formatted("%^s is unaffected!", duel.target_name.c_str());
        return;
    }
    // The plain race levels here, 0 included.
    const int caster_level = monster_races.records[duel.caster_race].level;
    // A caster of level 40 has 41 to 60 against a target of level 40 with 50 to 70, so equal
    // levels mostly resist; a tie resists too.
    if (caster_level + rng_below(20) + 1 > kind.level + rng_below(21) + 10) {
        MonsterRecord& target = duel.t();
        // Takes 65 to 90 percent of the hp the target has now: from 200 it loses 130 to 180 and
        // keeps 70 to 20. The floor of 1 means this spell never kills, so it need not go through
        // hurt.
        const int hp = target.hp - (65 + rng_below(26)) * target.hp / 100;
        target.hp = static_cast<int16_t>(std::max(1, hp));
    } else if (duel.both_seen()) {
        show_message_formatted("%^s resists!", duel.target_name.c_str());
    }
}

void drain_mana_at(Duel& duel) {
    // Drawn before the checks below. A caster of level 30 gets 1 to 16, which becomes 6 to 96 hp.
    const int r = (rng_below(duel.rlev) + 1) / 2 + 1;
    if (duel.caster_seen)
        show_message_formatted("%^s draws psychic energy from %s.", duel.name.c_str(), duel.target_name.c_str());
    MonsterRecord& caster = duel.c();
    if (caster.hp >= caster.max_hp) return;
    const MonsterRace& kind = duel.target_kind();
    // A target whose three spell words are empty has no magic to draw on. One that has some loses
    // no hp by it; the gain is all on the caster's side.
    if ((kind.flags[3] | kind.flags[4] | kind.flags[5]) == 0) {
        if (duel.both_seen()) show_message_formatted("%^s is unaffected!", duel.target_name.c_str());
        return;
    }
    caster.hp = static_cast<int16_t>(std::min<int>(caster.max_hp, caster.hp + 6 * r));
    if (player->health_monster == duel.caster) player->redraw |= REDRAW_HEALTH;
    if (duel.caster_seen) show_message_formatted("%^s appears healthier.", duel.name.c_str());
}

// SCARE, BLIND, CONF, SLOW and HOLD: resisted, or in effect.
void status_at(Duel& duel, const char* cast_text, bool resists, const char* resisted_text) {
    // Fills the third place in the BLIND and SLOW texts: "it" becomes "its", and any other name
    // gets 's. Texts with two places leave it unused.
    const char* possessive = duel.target_name == "it" ? "s" : "'s";
    if (duel.near && duel.either_seen()) {
        interrupt_player(true);
        show_message_formatted(cast_text, duel.name.c_str(), duel.target_name.c_str(), possessive);
    } else if (duel.near) {
        player->heard_fight = 1;
    }
    // An immune target never rolls. This helper only decides: the caller reads duel.resisted
    // afterwards and applies the effect itself, so a new status spell must do the same.
    duel.resisted = resists || duel.level_save();
    if (duel.resisted) duel.about_target(resisted_text);
}

void self_at(Duel& duel, int spell) {
    duel.wakes = false;
    MonsterRecord& caster = duel.c();
    const MonsterRace& race = monster_races.records[duel.caster_race];
    // Like announce, but its texts take the caster's pronoun in place of the target's name, and it
    // does not interrupt the player.
    auto near_seen = [&](const char* text) {
        if (duel.near && duel.caster_seen) show_message_formatted(text, duel.name.c_str(), duel.pronoun.c_str());
        else if (duel.near) player->heard_fight = 1;
    };
    switch (spell) {
        case spell_number("HASTE"): {
            near_seen("%^s concentrates on %s body.");
            int gain = 0;
            // With a race speed of 110 the casts go 110, 120, 122 and so on up to 130, where the
            // gain is 0 and the spell ends after its first message.
            if (caster.speed < race.speed + 10) gain = 10;
            else if (caster.speed < race.speed + 20) gain = 2;
            if (gain == 0) return;
            caster.speed = static_cast<uint8_t>(caster.speed + gain);
            if (duel.caster_seen) show_message_formatted("%^s starts moving faster.", duel.name.c_str());
            return;
        }
        case spell_number("HEAL"): {
            near_seen("%^s concentrates on %s wounds.");
            // The sum is kept in an int and compared with max_hp before it is stored in the 16-bit
            // field. Level 30 heals up to 180.
            const int hp = caster.hp + 6 * duel.rlev;
            if (hp >= caster.max_hp) {
                caster.hp = caster.max_hp;
                near_seen("%^s looks completely healed!");
            } else {
                caster.hp = static_cast<int16_t>(hp);
                near_seen("%^s looks healthier.");
            }
            if (player->health_monster == duel.caster) player->redraw |= REDRAW_HEALTH;
            if (caster.fear) {
                caster.fear = 0;
                if (duel.caster_seen)
                    show_message_formatted("%^s recovers %s courage.", duel.name.c_str(), duel.pronoun.c_str());
            }
            return;
        }
        case spell_number("INVULNER"):
            duel.announce(duel.caster_seen, nullptr, "%^s casts a Globe of Invulnerability.");
            // Sets 4 to 8, and only from 0, so a second cast cannot lengthen a globe still in
            // force, though it is announced.
            if (caster.invulnerability == 0) caster.invulnerability = static_cast<uint8_t>(rng_below(5) + 4);
            return;
        case spell_number("BLINK"):
            if (duel.caster_seen) show_message_formatted("%^s blinks away.", duel.name.c_str());
            teleport_monster_away(duel.caster, blink_distance);
            return;
        case spell_number("TPORT"):
            if (duel.caster_seen) show_message_formatted("%^s teleports away.", duel.name.c_str());
            teleport_monster_away(duel.caster, teleport_distance);
            return;
        default: return;
    }
}

void teleport_away_at(Duel& duel) {
    duel.wakes = false;
    duel.announce(duel.either_seen(), nullptr, "%^s teleports %s away.");
    const MonsterRace& kind = duel.target_kind();
    if (kind.flags[2] & MONSTER3_RES_TELE) {
        const bool unique = (kind.flags[0] & MONSTER1_UNIQUE) != 0;
        // With the flag a unique always resists; any other race resists when its level beats a
        // d100, so level 40 does so on 39 rolls of 100.
        if (unique || kind.level > rng_below(100) + 1) {
            if (duel.target_seen) {
                duel.target_lore().lore_flags[2] |= MONSTER3_RES_TELE;
                show_message_formatted(unique ? "%^s is unaffected!" : "%^s resists!", duel.target_name.c_str());
            }
            return;
        }
    }
    teleport_monster_away(duel.target, teleport_distance);
}

void darkness_at(Duel& duel) {
    duel.wakes = false;
    // Copied first, so the room darkened below is the one the target stood in when the spell was
    // cast.
    const int y = duel.t().y;
    const int x = duel.t().x;
    // The target's line follows only when the caster's own was shown, so a player who sees just
    // the target reads neither.
    if (duel.announce(duel.caster_seen, nullptr, "%^s gestures in shadow."))
        duel.about_target("%^s is surrounded by darkness.");
    monster_projection(duel.caster, 3, y, x, 0, GF_DARK_WEAK, PF_GRID | PF_CREATURES);
    darken_room_at(y, x);
}

}  // namespace

const std::span<const ProjectionSpellRow> breath_at_monster_rows{breath_rows};
const std::span<const ProjectionSpellRow> ball_at_monster_rows{ball_rows};
const std::span<const ProjectionSpellRow> bolt_at_monster_rows{bolt_rows};

void cast_spell_at_monster(int caster, int target, int spell) {
    const MonsterRecord& c = monster_list[caster];
    const MonsterRecord& t = monster_list[target];
    // The initialisers follow the order of Duel's members. A race of level 0 casts as level 1,
    // because many dice take a multiple of the level as their range; hand_of_doom_at goes back to
    // the plain level.
    Duel duel{caster, target, c.race, t.race, std::max<int>(1, monster_races.records[c.race].level),
              player->blindness > 0, c.visible != 0, t.visible != 0,
              c.distance <= near_distance || t.distance <= near_distance};
    describe_monster(duel.name, c, 0);
    describe_monster(duel.pronoun, c, DESC_PRONOUN_IF_VISIBLE | DESC_POSSESSIVE);
    describe_monster(duel.target_name, t, 0);
    const MonsterRace& kind = duel.target_kind();
    // Noted now, before SCARE raises the counter, so that a target already fleeing is not reported
    // as fleeing again.
    const bool was_afraid = t.fear != 0;

    // The tables are asked first; of what they lack, every number from S_KIN up is taken for a
    // summons, and the rest go to the switch.
    if (const ProjectionSpellRow* row = find_spell_row(breath_rows, spell)) {
        projection_at(duel, *row, true, false);
    } else if (const ProjectionSpellRow* row = find_spell_row(ball_rows, spell)) {
        projection_at(duel, *row, false, false);
    } else if (const ProjectionSpellRow* row = find_spell_row(bolt_rows, spell)) {
        projection_at(duel, *row, false, true);
    } else if (spell >= spell_number("S_KIN")) {
        summon_at(duel, spell);
    } else {
        switch (spell) {
            // SHRIEK has no effect of its own here beyond leaving wakes set, which ends the
            // target's sleep.
            case spell_number("SHRIEK"): duel.announce(duel.caster_seen, nullptr, "%^s shrieks at %s."); break;
            case spell_number("ELDRITCH_HORROR"): duel.announce(duel.caster_seen, nullptr, "%^s stares at %s."); break;
            case spell_number("CAUSE_1"):
            case spell_number("CAUSE_2"):
            case spell_number("CAUSE_3"):
            case spell_number("CAUSE_4"): {
                static constexpr const char* texts[] = {
                    "%^s points at %s and curses.", "%^s points at %s and curses horribly.",
                    "%^s points at %s, incanting terribly!", "%^s points at %s, screaming the word, 'DIE!'"};
                static constexpr int dice[][2] = {{3, 8}, {8, 8}, {10, 15}, {15, 15}};
                // Picks text and dice by offset, which needs the four curses to have consecutive
                // bits: CAUSE_3 gives 2, hence 10d15, 10 to 150.
                const int n = spell - spell_number("CAUSE_1");
                duel.announce(duel.caster_seen, nullptr, texts[n]);
                if (duel.level_save()) {
                    if (duel.both_seen()) show_message_formatted("%^s resists!", duel.target_name.c_str());
                } else {
                    duel.hurt(dice_sum(dice[n][0], dice[n][1]), curse_death);
                }
                break;
            }
            case spell_number("DRAIN_MANA"): drain_mana_at(duel); break;
            case spell_number("MIND_BLAST"): mind_at(duel, false); break;
            case spell_number("BRAIN_SMASH"): mind_at(duel, true); break;
            case spell_number("HAND_DOOM"): hand_of_doom_at(duel); break;
            case spell_number("SCARE"): {
                status_at(duel, "%^s casts a fearful illusion in front of %s.", (kind.flags[2] & MONSTER3_NO_FEAR) != 0,
                          "%^s refuses to be frightened.");
                if (!duel.resisted) {
                    if (!was_afraid) duel.fear = true;
                    raise_counter(duel.t().fear, rng_below(5) + 4);
                }
                break;
            }
            case spell_number("BLIND"):
                // Blindness is played out on a monster as confusion, 12 to 16 more, which is why
                // NO_CONF protects from it.
                status_at(duel, "%^s casts a spell, burning %s%s eyes.", (kind.flags[2] & MONSTER3_NO_CONF) != 0,
                          "%^s is unaffected.");
                if (!duel.resisted) {
                    duel.about_target("%^s is blinded!");
                    raise_counter(duel.t().confusion, rng_below(5) + 12);
                }
                break;
            case spell_number("CONF"):
                status_at(duel, "%^s casts a mesmerizing illusion in front of %s.",
                          (kind.flags[2] & MONSTER3_NO_CONF) != 0, "%^s disbelieves the feeble spell.");
                if (!duel.resisted) {
                    duel.about_target("%^s seems confused.");
                    raise_counter(duel.t().confusion, rng_below(5) + 12);
                }
                break;
            case spell_number("SLOW"):
                status_at(duel, "%^s drains power from %s%s muscles.", (kind.flags[0] & MONSTER1_UNIQUE) != 0,
                          "%^s is unaffected.");
                if (!duel.resisted) {
                    duel.about_target("%^s starts moving slower.");
                    lower_speed(duel.t().speed, 10);
                }
                break;
            case spell_number("HOLD"):
                // Paralysis is a stun of 4 to 8 more, so NO_STUN protects from it, as being unique
                // does.
                status_at(duel, "%^s stares intently at %s.",
                          (kind.flags[0] & MONSTER1_UNIQUE) || (kind.flags[2] & MONSTER3_NO_STUN), "%^s is unaffected.");
                if (!duel.resisted) {
                    duel.about_target("%^s is paralyzed!");
                    raise_counter(duel.t().stun, rng_below(5) + 4);
                }
                break;
            case spell_number("HASTE"):
            case spell_number("HEAL"):
            case spell_number("INVULNER"):
            case spell_number("BLINK"):
            case spell_number("TPORT"): self_at(duel, spell); break;
            case spell_number("TELE_AWAY"): teleport_away_at(duel); break;
            case spell_number("DARKNESS"): darkness_at(duel); break;
            case spell_number("ANIM_DEAD"): {
                duel.wakes = false;
                const bool allied = (c.status & (STATUS_PET | STATUS_FRIENDLY)) != 0;
                // The call stands first in the test so that the corpses are raised whether or not
                // the player sees the caster.
                if (raise_corpses_in_view(c.y, c.x, allied) && duel.near && duel.caster_seen)
                    show_message_formatted("%^s mutters quietly.", duel.name.c_str());
                break;
            }
            default: duel.wakes = false; break;  // nothing against a monster
        }
    }

    // The target wakes and may flee, while it is still there.
    if (duel.target_here()) {
        if (duel.wakes) duel.t().sleep = 0;
        if (duel.fear && duel.target_seen) show_message_formatted("%^s flees in terror!", duel.target_name.c_str());
    }
    // The caster race's lore; the caster itself may be gone.
    const bool here = duel.caster_here();
    MonsterRecord& now = monster_list[caster];
    // A caster still there is judged by its visibility now, which the spell may have changed by
    // moving it; one that is gone, by what the player saw at the start.
    if (here ? now.visible != 0 : duel.caster_seen) {
        // Casting in view gives a disguised monster away, and it then joins the count of visible
        // monsters of its race.
        if (here && (now.status & STATUS_DISGUISED)) {
            now.status &= ~STATUS_DISGUISED;
            adjust_race_visible_count(duel.caster_race, 1);
        }
        learn_spell_cast(duel.caster_race, spell);
    }
    // Outside the test above: a death counts even when the caster was never seen.
    count_spell_death(duel.caster_race);
}

// Returns true when a spell was cast and false at every other exit. The target is the first
// suitable enemy in list order, not the nearest.
bool monster_cast_at_monster(int index) {
    MonsterRecord& caster = monster_list[index];
    const MonsterRace& race = monster_races.records[caster.race];
    if (caster.confusion) return false;
    // One roll with the mean of the two frequencies, rounded down: 10 and 5 give 7 percent, 1 and
    // 0 give no casting at all.
    const int chance = (race.innate_frequency + race.spell_frequency) / 2;
    if (chance == 0 || rng_below(100) >= chance) return false;
    if (!player->playing || player->is_dead || player->leaving) return false;

    const bool friendly = (caster.status & STATUS_FRIENDLY) != 0;
    const bool checks_bolts = !option_on(opt::stupid_monsters) && !(race.flags[1] & MONSTER2_STUPID);
    const int held_reach = (race.flags[1] & MONSTER2_WIDE_BREATH) ? 3 : 2;
    int target = 0;
    SpellWords words;
    // Slot 0 is never a candidate, so target 0 can mean none yet, and the search ends at the first
    // hit.
    for (int j = 1; j < monster_top && target == 0; ++j) {
        if (j == index) continue;
        const MonsterRecord& candidate = monster_list[j];
        if (candidate.race == 0 || !monsters_are_enemies(caster, candidate)) continue;
        if (!projection_reaches(candidate.y, candidate.x, caster.y, caster.x)) continue;
        // Taken afresh for each candidate, because the strikes below depend on where that one
        // stands.
        words = race_spell_words(caster.race);
        // BLINK stays only beside an enemy, and then two times in three; the roll is drawn only at
        // distance 1 or less.
        if ((words.w6 & MONSTER6_BLINK) &&
            !(grid_distance(caster.y, caster.x, candidate.y, candidate.x) <= 1 && rng_below(3) != 0))
            words.w6 &= ~MONSTER6_BLINK;
        // TPORT waits until half the hp are gone: with a maximum of 100 it is kept at 50 and
        // struck at 51.
        if (caster.hp > caster.max_hp / 2) words.w6 &= ~MONSTER6_TPORT;
        // A friendly caster sends enemies away only when the player is down to a quarter of his
        // hp.
        if (friendly && player->hp > player->max_hp / 4) words.w6 &= ~MONSTER6_TELE_AWAY;
        // The path is built only when there is a bolt to lose; a blocked one also costs the caster
        // its ROCKET.
        if (checks_bolts && ((words.w4 & SPELL4_BOLTS) || (words.w5 & SPELL5_BOLTS)) &&
            !bolt_path_clear(candidate.y, candidate.x, caster.y, caster.x, (caster.status & STATUS_PET) != 0)) {
            words.w4 &= ~SPELL4_BOLTS;
            words.w5 &= ~SPELL5_BOLTS;
        }
        // The distance that counts is from the player to the target, where the burst is centred,
        // and not to the caster.
        if (friendly && grid_distance(candidate.y, candidate.x, player->y, player->x) <= held_reach) {
            words.w4 &= ~near_player_area_spells.w4;
            words.w5 &= ~near_player_area_spells.w5;
        }
        if (!words.empty()) target = j;
    }
    if (target == 0) return false;
    // Half the time a smart caster below a tenth of its hp keeps just its desperate spells, and if
    // none is left it casts nothing.
    if ((race.flags[1] & MONSTER2_SMART) && caster.hp < caster.max_hp / 10 && rng_below(2) == 0 &&
        !keep_desperate_spells(words))
        return false;
    // An even draw: the weighing of choose_monster_spell and what was learnt of the player play no
    // part between monsters.
    const int spell = pick_any_spell(words);
    if (spell == 0) return false;
    cast_spell_at_monster(index, target, spell);
    return true;
}

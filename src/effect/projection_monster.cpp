/*
 * Works out what a projection does to the monster on one grid and carries it out. A working record
 * is filled from the monster, then a large switch on the projection type adjusts its damage,
 * messages and side effects. The outer routine picks one main outcome from that record, in the
 * order death, new shape, teleport, stun, confusion, and adds fear on top. Damage then takes one
 * of two routes: monsters, the curse and the storm lower the hit points here and queue the dead,
 * while the player's hits go through the ordinary damage routine. The shared affected_monsters
 * record is updated last.
 */
#include "effect/projection_monster.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "data/monster_race_file.h"
#include "effect/elemental_harm.h"
#include "effect/projection.h"
#include "effect/projection_types.h"
#include "effect/teleport.h"
#include "level/grid.h"
#include "level/map_display.h"
#include "monster/monster_damage.h"
#include "monster/monster_list.h"
#include "monster/monster_names.h"
#include "monster/monster_reactions.h"
#include "monster/monster_visibility.h"
#include "monster/summoning.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "player/timed_effects.h"
#include "player/virtues.h"
#include "player/vitals.h"
#include "terminal/key_input.h"
#include "terminal/message_log.h"
#include "terminal/rng.h"

namespace {

// These are bits of the fourth race flag word and must be tested with has4. In the type switch a
// race that breathes an element generally resists it.
constexpr uint32_t BR_LITE = flag_mask(monster_flags4_keywords, "BR_LITE");
constexpr uint32_t BR_DARK = flag_mask(monster_flags4_keywords, "BR_DARK");
constexpr uint32_t BR_CONF = flag_mask(monster_flags4_keywords, "BR_CONF");
constexpr uint32_t BR_SOUN = flag_mask(monster_flags4_keywords, "BR_SOUN");
constexpr uint32_t BR_CHAO = flag_mask(monster_flags4_keywords, "BR_CHAO");
constexpr uint32_t BR_TIME = flag_mask(monster_flags4_keywords, "BR_TIME");
constexpr uint32_t BR_INER = flag_mask(monster_flags4_keywords, "BR_INER");
constexpr uint32_t BR_GRAV = flag_mask(monster_flags4_keywords, "BR_GRAV");
constexpr uint32_t BR_SHAR = flag_mask(monster_flags4_keywords, "BR_SHAR");
constexpr uint32_t BR_WALL = flag_mask(monster_flags4_keywords, "BR_WALL");

// Monsters farther than this from the player die unremarked.
constexpr int near_distance = 20;
// Stays within the byte-sized counters of the monster record, whose largest value is 255.
constexpr int status_cap = 200;
// Too large for a byte; it goes into the monster's 16-bit sleep counter.
constexpr int sleep_spell = 500;
constexpr int flee_sound = 3;

// The power a charming player adds, by charisma index.
constexpr std::array<int, 38> charm_bonus = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2,
                                             2, 3, 3, 3, 3, 3, 4, 4, 5, 6, 6, 7, 7, 8, 8, 8, 9, 9, 9};

// Gives 1 to n, both included.
int randint1(int n) { return rng_below(n) + 1; }

// The working values of one call.
struct MonsterHit {
    int index = 0;
    MonsterRecord* monster = nullptr;
    MonsterRace* race = nullptr;
    int source = 0;
    int distance = 0;
    // Begins as the damage after distance falloff. For spells that do no injury it serves as their
    // power, and is set to 0 once the saving throw and durations have been worked out from it.
    int dam = 0;
    std::string name;
    // Text printed straight after the monster's name, hence the leading space. While it is null a
    // survivor gets a pain message instead.
    const char* note = nullptr;
    const char* death_note = nullptr;
    bool noticed = false;
    // The type does not concern this monster: the caller returns at once, without waking it,
    // harming it or counting it as affected.
    bool skip = false;
    bool polymorph = false;
    // Distance to send the monster; 0 leaves it in place.
    int teleport = 0;
    int stun = 0;
    int confusion = 0;
    int fear = 0;
    int sleep = 0;
    bool leper = false;

    int level() const { return race->level; }
    bool visible() const { return monster->visible != 0; }
    bool has1(uint32_t f) const { return (race->flags[0] & f) != 0; }
    bool has2(uint32_t f) const { return (race->flags[1] & f) != 0; }
    bool has3(uint32_t f) const { return (race->flags[2] & f) != 0; }
    bool has4(uint32_t f) const { return (race->flags[3] & f) != 0; }
    bool unique() const { return has1(MONSTER1_UNIQUE); }
    bool unique_or_questor() const { return has1(MONSTER1_UNIQUE | MONSTER1_QUESTOR); }

    // The player learns only what the player sees.
    void learn2(uint32_t f) {
        // Masked with the race's real flags, so callers may pass several bits, or one the race
        // lacks, and nothing false is recorded.
        if (visible()) race->lore_flags[1] |= f & race->flags[1];
    }
    void learn3(uint32_t f) {
        if (visible()) race->lore_flags[2] |= f & race->flags[2];
    }
    void notice() {
        if (visible()) noticed = true;
    }

    void resists() {
        note = " resists.";
        // The divisor runs from 7 to 12, so 100 damage becomes 42 at most and 25 at least.
        dam = dam * 3 / (randint1(6) + 6);
    }
    void resists_strongly() {
        note = " resists.";
        // The same divisor with a smaller factor: 100 damage becomes 16 to 28.
        dam = dam * 2 / (randint1(6) + 6);
    }
    void resists_a_lot() {
        note = " resists a lot.";
        dam /= 9;
    }
    void resists_somewhat() {
        note = " resists somewhat.";
        dam /= 2;
    }
    void hit_hard() {
        note = " is hit hard.";
        dam *= 2;
    }
    // With level 20 and power 30 the monster saves on a roll of 1 to 19, so 19 times in 30. A
    // level above the power always saves; level 1 never does.
    bool saves(int power) const { return level() > randint1(power); }
    void unaffected() {
        note = " is unaffected!";
        // Undoes an earlier notice(), so it has to come after it. The damage is untouched, and
        // callers that want none clear it themselves.
        noticed = false;
    }
    void immune() {
        note = " is immune.";
        dam = 0;
    }

    // True when the race keeps its place.
    bool resists_teleport() {
        // A unique with this flag always holds its place. Others do so by level: at level 30 a
        // roll of 1 to 29 out of 150 is needed.
        if (!has3(MONSTER3_RES_TELE)) return false;
        if (unique()) {
            learn3(MONSTER3_RES_TELE);
            unaffected();
            return true;
        }
        if (randint1(150) < level()) {
            learn3(MONSTER3_RES_TELE);
            note = " resists!";
            return true;
        }
        return false;
    }

    // The slowing of inertia and gravity.
    void slow_by_ten() {
        // A save only withdraws the notice; the note and the damage stand.
        if (unique() || saves(dam * 3)) {
            noticed = false;
            return;
        }
        if (monster->speed > 60) monster->speed = static_cast<uint8_t>(monster->speed - 10);
        note = " starts moving slower.";
    }

    void element(uint32_t immunity) {
        notice();
        // Immunity still lets a ninth through: 90 damage becomes 10.
        if (has3(immunity)) {
            resists_a_lot();
            learn3(immunity);
        }
    }
    void resisted_by3(uint32_t f) {
        notice();
        if (has3(f)) {
            resists();
            learn3(f);
        }
    }
    // The dispel rows: a race of the kind only.
    void dispel(bool applies, uint32_t learnt) {
        if (!applies) {
            skip = true;
            return;
        }
        notice();
        // Kinds without a flag of their own pass 0, which records nothing.
        learn3(learnt);
        note = " shudders.";
        death_note = " dissolves!";
    }
    void away(bool applies, uint32_t learnt) {
        if (!applies) {
            skip = true;
            return;
        }
        if (!resists_teleport()) {
            notice();
            learn3(learnt);
            // The damage figure becomes the distance of the teleport, and is then cleared so that
            // the monster isn't hurt as well.
            teleport = dam;
        }
        dam = 0;
    }
    void turn(bool applies, uint32_t learnt) {
        if (!applies) {
            skip = true;
            return;
        }
        notice();
        learn3(learnt);
        // Both the fear and the save are reckoned from the damage, so it can be cleared only at
        // the end. With 40 damage the fear is three dice of 20 plus 1, and the save is rolled
        // against 120.
        fear = dice_sum(3, dam / 2) + 1;
        if (saves(dam * 3)) {
            unaffected();
            fear = 0;
        }
        dam = 0;
    }
    void drain_life(bool heals_player) {
        notice();
        if (race_is_living(*race)) {
            // Runs before the damage is taken off, so it sees the monster's present hit points. A
            // monster with 30 left, struck for 90, gives back 30; the gain is never above 100.
            if (heals_player) heal_player_hp(std::min({static_cast<int>(monster->hp), dam, 100}));
            return;
        }
        learn3(MONSTER3_UNDEAD | MONSTER3_DEMON);
        unaffected();
        dam = 0;
    }
    // Whether the monster became a pet.
    bool make_pet_unless_aggravating(const char* text) {
        // An aggravating player is refused with a note of its own; the result lets the caller
        // reward only a real taming.
        if (player->aggravation) {
            note = " hates you too much!";
            return false;
        }
        note = text;
        make_monster_pet(*monster);
        return true;
    }

    // A mind that pays back the psychic attack on the player.
    bool backlash_due() const {
        // Needs a demon or undead of higher level than the player, and then half the time; the
        // coin is drawn only when the rest holds.
        return has3(MONSTER3_DEMON | MONSTER3_UNDEAD) && player->level < level() && rng_below(2) == 0;
    }
    void show_backlash() {
        // The message is shown here, so the note is cleared and the outer routine won't print an
        // older one. An unseen monster takes a bare "s", which turns "it" into "its".
        note = nullptr;
        show_message_formatted("%^s%s corrupted mind backlashes your attack!", name.c_str(), visible() ? "'s" : "s");
    }
    std::string killer() const {
        std::string text;
        // The cause of death names the kind of monster even when the player can't see it.
        describe_monster(text, *monster, DESC_INDEFINITE_ARTICLE | DESC_ASSUME_VISIBLE);
        return text;
    }
    void psi_backlash() {
        show_backlash();
        if (rng_below(100) < player->skill_save) {
            show_message("You resist the effects!");
        } else {
            // The player takes the damage meant for the monster, already cut to a third by
            // mind_resists. The side effects below still draw on it, so it is cleared only at the
            // end.
            damage_player(dam, killer().c_str());
            if (rng_below(4) == 0) switch (rng_below(4)) {
                    case 0: change_confusion_timer(player->confusion + rng_below(dam) + 4); break;
                    case 1: change_stun_level(player->stun + rng_below(dam) + 1); break;
                    case 2:
                        if (has3(MONSTER3_NO_FEAR)) note = " is unaffected.";
                        else change_fear_timer(player->fear + rng_below(dam) + 4);
                        break;
                    default:
                        if (!player->free_action) change_paralysis_timer(player->paralysis + rng_below(dam) + 1);
                }
        }
        dam = 0;
    }
    bool mind_resists() {
        // Stupid, weird and animal minds resist without a roll; others roll against six times the
        // damage. Resisting leaves a third, and the result tells the caller that a backlash is
        // possible.
        if (has2(MONSTER2_STUPID | MONSTER2_WEIRD_MIND) || has3(MONSTER3_ANIMAL) || level() > randint1(dam * 6)) {
            note = " resists.";
            dam /= 3;
            return true;
        }
        return false;
    }
    bool empty_mind() {
        // True means the mental attack has nothing to work on, and the callers skip all their
        // other steps.
        if (!has2(MONSTER2_EMPTY_MIND)) return false;
        note = " is immune!";
        dam = 0;
        learn2(MONSTER2_EMPTY_MIND);
        return true;
    }

    void psi(int y, int x) {
        notice();
        // The grid must be in the player's view for this attack to do damage.
        if ((grid_at(y, x).info & GRID_VIEW) == 0) {
            note = " can't see you, and isn't affected!";
            dam = 0;
        }
        if (!empty_mind()) {
            if (mind_resists() && backlash_due()) psi_backlash();
            // A backlash has already cleared the damage, so the monster can't suffer a status as
            // well. Otherwise one attack in four adds one, chosen evenly, which makes each 1 in
            // 16.
            if (dam > 0 && rng_below(4) == 0) switch (rng_below(4)) {
                    case 0: confusion = rng_below(dam) + 4; break;
                    case 1: stun = rng_below(dam) + 4; break;
                    case 2: fear = rng_below(dam) + 4; break;
                    default:
                        note = " falls asleep!";
                        sleep = rng_below(dam) + 4;
                }
        }
        death_note = " collapses, a mindless husk.";
    }

    void psi_drain() {
        notice();
        if (!empty_mind()) {
            if (mind_resists()) {
                if (backlash_due()) {
                    show_backlash();
                    if (rng_below(100) < player->skill_save) {
                        show_message("You resist the effects!");
                    } else {
                        show_message("Your psychic energy is drained!");
                        // The test and the drop are two draws of their own, the test first.
                        const int test = dice_sum(5, dam) / 2;
                        if (test < player->mana) {
                            const int drop = dice_sum(5, dam) / 2;
                            // The second draw may exceed the mana even though the first did not:
                            // with 20 mana, a test of 15 and a drop of 30 stop at 0.
                            player->mana = static_cast<int16_t>(std::max(0, player->mana - drop));
                        } else {
                            player->mana = 0;
                        }
                        player->redraw |= REDRAW_MANA;
                        damage_player(dam, killer().c_str());
                    }
                    // Whether or not the player withstood the backlash, the monster goes unharmed.
                    // A resistance without backlash keeps its third of the damage but yields no
                    // mana.
                    dam = 0;
                }
            } else if (dam > 0) {
                show_message_formatted("You convert %s%s pain into psychic energy!", name.c_str(),
                                       visible() ? "'s" : "s");
                // A quarter of five dice: 20 damage gives 1 to 25 points, never lifting mana
                // beyond its maximum.
                player->mana = static_cast<int16_t>(std::min<int>(player->max_mana, player->mana + dice_sum(5, dam) / 4));
                player->redraw |= REDRAW_MANA;
            }
        }
        death_note = " collapses, a mindless husk.";
    }

    void domination() {
        if (monster->status & (STATUS_PET | STATUS_FRIENDLY)) return;
        notice();
        bool failed = false;
        if (unique_or_questor()) {
            learn3(MONSTER3_NO_CONF);
            failed = true;
        } else if (has3(MONSTER3_NO_CONF)) {
            learn3(MONSTER3_NO_CONF);
            failed = true;
        } else {
            // Rolled only when neither rank nor NO_CONF has settled the matter.
            failed = saves(dam * 3);
        }
        if (!failed) {
            // At 30 damage the chance is 29 in 100, and above 100 it is certain. Below 30 the
            // monster is only stunned, confused or, half the time, frightened.
            if (dam > 29 && randint1(100) < dam) {
                note = " is in your thrall!";
                make_monster_pet(*monster);
            } else {
                switch (rng_below(4)) {
                    case 0: stun = dam / 2; break;
                    case 1: confusion = dam / 2; break;
                    default: fear = dam;
                }
            }
            dam = 0;
            return;
        }
        confusion = 0;
        // A failed attempt usually ends as unaffected. Only a demon or undead of higher level than
        // the player strikes back, and then half the time.
        if (!has3(MONSTER3_DEMON | MONSTER3_UNDEAD) || level() <= player->level || rng_below(2) != 0) {
            unaffected();
        } else {
            show_backlash();
            if (rng_below(100) < player->skill_save) {
                show_message("You resist the effects!");
            } else {
                switch (rng_below(4)) {
                    case 0: change_stun_level(player->stun + dam / 2); break;
                    case 1: change_confusion_timer(player->confusion + dam / 2); break;
                    default:
                        if (has3(MONSTER3_NO_FEAR)) note = " is unaffected.";
                        else change_fear_timer(player->fear + dam);
                }
            }
        }
        dam = 0;
    }

    void old_heal() {
        notice();
        monster->sleep = 0;
        // Added up as int and capped at max_hp before narrowing, so a large heal can't overflow
        // the 16-bit field.
        monster->hp = static_cast<int16_t>(std::min<int>(monster->max_hp, monster->hp + dam));
        adjust_virtue(VIRTUE_VITALITY, 1);
        if (unique()) adjust_virtue(VIRTUE_INDIVIDUALISM, 1);
        if (monster->status & STATUS_FRIENDLY) adjust_virtue(VIRTUE_HONOR, 1);
        else if (!has3(MONSTER3_EVIL)) adjust_virtue(VIRTUE_COMPASSION, has3(MONSTER3_GOOD) ? 2 : 1);
        if (std::strstr(monster_races.name_of(*race), "leper") != nullptr) {
            // Marks the monster for the outer routine, which sends it from the level when the
            // healing came from the player.
            leper = true;
            adjust_virtue(VIRTUE_COMPASSION, 5);
        }
        if (has3(MONSTER3_ANIMAL)) adjust_virtue(VIRTUE_NATURE, 1);
        if (player->health_monster == index) player->redraw |= REDRAW_HEALTH;
        note = " looks healthier.";
        dam = 0;
    }

    void old_clone() {
        notice();
        monster->hp = monster->max_hp;
        // The limit is tested before the addition, so a speed of 149 can still become 159.
        if (monster->speed <= 149) monster->speed = static_cast<uint8_t>(monster->speed + 10);
        // The copy keeps the original's friendship two times in three, and pet status by a draw of
        // its own. Neither number is drawn when the original lacks that status.
        const bool friendly = (monster->status & STATUS_FRIENDLY) && rng_below(3) != 0;
        const bool pet = (monster->status & STATUS_PET) && rng_below(3) != 0;
        if (breed_monster(index, true, friendly, pet)) note = " spawns!";
        dam = 0;
    }

    void charm() {
        // The charisma index is held to the table's 38 entries. Index 20 gives 3, so 20 damage
        // makes a power of 22 and a save rolled against 66, which a level 34 monster makes half
        // the time.
        const int power = charm_bonus[static_cast<size_t>(std::clamp<int>(player->stat_index[STAT_CHR], 0, 37))] + dam - 1;
        notice();
        if (unique_or_questor()) {
            learn3(MONSTER3_NO_CONF);
            unaffected();
        } else if (has3(MONSTER3_NO_CONF)) {
            learn3(MONSTER3_NO_CONF);
            unaffected();
        } else if (saves(power * 3)) {
            unaffected();
        } else if (player->aggravation) {
            note = " hates you too much!";
        } else {
            note = " suddenly seems friendly!";
            make_monster_pet(*monster);
            adjust_virtue(VIRTUE_INDIVIDUALISM, -1);
            if (has3(MONSTER3_ANIMAL)) adjust_virtue(VIRTUE_NATURE, 1);
        }
        dam = 0;
    }

    // A counter already running takes half the new amount on top.
    void add_status(uint8_t& counter, int amount, const char* more, const char* first) {
        notice();
        // Worked out as int before the cap, so the byte can't wrap: a counter of 40 hit by 30
        // becomes 55. The note is picked while the old counter is still there, and replaces any
        // note about resisting.
        const int value = counter ? counter + amount / 2 : amount;
        note = counter ? more : first;
        counter = static_cast<uint8_t>(std::min(value, status_cap));
    }

    void by_type(int type, int y, int x);
};

// Decides but mostly does not act: damage, notes and amounts are left in the record for the outer
// routine. Changes to speed, health, allegiance and the player happen here at once. Types that
// injure leave dam positive, while pure spells end by clearing it. The position is needed only for
// the view test of the psychic attack.
void MonsterHit::by_type(int type, int y, int x) {
    const int d = distance;
    switch (type) {
        case GF_ELEC: element(MONSTER3_IM_ELEC); break;
        case GF_POIS: element(MONSTER3_IM_POIS); break;
        case GF_ACID: element(MONSTER3_IM_ACID); break;
        case GF_COLD: element(MONSTER3_IM_COLD); break;
        case GF_FIRE: element(MONSTER3_IM_FIRE); break;
        case GF_MISSILE:
        case GF_ARROW:
        case GF_MANA:
        case GF_METEOR:
            notice();
            break;
        case GF_PLASMA: resisted_by3(MONSTER3_RES_PLAS); break;
        case GF_WATER: {
            notice();
            const char* race_name = monster_races.name_of(*race);
            // Matched by symbol and name, because no race flag marks these as immune; the test
            // comes before ordinary resistance.
            if (race->default_symbol == 'E' && (race_name[0] == 'W' || std::strstr(race_name, "Unmaker") != nullptr)) {
                immune();
            } else if (has3(MONSTER3_RES_WATE)) {
                resists();
                learn3(MONSTER3_RES_WATE);
            }
            break;
        }
        case GF_LITE:
            notice();
            // Breathing light is asked first, so a breather that is also hurt by light resists
            // rather than taking double.
            if (has4(BR_LITE)) {
                resists_strongly();
            } else if (has3(MONSTER3_HURT_LITE)) {
                learn3(MONSTER3_HURT_LITE);
                note = " cringes from the light!";
                death_note = " shrivels away in the light!";
                dam *= 2;
            }
            break;
        case GF_DARK:
            notice();
            if (has4(BR_DARK) || has3(MONSTER3_ORC | MONSTER3_HURT_LITE)) resists_strongly();
            break;
        case GF_LITE_WEAK:
            if (has3(MONSTER3_HURT_LITE)) {
                notice();
                learn3(MONSTER3_HURT_LITE);
                note = " cringes from the light!";
                death_note = " shrivels away in the light!";
            } else {
                // No damage, yet not a skip: the monster still goes through the outer routine and
                // counts as affected.
                dam = 0;
            }
            break;
        case GF_SHARDS:
            notice();
            if (has4(BR_SHAR)) resists();
            break;
        case GF_SOUND:
            notice();
            // Falls off with distance: 10 to 25 at the centre, 2 to 5 at distance 4.
            stun = (rng_below(16) + d + 10) / (d + 1);
            if (has4(BR_SOUN)) resists_strongly();
            break;
        case GF_CONFUSION:
            notice();
            confusion = (rng_below(16) + d + 10) / (d + 1);
            if (has4(BR_CONF)) resists_strongly();
            else if (has3(MONSTER3_NO_CONF)) resists_somewhat();
            break;
        case GF_FORCE:
            notice();
            stun = (rng_below(15) + d + 1) / (d + 1);
            if (has4(BR_WALL)) resists();
            break;
        case GF_INERTIA:
            notice();
            if (has4(BR_INER)) resists();
            else slow_by_ten();
            break;
        case GF_ICE:
            notice();
            // At the centre this gives 2 to 16. At distance 3 it gives 0 to 4, and 0 means no
            // stun.
            stun = (rng_below(15) + 2) / (d + 1);
            if (has3(MONSTER3_IM_COLD)) {
                resists_a_lot();
                learn3(MONSTER3_IM_COLD);
            }
            break;
        case GF_CHAOS:
            notice();
            polymorph = true;
            confusion = (rng_below(12) + d + 5) / (d + 1);
            // Breathers always resist, and demons one time in three. Resisting cancels the change
            // of shape but keeps the confusion.
            if (has4(BR_CHAO) || (has3(MONSTER3_DEMON) && rng_below(3) == 0)) {
                resists();
                polymorph = false;
            }
            break;
        case GF_NETHER:
            notice();
            // The order matters: an undead that is also evil counts as immune, not merely as
            // halving the damage.
            if (has3(MONSTER3_UNDEAD)) {
                immune();
                learn3(MONSTER3_UNDEAD);
            } else if (has3(MONSTER3_RES_NETH)) {
                resists();
                learn3(MONSTER3_RES_NETH);
            } else if (has3(MONSTER3_EVIL)) {
                resists_somewhat();
                learn3(MONSTER3_EVIL);
            }
            break;
        case GF_DISENCHANT: resisted_by3(MONSTER3_RES_DISE); break;
        case GF_NEXUS: resisted_by3(MONSTER3_RES_NEXU); break;
        case GF_TIME:
            notice();
            if (has4(BR_TIME)) resists();
            break;
        case GF_GRAVITY:
            notice();
            // The outer routine tries teleport before stun, so the stun below can take hold only
            // on a monster that kept its place here.
            if (!resists_teleport()) teleport = 10;
            if (has4(BR_GRAV)) {
                resists();
                teleport = 0;
            } else {
                slow_by_ten();
                stun = dice_sum(player->level / 10 + 3, dam) + 1;
                // This save is rolled apart from the one for slowing, so a monster may be slowed
                // yet not stunned. The damage stands either way.
                if (unique() || saves(dam * 3)) {
                    stun = 0;
                    unaffected();
                }
            }
            break;
        case GF_KILL_WALL:
            if (has3(MONSTER3_HURT_ROCK)) {
                notice();
                learn3(MONSTER3_HURT_ROCK);
                note = " loses some skin!";
                death_note = " dissolves!";
            } else {
                dam = 0;
            }
            break;
        case GF_OLD_CLONE: old_clone(); break;
        case GF_OLD_POLY:
            notice();
            polymorph = true;
            if (unique_or_questor() || saves(dam * 3)) {
                unaffected();
                polymorph = false;
            }
            dam = 0;
            break;
        case GF_OLD_HEAL: old_heal(); break;
        case GF_OLD_SPEED:
            notice();
            // The gain shrinks as the monster outruns its race's speed. For a race speed of 110 it
            // goes from 110 to 120, then to 127.
            if (monster->speed <= 149)
                monster->speed = static_cast<uint8_t>(monster->speed + (race->speed - monster->speed + 40) / 4);
            note = " starts moving faster.";
            if (unique()) adjust_virtue(VIRTUE_INDIVIDUALISM, 1);
            if (monster->status & STATUS_FRIENDLY) adjust_virtue(VIRTUE_HONOR, 1);
            dam = 0;
            break;
        case GF_OLD_SLOW:
            notice();
            if (unique() || saves(dam * 3)) {
                unaffected();
            } else {
                // The mirror of speeding up: from 110, with a race speed of 110, it drops to 100
                // and then to 93. At 60 or less nothing more is taken.
                if (monster->speed > 60)
                    monster->speed = static_cast<uint8_t>(monster->speed - (monster->speed - race->speed + 40) / 4);
                note = " starts moving slower.";
            }
            dam = 0;
            break;
        case GF_OLD_CONF:
            notice();
            confusion = dice_sum(3, dam / 2) + 1;
            if (has3(MONSTER3_NO_CONF)) {
                learn3(MONSTER3_NO_CONF);
                unaffected();
                confusion = 0;
            } else if (unique() || saves(dam * 3)) {
                unaffected();
                confusion = 0;
            }
            dam = 0;
            break;
        case GF_OLD_SLEEP:
            notice();
            if (has3(MONSTER3_NO_SLEEP)) {
                learn3(MONSTER3_NO_SLEEP);
                unaffected();
            } else if (unique()) {
                unaffected();
            } else if (randint1(dam * 3) >= level()) {
                note = " falls asleep!";
                // Only noted here; the outer routine writes it after the steps that wake or anger
                // the monster.
                sleep = sleep_spell;
            } else {
                unaffected();
            }
            dam = 0;
            break;
        case GF_OLD_DRAIN: drain_life(false); break;
        case GF_NEW_DRAIN: drain_life(true); break;
        case GF_AWAY_UNDEAD: away(has3(MONSTER3_UNDEAD), MONSTER3_UNDEAD); break;
        case GF_AWAY_EVIL: away(has3(MONSTER3_EVIL), MONSTER3_EVIL); break;
        case GF_AWAY_ALL: away(true, 0); break;
        case GF_TURN_UNDEAD: turn(has3(MONSTER3_UNDEAD), MONSTER3_UNDEAD); break;
        case GF_TURN_EVIL: turn(has3(MONSTER3_EVIL), MONSTER3_EVIL); break;
        case GF_TURN_ALL:
            notice();
            fear = dice_sum(3, dam / 2) + 1;
            if (unique() || has3(MONSTER3_NO_FEAR) || saves(dam * 3)) {
                unaffected();
                fear = 0;
            }
            dam = 0;
            break;
        case GF_DISP_UNDEAD: dispel(has3(MONSTER3_UNDEAD), MONSTER3_UNDEAD); break;
        case GF_DISP_EVIL: dispel(has3(MONSTER3_EVIL), MONSTER3_EVIL); break;
        case GF_DISP_GOOD: dispel(has3(MONSTER3_GOOD), MONSTER3_GOOD); break;
        case GF_DISP_DEMON: dispel(has3(MONSTER3_DEMON), MONSTER3_DEMON); break;
        case GF_DISP_LIVING: dispel(race_is_living(*race), 0); break;
        case GF_DISP_ALL: dispel(true, 0); break;
        case GF_ROCKET:
            notice();
            if (has4(BR_SHAR)) resists_somewhat();
            break;
        case GF_NUKE:
            notice();
            if (has3(MONSTER3_IM_POIS)) {
                resists();
                learn3(MONSTER3_IM_POIS);
            } else if (rng_below(3) == 0) {
                polymorph = true;
            }
            break;
        case GF_STASIS:
            notice();
            // Four times the damage makes this harder to save against than the sleep spell, and
            // NO_SLEEP gives no protection.
            if (unique() || saves(dam * 4)) {
                unaffected();
            } else {
                note = " is suspended!";
                sleep = sleep_spell;
            }
            dam = 0;
            break;
        case GF_DEATH_RAY:
            notice();
            // The undead and the nonliving are immune. A unique is open to the ray only once in
            // 666 tries. Then a roll up to dam / 30 must reach the level: 900 damage rolls up to
            // 30, so a level 20 monster falls on 20 to 30, 11 times in 30.
            if (has3(MONSTER3_UNDEAD | MONSTER3_NONLIVING)) {
                learn3(MONSTER3_UNDEAD);
                note = " is immune.";
                noticed = false;
                dam = 0;
            } else if ((!unique() || rng_below(666) == 0) && randint1(dam / 30) >= level()) {
                // The full damage.
            } else {
                note = " resists!";
                noticed = false;
                dam = 0;
            }
            break;
        case GF_STUN:
            notice();
            stun = dice_sum(player->level / 10 + 3, dam) + 1;
            if (unique() || saves(dam * 3)) {
                unaffected();
                stun = 0;
            }
            dam = 0;
            break;
        case GF_HOLY_FIRE:
            notice();
            // Being good is tested before being evil; a monster that is neither resists.
            if (has3(MONSTER3_GOOD)) {
                immune();
                learn3(MONSTER3_GOOD);
            } else if (has3(MONSTER3_EVIL)) {
                hit_hard();
                learn3(MONSTER3_EVIL);
            } else {
                resists();
            }
            break;
        case GF_HELL_FIRE:
            notice();
            if (has3(MONSTER3_EVIL)) {
                hit_hard();
                learn3(MONSTER3_EVIL);
            }
            break;
        case GF_DISINTEGRATE:
            notice();
            if (has3(MONSTER3_HURT_ROCK)) {
                learn3(MONSTER3_HURT_ROCK);
                note = " loses some skin!";
                death_note = " evaporates!";
                // Doubling comes before the unique's resistance, so 80 becomes 160 and then 20.
                dam *= 2;
            }
            if (unique() && rng_below(player->level * 3) < level()) {
                note = " resists.";
                dam /= 8;
            }
            break;
        case GF_CHARM: charm(); break;
        case GF_CONTROL_UNDEAD:
            notice();
            if (unique_or_questor() || !has3(MONSTER3_UNDEAD) || saves(dam * 3)) unaffected();
            else make_pet_unless_aggravating(" is in your thrall!");
            dam = 0;
            break;
        case GF_CONTROL_ANIMAL:
            notice();
            if (unique_or_questor() || !has3(MONSTER3_ANIMAL) || has3(MONSTER3_NO_CONF) || saves(dam * 3)) {
                // Also reached by monsters without this flag, for which it records nothing.
                learn3(MONSTER3_NO_CONF);
                unaffected();
            } else if (make_pet_unless_aggravating(" is tamed!")) {
                adjust_virtue(VIRTUE_NATURE, 1);
            }
            dam = 0;
            break;
        case GF_PSI: psi(y, x); break;
        case GF_PSI_DRAIN: psi_drain(); break;
        case GF_TELEKINESIS:
            notice();
            // Unlike the away types this keeps its damage, so the monster is both moved and hurt.
            teleport = 7;
            stun = dice_sum(player->level / 10 + 3, dam) + 1;
            if (unique() || level() > rng_below(dam) * 2 + 2) {
                stun = 0;
                noticed = false;
            }
            break;
        case GF_DOMINATION: domination(); break;
        default: skip = true;
    }
}

// The note must not be null; each caller tests it first.
void show_note(const MonsterHit& hit) { show_message_formatted("%^s%s", hit.name.c_str(), hit.note); }

}  // namespace

bool projection_hit_monster(int source, int distance, int y, int x, int damage, int type) {
    const int index = grid_at(y, x).monster;
    // A monster's own projection passes over it, as does an empty grid.
    if (index <= 0 || (source > 0 && source == index)) return false;
    // Below zero the monster is already dead and waiting in the queue, and must not be killed
    // twice.
    if (monster_list[index].hp < 0) return false;

    MonsterHit hit;
    hit.index = index;
    hit.monster = &monster_list[index];
    hit.race = &monster_races.records[hit.monster->race];
    hit.source = source;
    hit.distance = distance;
    // Divides by distance plus one, rounding up: 100 damage at distance 2 is 102 / 3 = 34, and 10
    // at distance 3 still gives 3.
    hit.dam = (damage + distance) / (distance + 1);
    hit.death_note = race_is_living(*hit.race) ? " dies." : " is destroyed.";
    describe_monster(hit.name, *hit.monster, 0);
    // A name with a title after a comma needs a closing comma before the verb that follows.
    if (hit.unique() && std::strchr(monster_races.name_of(*hit.race), ',') != nullptr) hit.name += ",";
    const bool near = hit.monster->distance <= near_distance;
    // Seen when hit: a monster sent out of sight is still seen to disappear.
    const bool seen_when_hit = hit.visible();
    // The curse and the storm strike as a monster would, in the player's sight.
    const bool from_monster = source > 0 || is_own_source(source);
    // The slot of a monster source is read only while it is live, since it may have died during
    // its own projection.
    const bool source_seen = source <= 0 || (monster_is_live(source) && monster_list[source].visible);

    hit.by_type(type, y, x);
    if (hit.skip) return false;

    if (hit.has1(MONSTER1_UNIQUE | MONSTER1_QUESTOR) || hit.has3(MONSTER3_SEMI_UNIQUE)) hit.polymorph = false;
    // Death needs hit points below zero, so this cap keeps quest monsters for the player: 50
    // damage against 12 points leaves 0, still alive.
    if (from_monster && hit.has1(MONSTER1_QUESTOR)) hit.dam = std::min<int>(hit.dam, hit.monster->hp);
    hit.dam = filter_invulnerable_monster_damage(*hit.monster, hit.dam);

    int current = index;
    int gy = y, gx = x;
    bool status_applied = false;
    // The same condition as falling below zero when the damage is taken off. Coming first, it
    // keeps a dying monster from being changed, moved or dazed.
    if (hit.dam > hit.monster->hp) {
        hit.note = hit.death_note;
    } else if (hit.polymorph && randint1(150) > hit.level()) {
        // Reached by a roll above the level out of 150, so a level 50 monster gives way 100 times
        // in 150. Success replaces the damage; failure lets it stand.
        if (transform_monster_at(y, x)) {
            hit.notice();
            hit.note = " changes!";
            hit.dam = 0;
            // The new monster stands on the grid in the old one's place.
            current = grid_at(y, x).monster;
            hit.index = current;
            hit.monster = &monster_list[current];
            hit.race = &monster_races.records[hit.monster->race];
        } else {
            hit.note = " is unaffected!";
        }
    } else if (hit.teleport > 0) {
        hit.notice();
        hit.note = " disappears!";
        adjust_virtue(VIRTUE_VALOR, -1);
        teleport_monster_away(current, hit.teleport);
        // The redraw and the affected record below must use the grid where the monster landed.
        gy = hit.monster->y, gx = hit.monster->x;
    } else if (hit.stun > 0 && !hit.has4(BR_SOUN | BR_WALL)) {
        hit.add_status(hit.monster->stun, hit.stun, " is more dazed.", " is dazed.");
        status_applied = true;
    } else if (hit.confusion > 0 && !hit.has3(MONSTER3_NO_CONF) && !hit.has4(BR_CONF | BR_CHAO)) {
        hit.add_status(hit.monster->confusion, hit.confusion, " looks more confused.", " looks confused.");
        status_applied = true;
    }

    // Bound only now, because a change of shape may have pointed the record at another slot.
    MonsterRecord& monster = *hit.monster;
    if ((monster.status & STATUS_DISGUISED) && hit.noticed) {
        monster.status &= ~STATUS_DISGUISED;
        if (monster.visible) adjust_race_visible_count(monster.race, 1);
        show_message_formatted("You've found %s!", hit.name.c_str());
    }
    if (hit.fear > 0) {
        // Fear adds up in full, unlike stun and confusion, and is capped before it goes into the
        // byte.
        monster.fear = static_cast<uint8_t>(std::min(monster.fear + hit.fear, status_cap));
        status_applied = true;
    }

    bool gone = false;
    if (from_monster) {
        if (player->health_monster == current) player->redraw |= REDRAW_HEALTH;
        monster.sleep = 0;
        // Held to the range of the 16-bit field, so huge damage can't wrap round to positive
        // health.
        monster.hp = static_cast<int16_t>(std::clamp(monster.hp - hit.dam, -32768, 32767));
        if (monster.hp < 0) {
            // Read before queueing, because a full queue resolves the death at once and the slot
            // may then be free.
            const bool pet = (monster.status & STATUS_PET) != 0;
            const bool seen = monster.visible != 0;
            queue_dying_monster(current);
            gone = !monster_is_live(current);
            if (near && hit.note) {
                // A death near the player is told only when its source was seen; otherwise it is
                // just recorded as a fight that was heard.
                if (source_seen) show_note(hit);
                else player->heard_fight = 1;
            } else if (pet && !seen) {
                show_message("You feel sad for a moment.");
            }
        } else {
            if (hit.note && seen_when_hit) show_note(hit);
            else if (source_seen) show_monster_pain_message(current, hit.dam);
            // Written after the blow has cleared the counter, or a sleep spell would undo itself.
            if (hit.sleep) monster.sleep = static_cast<int16_t>(hit.sleep);
        }
    } else if (hit.leper) {
        show_message_formatted("%^s is healed!", hit.name.c_str());
        // The healed leper leaves the level instead of taking damage, so the slot must not be
        // touched afterwards.
        remove_monster(current);
        gone = true;
    } else {
        uint8_t frightened = 0;
        gone = damage_monster(current, hit.dam, frightened, hit.death_note);
        if (!gone) {
            // A sleep spell angers the monster even though it does no damage. Other types do so
            // further down, only if they hurt or left a status.
            if (hit.sleep) anger_monster(monster);
            if (hit.note && seen_when_hit) show_note(hit);
            else show_monster_pain_message(current, hit.dam);
            if ((hit.dam > 0 || status_applied) && !hit.sleep) anger_monster(monster);
            // Either the blow itself or a fear effect can start the flight; it is announced only
            // for a monster in sight.
            if ((frightened || hit.fear > 0) && monster.visible) {
                play_sound_event(flee_sound);
                show_message_formatted("%^s flees in terror!", hit.name.c_str());
            }
            if (hit.sleep) monster.sleep = static_cast<int16_t>(hit.sleep);
        }
    }

    // A monster removed above has left its slot free: only its grid is left.
    if (!gone) {
        update_monster_view(current, false);
        if (player->recall_race == monster.race) player->window |= WINDOW_MONSTER_RECALL;
    }
    redraw_grid(gy, gx);
    // Skipped monsters never get this far, so the count covers those the type concerned, whether
    // or not they were harmed. With several hit, the grid kept is the last one's.
    ++affected_monsters.count;
    affected_monsters.y = gy;
    affected_monsters.x = gx;
    return hit.noticed;
}

/*
 * Turns a fixed artifact's record into a finished item, and carries out what an artifact does when
 * activated. The link between the two halves is the item's activate byte: init_item_from_artifact
 * stores either a numbered activation shared between artifacts or an offset plus the artifact's
 * own index, and activate_artifact_effect later splits on that offset. Numbered effects only
 * report success, and the dispatcher then starts the recharge from the item's fields, while
 * artifact-specific effects write item.timeout themselves. Most effects act on the global player
 * record and pass timers their new total, so the old value is added in by the caller and 0 ends
 * the effect.
 */
#include "object/artifact_activation.h"

#include <algorithm>

#include "data/artifact_file.h"
#include "effect/detection.h"
#include "effect/device_recharging.h"
#include "effect/directional_effects.h"
#include "effect/earthquake.h"
#include "effect/elemental_harm.h"
#include "effect/genocide_and_probing.h"
#include "effect/item_identification.h"
#include "effect/item_transforms.h"
#include "effect/projection.h"
#include "effect/projection_types.h"
#include "effect/room_lighting.h"
#include "effect/teleport.h"
#include "effect/view_effects.h"
#include "game/activation.h"
#include "game/melee.h"
#include "game/targeting.h"
#include "level/geometry.h"
#include "level/grid.h"
#include "level/level_changes.h"
#include "level/terrain.h"
#include "monster/monster_list.h"
#include "monster/summoning.h"
#include "player/timed_effects.h"
#include "player/vitals.h"
#include "records/save_load.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/prompts.h"
#include "data/item_kind_file.h"
#include "object/item_knowledge.h"
#include "object/item_placement.h"
#include "object/magic_application.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "terminal/rng.h"
#include "terminal/string_pool.h"

// The position of a row is its activation number, the same number numbered_effect switches on, so
// rows can't be reordered or dropped; row 0 only keeps the rest aligned. activate_artifact_effect
// takes its timeout from the item's own recharge fields and doesn't look here, so editing a row
// doesn't by itself change an item that already holds its values.
const std::array<ActivationRecharge, ACTIVATION_RECHARGE_ROWS> activation_recharge = {{
    {0, 0},
    {10, 0},  // 1 SUNLIGHT
    {2, 0},  // 2 BO_MISS_1
    {4, 4},  // 3 BA_POIS_1
    {6, 6},  // 4 BO_ELEC_1
    {5, 5},  // 5 BO_ACID_1
    {7, 7},  // 6 BO_COLD_1
    {8, 8},  // 7 BO_FIRE_1
    {400, 0},  // 8 BA_COLD_1
    {400, 0},  // 9 BA_FIRE_1
    {100, 50},  // 10 DRAIN_1
    {300, 0},  // 11 BA_COLD_2
    {500, 0},  // 12 BA_ELEC_2
    {100, 100},  // 13 DRAIN_2
    {400, 0},  // 14 VAMPIRE_1
    {90, 90},  // 15 BO_MISS_2
    {225, 225},  // 16 BA_FIRE_2
    {325, 325},  // 17 BA_COLD_3
    {425, 425},  // 18 BA_ELEC_3
    {250, 0},  // 19 WHIRLWIND
    {400, 0},  // 20 VAMPIRE_2
    {350, 0},  // 21 CALL_CHAOS
    {400, 0},  // 22 ROCKET
    {300, 300},  // 23 DISP_EVIL
    {300, 300},  // 24 BA_MISS_3
    {500, 0},  // 25 DISP_GOOD
    {15, 0},  // 26 CONFUSE
    {55, 0},  // 27 SLEEP_II
    {50, 0},  // 28 QUAKE
    {30, 50},  // 29 TERROR
    {200, 0},  // 30 TELE_AWAY
    {250, 250},  // 31 BANISH_EVIL
    {500, 0},  // 32 GENOCIDE
    {1000, 0},  // 33 MASS_GENO
    {300, 0},  // 34 CHARM_ANIMAL
    {333, 0},  // 35 CHARM_UNDEAD
    {400, 0},  // 36 CHARM_OTHER
    {500, 0},  // 37 CHARM_ANIMALS
    {750, 0},  // 38 CHARM_OTHERS
    {200, 300},  // 39 SUMMON_ANIMAL
    {200, 200},  // 40 SUMMON_PHANTOM
    {750, 0},  // 41 SUMMON_ELEMENTAL
    {666, 334},  // 42 SUMMON_DEMON
    {666, 334},  // 43 SUMMON_UNDEAD
    {10, 0},  // 44 CURE_LW
    {3, 3},  // 45 CURE_MW
    {5, 0},  // 46 CURE_POISON
    {450, 0},  // 47 REST_LIFE
    {750, 0},  // 48 REST_ALL
    {250, 0},  // 49 CURE_700
    {888, 0},  // 50 CURE_1000
    {200, 0},  // 51 ESP
    {100, 100},  // 52 BERSERK
    {225, 225},  // 53 PROT_EVIL
    {200, 0},  // 54 RESIST_ALL_1
    {250, 0},  // 55 SPEED
    {200, 200},  // 56 XTRA_SPEED
    {1000, 0},  // 57 WRAITH
    {1000, 0},  // 58 INVULN
    {50, 50},  // 59 TELEPORT_1
    {10, 10},  // 60 LITE_AREA
    {50, 50},  // 61 MAP_LITE
    {60, 60},  // 62 DETECT_ALL
    {1000, 0},  // 63 DETECT_XTRA
    {750, 0},  // 64 ID_FULL
    {10, 0},  // 65 ID_PLAIN
    {200, 0},  // 66 RUNE_EXPLO
    {400, 0},  // 67 RUNE_PROT
    {200, 0},  // 68 SATIATE
    {10, 0},  // 69 DEST_DOOR
    {5, 0},  // 70 STONE_MUD
    {50, 50},  // 71 RECHARGE
    {500, 0},  // 72 ALCHEMY
    {100, 0},  // 73 DIM_DOOR
    {45, 0},  // 74 TELEPORT_2
    {200, 0},  // 75 RECALL
    {111, 0},  // 76 RESIST_ALL_2
    {100, 100},  // 77 TELE_MONSTER
}};

namespace {

// The one artifact whose extra power depends on the player's class. It is left out of
// extra_power_of, which would answer none for it, because grant_artifact_extra_power settles it.
constexpr int turncoat_artifact = 41;

// The random powers an artifact gets on top of its record. The value either means one of the two,
// picked by a coin toss when the item is made, so two games can give the same artifact different
// powers.
enum class ExtraPower { none, ability_and_resistance, resistance, either, ability };

// Keyed by the index of the record in the artifact table, so renumbering artifacts means changing
// these labels too. An index that isn't listed gets no extra power.
ExtraPower extra_power_of(int index) {
    switch (index) {
    case 13: case 42: case 117: return ExtraPower::ability_and_resistance;
    case 21: case 23: case 24: case 25: case 27: case 28: case 30: case 31: case 32: case 36: case 49: case 62:
    case 66: case 67: case 68: case 88: case 122: return ExtraPower::resistance;
    case 64: case 73: case 75: case 76: case 77: case 83: case 89: case 110: case 126: return ExtraPower::either;
    case 11: case 12: case 35: case 46: case 59: case 108: case 120: return ExtraPower::ability;
    default: return ExtraPower::none;
    }
}

}  // namespace

// Adds to the flags already on the item and clears none, so it has to run after the item has been
// filled from its kind and record.
void grant_artifact_extra_power(Item& item, int artifact_index) {
    ExtraPower power = extra_power_of(artifact_index);
    if (artifact_index == turncoat_artifact) {
        // Any class but warrior gets the curses and leaves here with no random power at all.
        // IDENT_CURSED is set by hand because init_item_from_artifact later looks only at the
        // record's flags, which don't include a curse added here.
        if (player->class_id != CLASS_WARRIOR) {
            item.flags3 |= ITEM3_TY_CURSE | ITEM3_AGGRAVATE | ITEM3_LIGHT_CURSE | ITEM3_HEAVY_CURSE;
            item.ident |= IDENT_CURSED;
            return;
        }
        // A warrior gets both powers, replacing the none that the lookup gave.
        power = ExtraPower::ability_and_resistance;
    }
    switch (power) {
    case ExtraPower::none: break;
    case ExtraPower::ability_and_resistance:
        add_random_power(RANDOM_POWER_ABILITY, item);
        add_random_power(RANDOM_POWER_HIGH_RESISTANCE, item);
        break;
    case ExtraPower::resistance: add_random_power(RANDOM_POWER_HIGH_RESISTANCE, item); break;
    case ExtraPower::either:
        // An even chance: a draw of 0 gives the high resistance, 1 gives the ability.
        add_random_power(rng_below(2) == 0 ? RANDOM_POWER_HIGH_RESISTANCE : RANDOM_POWER_ABILITY, item);
        break;
    case ExtraPower::ability: add_random_power(RANDOM_POWER_ABILITY, item); break;
    }
}

// Every check comes before the first write to the item, so a false return leaves both the item and
// the record as they were. The created mark is set here but not tested, so a caller that wants an
// artifact to stay unique must look at it first.
bool init_item_from_artifact(Item& item, int artifact_index) {
    if (artifact_index <= 0 || static_cast<size_t>(artifact_index) >= artifacts.count) return false;
    ArtifactRecord& record = artifacts.records[artifact_index];
    // A record with no name is an empty slot in the table, not an artifact.
    if (record.name == 0) return false;
    const int16_t kind_index = find_kind(record.tval, record.sval);
    // Kind 0 is the answer for no match, so an artifact whose tval and sval fit no kind can't be
    // made.
    if (kind_index == 0) return false;

    // The kind goes first as the base. The record's flags are then merged with the kind's, while
    // the numbers after them replace the kind's outright, even where the record holds 0.
    init_item_from_kind(item, kind_index);
    item.flags1 |= record.flags[0];
    item.flags2 |= record.flags[1];
    item.flags3 |= record.flags[2];
    item.pval = record.pval;
    item.ac = record.armour;
    item.dd = record.dice;
    item.ds = record.sides;
    item.to_a = record.to_armour;
    item.to_h = record.to_hit;
    item.to_d = record.to_damage;
    item.wgt = record.weight;
    // A record that names no activation gets one built from its own index, which
    // activate_artifact_effect undoes by subtracting the same constant. The sum has to fit in a
    // byte. The recharge fields aren't filled in that case, since own_effect sets the timeout
    // itself.
    if (record.activation != 0) {
        item.activate = record.activation;
        item.recharge_base = record.recharge_base;
        item.recharge_dice = record.recharge_dice;
    } else {
        item.activate = static_cast<uint8_t>(ACTIVATE_FIXED_ARTIFACT + artifact_index);
    }
    record.created = 1;
    grant_artifact_extra_power(item, artifact_index);
    item.name = intern_string(artifacts.name_of(record));
    // A record cost of 0 keeps the item worthless instead of giving it the kind's price. Otherwise
    // the two add up: a record cost of 5000 on a kind worth 300 gives 5300.
    item.cost = record.cost == 0 ? 0 : record.cost + item_kinds.records[kind_index].cost;
    if (record.flags[2] & ITEM3_LIGHT_CURSE) item.ident |= IDENT_CURSED;
    return true;
}

// Once the item is built its record counts as created, before the drop is tried. The true return
// means the artifact was made and handed to drop_item_near, whose own result isn't looked at.
bool spawn_fixed_artifact(int artifact_index, int y, int x) {
    Item item{};
    if (!init_item_from_artifact(item, artifact_index)) return false;
    drop_item_near(item, -1, y, x);
    return true;
}

namespace {

// Player-side summons stand next to the player.
bool summon_at_player(int level, int type, bool group, bool pet) {
    // A pet is summoned in the player's name (-1) and is both friendly and a pet; anything else is
    // summoned in nobody's name (0) and is neither, so it arrives hostile.
    return summon_monster_near(pet ? -1 : 0, player->y, player->x, level, type, group, pet, pet);
}

// Summons at one and a half times the player's level, rounded down: level 25 asks for 37. If
// nothing could be placed, neither message appears, so the text never announces a monster that
// isn't there.
void summon_servant(int type, bool pet, bool group, const char* arrival, const char* obeys, const char* rebels) {
    if (!summon_at_player(3 * player->level / 2, type, group, pet)) return;
    show_message(arrival);
    show_message(pet ? obeys : rebels);
}

// One attack on each neighbour whose monster is seen or stands on ground
// that does not hide it.
void whirlwind() {
    // The steps follow the numeric keypad, so some digits give no movement and land on the
    // player's own grid; the test below skips those. Bounds are checked before the grid is read,
    // because the player may stand at the edge of the level.
    for (int d = 0; d <= 9; ++d) {
        const int y = player->y + keypad_row_step[static_cast<size_t>(d)];
        const int x = player->x + keypad_column_step[static_cast<size_t>(d)];
        if (!in_level_bounds(y, x)) continue;
        const GridCell& cell = grid_at(y, x);
        if (cell.monster == 0 || (y == player->y && x == player->x)) continue;
        // An unseen monster in hiding terrain is passed over, so the sweep doesn't give away that
        // something is there.
        if (monster_list[cell.monster].visible || !(cell.feature & 0x20)) attack_monster_at(y, x);
    }
}

// Each resistance gets its own draw, so the five timers usually end at different times. The draw
// is from 0 to spread inclusive: base 20 and spread 20 add 20 to 40 turns to what is left.
void raise_resistances(int base, int spread) {
    PlayerRecord& p = *player;
    change_acid_resist_timer(p.resist_acid + base + rng_below(spread + 1));
    change_electricity_resist_timer(p.resist_electricity + base + rng_below(spread + 1));
    change_fire_resist_timer(p.resist_fire + base + rng_below(spread + 1));
    change_cold_resist_timer(p.resist_cold + base + rng_below(spread + 1));
    change_poison_resist_timer(p.resist_poison + base + rng_below(spread + 1));
}

// Using it while already hasted adds a flat 5 turns instead of a new full duration, which stops
// repeated use from piling up. With base and spread 20, a player at 0 gets 20 to 40, and one with
// 12 left goes to 17.
void hasten(int base, int spread) {
    const int haste = player->haste;
    change_haste_timer(haste > 0 ? haste + 5 : base + rng_below(spread + 1));
}

// Upper limit on the tries for one bolt. Without it, a player walled in on all sides would keep
// the loop in thunderheads running forever.
constexpr int most_bolt_draws = 1000;
constexpr int quiver_brand_ego = 122;

// Lightning from the armour at grids in sight within 4; a bolt whose draws
// find no grid is skipped.
void thunderheads() {
    // Throws 5d3 bolts, so 5 to 15.
    const int py = player->y, px = player->x;
    for (int n = dice_sum(5, 3); n > 0; --n) {
        for (int draw = 0; draw < most_bolt_draws; ++draw) {
            // Each coordinate falls from 4 below to 4 above the player's. That is a 9 by 9 square,
            // and the distance test below cuts off its corners. The bounds test must stay ahead of
            // grid_at, since a draw near the edge can fall outside the level.
            const int y = py - 4 + rng_below(9), x = px - 4 + rng_below(9);
            if (!in_level_bounds(y, x) || (y == py && x == px)) continue;
            if (grid_distance(py, px, y, x) > 4 || terrain_is_wall_like(grid_at(y, x).feature)) continue;
            if (!line_of_sight_clear(py, px, y, x)) continue;
            cast_projection(0, 3, y, x, 1000, GF_ELEC, PF_THROUGH | PF_STOP | PF_GRID | PF_ITEM | PF_CREATURES);
            // Leaves only the loop of draws; the next bolt then picks its own target.
            break;
        }
    }
}

bool aim(int& direction) { return prompt_aim_direction(&direction); }

// A numbered activation's effect: false when a needed prompt was cancelled.
bool numbered_effect(int number) {
    PlayerRecord& p = *player;
    const int L = p.level;
    int d = 0;
    switch (number) {
        case 1:
            if (!aim(d)) return false;
            show_message("A line of sunlight appears.");
            beam_weak_light(d);
            return true;
        case 2:
            show_message("It glows extremely brightly...");
            if (!aim(d)) return false;
            launch_bolt_in_direction(GF_MISSILE, d, dice_sum(3, 6));
            return true;
        case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 11: case 12: case 15: case 16: case 17: case 18: {
            struct Launch {
                int number;
                const char* said;
                int type, damage, radius;  // radius 0: a bolt
            };
            // Needs one row for each case label above. A label without a row would find no match,
            // do nothing and still return true, which starts the recharge.
            static constexpr Launch launches[] = {
                {3, "It throbs deep green...", GF_POIS, 25, 3},
                {4, "It is covered in sparks...", GF_ELEC, -1, 0},
                {5, "It is covered in acid...", GF_ACID, -2, 0},
                {6, "It is covered in frost...", GF_COLD, -2, 0},
                {7, "It is covered in fire...", GF_FIRE, -3, 0},
                {8, "It is covered in frost...", GF_COLD, 100, 2},
                {9, "It glows an intense red...", GF_FIRE, 150, 2},
                {11, "It glows an intense blue...", GF_COLD, 200, 2},
                {12, "It crackles with electricity...", GF_ELEC, 200, 3},
                {15, "It grows magical spikes...", GF_ARROW, 250, 0},
                {16, "It glows deep red...", GF_FIRE, 250, 3},
                {17, "It glows bright white...", GF_COLD, 400, 3},
                {18, "It glows deep blue...", GF_ELEC, 500, 3},
            };
            for (const Launch& l : launches) {
                if (l.number != number) continue;
                show_message(l.said);
                if (!aim(d)) return false;
                // Negative damages name the dice: 6d8, 8d8, 11d8.
                const int damage = l.damage == -1 ? dice_sum(6, 8) : l.damage == -2 ? dice_sum(8, 8)
                                                                   : l.damage == -3 ? dice_sum(11, 8) : l.damage;
                if (l.radius > 0)
                    launch_ball_in_direction(l.type, d, damage, l.radius);
                else
                    launch_bolt_in_direction(l.type, d, damage);
            }
            return true;
        }
        case 10:
        case 13:
            show_message(number == 10 ? "It glows black..." : "It glows white...");
            if (!aim(d)) return false;
            bolt_life_drain(d, number == 10 ? 200 : 250);
            return true;
        case 14:
        case 20:
            if (!aim(d)) return false;
            // One aim serves all three drains, so they follow the same direction, for 300 points
            // in all at number 14 and 600 at number 20.
            for (int k = 0; k < 3; ++k) bolt_vampiric_drain(d, number == 14 ? 100 : 200);
            return true;
        case 19: whirlwind(); return true;
        case 21:
            show_message("It glows in scintillating colours...");
            spray_chaos_projections();
            return true;
        case 22:
            if (!aim(d)) return false;
            show_message("You launch a rocket!");
            launch_ball_in_direction(GF_ROCKET, d, 300 + L, 2);
            return true;
        case 23:
            show_message("It floods the area with goodness...");
            harm_evil_in_view(5 * L);
            return true;
        case 24:
            if (!aim(d)) return false;
            show_message("You breathe the elements.");
            launch_ball_in_direction(GF_MISSILE, d, 600, 4);
            return true;
        case 25:
            show_message("It floods the area with evil...");
            harm_good_in_view(5 * L);
            return true;
        case 26:
            show_message("It glows in scintillating colours...");
            if (!aim(d)) return false;
            bolt_confuse_monster(d, 50);
            return true;
        case 27:
            show_message("It glows deep blue...");
            touch_sleep_adjacent();
            return true;
        case 28: quake_area(p.y, p.x, 10); return true;
        case 29: scare_all_in_view(L + 40); return true;
        case 30:
            if (!aim(d)) return false;
            launch_beam_in_direction(GF_AWAY_ALL, d, L);
            return true;
        case 31:
            if (expel_evil_in_view(200)) show_message("The power of the artifact banishes evil!");
            return true;
        case 32:
            show_message("It glows deep blue...");
            exterminate_by_symbol(true);
            return true;
        case 33:
            show_message("It lets out a long, shrill note...");
            exterminate_nearby(true);
            return true;
        case 34:
        case 35:
        case 36:
            if (!aim(d)) return false;
            if (number == 34) bolt_tame_animal(d, L);
            if (number == 35) bolt_enthrall_undead(d, L);
            if (number == 36) bolt_charm_monster(d, L);
            return true;
        case 37: tame_animals_in_view(2 * L); return true;
        case 38: charm_all_in_view(2 * L); return true;
        // The result of the summon is dropped, so the recharge starts even if no monster found
        // room. The next case does the same, but draws by the depth of the level instead of the
        // player's level.
        case 39: summon_at_player(L, SUMMON_ANIMAL_RANGER, true, true); return true;
        case 40:
            show_message("You summon a phantasmal servant.");
            summon_at_player(p.depth, SUMMON_PHANTOM, true, true);
            return true;
        case 41: {
            // One time in three the elemental obeys. A hostile one may always bring a group, while
            // a pet may do so only from level 50, so failure is the more crowded outcome. The
            // demon case below follows the same rule.
            const bool pet = rng_below(3) == 0;
            summon_servant(SUMMON_ELEMENTAL, pet, !pet || L > 49, "An elemental materializes...",
                           "It seems obedient to you.", "You fail to control it!");
            return true;
        }
        case 42: {
            const bool pet = rng_below(3) == 0;
            summon_servant(SUMMON_DEMON, pet, !pet || L > 49, "The area fills with a stench of sulphur and brimstone.",
                           "'What is thy bidding... Master?'", "'NON SERVIAM! Wretch! I shall feast on thy mortal soul!'");
            return true;
        }
        case 43: {
            const bool pet = rng_below(3) == 0;
            int type = SUMMON_UNDEAD;
            bool group = true;
            // The better undead need level 48 on either side, but only pets may then include
            // uniques. Hostile undead may always come as a group; pets need level 25 and a second
            // one in three draw, which makes an obedient group one use in nine.
            if (pet) {
                type = L > 47 ? SUMMON_HI_UNDEAD : SUMMON_UNDEAD;
                group = L > 24 && rng_below(3) == 0;
            } else if (L > 47) {
                type = SUMMON_HI_UNDEAD_NO_UNIQUES;
            }
            summon_servant(type, pet, group,
                           "Cold winds begin to blow around you, carrying with them the stench of decay...",
                           "Ancient, long-dead forms arise from the ground to serve you!",
                           "'The dead arise... to punish you for disturbing them!'");
            return true;
        }
        case 44:
            change_fear_timer(0);
            heal_player_hp(30);
            return true;
        case 45:
            show_message("It radiates deep purple...");
            heal_player_hp(80);
            // Halves the bleeding and takes off 50 more, held at 0 so the level can't go negative:
            // 200 becomes 50, and 80 would give -10 and becomes 0.
            change_bleeding_level(std::max(p.bleeding / 2 - 50, 0));
            return true;
        case 46:
            show_message("It glows deep blue...");
            change_fear_timer(0);
            change_poison_timer(0);
            return true;
        case 47:
            show_message("It glows a deep red...");
            restore_drained_experience();
            return true;
        case 48:
            show_message("It glows a deep green...");
            for (int stat = STAT_STR; stat <= STAT_CHR; ++stat) restore_stat_value(stat);
            restore_drained_experience();
            return true;
        case 49:
        case 50:
            show_message(number == 49 ? "It glows deep blue..." : "It glows a bright white...");
            show_message(number == 49 ? "You feel a warm tingling inside..." : "You feel much better...");
            heal_player_hp(number == 49 ? 700 : 1000);
            change_bleeding_level(0);
            return true;
        case 51: change_telepathy_timer(p.telepathy + 25 + rng_below(31)); return true;
        case 52:
            change_berserk_timer(p.berserk + 50 + rng_below(51));
            change_blessing_timer(p.blessing + 50 + rng_below(51));
            return true;
        case 53:
            show_message("It lets out a shrill wail...");
            // Adds three times the level plus 1 to 25 turns: at level 20 that is 61 to 85.
            change_evil_ward_timer(p.evil_ward + 3 * L + 1 + rng_below(25));
            return true;
        case 54:
            show_message("It glows many colours...");
            raise_resistances(20, 20);
            return true;
        case 55:
            show_message("It glows bright green...");
            hasten(20, 20);
            return true;
        case 56:
            show_message("It glows brightly...");
            hasten(75, 75);
            return true;
        // Adds between half the level, rounded down, and the full level. At level 25 the draw is 0
        // to 13 on top of 12, giving 12 to 25 turns.
        case 57: change_wraith_timer(p.wraith_form + L / 2 + rng_below(L - L / 2 + 1)); return true;
        case 58: change_invulnerability_timer(p.invulnerability + 8 + rng_below(9)); return true;
        case 59:
        case 74:
            show_message("It twists space around you...");
            teleport_player_randomly(number == 59 ? 50 : 100);
            return true;
        case 60:
            show_message("It wells with clear light...");
            brighten_surroundings(dice_sum(2, 15), 3);
            return true;
        case 61:
            show_message("It shines brightly...");
            map_surroundings();
            brighten_surroundings(dice_sum(2, 15), 3);
            return true;
        case 62:
            show_message("It glows bright white...");
            show_message("An image forms in your mind...");
            sense_everything_nearby();
            return true;
        case 63:
            show_message("It glows brightly...");
            sense_everything_nearby();
            probe_visible_monsters();
            return identify_item_fully_prompt();
        case 64:
            show_message("It glows yellow...");
            return identify_item_fully_prompt();
        case 65:
            show_message("It glows yellow...");
            return identify_item_prompt();
        case 66:
            show_message("It glows bright red...");
            place_rune_of_explosion();
            return true;
        case 67:
            show_message("It glows light blue...");
            place_glyph_of_warding();
            return true;
        case 68: change_food_level(14999); return true;
        case 69:
            show_message("It glows bright red...");
            touch_destroy_doors();
            return true;
        case 70:
            show_message("It pulsates...");
            if (!aim(d)) return false;
            beam_stone_to_mud(d);
            return true;
        case 71: recharge_device(130); return true;
        case 72:
            show_message("It glows bright yellow...");
            transmute_item_to_gold();
            return true;
        case 73:
            show_message("You open a dimensional gate. Choose a destination.");
            return cast_dimension_door();
        case 75: start_recall_random_delay(); return true;
        case 76:
            show_message("It glows many colours...");
            raise_resistances(40, 40);
            return true;
        case 77:
            show_message("It glows deep red...");
            if (!aim(d)) return false;
            beam_teleport_away(d);
            return true;
        default: break;
    }
    // Reached by a number without a case, 0 included. Returning false leaves the timeout alone.
    show_message_formatted("Unknown activation effect: %d.", number);
    return false;
}

// A fixed artifact's own effect: false when it set no recharge.
bool own_effect(Item& item, int index) {
    PlayerRecord& p = *player;
    const int L = p.level;
    int d = 0;
    switch (index) {
        case 3:
            show_message("The Jewel flashes bright red!");
            map_level_or_surroundings();
            show_message("The Jewel drains your vitality...");
            damage_player(dice_sum(3, 8), "the Jewel of Judgement");
            sense_traps_nearby();
            sense_doors_nearby();
            sense_stairs_nearby();
            // Recall is optional, but the mapping and the damage have already happened, so the
            // timeout of 20 to 40 follows either answer.
            if (ask_yes_no("Activate recall? ")) start_recall_random_delay();
            item.timeout = static_cast<int16_t>(20 + rng_below(21));
            return true;
        case 8:
            show_message("You order Throatcord to strangle your opponent.");
            if (!aim(d)) return false;
            // A drain that reports failure costs no recharge here, unlike the numbered drains,
            // which ignore that result.
            if (!bolt_life_drain(d, 200)) return false;
            item.timeout = static_cast<int16_t>(100 + rng_below(101));
            return true;
        case 13:
            show_message("The ring glows intensely black...");
            if (!aim(d)) return false;
            activate_random_aura(d);
            item.timeout = static_cast<int16_t>(450 + rng_below(451));
            return true;
        case 16:
            show_message("Your armor is surrounded by lightning...");
            thunderheads();
            item.timeout = 100;
            return true;
        case 17:
            if (!aim(d)) return false;
            show_message("You breathe the elements.");
            launch_ball_in_direction(GF_MISSILE, d, 1000, 4);
            show_message("Your armor glows many colours...");
            change_fear_timer(0);
            change_berserk_timer(p.berserk + 50 + rng_below(51));
            heal_player_hp(30);
            change_blessing_timer(p.blessing + 50 + rng_below(51));
            raise_resistances(50, 50);
            item.timeout = 100;
            return true;
        case 22:
            show_message("A heavenly choir sings...");
            change_poison_timer(0);
            change_bleeding_level(0);
            change_stun_level(0);
            change_confusion_timer(0);
            change_blindness_timer(0);
            change_heroism_timer(p.heroism + 25 + rng_below(26));
            heal_player_hp(777);
            item.timeout = 300;
            return true;
        case 39:
        case 41:
            scare_all_in_view(L + 40);
            item.timeout = static_cast<int16_t>(3 * L + 30);
            return true;
        case 84: {
            // The roll runs from 0 to 12: five chances in 13 for a short teleport, five for a long
            // one, two for stairs and one for the offer to leave the level. Turning the offer down
            // still costs the 35 turns.
            const int roll = rng_below(13);
            if (roll <= 4) {
                teleport_player_randomly(10);
            } else if (roll <= 9) {
                teleport_player_randomly(222);
            } else if (roll <= 11) {
                create_stairs_here();
            } else if (ask_yes_no("Leave this level? ")) {
                // The save is written before the leaving mark is set, so it records the player as
                // still on this level.
                if (autosave_l) save_game(true);
                p.leaving = 1;
            }
            item.timeout = 35;
            return true;
        }
        case 109:
            show_message("Your scythe emits a soft white light...");
            start_recall_random_delay();
            item.timeout = 200;
            return true;
        case 110:
            show_message("You summon the Legion of the Dawn.");
            summon_at_player(p.depth, SUMMON_DAWN, true, true);
            item.timeout = static_cast<int16_t>(500 + rng_below(501));
            return true;
        case 126:
            show_message("Your crossbow glows redly...");
            brand_quiver_bolts(quiver_brand_ego);
            item.timeout = 999;
            return true;
        default: return false;
    }
}

}  // namespace

// Doesn't test whether the item is still recharging, so the caller has to do that before calling.
bool activate_artifact_effect(Item& item) {
    const int number = item.activate;
    if (number >= ACTIVATE_FIXED_ARTIFACT) return own_effect(item, number - ACTIVATE_FIXED_ARTIFACT);
    if (!numbered_effect(number)) return false;
    // With base 200 and dice 300 the timeout is 200 to 499. Dice of 0 mean a fixed recharge, and
    // the test keeps rng_below from being asked for a number below 0.
    item.timeout = static_cast<int16_t>(item.recharge_base + (item.recharge_dice > 0 ? rng_below(item.recharge_dice) : 0));
    return true;
}

// Accepts 0 and the numbered activations, then artifact indexes from 1 up to the last record. A
// byte between the two ranges gives an index of 0 or less and is refused; that test must come
// first, as a negative index cast to size_t would turn into a huge number.
bool valid_activation(uint8_t activate) {
    if (activate <= activation_count) return true;
    const int artifact = activate - ACTIVATE_FIXED_ARTIFACT;
    return artifact >= 1 && static_cast<size_t>(artifact) < artifacts.count;
}

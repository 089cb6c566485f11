/*
 * Turns a plain object into a finished one by rolling its bonuses, egos, curses and charges.
 * apply_magic_for_level settles whether the object is good or bad and hands it to the routine for
 * its class; weapons, armour and lights may draw an ego through prepare_ego_choice and pick_ego,
 * which share the working chances of ego_alloc_table. try_special_artifact is a separate path that
 * walks the artifact table. Noteworthy results add to the shared level_rating. The code draws from
 * one random stream, so changing the order or number of draws changes what follows.
 */
#include "object/magic_application.h"

#include <algorithm>

#include "data/alloc_tables.h"
#include "data/artifact_file.h"
#include "data/ego_item_file.h"
#include "data/item_kind_file.h"
#include "data/monster_race_file.h"
#include "level/level_gen.h"
#include "object/artifact_activation.h"
#include "object/item_knowledge.h"
#include "object/item_names.h"
#include "object/random_artifacts.h"
#include "player/player_record.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"
#include "terminal/string_pool.h"

namespace {

// Deepest level the bonuses reckon with. It stays below the divisor 128 in level_bonus, so the
// mean there falls just short of the maximum.
constexpr int top_level = 127;
constexpr int artifact_rating = 30;
// A figurine or statue whose race never qualifies stops drawing here.
constexpr int race_draw_limit = 10000;
// Limit used for both the number of dice and their sides.
constexpr int largest_die = 9;

// Ego slot codes.
constexpr int slot_crown = 21;
// Slot codes are compared with the slot field of the ego records in prepare_ego_choice, so they
// must agree with the data file.
constexpr int slot_digger = 22;
constexpr int slot_missile = 23;
constexpr int slot_melee = 24;
constexpr int slot_launcher = 26;
constexpr int slot_light = 30;
constexpr int slot_body_armour = 31;
constexpr int slot_cloak = 32;
constexpr int slot_shield = 33;
constexpr int slot_helm = 34;
constexpr int slot_gloves = 35;
constexpr int slot_boots = 36;

// Egos whose making adds to what their record gives.
constexpr int ego_sharp_missiles = 120;
// Ego numbers are indexes into ego_item_kinds as pick_ego returns them; renumbering the data file
// would move these extras to other egos.
constexpr int ego_many_blows = 64;
constexpr int ego_poison_ward = 65;
constexpr int ego_poison_ward_too = 95;
constexpr int ego_fearless = 68;
constexpr int ego_nimble = 69;
constexpr int ego_keen_dice = 70;
constexpr int ego_sword_only = 78;
constexpr int ego_hafted_only = 79;
constexpr int ego_blinking = 98;
constexpr int ego_steadfast = 99;
constexpr int ego_ancient_curse = 102;
constexpr int ego_poison_body_armour = 8;
constexpr int ego_soft_armour_only = 11;
constexpr int ego_poison_shield = 20;
constexpr int ego_seeing_helm = 30;
constexpr int ego_striding_boots = 56;
constexpr int ego_light_any = 15;
constexpr int ego_light_small = 12;
constexpr int ego_torch_first = 13;
constexpr int ego_torch_second = 14;
constexpr int blinking_activation = 59;

// Sub-classes with rules of their own.
constexpr uint8_t sv_plain_soft_armour = 2;
constexpr uint8_t sv_special_shield = 6;
constexpr uint8_t sv_special_helm = 7;
constexpr uint8_t sv_special_cloak = 2;
constexpr uint8_t sv_torch = 1;
constexpr uint8_t sv_lantern = 2;
constexpr int special_piece_rating = 5;
constexpr int fine_jewel_rating = 25;

// Expects item.kind to be an index into item_kinds.
const ItemKind& kind_of(const Item& item) { return item_kinds.records[item.kind]; }

void raise_rating(int amount) { level_rating = static_cast<int16_t>(level_rating + amount); }

// An ego of the slot and goodness for the level, 0 for none.
int choose_ego(int slot, bool good, int level) { return prepare_ego_choice(slot, good) ? pick_ego(level) : 0; }

// Flags go first because they also set the name, and the bonuses end with a debug report that
// describes the object by it. Ego 0 leaves the object alone.
void apply_ego(Item& item, int ego) {
    if (ego == 0) return;
    apply_ego_flags(item, ego);
    apply_ego_bonuses(item, ego);
}

// Weapons and armour may turn out cursed whatever else they became.
void final_curse_roll(Item& item, int mode) {
    // The roll succeeds on 0..14, which is 15 in 100. Without the quality bit no number is drawn.
    if ((mode & MAGIC_ROLL_QUALITY) && rng_below(100) <= 14) item.ident |= IDENT_CURSED;
}

// A modifier of at least 1 once the weapon's dice take their share.
int16_t modifier_after_dice(int value, const Item& item) { return static_cast<int16_t>(std::max(1, value - item.dd / 2)); }

// Extra damage dice, rarer the bigger the dice already are; never past the
// largest die, which also ends the growth when the kind has no dice.
void grow_damage_dice(Item& item) {
    while (item.dd < largest_die && one_in(10 * item.dd * item.ds)) ++item.dd;
    // The loop does not touch a weapon that starts with more dice than the limit, so it is brought
    // down here.
    if (item.dd > largest_die) item.dd = largest_die;
}

// What the melee ego adds; 0 when the ego does not suit this weapon.
int add_melee_ego_extras(Item& item, int ego, int level) {
    // Runs before apply_ego, so a modifier set here is already in place when the ego's own bonuses
    // are rolled. Returning 0 makes the caller drop both the ego and the extra dice.
    switch (ego) {
    case ego_many_blows:
        if (one_in(4)) {
            item.flags1 |= ITEM1_BLOWS;
            // Half the number of dice comes off the roll: a weapon with 4 dice and a roll of 4
            // gets 2, and with a roll of 1 still gets 1.
            item.pval = modifier_after_dice(1 + rng_below(4), item);
        }
        break;
    case ego_poison_ward:
    case ego_poison_ward_too:
        if (one_in(3)) item.flags2 |= ITEM2_RES_POIS;
        break;
    case ego_fearless:
        if (one_in(3)) item.flags2 |= ITEM2_RES_FEAR;
        break;
    case ego_nimble: item.pval = modifier_after_dice(1 + rng_below(3), item); break;
    case ego_keen_dice:
        // One more side is certain; further sides come with a chance of one in the current count,
        // so growth slows as the die gets bigger.
        ++item.ds;
        while (one_in(item.ds) && item.ds <= largest_die) ++item.ds;
        while (one_in(item.dd) && item.dd <= largest_die && item.ds <= largest_die) ++item.dd;
        if (one_in(5)) item.flags1 |= ITEM1_BRAND_POIS;
        break;
    case ego_sword_only:
        // Tested before anything is changed, so an unsuitable weapon loses the ego without keeping
        // part of it.
        if (item.tval != TV_SWORD) return 0;
        item.pval = static_cast<int16_t>(level_bonus(5, level) + 1);
        break;
    case ego_hafted_only:
        if (item.tval != TV_HAFTED) return 0;
        // Gives 3..6. When blows are added below, the same number is cut by half the dice: 5 on a
        // weapon with 3 dice becomes 4.
        item.pval = static_cast<int16_t>(level_bonus(3, level) + 3);
        if (one_in(3)) {
            item.flags1 |= ITEM1_BLOWS;
            item.pval = modifier_after_dice(item.pval, item);
        }
        break;
    case ego_blinking:
        if (one_in(5)) item.flags1 |= ITEM1_SLAY_DEMON;
        item.activate = blinking_activation;
        // Base of 20..49 and dice of 20..59, rolled anew for each object.
        item.recharge_base = static_cast<int16_t>(20 + rng_below(30));
        item.recharge_dice = static_cast<int16_t>(20 + rng_below(40));
        if (one_in(7)) add_random_power(RANDOM_POWER_ABILITY, item);
        break;
    case ego_steadfast:
        if (one_in(3)) item.flags2 |= ITEM2_HOLD_LIFE;
        if (one_in(3)) item.flags1 |= ITEM1_DEX;
        if (one_in(5)) item.flags2 |= ITEM2_RES_FEAR;
        break;
    default: break;
    }
    return ego;
}

void magic_for_weapon(Item& item, int level, int surplus, int mode) {
    const bool good = (mode & MAGIC_GOOD) != 0;
    const bool bad = (mode & MAGIC_BAD) != 0;
    // These are zero while the surplus lies within 9 either way, so near the expected depth a
    // plain weapon gets no bonus from them.
    const int a = depth_surplus_bonus(10, surplus);
    const int b = depth_surplus_bonus(10, surplus);
    // Drawn even when the weapon is neither good nor bad; moving them into the branches would
    // shift the random numbers used afterwards.
    const int e = level_bonus(10, level);
    const int f = level_bonus(10, level);
    item.to_h = static_cast<int16_t>(item.to_h + a);
    item.to_d = static_cast<int16_t>(item.to_d + b);
    if (good) {
        item.to_h = static_cast<int16_t>(item.to_h + e);
        item.to_d = static_cast<int16_t>(item.to_d + f);
    } else if (bad) {
        // A bad weapon loses twice what a good one would gain: a roll of 4 means -8.
        item.to_h = static_cast<int16_t>(item.to_h - 2 * e);
        item.to_d = static_cast<int16_t>(item.to_d - 2 * f);
    }

    int ego = 0;
    switch (item.tval) {
    case TV_SHOT:
    case TV_ARROW:
    case TV_BOLT:
        if (good) {
            ego = choose_ego(slot_missile, true, level);
            // The certain extra side comes before the growth loop, so it also makes further growth
            // less likely.
            if (ego == ego_sharp_missiles) ++item.ds;
            while (one_in(10 * item.dd * item.ds) && item.ds <= largest_die) ++item.ds;
            // The loop may step from 9 to 10 sides; this brings the die back to the limit.
            if (item.ds > largest_die) item.ds = largest_die;
        } else if (bad) {
            ego = choose_ego(slot_missile, false, level);
        }
        break;
    case TV_BOW:
        if (good) {
            // An artifact leaves ego at 0, so no ego is laid over it at the end.
            if (one_in(21)) make_random_artifact(item, false);
            else ego = choose_ego(slot_launcher, true, level);
        }
        break;
    case TV_DIGGING:
        if (good) {
            ego = choose_ego(slot_digger, true, level);
        } else if (bad) {
            // A digger's bad modifier is -2..-7, and no ego is drawn for it.
            item.pval = static_cast<int16_t>(-(2 + rng_below(6)));
        }
        break;
    default:  // hafted, polearms, swords
        if (good) {
            if (one_in(40)) {
                make_random_artifact(item, false);
            } else {
                ego = choose_ego(slot_melee, true, level);
                if (ego != 0) ego = add_melee_ego_extras(item, ego, level);
                // Extra dice are for weapons that kept their ego; a plain good weapon or one whose
                // ego did not suit gets none.
                if (ego != 0) grow_damage_dice(item);
            }
        } else if (bad) {
            ego = choose_ego(slot_melee, false, level);
            if (ego == ego_ancient_curse) item.flags3 |= ITEM3_TY_CURSE;
        }
        break;
    }
    // Reached on every path, plain and artifact ones included; with ego 0 only the curse roll
    // below has an effect.
    apply_ego(item, ego);
    final_curse_roll(item, mode);
}

// A good armour piece: one time in chance a random artifact, else an ego of
// the slot.
int good_armour_ego(Item& item, int chance, int slot, int level) {
    // Zero tells the caller that there is no ego to add, which keeps a random artifact from being
    // overlaid with one.
    if (one_in(chance)) {
        make_random_artifact(item, false);
        return 0;
    }
    return choose_ego(slot, true, level);
}

void magic_for_armour(Item& item, int level, int surplus, int mode) {
    const int a = depth_surplus_bonus(10, surplus);
    const int d = level_bonus(10, level);
    const bool special_piece = (item.tval == TV_HELM && item.sval == sv_special_helm) ||
                               (item.tval == TV_SHIELD && item.sval == sv_special_shield) ||
                               (item.tval == TV_CLOAK && item.sval == sv_special_cloak);
    // Far enough past its depth such a piece is made good whatever was rolled. The bad bit has to
    // be cleared too, since a roll may already have set it.
    if (special_piece && surplus > 30) mode = (mode | MAGIC_GOOD) & ~MAGIC_BAD;
    const bool good = (mode & MAGIC_GOOD) != 0;
    const bool bad = (mode & MAGIC_BAD) != 0;
    item.to_a = static_cast<int16_t>(item.to_a + a);
    if (good) item.to_a = static_cast<int16_t>(item.to_a + d);
    else if (bad) item.to_a = static_cast<int16_t>(item.to_a - 2 * d);

    int ego = 0;
    switch (item.tval) {
    // This class takes no ego; it raises the level's rating by its mere presence.
    case TV_DRAG_ARMOR: raise_rating(artifact_rating); break;
    case TV_SOFT_ARMOR:
    case TV_HARD_ARMOR:
        // Bad body armour gets the armour penalty above but no bad ego.
        if (!good) break;
        ego = good_armour_ego(item, 21, slot_body_armour, level);
        if (ego == ego_poison_body_armour && one_in(4)) item.flags2 |= ITEM2_RES_POIS;
        // An ego that does not suit the armour is dropped rather than drawn again, leaving a good
        // piece with its armour bonus alone.
        if (ego == ego_soft_armour_only && !(item.tval == TV_SOFT_ARMOR && item.sval == sv_plain_soft_armour)) ego = 0;
        break;
    case TV_SHIELD:
        // The special shield gets random extras in place of an ego, whether good or bad. The
        // special helm below works the same way.
        if (item.sval == sv_special_shield) {
            raise_rating(special_piece_rating);
            add_random_extras(item);
        } else if (good) {
            ego = good_armour_ego(item, 21, slot_shield, level);
            if (ego == ego_poison_shield && one_in(4)) item.flags2 |= ITEM2_RES_POIS;
        }
        break;
    case TV_CLOAK:
        // Unlike the special shield and helm, this cloak gets its modifier of 1..4 and still goes
        // on to the ego draw.
        if (item.sval == sv_special_cloak) item.pval = static_cast<int16_t>(1 + rng_below(4));
        if (good) ego = good_armour_ego(item, 20, slot_cloak, level);
        else if (bad) ego = choose_ego(slot_cloak, false, level);
        break;
    case TV_HELM:
        if (item.sval == sv_special_helm) {
            raise_rating(special_piece_rating);
            add_random_extras(item);
        } else if (good) {
            ego = good_armour_ego(item, 20, slot_helm, level);
            if (ego == ego_seeing_helm && one_in(7)) item.flags3 |= ITEM3_TELEPATHY;
        } else if (bad) {
            ego = choose_ego(slot_helm, false, level);
        }
        break;
    case TV_CROWN:
        if (good) {
            ego = good_armour_ego(item, 20, slot_crown, level);
            // The same ego brings telepathy far more often on a crown, one in 3, than on a helm,
            // one in 7.
            if (ego == ego_seeing_helm && one_in(3)) item.flags3 |= ITEM3_TELEPATHY;
        } else if (bad) {
            // Bad crowns draw from the helm slot, while good ones have a slot of their own.
            ego = choose_ego(slot_helm, false, level);
        }
        break;
    case TV_GLOVES:
        if (good) ego = good_armour_ego(item, 20, slot_gloves, level);
        else if (bad) ego = choose_ego(slot_gloves, false, level);
        break;
    case TV_BOOTS:
        if (good) {
            ego = good_armour_ego(item, 20, slot_boots, level);
            if (ego == ego_striding_boots && one_in(2)) add_random_power(RANDOM_POWER_HIGH_RESISTANCE, item);
        } else if (bad) {
            ego = choose_ego(slot_boots, false, level);
        }
        break;
    default: break;
    }
    apply_ego(item, ego);
    final_curse_roll(item, mode);
}

// "Cursed" jewellery is cursed and worthless.
void curse_jewel(Item& item) { item.ident |= IDENT_CURSED | IDENT_WORTHLESS; }

int16_t negated(int16_t value) { return static_cast<int16_t>(-value); }

// 5 + a roll of 0..spread - 1 + the level bonus of 10, drawn in that order.
int16_t rolled_bonus(int base, int spread, int level) {
    // C++ does not fix the order in which the operands of a sum are evaluated, so the roll gets
    // its own statement to come before the level bonus.
    const int roll = rng_below(spread);
    return static_cast<int16_t>(base + roll + level_bonus(10, level));
}

// 1 + the level bonus of the kind's modifier.
int16_t modifier_bonus(const Item& item, int level) { return static_cast<int16_t>(1 + level_bonus(item.pval, level)); }

// On entry pval serves as the ceiling for the level bonus and is then overwritten by the result,
// so it must be read before it is replaced. For bad rings the finished bonus has its sign turned,
// which keeps the size range the same.
void magic_for_ring(Item& item, int level, bool bad) {
    switch (item.sval) {
    case 0:
        curse_jewel(item);
        item.to_a = static_cast<int16_t>(-(5 + level_bonus(10, level)));
        // The starting modifier is negative here, hence the sign change inside: from -2 the result
        // is -1..-3.
        item.pval = static_cast<int16_t>(-1 - level_bonus(-item.pval, level));
        break;
    case 2:
    case 3:
        curse_jewel(item);
        item.pval = static_cast<int16_t>(-1 - level_bonus(-item.pval, level));
        break;
    case 16:
        // Between 5 and 23: base 5, a roll of 0..8 and a level bonus of 0..10.
        item.to_a = rolled_bonus(5, 9, level);
        if (bad) {
            curse_jewel(item);
            item.to_a = negated(item.to_a);
        }
        break;
    case 17:
    case 18:
    // No bad form exists for these three: the result is 5..20 even when bad is set.
    case 19: item.to_a = rolled_bonus(5, 6, level); break;
    case 23:
    case 24:
    case 25:
    case 26:
    case 27:
        item.pval = modifier_bonus(item, level);
        if (bad) {
            curse_jewel(item);
            item.pval = negated(item.pval);
        }
        break;
    case 28:
        item.to_h = rolled_bonus(5, 9, level);
        if (bad) {
            curse_jewel(item);
            item.to_h = negated(item.to_h);
        }
        break;
    case 29:
        item.to_d = rolled_bonus(5, 9, level);
        if (bad) {
            curse_jewel(item);
            item.to_d = negated(item.to_d);
        }
        break;
    case 30:
        // Damage is rolled before the hit bonus, each independently, giving 1..17.
        item.to_d = rolled_bonus(1, 7, level);
        item.to_h = rolled_bonus(1, 7, level);
        if (bad) {
            curse_jewel(item);
            item.to_d = negated(item.to_d);
            item.to_h = negated(item.to_h);
        }
        break;
    case 31: {
        const int roll = rng_below(item.pval / 2);
        // Both rolls depend on the starting modifier: from 10 the sum is 1 + 0..4 + 0..10. The
        // coin flips that follow have no upper limit of their own.
        item.pval = static_cast<int16_t>(1 + roll + level_bonus(item.pval, level));
        while (one_in(2)) ++item.pval;
        if (bad) {
            curse_jewel(item);
            item.pval = negated(item.pval);
        } else {
            // The bad form raises no rating and prints no debug report.
            raise_rating(fine_jewel_rating);
            debug_report_item(item);
        }
        break;
    }
    case 48:
        if (one_in(7)) {
            make_random_artifact(item, false);
            break;
        }
        // At least one resistance is given, with a further one a quarter of the time after each.
        do {
            random_resistance(item, 19 + rng_below(20), 0);
        } while (one_in(4));
        item.to_a = rolled_bonus(10, 6, level);
        raise_rating(special_piece_rating);
        break;
    case 49:
        // Six times in seven the modifier the ring came with stays; a bad ring turns whichever it
        // has negative.
        if (one_in(7)) item.pval = 2;
        if (bad) {
            curse_jewel(item);
            item.pval = negated(item.pval);
        }
        break;
    default: break;
    }
}

void magic_for_amulet(Item& item, int level, bool bad) {
    switch (item.sval) {
    case 0: {
        curse_jewel(item);
        const int roll = rng_below(5);
        // The roll and the level bonus are summed before the sign is turned, so the modifier is at
        // most -1. The armour below ends up at -1..-10.
        item.pval = static_cast<int16_t>(-(1 + roll + level_bonus(-item.pval, level)));
        const int armour_roll = rng_below(5);
        item.to_a = static_cast<int16_t>(-(1 + armour_roll + level_bonus(5, level)));
        break;
    }
    case 5: {
        const int roll = rng_below(5);
        // The right side reads the old modifier as the bonus ceiling: starting from 3, the result
        // is 1..8.
        item.pval = static_cast<int16_t>(1 + roll + level_bonus(item.pval, level));
        if (bad) {
            curse_jewel(item);
            item.pval = negated(item.pval);
        }
        break;
    }
    case 6:
    case 7:
        item.pval = modifier_bonus(item, level);
        if (bad) {
            curse_jewel(item);
            item.pval = negated(item.pval);
        }
        break;
    case 8: {
        if (one_in(7)) {
            make_random_artifact(item, false);
            // Making the artifact may leave the modifier below 1, and this kind is meant to carry
            // at least 1.
            if (item.pval < 1) item.pval = 1;
            debug_report_item(item);
            break;
        }
        const int roll = rng_below(5);
        item.pval = static_cast<int16_t>(1 + roll + level_bonus(item.pval, level));
        const int armour_roll = rng_below(5);
        item.to_a = static_cast<int16_t>(1 + armour_roll + level_bonus(5, level));
        if (one_in(3)) item.flags3 |= ITEM3_SLOW_DIGEST;
        raise_rating(fine_jewel_rating);
        debug_report_item(item);
        break;
    }
    case 13:
    case 14:
        // Cursed but not marked worthless, unlike the amulets that go through curse_jewel.
        if (bad) item.ident |= IDENT_CURSED;
        break;
    case 15:
        if (one_in(3)) add_random_power(RANDOM_POWER_ANY_RESISTANCE, item);
        if (one_in(5)) item.flags2 |= ITEM2_RES_POIS;
        break;
    default: break;
    }
}

void magic_for_jewellery(Item& item, int level, int mode) {
    bool bad = (mode & MAGIC_BAD) != 0;
    // Jewellery not rolled good has an even chance of turning bad, so an ordinary roll yields many
    // cursed pieces. Good jewellery skips the draw.
    if ((mode & MAGIC_GOOD) == 0 && one_in(2)) bad = true;
    if (item.tval == TV_RING) magic_for_ring(item, level, bad);
    else magic_for_amulet(item, level, bad);
}

bool race_can_be_figure(const MonsterRace& race) {
    return race.rarity != 0 && (race.flags[0] & MONSTER1_UNIQUE) == 0 && (race.flags[2] & MONSTER3_SEMI_UNIQUE) == 0;
}

// A race for a figurine (deep ones rarely) or a statue (any that appears).
// After too many draws the first race that qualifies, else the last drawn.
int draw_figure_race(bool figurine) {
    const int count = static_cast<int>(monster_races.count);
    // Entry 0 is not a race to draw, so with fewer than two records there is nothing to choose and
    // 0 means none.
    if (count < 2) return 0;
    int race = 0;
    for (int draw = 0; draw < race_draw_limit; ++draw) {
        race = 1 + rng_below(count - 1);
        const MonsterRace& r = monster_races.records[race];
        if (!figurine) {
            if (r.rarity != 0) return race;
            continue;
        }
        // A race 10 levels deeper than object_level passes one time in 10; one a single level
        // deeper is not held back.
        if (r.level > object_level && !one_in(r.level - object_level)) continue;
        if (race_can_be_figure(r)) return race;
    }
    // The fallback scan ignores depth, so it can return a race far deeper than the level.
    for (int i = 1; i < count; ++i) {
        const MonsterRace& r = monster_races.records[i];
        if (figurine ? race_can_be_figure(r) : r.rarity != 0) return i;
    }
    return race;
}

// A light ego is kept only where it suits the light.
bool light_ego_suits(int ego, uint8_t sval) {
    // Ego 0 matches none of these, so a failed draw is refused here as well.
    return ego == ego_light_any || (ego == ego_light_small && (sval == sv_torch || sval == sv_lantern)) ||
           ((ego == ego_torch_first || ego == ego_torch_second) && sval == sv_torch);
}

void magic_for_other(Item& item, int level, int mode) {
    const ItemKind& kind = kind_of(item);
    switch (item.tval) {
    case TV_CHEST:
        if (kind.level != 0) {
            // The chest's pval is 1..level, and results above 55 are rolled again into 55..59. A
            // kind of level 0 keeps the pval it came with.
            item.pval = static_cast<int16_t>(1 + rng_below(kind.level));
            if (item.pval > 55) item.pval = static_cast<int16_t>(55 + rng_below(5));
        }
        break;
    case TV_FIGURINE:
        // For figures pval is the race number; 0 means no race, which is why the debug messages
        // test for a positive one.
        item.pval = static_cast<int16_t>(draw_figure_race(true));
        if (one_in(6)) item.ident |= IDENT_CURSED;
        if (cheat_peek && item.pval > 0)
            show_message_formatted("Figurine of %s, %s", monster_races.name_of(monster_races.records[item.pval]),
                                   (item.ident & IDENT_CURSED) ? " {cursed}" : "");
        break;
    case TV_STATUE:
        item.pval = static_cast<int16_t>(draw_figure_race(false));
        if (cheat_peek && item.pval > 0)
            show_message_formatted("Statue of %s", monster_races.name_of(monster_races.records[item.pval]));
        break;
    case TV_LITE:
        if ((item.sval == sv_torch || item.sval == sv_lantern) && item.pval > 0) {
            // The light arrives with its fuel range in pval. A random part of it goes to timeout,
            // and pval is cleared so that an ego's modifier starts from zero.
            item.timeout = static_cast<int16_t>(1 + rng_below(item.pval));
            item.pval = 0;
        }
        if (mode & MAGIC_GOOD) {
            const int ego = choose_ego(slot_light, true, level);
            if (light_ego_suits(ego, item.sval)) apply_ego(item, ego);
        }
        break;
    case TV_STAFF:
    case TV_WAND:
        // Charges run from about half the kind's number up to all of it: a kind with 8 gives 1 + 4
        // + 0..3, or 5..8.
        item.pval = static_cast<int16_t>(1 + kind.pval / 2 + rng_below((kind.pval + 1) / 2));
        if (item.tval == TV_WAND) item.ac = 0;
        break;
    case TV_ROD: item.pval = kind.pval; break;
    default: break;
    }
}

// A random raise of 1..max, 0 when max is 0.
int ego_roll(int max) { return max == 0 ? 0 : 1 + rng_below(max); }

void add_sustain(Item& item) {
    static constexpr uint32_t sustains[] = {ITEM2_SUST_STR, ITEM2_SUST_INT, ITEM2_SUST_WIS,
                                            ITEM2_SUST_DEX, ITEM2_SUST_CON, ITEM2_SUST_CHR};
    // The six sustains are equally likely; drawing one the object already has changes nothing.
    item.flags2 |= sustains[rng_below(6)];
}

void add_ability(Item& item) {
    // The default label takes the eighth result, so a new ability needs both a new case and a
    // larger range.
    switch (rng_below(8)) {
    case 0: item.flags3 |= ITEM3_FEATHER; break;
    case 1: item.flags3 |= ITEM3_LITE; break;
    case 2: item.flags3 |= ITEM3_SEE_INVIS; break;
    case 3: item.flags3 |= ITEM3_TELEPATHY; break;
    case 4: item.flags3 |= ITEM3_SLOW_DIGEST; break;
    case 5: item.flags3 |= ITEM3_REGEN; break;
    case 6: item.flags2 |= ITEM2_FREE_ACT; break;
    default: item.flags2 |= ITEM2_HOLD_LIFE; break;
    }
}

}  // namespace

// A bonus in 0..max that grows with level. For max 10 at level 50 the product is 500: the mean is
// 3, raised to 4 in 116 cases of 128, and the spread is 2 or, half the time, 3.
int16_t level_bonus(int max, int level) {
    const int l = std::min(level, top_level);
    const int t = max * l;
    int mean = t / 128;
    // The remainder becomes a chance of rounding up, so the mean follows the level smoothly
    // despite whole numbers.
    if (rng_below(128) < t % 128) ++mean;
    int spread = max / 4;
    if (rng_below(4) < max % 4) ++spread;
    const int v = rng_normal_deviate(mean, spread);
    // The normal deviate can stray past either end, and callers count on a result between 0 and
    // max.
    return static_cast<int16_t>(v < 0 ? 0 : v > max ? max : v);
}

int16_t depth_surplus_bonus(int max, int surplus) {
    // Returns before any draw, so a small surplus uses up no random numbers.
    if (max <= 5 || (surplus >= -9 && surplus <= 9)) return 0;
    if (surplus > 9) {
        const int roll = rng_below(5);
        // Five of the maximum is covered by the roll of 1..5 and the rest by the level bonus, so
        // with max 10 the result is 1..10.
        return static_cast<int16_t>(1 + roll + level_bonus(max - 5, 3 * surplus));
    }
    return static_cast<int16_t>(-level_bonus(max - 5, surplus));
}

// Level sets the odds of quality and surplus adds a depth bonus of its own to weapons and armour.
// The mode bits passed in are kept and rolls can add to them; weapon and armour code tests good
// first, so good wins when both are set.
void apply_magic_for_level(Item& item, int level, int surplus, int mode) {
    level = std::min(level, top_level);
    // Level 30 gives 10 + 18 = 28, and the cap of 42 is reached at level 54.
    const int chance = std::min(10 + level * 3 / 5, 42);
    if ((mode & MAGIC_ROLL_QUALITY) && rng_below(100) < chance) {
        // Quality has to pass two rolls: at a chance of 28 about 8 objects in 100 turn good and
        // about 6 turn bad.
        if (rng_below(100) < chance) mode |= MAGIC_GOOD;
        else if (rng_below(100) < chance) mode |= MAGIC_BAD;
    }
    // The class ranges depend on the numeric order of the class codes.
    if (item.tval >= TV_SHOT && item.tval <= TV_SWORD) magic_for_weapon(item, level, surplus, mode);
    else if (item.tval >= TV_BOOTS && item.tval <= TV_DRAG_ARMOR) magic_for_armour(item, level, surplus, mode);
    else if (item.tval == TV_AMULET || item.tval == TV_RING) magic_for_jewellery(item, level, mode);
    else magic_for_other(item, level, mode);

    if (item.flags3 & ITEM3_INSTA_ART) raise_rating(artifact_rating);
    if (item.kind == 0) return;
    const ItemKind& kind = kind_of(item);
    // This must look at the cost before the last line refills it from the kind for an unnamed
    // object. An ego without a cost has set it to 0 by now.
    if (item.cost == 0) item.ident |= IDENT_WORTHLESS;
    if (kind.flags[2] & ITEM3_LIGHT_CURSE) item.ident |= IDENT_CURSED;
    // A name marks an ego or artifact, whose own cost has to survive.
    if (item.name == 0) item.cost = kind.cost;
}

// Rewrites the working chances of the whole ego table for one slot and goodness. pick_ego reads
// them, so the two must run as a pair with no other preparation in between.
bool prepare_ego_choice(int slot, bool good) {
    bool any = false;
    for (size_t i = 0; i < ego_alloc_count; ++i) {
        ItemAllocEntry& entry = ego_alloc_table[i];
        // Cleared first, so that entries skipped below do not keep a chance from an earlier
        // choice.
        entry.working_probability = 0;
        if (entry.index <= 0 || static_cast<size_t>(entry.index) >= ego_item_kinds.count) continue;
        const EgoItemKind& ego = ego_item_kinds.records[entry.index];
        // A rating other than zero is what makes an ego good.
        if (ego.slot != slot || (ego.rating != 0) != good) continue;
        entry.working_probability = entry.base_probability;
        any = true;
    }
    return any;
}

int pick_ego(int level) {
    // One draw in ten reaches deeper: level 30 with a roll of 63 becomes 1 + 3840 / 64 = 61. The
    // result is at least one above the given level when that level is not negative.
    if (one_in(10)) level = 1 + level * 128 / (1 + rng_below(128));
    long total = 0;
    for (size_t i = 0; i < ego_alloc_count; ++i)
        if (ego_alloc_table[i].level <= level) total += ego_alloc_table[i].working_probability;
    // Matching egos may exist yet lie too deep for this level.
    if (total == 0) return 0;
    long value = 1 + rng_below(static_cast<int32_t>(total));
    for (size_t i = 0; i < ego_alloc_count; ++i) {
        const ItemAllocEntry& entry = ego_alloc_table[i];
        // Uses the same test as the total, so both passes cover the same entries; deeper ones are
        // skipped rather than ending the walk, so the order of the table does not matter.
        if (entry.level > level) continue;
        value -= entry.working_probability;
        // With chances 10, 0 and 20 and a value of 11, the first leaves 1, the second leaves 1 and
        // the third goes below zero and is picked. An entry without a chance cannot be chosen.
        if (value <= 0) return entry.index;
    }
    return 0;
}

void apply_ego_flags(Item& item, int ego_index) {
    // A number outside the table leaves the object untouched.
    if (ego_index <= 0 || static_cast<size_t>(ego_index) >= ego_item_kinds.count) return;
    const EgoItemKind& ego = ego_item_kinds.records[ego_index];
    item.flags1 |= ego.flags[0];
    item.flags2 |= ego.flags[1];
    item.flags3 |= ego.flags[2];
    item.name = intern_string(ego_item_kinds.name_of(ego));
    // The ego's cost is added to the kind's, 500 on 300 making 800, but an ego without a cost
    // makes the object cost nothing at all.
    item.cost = ego.cost == 0 ? 0 : ego.cost + kind_of(item).cost;
}

void apply_ego_bonuses(Item& item, int ego_index) {
    if (ego_index <= 0 || static_cast<size_t>(ego_index) >= ego_item_kinds.count) return;
    const EgoItemKind& ego = ego_item_kinds.records[ego_index];
    // Both marks must be set before the test below, which uses them to decide whether the rolls
    // help or harm.
    if (ego.cost == 0) item.ident |= IDENT_WORTHLESS;
    if (ego.flags[2] & ITEM3_LIGHT_CURSE) item.ident |= IDENT_CURSED;
    // Walks the power bits by doubling, so the constants must be single bits running from the
    // first named to the last. An ego with several bits gets one power for each.
    for (int bit = RANDOM_POWER_ANY_RESISTANCE; bit <= RANDOM_POWER_ABILITY; bit <<= 1)
        if (ego.random_powers & bit) add_random_power(bit, item);

    const ItemKind& kind = kind_of(item);
    // An object already cursed or worthless before the ego takes the harmful branch as well.
    if ((item.ident & (IDENT_CURSED | IDENT_WORTHLESS)) == 0) {
        item.to_h = static_cast<int16_t>(item.to_h + ego_roll(ego.max_to_hit));
        item.to_d = static_cast<int16_t>(item.to_d + ego_roll(ego.max_to_damage));
        item.to_a = static_cast<int16_t>(item.to_a + ego_roll(ego.max_to_armour));
        // A modifier set earlier, as for some melee egos, is left as it is unless the kind has one
        // of its own to build on.
        if (ego.max_pval != 0 && (item.pval == 0 || kind.pval != 0))
            item.pval = static_cast<int16_t>(item.pval + ego_roll(ego.max_pval));
    } else {
        item.to_h = static_cast<int16_t>(item.to_h - ego_roll(ego.max_to_hit));
        item.to_d = static_cast<int16_t>(item.to_d - ego_roll(ego.max_to_damage));
        item.to_a = static_cast<int16_t>(item.to_a - ego_roll(ego.max_to_armour));
        if (ego.max_pval != 0) {
            const int change = ego_roll(ego.max_pval);
            // Kinds that carry a curse flag of their own have the modifier raised instead of
            // lowered.
            const bool curse_raises =
                (kind.flags[2] & (ITEM3_TY_CURSE | ITEM3_LIGHT_CURSE | ITEM3_HEAVY_CURSE | ITEM3_PERMA_CURSE)) != 0;
            item.pval = static_cast<int16_t>(curse_raises ? item.pval + change : item.pval - change);
        }
    }
    raise_rating(ego.rating);
    debug_report_item(item);
}

void add_random_power(int kind, Item& item) {
    switch (kind) {
    // The number selects the resistance: 5..38 in full, split into 5..16 for the low ones and
    // 17..38 for the high ones.
    case RANDOM_POWER_ANY_RESISTANCE: random_resistance(item, 5 + rng_below(34), 0); break;
    case RANDOM_POWER_LOW_RESISTANCE: random_resistance(item, 5 + rng_below(12), 0); break;
    case RANDOM_POWER_TWO_LOW_RESISTANCES:
        // Two separate draws, each from the low range.
        add_random_power(RANDOM_POWER_LOW_RESISTANCE, item);
        add_random_power(RANDOM_POWER_LOW_RESISTANCE, item);
        break;
    case RANDOM_POWER_HIGH_RESISTANCE: random_resistance(item, 17 + rng_below(22), 0); break;
    case RANDOM_POWER_SUSTAIN: add_sustain(item); break;
    case RANDOM_POWER_ABILITY: add_ability(item); break;
    default: break;
    }
}

void add_random_extras(Item& item) {
    do {
        // High resistances come three times as often as low ones. The loop gives at least one and
        // continues half the time.
        add_random_power(rng_below(4) != 0 ? RANDOM_POWER_HIGH_RESISTANCE : RANDOM_POWER_LOW_RESISTANCE, item);
    } while (one_in(2));
}

// Walks the artifacts in table order and makes the first that passes its rolls, so earlier records
// have the first chance. The object is filled in only on success of init_item_from_artifact, and
// false tells the caller to go on without an artifact.
bool try_special_artifact(Item& item) {
    if (option_on(opt::ironman_drusk) || player->depth == 0) return false;
    for (size_t index = 1; index < artifacts.count; ++index) {
        const ArtifactRecord& record = artifacts.records[index];
        // Passes over empty records, artifacts already created and those reserved for quests.
        if (record.name == 0 || record.created != 0 || (record.flags[2] & ITEM3_QUESTITEM)) continue;
        // An artifact 5 levels below the player gets through one time in 10; its rarity is a
        // further roll after that.
        if (record.level > player->depth && !one_in(2 * (record.level - player->depth))) continue;
        if (!one_in(record.rarity)) continue;
        const int16_t kind_index = find_kind(record.tval, record.sval);
        // An artifact of a kind the table lacks is never made.
        if (kind_index == 0) continue;
        const int kind_level = item_kinds.records[kind_index].level;
        // The base kind is held against object_level rather than the player's depth, and more
        // strictly: 4 levels too deep passes one time in 20.
        if (kind_level > object_level && !one_in(5 * (kind_level - object_level))) continue;
        if (!init_item_from_artifact(item, static_cast<int>(index))) continue;
        raise_rating(artifact_rating);
        debug_report_item(item);
        special_artifact_flag = 1;
        return true;
    }
    return false;
}

// Does nothing unless the peek option is on, so callers may report without testing it themselves.
void debug_report_item(const Item& item) {
    if (!cheat_peek) return;
    char name[160];
    describe_item_fully_known(name, sizeof name, item, false, 3);
    const char* format = "Object (%s)";
    // Fixed artifacts are tested first, since the wider artifact test after it is meant to label
    // the random ones.
    if (item_is_fixed_artifact(item)) format = "Artifact (%s)";
    else if (item_is_artifact(item)) format = "Random artifact (%s)";
    else if (item_is_ego(item)) format = "Ego-item (%s)";
    show_message_formatted(format, name);
}

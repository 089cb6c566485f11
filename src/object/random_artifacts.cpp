/*
 * Turns an ordinary item into a random artifact by rolling powers into its flag words, then
 * bonuses, curses or an activation, a name and a price. make_random_artifact drives the work and
 * passes one bias through the power functions; each may set it while it is BIAS_NONE and hands it
 * back, so an early power steers later ones. With a bias set, a power function first tries that
 * theme's own flags and, unless this ends the call, draws from a general table. Order matters:
 * powers precede the bonus they share, and worth is measured before curses or activation because
 * it picks the name tier.
 */
#include "object/random_artifacts.h"

#include <cstdint>
#include <cstdio>
#include <initializer_list>

#include "data/item_kind_file.h"
#include "object/artifact_activation.h"
#include "object/flavours.h"
#include "object/item_information.h"
#include "object/item_knowledge.h"
#include "object/item_value.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "player/virtues.h"
#include "records/text_tables.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/prompts.h"
#include "terminal/rng.h"
#include "terminal/string_pool.h"

namespace {

// One bit of one of the item's three flag words.
struct Flag {
    int word;  // 1..3
    uint32_t bit;
};

// A word other than 1 or 2 selects flags3. The result is a reference so that add_flag can write
// through it, which is also why has_flag takes a non-const item.
uint32_t& flag_word(Item& item, int word) { return word == 1 ? item.flags1 : word == 2 ? item.flags2 : item.flags3; }
bool has_flag(Item& item, Flag flag) { return (flag_word(item, flag.word) & flag.bit) != 0; }
void add_flag(Item& item, Flag flag) { flag_word(item, flag.word) |= flag.bit; }

// A bias's own flag: added when missing, and then one time in 2 it is all
// the call gives.
bool biased_flag_ends_call(Item& item, Flag flag) {
    // A flag already present must not end the call, or a theme whose flags are all owned would
    // waste its powers; false sends the caller on to the next flag or the general table.
    if (has_flag(item, flag)) return false;
    add_flag(item, flag);
    // The flag stays on the item even when this gives false, so one call can add several flags.
    return rng_below(2) == 0;
}

// A range test on the type numbers: whatever type is numbered between the two bounds counts too,
// so renumbering types changes who can get the fire and lightning sheaths.
bool is_cloak_or_body_armour(const Item& item) { return item.tval >= TV_CLOAK && item.tval <= TV_HARD_ARMOR; }

// Missiles, launchers and weapons; the rest are armour and jewellery.
bool is_weapon_like(const Item& item) { return item.tval <= 29; }

// The first of the bias's own flags that is added and ends the call.
bool any_biased_flag_ends_call(Item& item, std::initializer_list<Flag> flags) {
    // Order sets the odds. With three missing flags, the first is always added, the second half
    // the time and the third a quarter of the time; one time in 8 all three are added and the call
    // still goes on.
    for (const Flag& flag : flags)
        if (biased_flag_ends_call(item, flag)) return true;
    return false;
}

// The class's theme, given by scroll one time in 4, and the chance in 100
// that the artifact turns to the warrior's theme all the same.
void bias_from_class(int& bias, int& warrior_chance) {
    // Classes not listed leave both values as they came. A class that leaves warrior_chance at 0
    // can never be turned to the warrior's theme by the caller's roll.
    switch (player->class_id) {
    case CLASS_WARRIOR: bias = BIAS_WARRIOR; break;
    case CLASS_MAGE:
    case CLASS_HIGH_MAGE: bias = BIAS_MAGE; break;
    case CLASS_PRIEST:
    case CLASS_MONK: bias = BIAS_PRIESTLY; break;
    case CLASS_ROGUE:
        bias = BIAS_ROGUE;
        warrior_chance = 25;
        break;
    case CLASS_RANGER:
        bias = BIAS_RANGER;
        warrior_chance = 30;
        break;
    case CLASS_PALADIN:
        bias = BIAS_PRIESTLY;
        warrior_chance = 40;
        break;
    case CLASS_WARRIOR_MAGE:
        bias = BIAS_MAGE;
        warrior_chance = 40;
        break;
    case CLASS_CHAOS_WARRIOR:
        bias = BIAS_CHAOS;
        warrior_chance = 40;
        break;
    case CLASS_MINDCRAFTER:
        // Half the time no theme is set here, and the first suitable power may choose one instead.
        if (one_in(2)) bias = BIAS_PRIESTLY;
        break;
    default: break;
    }
}

// A stat bonus whose theme follows one time in 13 a class's instead.
void stat_theme(int& bias, int stat_bias, int class_bias, int class_one_in) {
    // A theme once set is kept; only an unthemed artifact takes one from a stat.
    if (bias != BIAS_NONE) return;
    // For strength, called with 7, this gives BIAS_STR 12 times in 13, BIAS_WARRIOR 1 time in 91
    // and no theme 6 times in 91.
    if (!one_in(13)) bias = stat_bias;
    else if (class_bias != BIAS_NONE && one_in(class_one_in)) bias = class_bias;
}

void theme_one_in(int& bias, int theme, int n) {
    // The bias is tested first, so a themed artifact spends no random roll here.
    if (bias == BIAS_NONE && one_in(n)) bias = theme;
}

// How readily a drawn activation is taken, in 100; 0 never.
int activation_chance(int type) {
    // The caller takes a type when a roll of 1..100 is below this number: 101 always passes, while
    // 50 passes on 1..49. Types that are not listed, such as 11 and 12, can therefore come only
    // from a bias.
    switch (type) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 26: case 27: case 28: case 44: case 45: case 46:
    case 52: case 59: case 60: case 61: case 69: case 70: case 74: return 101;
    case 8: case 9: case 10: case 30: case 51: case 54: case 62: case 68: case 71: case 75: return 85;
    case 29: case 53: case 65: case 76: return 75;
    case 13: case 14: case 15: case 16: case 47: return 66;
    case 17: case 18: case 19: case 20: case 34: return 50;
    case 39: return 40;
    case 23: case 24: case 25: case 31: case 32: case 33: case 35: case 36: case 40: case 48: case 66: return 33;
    case 21: case 22: case 37: case 38: case 41: case 49: case 55: case 64: case 67: return 25;
    case 50: case 56: case 63: case 73: return 10;
    case 42: case 43: case 57: case 58: case 72: return 5;
    default: return 0;
    }
}

// A type of 0 means that the bias has no activation of its own, which makes give_random_activation
// draw freely.
struct BiasedActivation {
    int type = 0;
    int chance = 0;
};

// Picks one candidate for the theme and the chance that it is kept. The rolls in each expression
// run left to right and stop at the first that decides, so later odds apply only to what the
// earlier ones left over.
BiasedActivation activation_for_bias(int bias) {
    switch (bias) {
    // Type 4 comes 2 times in 3, type 18 1 time in 15 and type 12 4 times in 15.
    case BIAS_ELEC: return {!one_in(3) ? 4 : one_in(5) ? 18 : 12, 101};
    case BIAS_POIS: return {3, 101};
    case BIAS_FIRE: return {!one_in(3) ? 7 : one_in(5) ? 16 : 9, 101};
    // Each roll is a fresh one: type 6 comes 18 times in 27, type 8 6 times, type 17 once and type
    // 11 twice.
    case BIAS_COLD: return {!one_in(3) ? 6 : !one_in(3) ? 8 : one_in(3) ? 17 : 11, 101};
    case BIAS_CHAOS: return {!one_in(6) ? 21 : 42, 50};
    case BIAS_PRIESTLY: {
        static constexpr int high[] = {47, 48, 49, 50, 53, 23, 31, 35};
        const int r = rng_below(13);
        // Rolls 0..4 give type 45, and 5..12 index the eight entries of the table; a roll of 7
        // gives high[2], type 49. The range of the roll must grow with the table.
        return {r >= 5 ? high[r - 5] : 45, 101};
    }
    case BIAS_NECROMANTIC: {
        // The default stands when every roll of the chain fails. Each line is reached only after
        // the ones above it failed, so moving a line changes the odds of those below.
        int type = 14;
        if (one_in(66)) type = 57;
        else if (one_in(13)) type = 25;
        else if (one_in(9)) type = 33;
        else if (one_in(8)) type = 32;
        else if (one_in(13)) type = 43;
        else if (one_in(9)) type = 20;
        else if (one_in(6)) type = 35;
        return {type, 101};
    }
    case BIAS_LAW: return {one_in(8) ? 31 : !one_in(4) ? 53 : 23, 101};
    case BIAS_ROGUE: {
        int type = 65;
        if (one_in(50)) type = 55;
        else if (one_in(4)) type = 27;
        else if (one_in(3)) type = 62;
        else if (one_in(8)) type = 64;
        return {type, 101};
    }
    case BIAS_MAGE: return {one_in(20) ? 48 : one_in(10) ? 47 : one_in(5) ? 66 : 51, 66};
    case BIAS_WARRIOR: return {one_in(100) ? 58 : 52, 80};
    case BIAS_RANGER: {
        int type = 46;
        if (one_in(20)) type = 37;
        else if (one_in(7)) type = 39;
        else if (one_in(6)) type = 34;
        else if (one_in(4)) type = 76;
        else if (one_in(3)) type = 68;
        return {type, 101};
    }
    // The stat themes, acid and no theme end here with type 0 and chance 0.
    default: return {};
    }
}

// The name file of a class group and tier.
const char* name_file(int tval, int tier) {
    static constexpr const char* weapon_files[] = {"w_cursed.txt", "w_low.txt", "w_med.txt", "w_high.txt"};
    static constexpr const char* armour_files[] = {"a_cursed.txt", "a_low.txt", "a_med.txt", "a_high.txt"};
    // An unknown tier falls back to the cursed file, which keeps the index inside both tables.
    if (tier < 0 || tier > 3) tier = 0;
    // The same border at 29 as in is_weapon_like; the two must change together, or the tier limits
    // and the file would disagree about the group.
    return tval <= 29 ? weapon_files[tier] : armour_files[tier];
}

// Weapons change tier at 15000 and 30000, armour and jewellery at 10000 and 20000. A power of
// 15000 is thus tier 2 on a sword but also tier 2 on a shield, while 12000 is tier 1 on the sword
// and 2 on the shield. A cursed item is tier 0 whatever its power.
int name_tier(const Item& item, bool cursed, int32_t power) {
    if (cursed) return 0;
    if (is_weapon_like(item)) return power < 15000 ? 1 : power > 29999 ? 3 : 2;
    return power < 10000 ? 1 : power > 19999 ? 3 : 2;
}

// The most characters the player may type; the buffers in make_random_artifact add room for the
// quotes and the final null.
constexpr int artifact_name_length = 80;

void set_bias_if_none(int& bias, int theme) {
    if (bias == BIAS_NONE) bias = theme;
}

// The bias's own resistances; true when the call ends there.
bool biased_resistance(Item& item, int bias) {
    // Sheath flags are tried only on cloaks and body armour; other items go straight from the
    // resistance to the immunity roll.
    const bool sheath = is_cloak_or_body_armour(item);
    switch (bias) {
    case BIAS_ELEC:
        if (biased_flag_ends_call(item, {2, ITEM2_RES_ELEC})) return true;
        if (sheath && biased_flag_ends_call(item, {3, ITEM3_SH_ELEC})) return true;
        // The 1 in 20 roll comes first, so the immunity is added only when it succeeds. Even then
        // the added flag ends the call just half the time.
        return rng_below(20) == 0 && biased_flag_ends_call(item, {2, ITEM2_IM_ELEC});
    case BIAS_FIRE:
        if (biased_flag_ends_call(item, {2, ITEM2_RES_FIRE})) return true;
        if (sheath && biased_flag_ends_call(item, {3, ITEM3_SH_FIRE})) return true;
        return rng_below(20) == 0 && biased_flag_ends_call(item, {2, ITEM2_IM_FIRE});
    case BIAS_COLD:
        if (biased_flag_ends_call(item, {2, ITEM2_RES_COLD})) return true;
        return rng_below(20) == 0 && biased_flag_ends_call(item, {2, ITEM2_IM_COLD});
    case BIAS_ACID:
        if (biased_flag_ends_call(item, {2, ITEM2_RES_ACID})) return true;
        return rng_below(20) == 0 && biased_flag_ends_call(item, {2, ITEM2_IM_ACID});
    case BIAS_POIS: return biased_flag_ends_call(item, {2, ITEM2_RES_POIS});
    case BIAS_CHAOS:
        return biased_flag_ends_call(item, {2, ITEM2_RES_CHAOS}) || biased_flag_ends_call(item, {2, ITEM2_RES_CONF}) ||
               biased_flag_ends_call(item, {2, ITEM2_RES_DISEN});
    case BIAS_NECROMANTIC:
        return biased_flag_ends_call(item, {2, ITEM2_RES_NETHER}) ||
               biased_flag_ends_call(item, {2, ITEM2_RES_POIS}) || biased_flag_ends_call(item, {2, ITEM2_RES_DARK});
    case BIAS_WARRIOR:
        // The roll guards the flag: fear resistance is tried 2 times in 3, and the magic block
        // below 1 time in 3, each by its own roll.
        if (rng_below(3) != 0 && biased_flag_ends_call(item, {2, ITEM2_RES_FEAR})) return true;
        return rng_below(3) == 0 && biased_flag_ends_call(item, {3, ITEM3_NO_MAGIC});
    default: return false;
    }
}

// An element's resistance, or one time in 12 its immunity, which alone sets
// the bias.
void resistance_or_immunity(Item& item, int& bias, uint32_t immunity, uint32_t resistance, int theme) {
    // The theme is set only on the immunity side; a plain resistance from here leaves an unthemed
    // artifact unthemed.
    if (rng_below(12) == 0) {
        item.flags2 |= immunity;
        set_bias_if_none(bias, theme);
    } else {
        item.flags2 |= resistance;
    }
}

}  // namespace

int random_resistance(Item& item, int specific, int bias) {
    // A requested entry would be bypassed by the theme's own flags, so the two are not combined.
    // The item is unchanged, and the caller's bias is answered with BIAS_NONE.
    if (specific != 0 && bias != BIAS_NONE) {
        show_message_formatted("Invalid call to 'random_resistance', %d, %d", specific, bias);
        return BIAS_NONE;
    }
    if (bias != BIAS_NONE && biased_resistance(item, bias)) return bias;

    // Entries count from 1 but the cases from 0, so entry 1 is case 0 and entry 41 is case 40. A
    // number outside the table reaches the default and adds nothing.
    const int n = specific != 0 ? specific - 1 : rng_below(RESISTANCE_ENTRIES);
    switch (n) {
    case 0: resistance_or_immunity(item, bias, ITEM2_IM_ACID, ITEM2_RES_ACID, BIAS_ACID); break;
    case 1: resistance_or_immunity(item, bias, ITEM2_IM_ELEC, ITEM2_RES_ELEC, BIAS_ELEC); break;
    case 2: resistance_or_immunity(item, bias, ITEM2_IM_COLD, ITEM2_RES_COLD, BIAS_COLD); break;
    case 3: resistance_or_immunity(item, bias, ITEM2_IM_FIRE, ITEM2_RES_FIRE, BIAS_FIRE); break;
    // These cases, unlike 0 to 3, never give an immunity and always set a missing theme. Acid thus
    // fills 4 of the 41 entries: 0, 4, 5 and 12.
    case 4: case 5: case 12: item.flags2 |= ITEM2_RES_ACID; set_bias_if_none(bias, BIAS_ACID); break;
    case 6: case 7: case 13: item.flags2 |= ITEM2_RES_ELEC; set_bias_if_none(bias, BIAS_ELEC); break;
    case 8: case 9: case 14: item.flags2 |= ITEM2_RES_FIRE; set_bias_if_none(bias, BIAS_FIRE); break;
    case 10: case 11: case 15: item.flags2 |= ITEM2_RES_COLD; set_bias_if_none(bias, BIAS_COLD); break;
    case 16: case 17:
        item.flags2 |= ITEM2_RES_POIS;
        if (bias == BIAS_NONE) {
            // Successive rolls give poison 12 times in 16, necromantic 2, rogue 1 and no theme 1.
            if (rng_below(4) != 0) bias = BIAS_POIS;
            else if (rng_below(2) == 0) bias = BIAS_NECROMANTIC;
            else if (rng_below(2) == 0) bias = BIAS_ROGUE;
        }
        break;
    case 18: case 19:
        item.flags2 |= ITEM2_RES_FEAR;
        if (bias == BIAS_NONE && rng_below(3) == 0) bias = BIAS_WARRIOR;
        break;
    case 20: item.flags2 |= ITEM2_RES_LITE; break;
    case 21: item.flags2 |= ITEM2_RES_DARK; break;
    case 22: case 23: item.flags2 |= ITEM2_RES_BLIND; break;
    case 24: case 25:
        item.flags2 |= ITEM2_RES_CONF;
        if (bias == BIAS_NONE && rng_below(6) == 0) bias = BIAS_CHAOS;
        break;
    case 26: case 27: item.flags2 |= ITEM2_RES_SOUND; break;
    case 28: case 29: item.flags2 |= ITEM2_RES_SHARDS; break;
    case 30: case 31:
        item.flags2 |= ITEM2_RES_NETHER;
        if (bias == BIAS_NONE && rng_below(3) == 0) bias = BIAS_NECROMANTIC;
        break;
    case 32: case 33: item.flags2 |= ITEM2_RES_NEXUS; break;
    case 34: case 35:
        item.flags2 |= ITEM2_RES_CHAOS;
        if (bias == BIAS_NONE && rng_below(2) == 0) bias = BIAS_CHAOS;
        break;
    case 36: case 37: item.flags2 |= ITEM2_RES_DISEN; break;
    case 38:
        // The aura needs a cloak or body armour; elsewhere the entry becomes the plain resistance,
        // and the theme is set either way.
        if (is_cloak_or_body_armour(item)) item.flags3 |= ITEM3_SH_ELEC;
        else item.flags2 |= ITEM2_RES_ELEC;
        set_bias_if_none(bias, BIAS_ELEC);
        break;
    case 39:
        if (is_cloak_or_body_armour(item)) item.flags3 |= ITEM3_SH_FIRE;
        else item.flags2 |= ITEM2_RES_FIRE;
        set_bias_if_none(bias, BIAS_FIRE);
        break;
    case 40:
        // Reflection is kept to these four types, so soft armour, boots and gloves get fear
        // resistance, as weapons and jewellery do.
        if (item.tval == TV_SHIELD || item.tval == TV_CLOAK || item.tval == TV_HELM || item.tval == TV_HARD_ARMOR)
            item.flags2 |= ITEM2_REFLECT;
        else
            item.flags2 |= ITEM2_RES_FEAR;
        break;
    default: break;
    }
    return bias;
}


int add_random_pval_power(Item& item, int bias) {
    // Only flags are set in this function. The amount is a single pval shared by all of them,
    // which make_random_artifact picks after the last power.
    const Flag str{1, ITEM1_STR}, intel{1, ITEM1_INT}, wis{1, ITEM1_WIS}, dex{1, ITEM1_DEX}, con{1, ITEM1_CON},
        chr{1, ITEM1_CHR};
    bool ended = false;
    switch (bias) {
    case BIAS_STR: ended = any_biased_flag_ends_call(item, {str}); break;
    case BIAS_INT:
    case BIAS_MAGE: ended = any_biased_flag_ends_call(item, {intel}); break;
    case BIAS_WIS:
    case BIAS_PRIESTLY: ended = any_biased_flag_ends_call(item, {wis}); break;
    case BIAS_DEX: ended = any_biased_flag_ends_call(item, {dex}); break;
    case BIAS_CON: ended = any_biased_flag_ends_call(item, {con}); break;
    case BIAS_CHR: ended = any_biased_flag_ends_call(item, {chr}); break;
    case BIAS_ROGUE: ended = any_biased_flag_ends_call(item, {{1, ITEM1_STEALTH}, {1, ITEM1_SEARCH}}); break;
    // The order differs between warrior and ranger on purpose of odds: the first missing flag is
    // certain, the later ones depend on coin tosses.
    case BIAS_WARRIOR: ended = any_biased_flag_ends_call(item, {str, con, dex}); break;
    case BIAS_RANGER: ended = any_biased_flag_ends_call(item, {con, dex, str}); break;
    default: break;
    }
    if (ended) return bias;

    // The cases from 19 up, digging and extra blows, are open to weapon-like items alone; the
    // smaller range keeps them off armour and jewellery.
    switch (rng_below(is_weapon_like(item) ? 23 : 19)) {
    case 0: case 1: item.flags1 |= ITEM1_STR; stat_theme(bias, BIAS_STR, BIAS_WARRIOR, 7); break;
    case 2: case 3: item.flags1 |= ITEM1_INT; stat_theme(bias, BIAS_INT, BIAS_MAGE, 7); break;
    case 4: case 5: item.flags1 |= ITEM1_WIS; stat_theme(bias, BIAS_WIS, BIAS_PRIESTLY, 7); break;
    case 6: case 7: item.flags1 |= ITEM1_DEX; stat_theme(bias, BIAS_DEX, BIAS_ROGUE, 7); break;
    case 8: case 9: item.flags1 |= ITEM1_CON; stat_theme(bias, BIAS_CON, BIAS_RANGER, 9); break;
    case 10: case 11: item.flags1 |= ITEM1_CHR; stat_theme(bias, BIAS_CHR, BIAS_NONE, 1); break;
    case 12: case 13: item.flags1 |= ITEM1_STEALTH; theme_one_in(bias, BIAS_ROGUE, 3); break;
    case 14: case 15: item.flags1 |= ITEM1_SEARCH; theme_one_in(bias, BIAS_RANGER, 9); break;
    case 16: case 17: item.flags1 |= ITEM1_INFRA; break;
    case 18: item.flags1 |= ITEM1_SPEED; theme_one_in(bias, BIAS_ROGUE, 11); break;
    case 19: case 20: item.flags1 |= ITEM1_TUNNEL; break;
    default:
        // Cases 21 and 22. A launcher gets dexterity here instead of blows, and its theme is left
        // as it was.
        if (item.tval == TV_BOW) {
            item.flags1 |= ITEM1_DEX;
        } else {
            item.flags1 |= ITEM1_BLOWS;
            theme_one_in(bias, BIAS_WARRIOR, 11);
        }
        break;
    }
    return bias;
}

int add_random_misc_power(Item& item, int bias) {
    bool ended = false;
    switch (bias) {
    // Fire's light never ends the call.
    case BIAS_FIRE: item.flags3 |= ITEM3_LITE; break;
    case BIAS_STR: ended = any_biased_flag_ends_call(item, {{2, ITEM2_SUST_STR}}); break;
    case BIAS_INT: ended = any_biased_flag_ends_call(item, {{2, ITEM2_SUST_INT}}); break;
    case BIAS_WIS: ended = any_biased_flag_ends_call(item, {{2, ITEM2_SUST_WIS}}); break;
    case BIAS_DEX: ended = any_biased_flag_ends_call(item, {{2, ITEM2_SUST_DEX}}); break;
    case BIAS_CON:
    case BIAS_RANGER: ended = any_biased_flag_ends_call(item, {{2, ITEM2_SUST_CON}}); break;
    case BIAS_CHR: ended = any_biased_flag_ends_call(item, {{2, ITEM2_SUST_CHR}}); break;
    case BIAS_CHAOS: ended = any_biased_flag_ends_call(item, {{3, ITEM3_TELEPORT}}); break;
    default: break;
    }
    if (ended) return bias;

    // The order must match BIAS_STR to BIAS_CHR in the enum, because the draw serves both as index
    // here and as offset from BIAS_STR: 3 gives the dexterity sustain and BIAS_DEX.
    static constexpr uint32_t sustains[] = {ITEM2_SUST_STR, ITEM2_SUST_INT, ITEM2_SUST_WIS,
                                            ITEM2_SUST_DEX, ITEM2_SUST_CON, ITEM2_SUST_CHR};
    const int n = rng_below(31);
    switch (n) {
    case 0: case 1: case 2: case 3: case 4: case 5:
        item.flags2 |= sustains[n];
        set_bias_if_none(bias, BIAS_STR + n);
        break;
    case 6: case 7: case 13: item.flags2 |= ITEM2_FREE_ACT; break;
    case 8:
        item.flags2 |= ITEM2_HOLD_LIFE;
        if (bias == BIAS_NONE) {
            // Priestly comes 6 times in 30, necromantic 4 and no theme 20.
            if (one_in(5)) bias = BIAS_PRIESTLY;
            else if (one_in(6)) bias = BIAS_NECROMANTIC;
        }
        break;
    case 9: case 10: item.flags3 |= ITEM3_LITE; break;
    case 11: case 12: item.flags3 |= ITEM3_FEATHER; break;
    case 14: case 15: case 16: item.flags3 |= ITEM3_SEE_INVIS; break;
    case 17: item.flags3 |= ITEM3_TELEPATHY; theme_one_in(bias, BIAS_MAGE, 9); break;
    case 18: case 19: item.flags3 |= ITEM3_SLOW_DIGEST; break;
    case 20: case 21: item.flags3 |= ITEM3_REGEN; break;
    case 22: item.flags3 |= ITEM3_TELEPORT; break;
    case 23: case 24: case 25:
        if (!is_weapon_like(item)) {
            item.flags1 |= ITEM1_STEALTH;
        } else {
            item.flags3 |= ITEM3_SHOW_MODS;
            // Sets armour to 5..15, replacing what was there, whereas the next group adds 5..15 to
            // hit and damage.
            item.to_a = static_cast<int16_t>(5 + rng_below(11));
        }
        break;
    case 26: case 27: case 28:
        item.flags3 |= ITEM3_SHOW_MODS;
        item.to_h = static_cast<int16_t>(item.to_h + 5 + rng_below(11));
        item.to_d = static_cast<int16_t>(item.to_d + 5 + rng_below(11));
        break;
    case 29: item.flags3 |= ITEM3_NO_MAGIC; break;
    default: item.flags3 |= ITEM3_NO_TELE; break;
    }
    return bias;
}

namespace {

// Poison on the blade: when missing, one time in 2, and then it may be all
// the call gives.
bool poison_brand_ends_call(Item& item) {
    // Half the calls on an unpoisoned item add the brand and a quarter end there;
    // biased_flag_ends_call would add it every time.
    if (item.flags1 & ITEM1_BRAND_POIS) return false;
    if (!one_in(2)) return false;
    item.flags1 |= ITEM1_BRAND_POIS;
    return one_in(2);
}

// True when the theme's own flag ends the call. Themes without a slay give false and leave the
// item to the general table.
bool biased_slay(Item& item, int bias) {
    switch (bias) {
    case BIAS_ELEC: return any_biased_flag_ends_call(item, {{1, ITEM1_BRAND_ELEC}});
    case BIAS_POIS: return any_biased_flag_ends_call(item, {{1, ITEM1_BRAND_POIS}});
    case BIAS_FIRE: return any_biased_flag_ends_call(item, {{1, ITEM1_BRAND_FIRE}});
    case BIAS_COLD: return any_biased_flag_ends_call(item, {{1, ITEM1_BRAND_COLD}});
    case BIAS_ACID: return any_biased_flag_ends_call(item, {{1, ITEM1_BRAND_ACID}});
    case BIAS_CHAOS: return any_biased_flag_ends_call(item, {{1, ITEM1_CHAOTIC}});
    case BIAS_RANGER: return any_biased_flag_ends_call(item, {{1, ITEM1_SLAY_ANIMAL}});
    case BIAS_LAW:
        return any_biased_flag_ends_call(item, {{1, ITEM1_SLAY_EVIL}, {1, ITEM1_SLAY_UNDEAD}, {1, ITEM1_SLAY_DEMON}});
    case BIAS_PRIESTLY:
        // Blessing is a free extra: the priestly theme always goes on to the general table, so the
        // call still adds its ordinary slay or brand.
        if (item.tval == TV_POLEARM || item.tval == TV_SWORD) item.flags3 |= ITEM3_BLESSED;
        return false;
    case BIAS_NECROMANTIC:
        return any_biased_flag_ends_call(item, {{1, ITEM1_VAMPIRIC}}) || poison_brand_ends_call(item);
    case BIAS_ROGUE:
        // Throwing, too, is free for a dagger and does not affect whether the call ends.
        if (item.tval == TV_SWORD && item.sval == SV_DAGGER) item.flags3 |= ITEM3_THROW;
        return poison_brand_ends_call(item);
    default: return false;
    }
}

}  // namespace

int add_random_slay(Item& item, int bias) {
    // Launchers leave before the theme's flags and the table, so they never get a slay or brand
    // from this function, only might or shots.
    if (item.tval == TV_BOW) {
        item.flags3 |= one_in(2) ? ITEM3_XTRA_MIGHT : ITEM3_XTRA_SHOTS;
        theme_one_in(bias, BIAS_RANGER, 9);
        return bias;
    }
    if (biased_slay(item, bias)) return bias;

    switch (rng_below(34)) {
    case 0: case 1: item.flags1 |= ITEM1_SLAY_ANIMAL; break;
    case 2: case 3:
        item.flags1 |= ITEM1_SLAY_EVIL;
        if (bias == BIAS_NONE) {
            // Law comes 9 times in 18, priestly once and no theme 8 times.
            if (one_in(2)) bias = BIAS_LAW;
            else if (one_in(9)) bias = BIAS_PRIESTLY;
        }
        break;
    case 4: case 5: item.flags1 |= ITEM1_SLAY_UNDEAD; theme_one_in(bias, BIAS_PRIESTLY, 9); break;
    case 6: case 7: item.flags1 |= ITEM1_SLAY_DEMON; theme_one_in(bias, BIAS_PRIESTLY, 9); break;
    case 8: case 9: item.flags1 |= ITEM1_SLAY_ORC; break;
    case 10: case 11: item.flags1 |= ITEM1_SLAY_TROLL; break;
    case 12: case 13: item.flags1 |= ITEM1_SLAY_GIANT; break;
    case 14: case 15: item.flags1 |= ITEM1_SLAY_DRAGON; break;
    case 16: item.flags1 |= ITEM1_KILL_DRAGON; break;
    case 17: case 18:
        if (item.tval == TV_SWORD) {
            item.flags1 |= ITEM1_VORPAL;
            theme_one_in(bias, BIAS_WARRIOR, 9);
        } else {
            item.flags1 |= ITEM1_IMPACT;
        }
        break;
    case 19: case 20: case 21: item.flags1 |= ITEM1_BRAND_FIRE; set_bias_if_none(bias, BIAS_FIRE); break;
    case 22: case 23: item.flags1 |= ITEM1_BRAND_COLD; set_bias_if_none(bias, BIAS_COLD); break;
    case 24: case 25: item.flags1 |= ITEM1_BRAND_ELEC; set_bias_if_none(bias, BIAS_ELEC); break;
    case 26: case 27: item.flags1 |= ITEM1_BRAND_ACID; set_bias_if_none(bias, BIAS_ACID); break;
    case 28: case 29:
        item.flags1 |= ITEM1_BRAND_POIS;
        if (bias == BIAS_NONE) {
            // Poison comes 12 times in 18, necromantic once and rogue 5 times, so this brand
            // always leaves a theme.
            if (!one_in(3)) bias = BIAS_POIS;
            else if (one_in(6)) bias = BIAS_NECROMANTIC;
            else bias = BIAS_ROGUE;
        }
        break;
    case 30: case 31: item.flags1 |= ITEM1_VAMPIRIC; set_bias_if_none(bias, BIAS_NECROMANTIC); break;
    default: item.flags1 |= ITEM1_CHAOTIC; set_bias_if_none(bias, BIAS_CHAOS); break;
    }
    return bias;
}

void give_random_activation(Item& item, int bias) {
    BiasedActivation choice = activation_for_bias(bias);
    // The theme's candidate is tried once; if it is missing or refused, types 1..255 are drawn
    // until one passes. Types with chance 0 are refused on every roll, so the loop ends only
    // because some types have a chance.
    while (choice.type == 0 || 1 + rng_below(100) >= choice.chance) {
        choice.type = rng_below(255) + 1;
        choice.chance = activation_chance(choice.type);
    }
    item.activate = static_cast<uint8_t>(choice.type);
    // The type indexes the recharge table directly, so each type that can be chosen needs its
    // entry there.
    item.recharge_base = static_cast<int16_t>(activation_recharge[choice.type].base);
    item.recharge_dice = static_cast<int16_t>(activation_recharge[choice.type].dice);
    item.flags3 |= ITEM3_ACTIVATE;
    item.timeout = 0;
}

void curse_random_artifact(Item& item) {
    // A positive value turns negative and grows by 1 to 4: 5 becomes -6 to -9. Zero stays zero, so
    // a curse gives no bonus field that the item did not use.
    for (int16_t* value : {&item.pval, &item.to_a, &item.to_h, &item.to_d})
        if (*value != 0) *value = static_cast<int16_t>(-(*value + rng_below(4)) - 1);
    item.flags3 |= ITEM3_LIGHT_CURSE | ITEM3_HEAVY_CURSE;
    if (one_in(3)) item.flags3 |= ITEM3_TY_CURSE;
    if (one_in(2)) item.flags3 |= ITEM3_AGGRAVATE;
    if (one_in(3)) item.flags3 |= ITEM3_DRAIN_EXP;
    // Random teleporting and the teleport block are alternatives within this roll, though an
    // earlier power may already have given either.
    if (one_in(2)) item.flags3 |= ITEM3_TELEPORT;
    else if (one_in(3)) item.flags3 |= ITEM3_NO_TELE;
    // Warriors are spared the magic block, and for them no roll is made.
    if (player->class_id != CLASS_WARRIOR && one_in(3)) item.flags3 |= ITEM3_NO_MAGIC;
    item.ident |= IDENT_CURSED;
}

void pick_random_artifact_name(char* out, size_t size, int tval, int tier) {
    if (size == 0) return;
    out[0] = '\0';
    // Amulets and rings always get a made-up name, since the name files cover only weapons and
    // armour; for others it is 45 times in 100.
    if (1 + rng_below(100) <= 45 || tval == TV_AMULET || tval == TV_RING) {
        make_quoted_random_name(out, size);
        return;
    }
    // A missing file leaves the name empty.
    if (pick_random_line(name_file(tval, tier), 0, out, size) != 0) out[0] = '\0';
}

bool make_random_artifact(Item& item, bool by_scroll) {
    // Must stay ahead of every write, so that a false result leaves the item as it was.
    if (option_on(opt::ironman_drusk)) return false;
    // Starts at 2..6 powers; the loop below can add more, with the first of its odds shrinking as
    // the number grows.
    int powers = 2 + rng_below(5);
    int bias = BIAS_NONE;
    int warrior_chance = 0;
    item.activate = 0;

    if (by_scroll) {
        // A rogue thus ends with the warrior's theme 1 time in 16 and the rogue's 3 times in 16;
        // otherwise the artifact starts unthemed.
        if (one_in(4)) bias_from_class(bias, warrior_chance);
        if (1 + rng_below(100) <= warrior_chance) bias = BIAS_WARRIOR;
    }
    // A scroll never makes a cursed artifact, and its roll is not even made.
    const bool cursed = !by_scroll && one_in(13);

    while (one_in(powers) || one_in(7) || one_in(10)) ++powers;
    // Halving rounds down, 5 to 2, but leaves at least 1 because the count starts at 2 or more.
    // Only uncursed artifacts can be doubled.
    if (cursed) powers /= 2;
    else if (one_in(12)) powers *= 2;

    bool modifier_given = false;
    for (int i = 0; i < powers; ++i) {
        // Weapon-like items draw from 7 and so reach the slays at 5 and 6; other items stop at the
        // miscellaneous powers.
        switch (rng_below(is_weapon_like(item) ? 7 : 5)) {
        case 0:
        case 1:
            bias = add_random_pval_power(item, bias);
            modifier_given = true;
            break;
        case 2:
        case 3: bias = random_resistance(item, 0, bias); break;
        case 4: bias = add_random_misc_power(item, bias); break;
        default: bias = add_random_slay(item, bias); break;
        }
    }

    if (modifier_given) {
        // Blows share the pval with any stat or speed flag, so one blows power holds them all to
        // 1, or 2 one time in 100.
        if (item.flags1 & ITEM1_BLOWS) {
            item.pval = static_cast<int16_t>(one_in(100) ? 2 : 1);
        } else {
            while (item.pval < 1 + rng_below(5) || one_in(item.pval)) ++item.pval;
            // Larger values are cut back to 4 eleven times in 12. In the loop above, a pval of 0
            // or less always passes the first test, so one_in is not called with it.
            if (item.pval > 4 && !one_in(12)) item.pval = 4;
        }
    }

    // Bonuses up to about 20, and a little more beyond.
    auto raise = [](int16_t& bonus) { bonus = static_cast<int16_t>(bonus + 1 + rng_below(20 - bonus)); };
    if (is_weapon_like(item)) {
        raise(item.to_h);
        raise(item.to_d);
    } else {
        raise(item.to_a);
    }

    item.flags3 |= ITEM3_IGNORE_ACID | ITEM3_IGNORE_ELEC | ITEM3_IGNORE_FIRE | ITEM3_IGNORE_COLD;
    // Measured after bonuses but before curses and activation, so the name tier reflects only the
    // powers and bonuses.
    const int32_t power = item_flags_value(item, item.pval);
    if (cheat_peek) show_message_formatted("%ld", static_cast<long>(power));

    // A cursed artifact gets no new activation; others do 1 time in 3 for weapon-like items and 1
    // time in 6 for the rest.
    if (cursed) curse_random_artifact(item);
    else if (one_in(is_weapon_like(item) ? 3 : 6)) give_random_activation(item, bias);

    // The zero test keeps the odds meaningful for items without dice. Each added die makes the
    // next rarer: 2d5 gains one 1 time in 100, then 3d5 1 time in 150. Dice of 10 or more sides
    // never gain any.
    if (item.dd != 0 && item.ds != 0)
        while (one_in(10 * item.dd * item.ds) && item.ds <= 9) ++item.dd;

    const int tier = name_tier(item, cursed, power);
    // An answer of 80 characters with two quotes and the null takes 83 bytes, which fits in 88.
    char name[artifact_name_length + 8] = "";
    if (by_scroll) {
        // Known first, so that the screen shows what was made.
        mark_kind_aware(item);
        // This has to come before both the display and the prompt, because the player names the
        // artifact after seeing its powers.
        mark_item_known(item);
        mark_item_fully_known(item);
        item.ident |= IDENT_STORE_BOUGHT;
        show_item_information(item);
        char answer[artifact_name_length + 1] = "";
        if (prompt_for_text("What do you want to call the artifact? ", answer, artifact_name_length) &&
            answer[0] != '\0')
            std::snprintf(name, sizeof name, "'%s'", answer);
        else
            pick_random_artifact_name(name, sizeof name, item.tval, tier);
    } else {
        pick_random_artifact_name(name, sizeof name, item.tval, tier);
    }

    if (cheat_xtra) {
        if (bias != BIAS_NONE) show_message_formatted("Biased artifact: %d.", bias);
        else show_message("No bias in artifact.");
    }
    adjust_virtue(VIRTUE_INDIVIDUALISM, 2);
    adjust_virtue(VIRTUE_MYSTICISM, 5);
    // The local buffer ends with this call, so the item takes its name from the string pool.
    item.name = intern_string(name);
    player->window |= WINDOW_PACK | WINDOW_EQUIPMENT;
    item.flags3 |= ITEM3_INSTA_ART;
    // What the player made, the player knows whole.
    if (by_scroll) mark_item_fully_known(item);
    // Worked out afresh rather than from power, because curses or an activation have changed the
    // item since; the base cost of its kind is added on top.
    item.cost = item_flags_value(item, item.pval) + item_kinds.records[item.kind].cost;
    return true;
}

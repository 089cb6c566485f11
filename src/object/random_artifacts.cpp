#include "object/random_artifacts.h"

#include <cstdint>

#include "data/item_kind_file.h"
#include "terminal/message_log.h"
#include "terminal/rng.h"

namespace {

// One bit of one of the item's three flag words.
struct Flag {
    int word;  // 1..3
    uint32_t bit;
};

uint32_t& flag_word(Item& item, int word) { return word == 1 ? item.flags1 : word == 2 ? item.flags2 : item.flags3; }
bool has_flag(Item& item, Flag flag) { return (flag_word(item, flag.word) & flag.bit) != 0; }
void add_flag(Item& item, Flag flag) { flag_word(item, flag.word) |= flag.bit; }

// A bias's own flag: added when missing, and then one time in 2 it is all
// the call gives.
bool biased_flag_ends_call(Item& item, Flag flag) {
    if (has_flag(item, flag)) return false;
    add_flag(item, flag);
    return rng_below(2) == 0;
}

bool is_cloak_or_body_armour(const Item& item) { return item.tval >= TV_CLOAK && item.tval <= TV_HARD_ARMOR; }


void set_bias_if_none(int& bias, int theme) {
    if (bias == BIAS_NONE) bias = theme;
}

// The bias's own resistances; true when the call ends there.
bool biased_resistance(Item& item, int bias) {
    const bool sheath = is_cloak_or_body_armour(item);
    switch (bias) {
    case BIAS_ELEC:
        if (biased_flag_ends_call(item, {2, ITEM2_RES_ELEC})) return true;
        if (sheath && biased_flag_ends_call(item, {3, ITEM3_SH_ELEC})) return true;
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
        if (rng_below(3) != 0 && biased_flag_ends_call(item, {2, ITEM2_RES_FEAR})) return true;
        return rng_below(3) == 0 && biased_flag_ends_call(item, {3, ITEM3_NO_MAGIC});
    default: return false;
    }
}

// An element's resistance, or one time in 12 its immunity, which alone sets
// the bias.
void resistance_or_immunity(Item& item, int& bias, uint32_t immunity, uint32_t resistance, int theme) {
    if (rng_below(12) == 0) {
        item.flags2 |= immunity;
        set_bias_if_none(bias, theme);
    } else {
        item.flags2 |= resistance;
    }
}

}  // namespace

int random_resistance(Item& item, int specific, int bias) {
    if (specific != 0 && bias != BIAS_NONE) {
        show_message_formatted("Invalid call to 'random_resistance', %d, %d", specific, bias);
        return BIAS_NONE;
    }
    if (bias != BIAS_NONE && biased_resistance(item, bias)) return bias;

    const int n = specific != 0 ? specific - 1 : rng_below(RESISTANCE_ENTRIES);
    switch (n) {
    case 0: resistance_or_immunity(item, bias, ITEM2_IM_ACID, ITEM2_RES_ACID, BIAS_ACID); break;
    case 1: resistance_or_immunity(item, bias, ITEM2_IM_ELEC, ITEM2_RES_ELEC, BIAS_ELEC); break;
    case 2: resistance_or_immunity(item, bias, ITEM2_IM_COLD, ITEM2_RES_COLD, BIAS_COLD); break;
    case 3: resistance_or_immunity(item, bias, ITEM2_IM_FIRE, ITEM2_RES_FIRE, BIAS_FIRE); break;
    case 4: case 5: case 12: item.flags2 |= ITEM2_RES_ACID; set_bias_if_none(bias, BIAS_ACID); break;
    case 6: case 7: case 13: item.flags2 |= ITEM2_RES_ELEC; set_bias_if_none(bias, BIAS_ELEC); break;
    case 8: case 9: case 14: item.flags2 |= ITEM2_RES_FIRE; set_bias_if_none(bias, BIAS_FIRE); break;
    case 10: case 11: case 15: item.flags2 |= ITEM2_RES_COLD; set_bias_if_none(bias, BIAS_COLD); break;
    case 16: case 17:
        item.flags2 |= ITEM2_RES_POIS;
        if (bias == BIAS_NONE) {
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
        if (item.tval == TV_SHIELD || item.tval == TV_CLOAK || item.tval == TV_HELM || item.tval == TV_HARD_ARMOR)
            item.flags2 |= ITEM2_REFLECT;
        else
            item.flags2 |= ITEM2_RES_FEAR;
        break;
    default: break;
    }
    return bias;
}

// ---- Stand-in, until random artifacts are made.
bool make_random_artifact(Item&, bool) { return false; }
// ---- End of stand-in.

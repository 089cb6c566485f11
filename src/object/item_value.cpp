/*
 * Prices an object by what the player knows of it. item_value picks the path: a known object goes
 * to item_real_value, which starts from the object's cost, adds its modifiers and then weighs
 * bonuses, dice or charges by class; an unknown one gets a flat price from unknown_item_value. The
 * discount comes off last. item_flags_value is a separate sum over the worth tables, for a
 * modifier size its caller passes. Sums run in 64 bits and are clamped to 32 at the end.
 */
#include "object/item_value.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "data/item_kind_file.h"
#include "data/monster_race_file.h"
#include "object/item_flags.h"
#include "object/item_knowledge.h"
#include "object/object_kinds.h"

namespace {

// One flag bit and what it adds; a negative worth marks a flag that lowers the price.
struct FlagWorth {
    uint32_t mask;
    int32_t worth;
};

// Worth per point of modifier.
constexpr FlagWorth modifier_worth[] = {
    {ITEM1_STR, 500},     {ITEM1_INT, 500},    {ITEM1_WIS, 500},   {ITEM1_DEX, 500}, {ITEM1_CON, 500},
    {ITEM1_CHR, 250},     {ITEM1_STEALTH, 50}, {ITEM1_SEARCH, 50}, {ITEM1_INFRA, 30}, {ITEM1_TUNNEL, 20},
};

// Flat worths, paid once whatever the modifier. The bits belong to the first flag word, so this
// table must be summed against f1; the same bit in another word is a different flag.
constexpr FlagWorth first_word_worth[] = {
    {ITEM1_CHAOTIC, 5000},      {ITEM1_VAMPIRIC, 5000},    {ITEM1_SLAY_ANIMAL, 750}, {ITEM1_SLAY_EVIL, 750},
    {ITEM1_SLAY_UNDEAD, 750},   {ITEM1_SLAY_DEMON, 750},   {ITEM1_SLAY_ORC, 300},    {ITEM1_SLAY_TROLL, 750},
    {ITEM1_SLAY_GIANT, 750},    {ITEM1_SLAY_DRAGON, 750},  {ITEM1_KILL_DRAGON, 1500}, {ITEM1_VORPAL, 1500},
    {ITEM1_IMPACT, 1500},       {ITEM1_BRAND_POIS, 1500},  {ITEM1_BRAND_ACID, 1500}, {ITEM1_BRAND_ELEC, 1500},
    {ITEM1_BRAND_FIRE, 1500},   {ITEM1_BRAND_COLD, 1500},
};

constexpr FlagWorth second_word_worth[] = {
    {ITEM2_SUST_STR, 200},   {ITEM2_SUST_INT, 200},    {ITEM2_SUST_WIS, 200},    {ITEM2_SUST_DEX, 200},
    {ITEM2_SUST_CON, 200},   {ITEM2_SUST_CHR, 100},    {ITEM2_IM_ACID, 10000},   {ITEM2_IM_ELEC, 10000},
    {ITEM2_IM_FIRE, 10000},  {ITEM2_IM_COLD, 10000},   {ITEM2_REFLECT, 5000},    {ITEM2_FREE_ACT, 3000},
    {ITEM2_HOLD_LIFE, 2000}, {ITEM2_RES_ACID, 750},    {ITEM2_RES_ELEC, 750},    {ITEM2_RES_FIRE, 750},
    {ITEM2_RES_COLD, 750},   {ITEM2_RES_POIS, 1500},   {ITEM2_RES_FEAR, 1000},   {ITEM2_RES_LITE, 750},
    {ITEM2_RES_DARK, 750},   {ITEM2_RES_BLIND, 1000},  {ITEM2_RES_CONF, 2000},   {ITEM2_RES_SOUND, 1000},
    {ITEM2_RES_SHARDS, 1000}, {ITEM2_RES_NETHER, 2000}, {ITEM2_RES_NEXUS, 500},  {ITEM2_RES_CHAOS, 2000},
    {ITEM2_RES_DISEN, 5000},
};

// TELEPORT is missing: its worth depends on a curse.
constexpr FlagWorth third_word_worth[] = {
    {ITEM3_SH_FIRE, 1000},      {ITEM3_SH_ELEC, 1000},      {ITEM3_NO_TELE, 1500},    {ITEM3_NO_MAGIC, 1500},
    {ITEM3_THROW, 2000},        {ITEM3_TY_CURSE, -15000},   {ITEM3_FEATHER, 250},     {ITEM3_LITE, 750},
    {ITEM3_SEE_INVIS, 2000},    {ITEM3_TELEPATHY, 10000},   {ITEM3_SLOW_DIGEST, 750}, {ITEM3_REGEN, 1000},
    {ITEM3_XTRA_MIGHT, 5000},   {ITEM3_XTRA_SHOTS, 5000},   {ITEM3_IGNORE_ACID, 200}, {ITEM3_IGNORE_ELEC, 50},
    {ITEM3_IGNORE_FIRE, 50},    {ITEM3_IGNORE_COLD, 50},    {ITEM3_DRAIN_EXP, -12500}, {ITEM3_AGGRAVATE, -5000},
    {ITEM3_BLESSED, 200},       {ITEM3_LIGHT_CURSE, -5000}, {ITEM3_HEAVY_CURSE, -12500},
    {ITEM3_PERMA_CURSE, -15000},
};

// The scale is the modifier for modifier_worth and 1 for the flat tables. Strength and stealth at
// a modifier of 3 give (500 + 50) * 3 = 1650; a negative scale turns the sum negative.
template <size_t N>
int64_t sum_worth(const FlagWorth (&table)[N], uint32_t flags, int64_t scale) {
    int64_t total = 0;
    for (const FlagWorth& entry : table)
        if (flags & entry.mask) total += entry.worth * scale;
    return total;
}

// The worth of numbered activations 0..79.
constexpr std::array<int32_t, 80> activation_worth = {
    0,     250,   250,   300,   250,   250,   250,   250,   750,   1000,  //  0..9
    500,   1250,  1500,  750,   1000,  1000,  1750,  2500,  2500,  7500,  // 10..19
    2500,  5000,  5000,  4000,  5000,  3500,  500,   750,   600,   2500,  // 20..29
    2000,  0,     10000, 10000, 7500,  10000, 10000, 12500, 17500, 10000, // 30..39
    12000, 15000, 20000, 20000, 500,   750,   0,     7500,  15000, 10000, // 40..49
    15000, 1500,  800,   5000,  4000,  15000, 25000, 25000, 25000, 500,   // 50..59
    150,   500,   1000,  12500, 10000, 1250,  4000,  10000, 2000,  100,   // 60..69
    1000,  1000,  10000, 10000, 2000,  7500,  5000,  3000,  5000,  5000,  // 70..79
};

// The range tests lean on the numeric order of the class codes, so a new class code placed inside
// a range is priced as taking modifiers too.
bool class_takes_modifiers(uint8_t tval) {
    return (tval >= TV_SHOT && tval <= TV_SWORD) || (tval >= TV_BOOTS && tval <= TV_AMULET) || tval == TV_RING;
}

constexpr int32_t figurine_unknown_worth = 500;

// A statue or figurine names a race; a stored number outside the races names none.
int64_t figurine_worth(int race_index) {
    // The sign is tested before the cast, since a negative number cast to size_t would become a
    // huge one. Race 0 counts as none.
    if (race_index <= 0 || static_cast<size_t>(race_index) >= monster_races.count) return 0;
    const int64_t level = monster_races.records[race_index].level;
    return 5 * level * level;
}

// Better dice than the kind's make a weapon or missile worth more.
int64_t scale_by_dice(int64_t value, const Item& item) {
    const ItemKind& kind = item_kind(item);
    const int64_t kind_dice = kind.dice * kind.sides;
    if (kind_dice == 0) return value;
    // Multiplies before dividing to keep the fraction: a value of 100 on 3d5 dice, where the kind
    // has 2d5, becomes 100 * 15 / 10 = 150.
    return value * item.dd * item.ds / kind_dice;
}

}  // namespace

// Keeping the sign lets a penalty lower a price as steeply as a bonus raises it: 3 gives 9 and -3
// gives -9.
int64_t signed_square(int64_t n) { return n < 0 ? -(n * n) : n * n; }

namespace {
// Records from a savefile may hold any numbers; the sums are taken wide and
// held to what a value can be.
int32_t clamp_value(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}
}  // namespace

int32_t unknown_item_value(const Item& item) {
    const ItemKind& kind = item_kind(item);
    // Once the kind is known its base cost is the price, whatever bonuses or curses this one
    // object may carry.
    if (kind.aware) return kind.cost;
    switch (item.tval) {
    case TV_FIGURINE: return figurine_unknown_worth;
    case TV_AMULET:
    case TV_RING: return 45;
    case TV_STAFF: return 70;
    case TV_WAND: return 50;
    case TV_ROD: return 90;
    case TV_SCROLL:
    case TV_POTION: return 20;
    case TV_FOOD: return 5;
    default: return 0;
    }
}

int32_t item_flags_value(const Item& item, int pval) {
    uint32_t f1 = 0;
    uint32_t f2 = 0;
    uint32_t f3 = 0;
    item_flags(item, f1, f2, f3);
    int64_t total = sum_worth(modifier_worth, f1, pval);
    // Speed and blows grow with the square, 4500 for a modifier of 3, and add nothing when the
    // modifier is zero or negative.
    if (pval > 0) {
        if (f1 & ITEM1_SPEED) total += 500 * signed_square(pval);
        if (f1 & ITEM1_BLOWS) total += 500 * signed_square(pval);
    }
    total += sum_worth(first_word_worth, f1, 1);
    total += sum_worth(second_word_worth, f2, 1);
    total += sum_worth(third_word_worth, f3, 1);
    if (f3 & ITEM3_TELEPORT) total += (item.ident & IDENT_CURSED) ? -7500 : 250;
    // The activation counts for a named object whose own third flag word carries the flag, not the
    // combined f3. The size test keeps a stored number past the table from being used as an index.
    if (item.name != 0 && (item.flags3 & ITEM3_ACTIVATE) && item.activate < activation_worth.size())
        total += activation_worth[item.activate];
    return clamp_value(total);
}

int32_t item_real_value(const Item& item) {
    int64_t value = item.cost;
    // A cost of zero settles the matter: no bonus can make such an object worth something.
    if (value == 0) return 0;
    uint32_t f1 = 0;
    uint32_t f2 = 0;
    uint32_t f3 = 0;
    item_flags(item, f1, f2, f3);
    const int64_t pval = item.pval;
    if (class_takes_modifiers(item.tval)) {
        // On these classes a negative modifier makes the whole object worthless, however good its
        // other bonuses are.
        if (pval < 0) return 0;
        if (pval > 0) {
            for (uint32_t stat : {ITEM1_STR, ITEM1_INT, ITEM1_WIS, ITEM1_DEX, ITEM1_CON, ITEM1_CHR})
                if (f1 & stat) value += 200 * pval;
            if (f1 & ITEM1_STEALTH) value += 100 * pval;
            if (f1 & ITEM1_SEARCH) value += 100 * pval;
            if (f1 & ITEM1_INFRA) value += 30 * pval;
            if (f1 & ITEM1_TUNNEL) value += 20 * pval;
            if (f1 & ITEM1_BLOWS) value += 500 * signed_square(pval);
            if (f1 & ITEM1_SPEED) value += 500 * signed_square(pval);
        }
    }
    const ItemKind& kind = item_kind(item);
    // Squared one by one before adding, so +5 to hit and -3 to damage give 25 - 9 = 16.
    const int64_t bonuses = signed_square(item.to_h) + signed_square(item.to_d);
    switch (item.tval) {
    // The race alone sets the price; the cost mattered only in passing the zero test above.
    case TV_FIGURINE: value = figurine_worth(pval); break;
    case TV_SHOT:
    case TV_ARROW:
    case TV_BOLT: value = scale_by_dice(value + bonuses, item); break;
    case TV_BOW:
    case TV_DIGGING:
    case TV_HAFTED:
    case TV_POLEARM:
    case TV_SWORD: value = scale_by_dice(value + 7 * (bonuses + signed_square(item.to_a)), item); break;
    case TV_BOOTS:
    case TV_GLOVES:
    case TV_HELM:
    case TV_CROWN:
    case TV_SHIELD:
    case TV_CLOAK:
    case TV_SOFT_ARMOR:
    case TV_HARD_ARMOR:
    case TV_DRAG_ARMOR:
        // Armour is paid for its difference from the kind's own bonuses, so an unchanged piece
        // gains nothing. Armour of 5 where the kind has 2 adds 7 * 9 = 63.
        value += 7 * signed_square(item.to_h - kind.to_hit) + 7 * signed_square(item.to_d - kind.to_damage) +
                 7 * signed_square(item.to_a - kind.to_armour);
        break;
    case TV_AMULET:
    case TV_RING:
        // One negative bonus is enough to make jewellery worthless, even beside large positive
        // ones.
        if (item.to_a < 0 || item.to_h < 0 || item.to_d < 0) return 0;
        value += 7 * (bonuses + signed_square(item.to_a));
        break;
    case TV_STAFF:
    case TV_WAND:
        // A "no more" stack has no charges to share out.
        if (kind.pval != 0 && item.number != 0) value += value * pval / item.number / (2 * kind.pval);
        break;
    default: break;
    }
    // Squared penalties can outweigh the cost, so the result is floored at zero.
    return value < 0 ? 0 : clamp_value(value);
}

int32_t item_value(const Item& item) {
    // A known bad object is worth nothing. An unknown one drops to nothing only once it is sensed;
    // until then it keeps the ordinary unknown price, which would otherwise give the curse away.
    const bool bad = (item.ident & (IDENT_WORTHLESS | IDENT_CURSED)) != 0;
    int64_t value = 0;
    if (item_counts_as_known(item))
        value = bad ? 0 : item_real_value(item);
    else
        value = (bad && (item.ident & IDENT_SENSED)) ? 0 : unknown_item_value(item);
    // The reduction is rounded down, in the seller's favour: 25 percent off 90 takes away 22 and
    // leaves 68.
    if (item.discount != 0) value -= value * item.discount / 100;
    return clamp_value(value);
}

/*
 * Works out whether a blow or missile lands and how hard it strikes. Slay and critical multipliers
 * are in tenths and deadliness is a percentage, so their product 10 * 10 * 100 = 10000 stands for
 * one plain die; multiplied_dice divides that scale out again. A caller multiplies the dice count
 * by all three factors and passes the product on. The critical rules also print the hit message,
 * so calling one is part of reporting the blow. The functions keep no state between calls, apart
 * from the monster lore that slay_multiplier records.
 */
#include "game/melee_damage.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "data/item_kind_file.h"
#include "data/monster_race_file.h"
#include "monster/monster_list.h"
#include "object/item_flags.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "terminal/message_log.h"
#include "terminal/rng.h"

namespace {

// Indexed by deadliness 0..150; the gains shrink as it grows, and stop at 101.
constexpr std::array<uint8_t, 151> deadliness_table = [] {
    // Entries 0 to 100 are listed and the fill loop puts 255 in the rest. Deadliness 10 reads 39,
    // which makes 139 percent.
    constexpr uint8_t first[101] = {
        0,   5,   10,  14,  18,  22,  26,  30,  33,  36,  39,  42,  45,  48,  51,  54,  57,  60,  63,  66,  69,
        72,  75,  78,  81,  84,  87,  90,  93,  96,  99,  102, 104, 107, 109, 112, 114, 117, 119, 122, 124, 127,
        129, 132, 134, 137, 139, 142, 144, 147, 149, 152, 154, 157, 159, 162, 164, 167, 169, 172, 174, 176, 178,
        180, 182, 184, 186, 188, 190, 192, 194, 196, 198, 200, 202, 204, 206, 208, 210, 212, 214, 216, 218, 220,
        222, 224, 226, 228, 230, 232, 234, 236, 238, 240, 242, 244, 246, 248, 250, 251, 253};
    std::array<uint8_t, 151> table{};
    for (int i = 0; i < 151; ++i) table[static_cast<size_t>(i)] = i < 101 ? first[i] : 255;
    return table;
}();

}  // namespace

int deadliness_percent(int deadliness) {
    // 355 is 100 plus the table's last value, so the result stays level past the end and the index
    // stays in range.
    if (deadliness > 150) return 355;
    if (deadliness > 0) return 100 + deadliness_table[static_cast<size_t>(deadliness)];
    // The table is read by size and subtracted: -10 gives 100 - 39 = 61. Entry 30 is 99, leaving 1
    // percent; entry 31 is 102 and would turn the result negative, hence the cut at -30.
    if (deadliness >= -30) return 100 - deadliness_table[static_cast<size_t>(-deadliness)];
    return 0;
}

bool melee_hit_test(int chance, int armour, bool visible) {
    // This draw comes before the chance is looked at, so even a chance of 0 or less can hit.
    if (rng_below(100) < 5) return true;
    if (!visible) chance /= 2;
    if (chance <= 0) return false;
    // With chance 60 and armour 45, draws 45 to 59 hit, 15 in 60. Armour of 0 or below is hit by
    // every draw.
    return rng_below(chance) >= armour;
}

int multiplied_dice(long long k, int sides) {
    // The whole dice first, then the die for the rest: two draws in one
    // expression would come in whatever order the compiler chose.
    const int whole = dice_sum(static_cast<int>(k / 10000), sides);
    // For k = 25000 and six sides, two dice are rolled whole and a third counts half: a 5 on it
    // adds 2, rounded down. The third die is drawn even when the remainder is 0.
    return whole + static_cast<int>((k % 10000) * dice_sum(1, sides) / 10000);
}

void learn_monster_flag(const MonsterRecord& monster, int word, uint32_t bit) {
    // Words count from 1 while the arrays count from 0, so word 3 here is flags[2] in
    // slay_multiplier.
    if (!monster.visible || word < 1 || word > 6) return;
    monster_races.records[monster.race].lore_flags[static_cast<size_t>(word - 1)] |= bit;
}

namespace {

// Shared by two tables that read race_flag in opposite ways: in slays it must be present, in
// brands it cancels the effect.
struct Slay {
    uint32_t item_flag;
    uint32_t race_flag;  // word 3
    int multiplier;
};
constexpr Slay slays[] = {
    {ITEM1_SLAY_ANIMAL, MONSTER3_ANIMAL, 17}, {ITEM1_SLAY_EVIL, MONSTER3_EVIL, 15},
    {ITEM1_SLAY_UNDEAD, MONSTER3_UNDEAD, 20}, {ITEM1_SLAY_DEMON, MONSTER3_DEMON, 20},
    {ITEM1_SLAY_ORC, MONSTER3_ORC, 20},       {ITEM1_SLAY_TROLL, MONSTER3_TROLL, 20},
    {ITEM1_SLAY_GIANT, MONSTER3_GIANT, 20},   {ITEM1_SLAY_DRAGON, MONSTER3_DRAGON, 20},
    {ITEM1_KILL_DRAGON, MONSTER3_DRAGON, 30},
};
// A brand bites unless the race is immune to its element.
constexpr Slay brands[] = {
    {ITEM1_BRAND_ACID, MONSTER3_IM_ACID, 20}, {ITEM1_BRAND_ELEC, MONSTER3_IM_ELEC, 20},
    {ITEM1_BRAND_FIRE, MONSTER3_IM_FIRE, 20}, {ITEM1_BRAND_COLD, MONSTER3_IM_COLD, 20},
    {ITEM1_BRAND_POIS, MONSTER3_IM_POIS, 20},
};

// Both tests are ranges, so they depend on the numeric order of the tval constants.
bool slays_and_brands_apply(uint8_t tval) {
    return (tval >= TV_SHOT && tval <= TV_BOLT) || (tval >= TV_DIGGING && tval <= TV_SWORD);
}

bool burns(const Item& item) {
    return (item.tval == TV_LITE && (item.sval == SV_TORCH || item.sval == SV_LANTERN)) || item.tval == TV_FLASK;
}

}  // namespace

int slay_multiplier(const Item& item, int value, const MonsterRecord& monster) {
    const uint32_t race_flags = monster_races.records[monster.race].flags[2];
    // Starts at the plain 10 and is raised by the best match; multipliers do not stack. Two dice
    // against an evil undead, with both slays, give 2 * 20 = 40.
    int multiplier = 10;
    if (slays_and_brands_apply(item.tval)) {
        uint32_t f1 = 0, f2 = 0, f3 = 0;
        item_flags(item, f1, f2, f3);
        for (const Slay& slay : slays) {
            if (!(f1 & slay.item_flag) || !(race_flags & slay.race_flag)) continue;
            // Learnt before the comparison, so a slay outdone by a stronger one still teaches its
            // flag.
            learn_monster_flag(monster, 3, slay.race_flag);
            multiplier = std::max(multiplier, slay.multiplier);
        }
        for (const Slay& brand : brands) {
            if (!(f1 & brand.item_flag)) continue;
            if (race_flags & brand.race_flag) {
                learn_monster_flag(monster, 3, brand.race_flag);
                continue;
            }
            multiplier = std::max(multiplier, brand.multiplier);
        }
    } else if (burns(item) && !(race_flags & MONSTER3_IM_FIRE)) {
        multiplier = (race_flags & MONSTER3_HURT_FIRE) ? 40 : 20;
    }
    return value * multiplier;
}

int weapon_critical(int power, int sneak_bonus, const char* monster_name, const Item& weapon) {
    power += sneak_bonus;
    // With power 100 the draw runs from 1 to 300 and a critical needs 100 or less. Power 0 can't
    // pass, so the later draw below power has at least one outcome.
    if (1 + rng_below(power + 200) > power) {
        show_message_formatted("You hit %s.", monster_name);
        return 10;
    }
    if (player->class_id == CLASS_ROGUE && sneak_bonus) show_message("You ruthlessly sneak attack!");
    // A weapon without dice takes the top of the clamp rather than divide by 0.
    const int divisor = weapon.dd * (weapon.ds + 1);
    // Small dice gain more from a critical: 1d4 gives 120 / 5 = 24, clamped to 20, 1d8 gives 13,
    // and 2d5 gives 10.
    const int base = divisor == 0 ? 20 : std::clamp(120 / divisor, 10, 20);
    const int first = rng_below(power);
    // The sum runs from 2 to power + 100, so power 50 reaches 150 at most and stays within the
    // second tier. The first draw has its own statement to fix the order of the two.
    const int roll = first + rng_below(100) + 2;
    const bool edged = weapon.tval == TV_POLEARM || weapon.tval == TV_SWORD;
    int factor;
    if (roll <= 99) {
        show_message_formatted("You strike %s.", monster_name);
        factor = 15;
    } else if (roll <= 159) {
        show_message_formatted(edged ? "You hack at %s." : "You bash %s.", monster_name);
        factor = 17;
    } else if (roll <= 209) {
        show_message_formatted(edged ? "You slash %s." : "You pound %s.", monster_name);
        factor = 20;
    } else if (roll <= 249) {
        show_message_formatted(edged ? "You score %s!" : "You batter %s!", monster_name);
        factor = 23;
    } else if (roll <= 279) {
        show_message_formatted(edged ? "You gouge %s!" : "You bludgeon %s!", monster_name);
        factor = 27;
    } else {
        show_message_formatted("You *smite* %s!", monster_name);
        factor = 32;
    }
    return base * factor / 10;
}

int weight_critical(int weight, int plus, int damage) {
    // The chance is out of 5000: bonuses of 30 in all, weight 150 and level 30 give 150 + 150 + 90
    // = 390.
    if (1 + rng_below(5000) > (player->to_hit + plus) * 5 + weight + 3 * player->level) return damage;
    // Weight sets the ceiling: 150 gives 151 to 800, at best a superb hit, and the two highest
    // tiers need a weight of 250 or more.
    const int w = weight + 1 + rng_below(650);
    if (w <= 399) {
        show_message("It was a good hit!");
        return 2 * damage + 5;
    }
    if (w <= 699) {
        show_message("It was a great hit!");
        return 2 * damage + 10;
    }
    if (w <= 899) {
        show_message("It was a superb hit!");
        return 3 * damage + 15;
    }
    if (w <= 1299) {
        show_message("It was a *GREAT* hit!");
        return 3 * damage + 20;
    }
    show_message("It was a *SUPERB* hit!");
    // Multiplying before halving keeps the odd half: damage 9 gives 63 / 2 = 31, plus 25.
    return 7 * damage / 2 + 25;
}

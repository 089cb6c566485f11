// The shared pieces of the damage model that melee, missiles and the
// character sheet use: the hit test, the deadliness percentage, the slays and
// brands, and the two critical-hit rules.
#pragma once

#include "object/item.h"

struct MonsterRecord;

// The damage percentage of a deadliness bonus: 0 below -30, 355 above 150.
int deadliness_percent(int deadliness);

// 5 in 100 always hit; otherwise an unseen target halves the chance, and the
// blow lands unless a draw below the chance falls under the armour.
bool melee_hit_test(int chance, int armour, bool visible);
// Missiles and thrown objects hit by the same rule.
inline bool missile_hit_roll(int chance, int armour, bool visible) { return melee_hit_test(chance, armour, visible); }

// The dice of a hit scaled by k (the multipliers' product, 10000 for one
// whole die): the whole dice rolled, the fraction of one more die added.
int multiplied_dice(long long k, int sides);

// value times the best multiplier (in tenths) that the weapon, ammunition or
// burning light has against the monster; a visible monster's race learns the
// flags that mattered.
int slay_multiplier(const Item& item, int value, const MonsterRecord& monster);

// The damage multiplier in tenths of a weapon blow (10 without a critical),
// with its hit message naming the monster; power is the blow's hit chance.
int weapon_critical(int power, int sneak_bonus, const char* monster_name, const Item& weapon);

// The damage after a critical hit of a heavy blow, with its message; the
// damage unchanged when none happened.
int weight_critical(int weight, int plus, int damage);

// Marks a race flag of word 1..6 known when the player can see the monster.
void learn_monster_flag(const MonsterRecord& monster, int word, uint32_t bit);

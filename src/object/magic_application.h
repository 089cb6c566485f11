// Turning a fresh object into what the player finds: bonuses that grow with
// the level, good and bad ones, ego-items, artifacts, charges.
#pragma once

#include <cstdint>

#include "object/item.h"

// Mode bits of apply_magic_for_level.
inline constexpr int MAGIC_ROLL_QUALITY = 1;
inline constexpr int MAGIC_BAD = 2;
inline constexpr int MAGIC_GOOD = 4;

// Kinds of random power an ego or an artifact may gain.
inline constexpr int RANDOM_POWER_ANY_RESISTANCE = 1;
inline constexpr int RANDOM_POWER_LOW_RESISTANCE = 2;
inline constexpr int RANDOM_POWER_TWO_LOW_RESISTANCES = 4;
inline constexpr int RANDOM_POWER_HIGH_RESISTANCE = 8;
inline constexpr int RANDOM_POWER_SUSTAIN = 16;
inline constexpr int RANDOM_POWER_ABILITY = 32;

// A bonus of 0..max that grows with the level (above 127 counts as 127).
int16_t level_bonus(int max, int level);
// The extra bonus of a kind made far from its own level: 0 unless max is at
// least 6 and the surplus exceeds 9 either way.
int16_t depth_surplus_bonus(int max, int surplus);

// Level is the object level, surplus that level less the kind's.
void apply_magic_for_level(Item& item, int level, int surplus, int mode);

// Enables the ego entries of one slot code and goodness, disabling the rest;
// false when none matched.
bool prepare_ego_choice(int slot, bool good);
// An ego for the level among those enabled; 0 when none can be had.
int pick_ego(int level);
// The ego's flags, name and price.
void apply_ego_flags(Item& item, int ego_index);
// The ego's curses, random powers and bonuses, and its rating.
void apply_ego_bonuses(Item& item, int ego_index);

void add_random_power(int kind, Item& item);
// One or more random resistances.
void add_random_extras(Item& item);

// Makes a fixed artifact for the level in place of a normal object.
bool try_special_artifact(Item& item);

// With cheat_peek, "Artifact (...)", "Random artifact (...)", "Ego-item (...)"
// or "Object (...)" with the object's fully known name.
void debug_report_item(const Item& item);

// The services that the town buildings sell: a night at the inn, the
// weaponmaster's report, enchanting, recharging and restoring the stats.
#pragma once

#include <cstdint>

#include "object/item.h"

inline constexpr int32_t game_turns_per_day = 100000;

// Whether the player slept the night through.
bool rent_inn_room();
// Whether a wielded weapon was shown.
bool weaponmaster_report();
void show_weapon_figures(const Item& weapon);
void show_slay_damage_lines(const Item& weapon);
// One slay or brand line at the row: label in its colour, then the damage
// range of a blow multiplied by tenths / 10.
void show_slay_damage_line(const Item& weapon, int row, int colour, const char* label, int tenths);
// The price is per item of the stack; the service takes the gold itself.
// Whether anything was improved. The item tester is the caller's.
bool building_enchant_service(int32_t price, bool to_hit, bool to_damage, bool armour);
// Prices are the device's base price times factor / 100; the service takes
// the gold itself.
void building_recharge_service(int32_t factor);
// Whether any stat came back.
bool restore_all_stats_service();

// The weaponmaster's figures, worked out for the report and its tests.
// The critical-hit multiplier step: 120 / (dice x (sides + 1)), within 10..20.
int weapon_critical_step(const Item& weapon);
// The hit chance in percent against the armour for the skill total.
int weapon_hit_chance(int skill, int armour);
// The chance in percent that a blow's critical lands between the two bounds
// (an upper bound of 0 has none).
int weapon_critical_band(int skill, int low, int high);

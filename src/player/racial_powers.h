// The racial powers, the power command that offers them with the mutation
// powers, and the cost step the two kinds share.
#pragma once

#include "player/mutations.h"

inline constexpr int racial_power_count = 28;

// Row 0..27 of the racial table; its mask holds the owning race.
const PowerRecord& racial_power_record(int row);

// The 'U' command: the menu of the character's racial rows and held mutation
// powers, then the chosen power. Nothing used leaves energy_used at 0.
void power_command();

// The level refusal, the confusion refusal and the weakened-state question,
// then the charge (spell points, or hit points when they run short) and the
// roll against the stat: whether the power works. A refusal uses no energy.
bool pay_power_cost(int min_level, int cost, int stat, int difficulty);
// The success figure 0..100 that the power menu shows as 100 minus it; not
// the roll's exact odds.
int power_success_chance(int min_level, int stat, int difficulty);

// The row's cost step, then its effect.
void use_racial_power(int row);
// The effect alone, by the character's race, once the cost is paid.
void apply_racial_power_effect(int row);

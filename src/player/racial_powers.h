// The racial powers and the cost step they share with the mutation powers.
#pragma once

// The level refusal, the confusion refusal and the weakened-state question,
// then the charge (spell points, or hit points when they run short) and the
// roll against the stat: whether the power works. A refusal uses no energy.
bool pay_power_cost(int min_level, int cost, int stat, int difficulty);
// The success figure 0..100 that the power menu shows as 100 minus it; not
// the roll's exact odds.
int power_success_chance(int min_level, int stat, int difficulty);

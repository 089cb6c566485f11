// The racial powers and the cost step they share with the mutation powers.
#pragma once

// ---- Stand-in, until the racial powers land: charges nothing, takes the
// ---- turn and always works.
// The charge and the success roll of a power: whether it works.
bool pay_power_cost(int min_level, int cost, int stat, int difficulty);
// ---- End of stand-ins.

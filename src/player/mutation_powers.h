// The activated powers of the first mutation word (rows 0..31).
#pragma once

// The power of the row: its cost step, then its effect.
void use_mutation_power(int row);
// The row's effect alone, once the cost is paid.
void apply_mutation_power_effect(int row);

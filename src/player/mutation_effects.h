// What the mutations of random effect do when they act on their own.
#pragma once

// How rarely a mutation row (32..63) acts: one try in frequency × 100
// succeeds; 0 for the rows that never act on their own (and any other row).
int mutation_effect_frequency(int row);

// One try of the row's random effect, every tenth game turn while the row is
// held and its frequency is positive.
void try_mutation_random_effect(int row);

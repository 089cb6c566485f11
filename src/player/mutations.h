// Mutations: gaining and losing them.
#pragma once

#include <cstdio>

// Whether the player holds mutation row 0..95 (32 rows to a word).
bool has_mutation(int row);

// ---- Stand-ins, until the mutation module lands. ----
// Choice 0 draws at random: whether one was gained.
bool gain_mutation(int choice);
// Choice 0 draws at random: whether one was lost (none is held yet).
bool lose_mutation(int choice);
// The descriptions of the mutations held, one line each: false when a write fails.
bool write_mutation_list(FILE* file);
// ---- End of stand-ins. ----

// The regeneration percentage the held mutations leave: 10 points less for
// each (a Beastman's first ten and then 5 each), never below 10.
int mutation_regen_factor();

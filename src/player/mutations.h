// Mutations: gaining and losing them.
#pragma once

// ---- Stand-ins, until the mutation module lands. ----
// Choice 0 draws at random: whether one was gained.
bool gain_mutation(int choice);
// Choice 0 draws at random: whether one was lost (none is held yet).
bool lose_mutation(int choice);
// ---- End of stand-ins. ----

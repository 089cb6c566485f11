#include "player/mutations.h"

// ---- Stand-ins, until the mutation module lands. ----
bool gain_mutation(int) { return false; }
bool lose_mutation(int) { return false; }
// ---- End of stand-ins. ----

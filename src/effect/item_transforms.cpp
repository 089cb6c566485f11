#include "effect/item_transforms.h"

// ---- Stand-ins, until the item transformations lands. ----
bool disenchant_random_slot() { return false; }
// ---- End of stand-ins. ----

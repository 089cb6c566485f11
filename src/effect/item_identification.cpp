#include "effect/item_identification.h"

// ---- Stand-ins, until identification lands. ----
bool identify_item_prompt() { return false; }
// ---- End of stand-ins. ----

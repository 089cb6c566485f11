#include "effect/item_identification.h"

// ---- Stand-ins, until identification lands. ----
bool identify_item_prompt() { return false; }
bool identify_item_fully_prompt() { return false; }
bool enchant_item_prompt(int, int, int) { return false; }
bool recharge_device(int) { return false; }
bool strip_item_magic() { return false; }
bool forge_artifact_prompt() { return false; }
// ---- End of stand-ins. ----

// Transformations of carried items and of the player.
#pragma once

// ---- Stand-ins, until the item transformations lands. ----
// One random equipment slot loses enchantment: whether an item was touched.
bool disenchant_random_slot();
// ---- End of stand-ins. ----

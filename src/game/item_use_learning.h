// What using a consumable or a device teaches: the kind becomes tried, and
// aware with some experience when its effect showed.
#pragma once

#include "data/item_kind_file.h"

// Run after the effect and before the object is used up. An unaware kind
// costs Patience and gives Chance whether or not anything showed.
void learn_from_item_use(int kind_index, bool noticed);
// An unaware kind becomes aware, with the experience that pays.
void learn_kind_by_effect(ItemKind& kind);

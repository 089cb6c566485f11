// What using a consumable or a device teaches: the kind becomes tried, and
// aware with some experience when its effect showed.
#pragma once

// Run after the effect and before the object is used up. An unaware kind
// costs Patience and gives Chance whether or not anything showed.
void learn_from_item_use(int kind_index, bool noticed);

// The object information screen: one sentence for every property the player
// knows of an object.
#pragma once

#include "object/item.h"

// Shows the screen and waits for a key; false, with the screen untouched,
// when there is nothing to say.
bool show_item_information(const Item& item);

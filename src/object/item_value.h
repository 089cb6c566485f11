// What objects are worth: as they are, and as the player can judge them.
#pragma once

#include <cstdint>

#include "object/item.h"

// What an object of its class fetches while the player does not know it.
int32_t unknown_item_value(const Item& item);
// n * n with the sign of n.
int64_t signed_square(int64_t n);
// The worth of the object's real flags and activation, with pval as the
// size of its modifiers.
int32_t item_flags_value(const Item& item, int pval);
// The object's worth as it really is; never below 0.
int32_t item_real_value(const Item& item);
// Its worth as the player knows it, less its discount: the price base of
// the stores and the pack order.
int32_t item_value(const Item& item);

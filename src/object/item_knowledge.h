// What the player knows of an object and of its kind, and finding a kind by
// its class and sub-class codes.
#pragma once

#include <cstdint>

#include "object/item.h"

// Known: identified, or of a kind that tells everything once it is learnt.
bool item_counts_as_known(const Item& item);
// The kind is easy-know and aware, so knowing it is knowing the object.
bool item_kind_tells_all(const Item& item);

// Everything about the object is learnt, its own flags included.
void mark_item_fully_known(Item& item);
// Its numbers are learnt, with the hand and throwing rules and its light.
void mark_item_known(Item& item);
void mark_kind_aware(const Item& item);
void mark_kind_tried(const Item& item);

// The first kind of these codes; with sval 255 one kind of the class drawn
// evenly, 0 silently when the class has none. An unknown pair says so and
// gives 0.
inline constexpr uint8_t ANY_SVAL = 255;
int16_t find_kind(int tval, int sval);

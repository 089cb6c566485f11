// Remembering which object is being used, so that an effect that destroys
// it (a ball that catches it on the floor) is not followed by a write into
// a freed record, or into another object that took its slot.
#pragma once

#include <cstdint>

struct UsedItemMark {
    int index;  // 0..36 carried, -n object n of the floor
    int16_t kind;
    int16_t y, x;  // the floor object's grid
};

UsedItemMark mark_used_item(int index);
// The record still holds the marked object: same kind, and on the floor
// the same grid.
bool used_item_still_there(const UsedItemMark& mark);

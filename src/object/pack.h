// Pack management and the floor as the commands use them: carrying an
// object, dropping it, and the counts of pack slots and floor piles.
#pragma once

#include <cstddef>

#include "object/item.h"

// Fewer than 23 pack items, or a stack the item can join.
bool pack_has_room(const Item& item);
// A copy of the item into the pack: the slot, or -1.
int add_to_pack(const Item& item);
void change_pack_quantity(int slot, int delta);
void report_pack_item(int slot);
void remove_empty_pack_slot(int slot);
// The item selector over pack (2), equipment (1) and floor (4): false when
// nothing was chosen.
bool choose_item(int* out, const char* prompt, const char* failure, int mode);
// Destroys a whole stack on request: whether it was destroyed.
bool destroy_item_stack(int index);
// Drops amount of the slot's stack near the player.
void drop_from_pack(int slot, int amount);

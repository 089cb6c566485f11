// The flags an object really has and those the player may know, and the
// texts of activations.
#pragma once

#include <cstdint>

#include "object/item.h"

// The kind's words with the object's own, less what ironman_drusk removes.
void item_flags(const Item& item, uint32_t& f1, uint32_t& f2, uint32_t& f3);
// Takes away what does not exist under ironman_drusk, when that option is on;
// the character's own flags lose the same.
void mask_drusk_flags(uint32_t& f1, uint32_t& f2, uint32_t& f3);
// The kind's words with the object's known ones; nothing while the object is
// not known.
void item_known_flags(const Item& item, uint32_t& f1, uint32_t& f2, uint32_t& f3);

// The name of random activation 1..79; "breathe air" for any other number.
const char* activation_name(int number);
// What activating the object does, with its recharge. The text may lie in a
// buffer that the next call overwrites.
const char* describe_activation(const Item& item);

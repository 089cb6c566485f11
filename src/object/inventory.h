// The player's 37 inventory slots: the pack, its overflow slot and the equipment.
#pragma once

#include <array>

#include "object/item.h"

inline constexpr int pack_slot_count = 23;  // slots 0..22
inline constexpr int INVEN_OVERFLOW = 23;
inline constexpr int INVEN_WIELD = 24;  // main weapon
inline constexpr int INVEN_ARM = 25;    // second weapon
inline constexpr int INVEN_BOW = 26;
inline constexpr int INVEN_LEFT = 27;   // ring, left hand
inline constexpr int INVEN_RIGHT = 28;  // ring, right hand
inline constexpr int INVEN_NECK = 29;
inline constexpr int INVEN_LITE = 30;
inline constexpr int INVEN_BODY = 31;
inline constexpr int INVEN_OUTER = 32;  // cloak
inline constexpr int INVEN_SHIELD = 33;
inline constexpr int INVEN_HEAD = 34;
inline constexpr int INVEN_HANDS = 35;
inline constexpr int INVEN_FEET = 36;
inline constexpr int inventory_slot_count = 37;

// Pack records and equipment records hold their objects directly; their
// next_item and held_by stay 0. An item index below 0 names a floor object.
extern std::array<Item, inventory_slot_count> inventory;

// Empties every slot.
void clear_inventory();

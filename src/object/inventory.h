// The player's 37 inventory slots: the pack, its overflow slot and the
// equipment; their letters, titles and phrases; and the item testers.
#pragma once

#include <array>
#include <cstdint>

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

// Empties every slot; the carried counts and weight fall to 0 with them.
void clear_inventory();

// 'a' + slot for the pack and its overflow slot (a..x), 'a' + slot - 24 for
// the equipment (a..m).
char inventory_slot_letter(int slot);
// A lower-case letter naming an occupied slot, else -1.
int pack_slot_from_letter(char letter);
int equip_slot_from_letter(char letter);

// The equipment slot an object's class goes to, -1 when it is not worn. Never
// the second-weapon slot: the wear command offers that one itself.
int equip_slot_for_item(const Item& item);

// How lists and messages name a slot; the weapon and launcher slots say so
// when what they hold is too heavy for the player's strength.
const char* equip_slot_title(int slot);
const char* equip_slot_phrase(int slot);

// Slots hidden by what is worn.
bool second_weapon_slot_hidden();
bool shield_slot_hidden();
bool launcher_slot_hidden();

bool item_is_charging(const Item& item);
// The class is the book class of one of the player's realms.
bool is_own_realm_book(uint8_t tval);

// The tester state read by item_passes_tester. The caller of the item selector
// or of a list sets the class and the hook; the selector clears them again.
using ItemTester = bool (*)(const Item& item);
extern ItemTester item_tester_hook;
extern uint8_t item_tester_class;  // 0 none; 90..94 any book of the player's realms
extern uint8_t item_tester_show_all;

bool item_passes_tester(const Item& item);

bool tester_ammo_or_weapon(const Item& item);
bool tester_melee_weapon(const Item& item);
bool tester_hafted_or_polearm(const Item& item);
bool tester_ammo(const Item& item);
bool tester_ammo_or_launcher(const Item& item);
bool tester_armour(const Item& item);
bool tester_soft_armour_piece(const Item& item);
bool tester_hard_armour_piece(const Item& item);
bool tester_headgear(const Item& item);
bool tester_hard_body_armour(const Item& item);
bool tester_enchantable_armour_or_weapon(const Item& item);
bool tester_wearable(const Item& item);
bool tester_magic_device(const Item& item);
bool tester_jewellery(const Item& item);
bool tester_matches_tval(const Item& item);
bool tester_blessed_or_not_polearm_or_sword(const Item& item);
bool tester_good_item(const Item& item);
bool tester_spell_book(const Item& item);

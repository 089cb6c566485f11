// The pack: carrying objects in pack order, taking worn objects off,
// dropping, changing and reporting quantities and charges of pack and floor
// objects, combining and reordering the pack, the sensed feeling of
// artifacts and the sub-window that shows one object kind.
#pragma once

#include <cstddef>
#include <cstdint>

#include "object/item.h"

// "You have 2 charges remaining." and the floor's "There are ..." for
// staffs and wands whose charges are known; nothing for other objects.
void report_pack_charges(int slot);
void report_floor_charges(int index);
// "You have %s." and "You see %s." with the full name.
void report_pack_item(int slot);
void report_floor_item(int index);

// Every change of a number goes through these, clamped to 0..255; an
// emptied object stays until its removal, so a report can still name it.
void change_pack_quantity(int slot, int delta);
void change_floor_quantity(int index, int delta);
// Only an object whose number fell to 0 goes; later pack slots close up.
void remove_empty_pack_slot(int slot);
void remove_empty_floor_item(int index);

// Fewer than 23 objects in the pack, or one the item can join.
bool pack_has_room(const Item& item);
// A copy of the item into the pack: the slot it joined or took, or -1
// when there is no room.
int add_to_pack(const Item& item);
// Takes amount of a worn slot off into the pack: the pack slot, or -1 for
// no amount or when the pack had no room (the object then lies at the
// player's feet).
int take_off_item(int slot, int amount);
// Drops amount of a pack or worn slot's stack at the player's feet.
void drop_from_pack(int slot, int amount);

// Whether o belongs before e in pack order; lights compare their fuel only
// when the pack takes a new object.
bool item_goes_before(const Item& o, const Item& e, bool by_light_fuel);
// The pack's fixed-point work: stacks that may join are joined, then the
// pack is put in pack order (the overflow slot stays where it is).
void merge_pack_stacks();
void sort_pack();

// An artifact learns its feeling ("special", or "terrible" when it is bad)
// and is sensed: 0. Any other object is left alone: 1.
int mark_artifact_feeling(Item& item);

// The spells (bits 0..31) that a book of the given sub-class holds.
uint32_t book_spell_mask(int sval);
// The object-recall sub-window: the kind's name and, for a book of the
// player's realms, its spells; kind 0 leaves it blank.
void show_kind_window(int kind_index);

// The commands on single objects of the pack, the equipment and the floor:
// the two lists, wearing and wielding (with a second weapon), taking off,
// dropping, destroying, examining, inscribing and refuelling the light.
#pragma once

#include "object/item.h"

// The record of an item index: 0..36 an inventory slot, -n object n of the
// level's list.
Item& item_record(int index);
// The stack's number changes by delta (held to what it can be), what is
// left reported, an emptied slot or floor object removed.
void change_item_quantity(int index, int delta);
// One object of the stack is used up, as above.
void use_up_one_item(int index);

void show_inventory_command();
void show_equipment_command();
// The primary and second weapons change places when the weight rule lets
// them: whether they did.
bool swap_weapons();
void swap_weapons_command();
void wear_wield_command();
void take_off_command();
void drop_command();
bool is_high_spell_book(const Item& item);
// Destroys quantity of the item with its rewards; false for an artifact.
bool destroy_item(Item& item, int quantity);
void destroy_item_command();
void examine_item_command();
void uninscribe_command();
void inscribe_command();
bool filter_oil_source(const Item& item);
bool filter_torch(const Item& item);
void refill_lamp_command();
void refuel_torch_command();
void refill_light_command();

#include "object/inventory.h"

std::array<Item, inventory_slot_count> inventory{};

void clear_inventory() {
    for (Item& item : inventory) clear_item(item);
}

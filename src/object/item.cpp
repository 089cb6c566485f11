#include "object/item.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "data/item_kind_file.h"
#include "terminal/memory.h"

Item* item_list = nullptr;
int16_t item_list_capacity = 0;
int16_t item_high_water = 1;
int16_t item_live_count = 0;

bool item_is_artifact(const Item& item) { return (item.flags3 & ITEM3_INSTA_ART) != 0; }

bool item_is_fixed_artifact(const Item& item) { return item_is_artifact(item) && item.activate >= 128; }

bool item_is_ego(const Item& item) { return !item_is_artifact(item) && item.name != 0; }

bool item_is_potion(const Item& item) { return item.tval == TV_POTION; }

void clear_item(Item& item) { item = Item{}; }

void copy_item(Item& destination, const Item& source) { destination = source; }

void allocate_item_list(int capacity) {
    capacity = std::clamp(capacity, 1, static_cast<int>(INT16_MAX));  // slot 0 always exists, even unused
    if (item_list) item_list = static_cast<Item*>(mem_release(item_list, item_list_capacity * sizeof(Item)));
    item_list = mem_allocate_cleared<Item>(static_cast<size_t>(capacity));
    item_list_capacity = static_cast<int16_t>(capacity);
    item_high_water = 1;
    item_live_count = 0;
}

#include "world/towns.h"

#include "terminal/memory.h"
#include "world/stores.h"

TownRecord* towns = nullptr;
uint16_t town_capacity = 0;
uint16_t town_count = 1;

void allocate_town_stores(TownRecord& town, int count) {
    town.stores = static_cast<StoreRecord*>(mem_release(town.stores, town.store_count * sizeof(StoreRecord)));
    town.store_count = 0;
    if (count <= 0) return;
    town.stores = mem_allocate_cleared<StoreRecord>(static_cast<size_t>(count));
    town.store_count = static_cast<uint8_t>(count);
}

void allocate_towns(int capacity) {
    for (int i = 0; i < town_capacity; ++i) allocate_town_stores(towns[i], 0);
    towns = static_cast<TownRecord*>(mem_release(towns, town_capacity * sizeof(TownRecord)));
    town_capacity = static_cast<uint16_t>(capacity > 0 ? capacity : 0);
    towns = mem_allocate_cleared<TownRecord>(town_capacity);
    town_count = 1;
}

// The towns of the wilderness: their records and the array that holds them.
#pragma once

#include <cstddef>
#include <cstdint>

struct StoreRecord;

inline constexpr size_t TOWN_NAME_SIZE = 32;
inline constexpr uint16_t TOWN_TYPE_VANILLA = 1;
inline constexpr uint16_t TOWN_TYPE_GENERATED = 2;
// A generated town's plan is this many plan cells a side.
inline constexpr int TOWN_PLAN_CELLS = 16;
inline constexpr int TOWN_GATES = 4;  // east, west, south, north
// Rows of the building-kind table; a store's kind is one of them.
inline constexpr int BUILDING_KIND_COUNT = 111;

struct TownRecord {
    char name[TOWN_NAME_SIZE];
    uint32_t seed;        // the layout is rebuilt from it in the quick random mode
    StoreRecord* stores;  // store_count records, one per building
    uint16_t type;
    uint8_t store_count;
    uint8_t x;  // wilderness cell of the top-left corner
    uint8_t y;
    uint8_t size_code;
    uint8_t gate_x[TOWN_GATES];  // plan cells
    uint8_t gate_y[TOWN_GATES];
};

// Sized by the "misc.txt" limit on towns; index 0 is never a town.
extern TownRecord* towns;
extern uint16_t town_capacity;
// The next free index: 1 while there is no town.
extern uint16_t town_count;

// Zeroed towns for the capacity, releasing the earlier ones with their stores.
void allocate_towns(int capacity);
// A zeroed store array of count records for the town, releasing its earlier one.
void allocate_town_stores(TownRecord& town, int count);

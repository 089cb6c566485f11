// The allocation tables from which monsters and objects are drawn by level.
#pragma once

#include <cstddef>
#include <cstdint>

struct MonsterAllocEntry {
    int16_t race;
    uint8_t level;
    uint8_t base_probability;      // 100 / rarity
    uint8_t filtered_probability;  // after the race filters
    uint8_t final_probability;     // after the race pick
};

struct ItemAllocEntry {
    int16_t index;  // object kind or ego-item kind
    uint8_t level;
    uint8_t base_probability;     // 255 / rarity
    uint8_t working_probability;  // after the kind hook
    uint8_t spare;
};

// Sorted by level, then by race (kind, pair) number.
extern MonsterAllocEntry* monster_alloc_table;
extern size_t monster_alloc_count;
extern ItemAllocEntry* item_alloc_table;
extern size_t item_alloc_count;
extern ItemAllocEntry* ego_alloc_table;
extern size_t ego_alloc_count;

// The monster table from the races, then the item tables; quits with
// "No town monsters!" when no race of level 0 can be generated. 0.
int build_monster_allocation_table();

// The object kind table from the kinds' allocation pairs and the ego table
// from the ego-items, replacing older tables; quits with "No town objects!"
// when no kind can be made at level 0.
void build_item_alloc_tables();

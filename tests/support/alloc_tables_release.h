// The monster, object-kind and ego-item allocation tables freed and left
// empty, for fixtures that build them from loaded races and kinds.
#pragma once

#include "data/alloc_tables.h"
#include "terminal/memory.h"

inline void release_alloc_tables() {
    monster_alloc_table =
        static_cast<MonsterAllocEntry*>(mem_release(monster_alloc_table, monster_alloc_count * sizeof(MonsterAllocEntry)));
    monster_alloc_count = 0;
    item_alloc_table = static_cast<ItemAllocEntry*>(mem_release(item_alloc_table, item_alloc_count * sizeof(ItemAllocEntry)));
    item_alloc_count = 0;
    ego_alloc_table = static_cast<ItemAllocEntry*>(mem_release(ego_alloc_table, ego_alloc_count * sizeof(ItemAllocEntry)));
    ego_alloc_count = 0;
}

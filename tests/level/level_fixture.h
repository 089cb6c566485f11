// A whole dungeon level of one terrain, for tests that draw their own rooms.
#pragma once

#include <cstdint>

#include "level/grid.h"
#include "monster/monster_list.h"
#include "monster/monster_list.h"
#include "object/item.h"
#include "world/wild_blocks.h"

inline void fill_dungeon_level(uint8_t feature) {
    if (dungeon_rows[0] == nullptr) allocate_dungeon_grid();
    if (wild_map_rows == nullptr) allocate_wild_blocks(8);
    if (item_list == nullptr || item_list_capacity < 64) allocate_item_list(64);
    if (monster_list == nullptr || monster_list_capacity < 64) allocate_monster_list(64);
    grid_at = grid_in_dungeon;
    wipe_monster_list();
    level_min_y = level_min_x = 0;
    level_max_y = DUNGEON_ROWS;
    level_max_x = DUNGEON_COLUMNS;
    for (int y = 0; y < DUNGEON_ROWS; ++y)
        for (int x = 0; x < DUNGEON_COLUMNS; ++x) dungeon_rows[y][x] = GridCell{0, feature, 0, 0, 0, 0, 0};
    for (int i = 1; i < item_list_capacity; ++i) clear_item(item_list[i]);
    item_high_water = 1;
    // A live count left by a test that took slots would send compaction
    // looking for objects that are not there.
    item_live_count = 0;
}

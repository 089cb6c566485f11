/*
 * Sizes the game's lists and maps from array_limits, which must therefore be filled beforehand,
 * then brings the options in step and derives two bit masks from the option and window flag names.
 */
#include "game/game_arrays.h"

#include <algorithm>
#include <iterator>

#include "data/array_limits.h"
#include "level/grid.h"
#include "level/sight_tables.h"
#include "monster/monster_list.h"
#include "object/inventory.h"
#include "object/item.h"
#include "terminal/option_table.h"
#include "world/towns.h"
#include "world/wild_blocks.h"

uint32_t option_mask[OPTION_MASK_WORDS] = {};
uint32_t window_flag_masks[WINDOW_COUNT] = {};

int allocate_game_arrays() {
    allocate_item_list(array_limits.object_list_size);
    allocate_monster_list(array_limits.monster_list_size);
    allocate_dungeon_grid();
    allocate_wild_blocks(static_cast<int32_t>(array_limits.wilderness_size));
    allocate_towns(array_limits.town_count);
    build_path_tables();
    clear_inventory();

    sync_option_table(OPTION_SYNC_ALL);
    // Both masks are cleared first because the loops below only ever set bits.
    std::fill(std::begin(option_mask), std::end(option_mask), 0u);
    std::fill(std::begin(window_flag_masks), std::end(window_flag_masks), 0u);
    // Row 35, for example, sets bit 3 of word 1. The eight words have room for 256 rows.
    for (int row = 0; row < option_row_count; ++row)
        if (option_table[row].description != nullptr && option_table[row].description[0] != '\0')
            option_mask[row / 32] |= uint32_t{1} << (row % 32);
    // The names don't depend on the window, so each window's word ends up the same.
    for (int window = 0; window < WINDOW_COUNT; ++window)
        for (int flag = 0; flag < window_flag_count; ++flag)
            if (window_flag_names[flag] != nullptr) window_flag_masks[window] |= uint32_t{1} << flag;
    return 0;
}

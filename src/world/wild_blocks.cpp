/*
 * Holds the surface window's grids and points the game at them or at the dungeon's.
 * allocate_wild_blocks has to run first, tying the pool's rows to one run of cells and the cache
 * to the pool. grid_in_wilderness then finds a cell through the cache, and switch_level_bounds
 * installs it as grid_at on the surface and grid_in_dungeon below.
 */
#include "world/wild_blocks.h"

#include "level/field_pool.h"
#include "level/level_gen.h"
#include "level/view.h"
#include "monster/monster_list.h"
#include "object/item.h"
#include "player/player_record.h"
#include "terminal/memory.h"
#include "world/block_builder.h"
#include "world/block_cache.h"
#include "world/town_plans.h"

std::array<WildernessBlock, WINDOW_BLOCK_COUNT> wild_block_pool{};
BlockCache wild_block_cache{};
WildernessCell** wild_map_rows = nullptr;
int32_t wild_map_capacity = 0;

int32_t wild_size = 0;
uint32_t wild_seed = 0;

uint16_t surface_max_y = 0;
uint16_t surface_max_x = 0;
uint16_t surface_min_y = 0;
uint16_t surface_min_x = 0;

// The grid must lie in the window, as nothing here tests it. With offsets y 27 and x 15, grid y
// 500, x 300 is in block row 31 - 27 = 4 and column 18 - 15 = 3, entry 4 x 9 + 3 = 39, at row 4,
// column 12 of that block.
GridCell& grid_in_wilderness(int y, int x) {
    const int entry = ((y >> 4) - wild_block_cache.y_offset) * WINDOW_BLOCKS +
                      ((x >> 4) - wild_block_cache.x_offset);
    return wild_block_cache.blocks[entry]->rows[y & 15][x & 15];
}

void allocate_wild_blocks(int32_t map_side) {
    // One block of memory per structure keeps the rows contiguous and the
    // allocation count small; each lasts the run.
    GridCell* surface = mem_allocate_cleared_for_run<GridCell>(WINDOW_BLOCK_COUNT * BLOCK_SIZE * BLOCK_SIZE);
    for (int b = 0; b < WINDOW_BLOCK_COUNT; ++b) {
        // Block 1 starts at cell 256, right behind the 16 x 16 cells of block 0.
        for (int row = 0; row < BLOCK_SIZE; ++row)
            wild_block_pool[b].rows[row] = surface + (b * BLOCK_SIZE + row) * BLOCK_SIZE;
    }
    reset_wild_cache();

    if (map_side < 0) map_side = 0;
    wild_map_capacity = map_side;
    wild_size = map_side;
    // A map of side 0 still gets a table, of one null row pointer.
    wild_map_rows = mem_allocate_cleared_for_run<WildernessCell*>(map_side > 0 ? map_side : 1);
    if (map_side > 0) {
        WildernessCell* cells = mem_allocate_cleared_for_run<WildernessCell>(static_cast<size_t>(map_side) * map_side);
        for (int32_t y = 0; y < map_side; ++y) wild_map_rows[y] = cells + static_cast<size_t>(y) * map_side;
    }
}

void reset_wild_cache() {
    for (int b = 0; b < WINDOW_BLOCK_COUNT; ++b) wild_block_cache.blocks[b] = &wild_block_pool[b];
}


void switch_level_bounds(int in_dungeon) {
    // What was detected and lit belongs to the level being left.
    player->traps_detected = 0;
    clear_monster_lights();
    if (in_dungeon != 0) {
        level_min_y = 0;
        level_max_y = DUNGEON_ROWS;
        level_min_x = 0;
        level_max_x = DUNGEON_COLUMNS;
        grid_at = grid_in_dungeon;
        plan_town = 0;  // the level overwrites the rows
        return;
    }
    level_min_y = static_cast<int16_t>(surface_min_y);
    level_max_y = static_cast<int16_t>(surface_max_y);
    level_min_x = static_cast<int16_t>(surface_min_x);
    level_max_x = static_cast<int16_t>(surface_max_x);
    // Accessor and bounds are both switched before the relighting and the town copies, which work
    // on the surface.
    grid_at = grid_in_wilderness;
    if (player->depth == 0) relight_wild_cache();
    if (!level_ready) return;
    // A window not built yet has no block to copy into.
    if (wild_cache_unbuilt) return;
    for (int row = 0; row < WINDOW_BLOCKS; ++row)
        for (int column = 0; column < WINDOW_BLOCKS; ++column) {
            const int y = wild_block_cache.y_offset + row;
            const int x = wild_block_cache.x_offset + column;
            const uint8_t town = wild_map_rows[y][x].town;
            if (town != 0) copy_town_block(y, x, town, *wild_block_cache.blocks[row * WINDOW_BLOCKS + column]);
        }
}

void clear_wild_block(WildernessBlock& block) {
    for (int x = 0; x < BLOCK_SIZE; ++x)
        for (int y = 0; y < BLOCK_SIZE; ++y) {
            GridCell& cell = block.rows[y][x];
            cell.info = 0;
            cell.feature = FEAT_NONE;
            // The monster is removed while the cell still names it. Items and fields also go
            // through their own calls, since zeroing the cell's links alone would leave them
            // behind in their pools.
            if (cell.monster != 0) {
                remove_monster(cell.monster);
                cell.monster = 0;
            }
            delete_cell_items(cell);
            field_remove_list(&cell.field_head);
        }
}

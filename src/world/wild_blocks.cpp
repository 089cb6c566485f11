#include "world/wild_blocks.h"

#include "terminal/memory.h"

std::array<WildernessBlock, WINDOW_BLOCK_COUNT> wild_block_pool{};
BlockCache wild_block_cache{};
WildernessCell** wild_map_rows = nullptr;
int32_t wild_map_capacity = 0;

uint16_t surface_max_y = 0;
uint16_t surface_max_x = 0;
uint16_t surface_min_y = 0;
uint16_t surface_min_x = 0;

GridCell& grid_in_wilderness(int y, int x) {
    const int entry = ((y >> 4) - wild_block_cache.y_offset) * WINDOW_BLOCKS +
                      ((x >> 4) - wild_block_cache.x_offset);
    return wild_block_cache.blocks[entry]->rows[y & 15][x & 15];
}

void allocate_wild_blocks(int32_t map_side) {
    // One block of memory per structure keeps the rows contiguous and the
    // allocation count small; nothing here is ever freed.
    GridCell* surface = mem_allocate_cleared<GridCell>(WINDOW_BLOCK_COUNT * BLOCK_SIZE * BLOCK_SIZE);
    for (int b = 0; b < WINDOW_BLOCK_COUNT; ++b) {
        for (int row = 0; row < BLOCK_SIZE; ++row)
            wild_block_pool[b].rows[row] = surface + (b * BLOCK_SIZE + row) * BLOCK_SIZE;
        wild_block_cache.blocks[b] = &wild_block_pool[b];
    }

    if (map_side < 0) map_side = 0;
    wild_map_capacity = map_side;
    wild_map_rows = mem_allocate_cleared<WildernessCell*>(map_side > 0 ? map_side : 1);
    if (map_side > 0) {
        WildernessCell* cells = mem_allocate_cleared<WildernessCell>(static_cast<size_t>(map_side) * map_side);
        for (int32_t y = 0; y < map_side; ++y) wild_map_rows[y] = cells + static_cast<size_t>(y) * map_side;
    }
}

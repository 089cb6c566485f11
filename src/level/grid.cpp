#include "level/grid.h"

#include "terminal/memory.h"

std::array<GridCell*, DUNGEON_ROWS> dungeon_rows{};

int16_t level_min_y = 0;
int16_t level_max_y = DUNGEON_ROWS;
int16_t level_min_x = 0;
int16_t level_max_x = DUNGEON_COLUMNS;

GridAccessor grid_at = grid_in_dungeon;

GridCell& grid_in_dungeon(int y, int x) {
    return dungeon_rows[y][x];
}

void allocate_dungeon_grid() {
    // One block of memory keeps the rows contiguous; it lasts the run.
    GridCell* dungeon = mem_allocate_cleared_for_run<GridCell>(DUNGEON_ROWS * DUNGEON_COLUMNS);
    for (int y = 0; y < DUNGEON_ROWS; ++y) dungeon_rows[y] = dungeon + y * DUNGEON_COLUMNS;
}

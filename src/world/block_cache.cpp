/*
 * Moves the surface window after the player while building as few blocks as it can.
 * recentre_wild_cache works out the new offsets; one block's move along an axis shifts the block
 * pointers and builds one line, and a longer one rebuilds everything. An axis's offset must be set
 * before its shift, since the shift reads it to find the cells to build. A shift or a rebuild ends
 * by peopling the window's corners.
 */
#include "world/block_cache.h"

#include <algorithm>
#include <cstddef>

#include "level/grid.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "world/block_builder.h"
#include "world/wild_blocks.h"

bool wild_cache_unbuilt = false;

namespace {

WildernessBlock*& entry(int row, int column) {
    return wild_block_cache.blocks[static_cast<size_t>(row * WINDOW_BLOCKS + column)];
}

// The block leaving the window is emptied, the others move one place, and it
// is built as the new one on the other side: (from, to) walk one line.
void shift_line(int from_row, int from_column, int step_row, int step_column, int build_x, int build_y) {
    // Only pointers move; the storage of the leaving block is used again for the entering one.
    WildernessBlock* const leaving = entry(from_row, from_column);
    clear_wild_block(*leaving);
    int row = from_row, column = from_column;
    for (int k = 0; k < WINDOW_BLOCKS - 1; ++k) {
        // Each place takes its neighbour's pointer before that neighbour is overwritten; walking
        // the other way would spread one pointer along the line.
        entry(row, column) = entry(row + step_row, column + step_column);
        row += step_row;
        column += step_column;
    }
    entry(row, column) = leaving;
    build_wild_block(build_x, build_y, *leaving);
}

// The offset is already the new one here: after a move from 10 to 11, row 10 leaves and row 11 + 9
// - 1 = 19 is built.
void shift_cache_south() {
    for (int c = 0; c < WINDOW_BLOCKS; ++c)
        shift_line(0, c, 1, 0, wild_block_cache.x_offset + c, wild_block_cache.y_offset + WINDOW_BLOCKS - 1);
    populate_window_corners();
}

void shift_cache_north() {
    for (int c = 0; c < WINDOW_BLOCKS; ++c)
        shift_line(WINDOW_BLOCKS - 1, c, -1, 0, wild_block_cache.x_offset + c, wild_block_cache.y_offset);
    populate_window_corners();
}

void shift_cache_east() {
    for (int r = 0; r < WINDOW_BLOCKS; ++r)
        shift_line(r, 0, 0, 1, wild_block_cache.x_offset + WINDOW_BLOCKS - 1, wild_block_cache.y_offset + r);
    populate_window_corners();
}

void shift_cache_west() {
    for (int r = 0; r < WINDOW_BLOCKS; ++r)
        shift_line(r, WINDOW_BLOCKS - 1, 0, -1, wild_block_cache.x_offset, wild_block_cache.y_offset + r);
    populate_window_corners();
}

void set_x_offset(int nx) {
    wild_block_cache.x_offset = static_cast<uint8_t>(nx);
    // The upper bound is one past the last grid: with blocks of 16, an offset of 10 gives 160 and
    // 304.
    level_min_x = static_cast<int16_t>(surface_min_x = static_cast<uint16_t>(BLOCK_SIZE * nx));
    level_max_x = static_cast<int16_t>(surface_max_x = static_cast<uint16_t>(BLOCK_SIZE * (nx + WINDOW_BLOCKS)));
}

void set_y_offset(int ny) {
    wild_block_cache.y_offset = static_cast<uint8_t>(ny);
    level_min_y = static_cast<int16_t>(surface_min_y = static_cast<uint16_t>(BLOCK_SIZE * ny));
    level_max_y = static_cast<int16_t>(surface_max_y = static_cast<uint16_t>(BLOCK_SIZE * (ny + WINDOW_BLOCKS)));
}

}  // namespace

void rebuild_wild_cache() {
    wild_cache_unbuilt = false;
    for (int r = 0; r < WINDOW_BLOCKS; ++r)
        for (int c = 0; c < WINDOW_BLOCKS; ++c) {
            WildernessBlock& block = wild_block_pool[static_cast<size_t>(r * WINDOW_BLOCKS + c)];
            clear_wild_block(block);
            // Pointing each entry back at its own pool slot undoes whatever order earlier shifts
            // left.
            entry(r, c) = &block;
            build_wild_block(wild_block_cache.x_offset + c, wild_block_cache.y_offset + r, block);
        }
    populate_window_corners();
}

void recentre_wild_cache() {
    const int bx = player->wild_x / BLOCK_SIZE;
    const int by = player->wild_y / BLOCK_SIZE;
    wild_map_rows[by][bx].flags |= WILD_KNOWN;
    const int last = std::max(wild_size - WINDOW_BLOCKS, 0);
    // Four blocks before the player's puts it in the middle of nine; near an edge the clamp holds
    // the window on the map, so bx = 2 gives 0.
    const int nx = std::min(std::max(bx - 4, 0), last);
    const int ny = std::min(std::max(by - 4, 0), last);
    // Every way onto a new grid passes here, a jump as well as a step, so the
    // status line learns of a town left or entered here.
    if (player->town_index != wild_map_rows[by][bx].town) {
        player->town_index = wild_map_rows[by][bx].town;
        player->redraw |= REDRAW_DEPTH;
    }
    if (!wild_cache_unbuilt && nx == wild_block_cache.x_offset && ny == wild_block_cache.y_offset) return;
    const int dx = nx - wild_block_cache.x_offset;
    const int dy = ny - wild_block_cache.y_offset;
    // The axes are moved one after the other. x_offset keeps its old value while a row is shifted,
    // so the new row matches the columns still in the window, and a diagonal step builds two lines
    // of nine.
    set_y_offset(ny);
    // A window that holds no built block is built whole, wherever it stood.
    if (wild_cache_unbuilt || (dy != 0 && dy != 1 && dy != -1)) {
        set_x_offset(nx);
        rebuild_wild_cache();
        return;
    }
    if (dy == 1) shift_cache_south();
    if (dy == -1) shift_cache_north();
    set_x_offset(nx);
    if (dx == 1)
        shift_cache_east();
    else if (dx == -1)
        shift_cache_west();
    else if (dx != 0)
        rebuild_wild_cache();
}

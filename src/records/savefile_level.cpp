#include "records/savefile_level.h"

#include <cstddef>

#include "data/array_limits.h"
#include "data/terrain_file.h"
#include "level/grid.h"
#include "player/player_record.h"
#include "records/savefile_stream.h"
#include "world/towns.h"
#include "world/wild_blocks.h"

uint8_t wild_block_spare = 0;

namespace {

constexpr int LAYER_COUNT = 3;
constexpr int RUN_MAX = 255;
// Bits that play works out again once the level is in.
constexpr uint8_t GRID_RECOMPUTED = GRID_MONSTER_LIT | GRID_VIEW;

uint8_t layer_value(const GridCell& cell, int layer) {
    if (layer == 0) return cell.info;
    if (layer == 1) return cell.feature;
    return 0;
}

// The window that the cache offsets give, inside the map.
bool window_matches_offsets() {
    const int y = wild_block_cache.y_offset;
    const int x = wild_block_cache.x_offset;
    return y + WINDOW_BLOCKS <= wild_size && x + WINDOW_BLOCKS <= wild_size && surface_min_y == BLOCK_SIZE * y &&
           surface_max_y == BLOCK_SIZE * (y + WINDOW_BLOCKS) && surface_min_x == BLOCK_SIZE * x &&
           surface_max_x == BLOCK_SIZE * (x + WINDOW_BLOCKS);
}

}  // namespace

void save_put_wilderness() {
    for (uint16_t bound : {surface_max_y, surface_max_x, surface_min_y, surface_min_x}) save_put_u16(bound);
    save_put_u8(wild_block_cache.y_offset);
    save_put_u8(wild_block_cache.x_offset);
    save_put_u8(wild_block_spare);
    save_put_u32(wild_seed);
    for (int x = 0; x < wild_size; ++x)
        for (int y = 0; y < wild_size; ++y) {
            const WildernessCell& cell = wild_map_rows[y][x];
            save_put_u16(cell.terrain);
            save_put_u8(cell.town);
            save_put_u8(cell.flags);
            save_put_u8(cell.danger);
            save_put_u8(cell.population_level);
        }
}

bool read_wilderness() {
    for (uint16_t* bound : {&surface_max_y, &surface_max_x, &surface_min_y, &surface_min_x})
        read_savefile_u16(*bound);
    read_savefile_u8(wild_block_cache.y_offset);
    read_savefile_u8(wild_block_cache.x_offset);
    read_savefile_u8(wild_block_spare);
    read_savefile_u32(wild_seed);
    if (savefile_ended_early()) return false;
    if (wild_size < 0 || wild_size > wild_map_capacity) return show_invalid_note("wilderness size", wild_size);
    // Before a game visits the surface its window is empty.
    const bool empty = surface_min_y == surface_max_y && surface_min_x == surface_max_x;
    if (!window_matches_offsets() && !(empty && player->depth > 0)) {
        if (wild_block_cache.y_offset + WINDOW_BLOCKS > wild_size)
            return show_invalid_note("block cache offset", wild_block_cache.y_offset);
        if (wild_block_cache.x_offset + WINDOW_BLOCKS > wild_size)
            return show_invalid_note("block cache offset", wild_block_cache.x_offset);
        return show_invalid_note("surface window", surface_min_y);
    }
    for (int x = 0; x < wild_size; ++x)
        for (int y = 0; y < wild_size; ++y) {
            WildernessCell& cell = wild_map_rows[y][x];
            read_savefile_u16(cell.terrain);
            read_savefile_u8(cell.town);
            read_savefile_u8(cell.flags);
            read_savefile_u8(cell.danger);
            read_savefile_u8(cell.population_level);
            if (savefile_ended_early()) return false;
            if (cell.terrain >= array_limits.wild_kind_count && cell.terrain < WILD_SEA_FIRST)
                return show_invalid_note("wilderness terrain", cell.terrain);
            if (cell.town >= town_count) return show_invalid_note("wilderness town", cell.town);
        }
    reset_wild_cache();
    return true;
}

void save_put_grid_layers(int bottom, int top, int right, int left) {
    for (int layer = 0; layer < LAYER_COUNT; ++layer) {
        uint8_t value = 0;
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                const uint8_t cell = layer_value(grid_at(y, x), layer);
                if (cell != value || count == RUN_MAX) {
                    save_put_u8(static_cast<uint32_t>(count));
                    save_put_u8(value);
                    value = cell;
                    count = 1;
                } else {
                    ++count;
                }
            }
        if (count > 0) {
            save_put_u8(static_cast<uint32_t>(count));
            save_put_u8(value);
        }
    }
}

bool read_grid_layers(int bottom, int top, int right, int left) {
    if (top >= bottom || left >= right) return true;
    for (int layer = 0; layer < LAYER_COUNT; ++layer) {
        int y = top, x = left;
        while (y < bottom) {
            uint8_t count, value;
            read_savefile_u8(count);
            read_savefile_u8(value);
            if (savefile_ended_early()) return false;
            if (layer == 1 && count > 0 && value >= terrain_kinds.count) return show_invalid_note("terrain", value);
            for (int i = 0; i < count && y < bottom; ++i) {
                GridCell& cell = grid_at(y, x);
                if (layer == 0) cell.info = value & ~GRID_RECOMPUTED;
                if (layer == 1) cell.feature = value;
                if (++x == right) x = left, ++y;
            }
        }
    }
    return true;
}

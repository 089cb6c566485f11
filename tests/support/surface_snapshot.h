// Which level the grids are read from, and the surface behind it, as one
// value: the accessor, the level's bounds, the wilderness map, the block pool
// with its cache and window, and the map's size, so that a test that starts
// a game or builds a surface can put back what it found. The arrays a test
// made stay until the program ends, as the game's own do.
#pragma once

#include <array>
#include <cstdint>

#include "level/grid.h"
#include "world/block_cache.h"
#include "world/wild_blocks.h"

struct SurfaceSnapshot {
    GridAccessor accessor = nullptr;
    std::array<int16_t, 4> bounds{};
    std::array<uint16_t, 4> surface{};
    std::array<WildernessBlock, WINDOW_BLOCK_COUNT> pool{};
    BlockCache cache{};
    WildernessCell** map_rows = nullptr;
    int32_t map_capacity = 0;
    int32_t size = 0;
    uint32_t seed = 0;
    bool cache_unbuilt = false;

    static SurfaceSnapshot take() {
        SurfaceSnapshot s;
        s.accessor = grid_at;
        s.bounds = {level_min_y, level_max_y, level_min_x, level_max_x};
        s.surface = {surface_min_y, surface_max_y, surface_min_x, surface_max_x};
        s.pool = wild_block_pool;
        s.cache = wild_block_cache;
        s.map_rows = wild_map_rows;
        s.map_capacity = wild_map_capacity;
        s.size = wild_size;
        s.seed = wild_seed;
        s.cache_unbuilt = wild_cache_unbuilt;
        return s;
    }
    void restore() const {
        grid_at = accessor;
        level_min_y = bounds[0];
        level_max_y = bounds[1];
        level_min_x = bounds[2];
        level_max_x = bounds[3];
        surface_min_y = surface[0];
        surface_max_y = surface[1];
        surface_min_x = surface[2];
        surface_max_x = surface[3];
        wild_block_pool = pool;
        wild_block_cache = cache;
        wild_map_rows = map_rows;
        wild_map_capacity = map_capacity;
        wild_size = size;
        wild_seed = seed;
        wild_cache_unbuilt = cache_unbuilt;
    }
};

// The same for the scope of a test body.
struct SurfaceKept {
    SurfaceKept() = default;
    SurfaceKept(const SurfaceKept&) = delete;
    SurfaceKept& operator=(const SurfaceKept&) = delete;
    ~SurfaceKept() { saved.restore(); }
    SurfaceSnapshot saved = SurfaceSnapshot::take();
};

// A full pass over every grid of a dungeon level and of the surface window
// through the accessor, against direct indexing of the same cells in the
// same run: the price of reaching every cell through one function pointer.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench_ratios.h"
#include "level/grid.h"
#include "world/wild_blocks.h"

namespace {

void prepare() {
    static bool ready = false;
    if (ready) return;
    allocate_dungeon_grid();
    allocate_wild_blocks(64);
    for (int y = 0; y < DUNGEON_ROWS; ++y)
        for (int x = 0; x < DUNGEON_COLUMNS; ++x) dungeon_rows[y][x].feature = static_cast<uint8_t>(x ^ y);
    wild_block_cache.y_offset = 3;
    wild_block_cache.x_offset = 5;
    for (WildernessBlock& block : wild_block_pool)
        for (int y = 0; y < BLOCK_SIZE; ++y)
            for (int x = 0; x < BLOCK_SIZE; ++x) block.rows[y][x].feature = static_cast<uint8_t>(x + y);
    ready = true;
}

// Sums the terrain bytes, so that the loads cannot be dropped.
template <typename Cell>
uint32_t sum_window(int min_y, int max_y, int min_x, int max_x, Cell cell) {
    uint32_t sum = 0;
    for (int y = min_y; y < max_y; ++y)
        for (int x = min_x; x < max_x; ++x) sum += cell(y, x).feature;
    return sum;
}

void BM_DungeonThroughAccessor(benchmark::State& state) {
    prepare();
    grid_at = grid_in_dungeon;
    for (auto _ : state)
        benchmark::DoNotOptimize(sum_window(0, DUNGEON_ROWS, 0, DUNGEON_COLUMNS,
                                            [](int y, int x) -> GridCell& { return grid_at(y, x); }));
}

void BM_DungeonDirect(benchmark::State& state) {
    prepare();
    for (auto _ : state)
        benchmark::DoNotOptimize(sum_window(0, DUNGEON_ROWS, 0, DUNGEON_COLUMNS,
                                            [](int y, int x) -> GridCell& { return dungeon_rows[y][x]; }));
}

constexpr int surface_top = 3 * BLOCK_SIZE;
constexpr int surface_left = 5 * BLOCK_SIZE;
constexpr int window_side = WINDOW_BLOCKS * BLOCK_SIZE;

void BM_SurfaceThroughAccessor(benchmark::State& state) {
    prepare();
    grid_at = grid_in_wilderness;
    for (auto _ : state)
        benchmark::DoNotOptimize(sum_window(surface_top, surface_top + window_side, surface_left,
                                            surface_left + window_side,
                                            [](int y, int x) -> GridCell& { return grid_at(y, x); }));
    grid_at = grid_in_dungeon;
}

// The same cells walked block by block with the row pointers in hand.
void BM_SurfaceDirect(benchmark::State& state) {
    prepare();
    for (auto _ : state) {
        uint32_t sum = 0;
        for (int row = 0; row < WINDOW_BLOCKS; ++row)
            for (int y = 0; y < BLOCK_SIZE; ++y)
                for (int column = 0; column < WINDOW_BLOCKS; ++column) {
                    const GridCell* cells = wild_block_cache.blocks[row * WINDOW_BLOCKS + column]->rows[y];
                    for (int x = 0; x < BLOCK_SIZE; ++x) sum += cells[x].feature;
                }
        benchmark::DoNotOptimize(sum);
    }
}

}  // namespace

BENCHMARK(BM_DungeonThroughAccessor);
BENCHMARK(BM_DungeonDirect);
BENCHMARK(BM_SurfaceThroughAccessor);
BENCHMARK(BM_SurfaceDirect);

int main(int argc, char** argv) {
    return run_benchmarks_with_ratios(argc, argv,
                                      {{"BM_DungeonThroughAccessor", "BM_DungeonDirect"},
                                       {"BM_SurfaceThroughAccessor", "BM_SurfaceDirect"}});
}

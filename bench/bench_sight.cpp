// Line of sight and projection paths over the precomputed slope lines, on an
// open level and on one strewn with walls, against a line traced at run time
// (the work the tables replace), and the one-off cost of building the tables.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "level/geometry.h"
#include "level/grid.h"
#include "level/sight_tables.h"
#include "bench_ratios.h"

namespace {

constexpr int centre_y = 33;
constexpr int centre_x = 99;

// Every grid within range 20 of the centre, in a fixed order.
const std::vector<std::pair<int, int>>& targets() {
    static const std::vector<std::pair<int, int>> all = [] {
        std::vector<std::pair<int, int>> grids;
        for (int dy = -20; dy <= 20; ++dy)
            for (int dx = -20; dx <= 20; ++dx)
                if ((dy != 0 || dx != 0) && grid_distance(0, 0, dy, dx) <= 20)
                    grids.emplace_back(centre_y + dy, centre_x + dx);
        return grids;
    }();
    return all;
}

// Open floor, or one grid in four granite at fixed pseudo-random places.
void prepare_level(bool walls) {
    static bool ready = false;
    if (!ready) {
        allocate_dungeon_grid();
        build_path_tables();
        ready = true;
    }
    grid_at = grid_in_dungeon;
    uint32_t state = 2718;
    for (int y = 0; y < DUNGEON_ROWS; ++y) {
        for (int x = 0; x < DUNGEON_COLUMNS; ++x) {
            state = state * 1103515245u + 12345u;
            const bool wall = walls && ((state >> 16) % 4 == 0);
            dungeon_rows[y][x] = GridCell{0, static_cast<uint8_t>(wall ? 56 : 1), 0, 0, 0, 0, 0};
        }
    }
    dungeon_rows[centre_y][centre_x].feature = FEAT_FLOOR;
}

// The baseline: a line traced from one end to the other at run time, each
// grid between them tested as the table walk tests it.
bool traced_line_clear(int y1, int x1, int y2, int x2) {
    const int dy = std::abs(y2 - y1);
    const int dx = std::abs(x2 - x1);
    const int sy = y2 < y1 ? -1 : 1;
    const int sx = x2 < x1 ? -1 : 1;
    int error = dx - dy;
    int y = y1;
    int x = x1;
    for (;;) {
        const int twice = 2 * error;
        if (twice > -dy) {
            error -= dy;
            x += sx;
        }
        if (twice < dx) {
            error += dx;
            y += sy;
        }
        if (y == y2 && x == x2) return true;
        if (blocks_sight(grid_at(y, x))) return false;
    }
}

template <typename Query>
void run_over_targets(benchmark::State& state, Query query) {
    prepare_level(state.range(0) != 0);
    const auto& grids = targets();
    size_t i = 0;
    for (auto _ : state) {
        const auto [y, x] = grids[i];
        benchmark::DoNotOptimize(query(y, x));
        if (++i == grids.size()) i = 0;
    }
    state.SetLabel(state.range(0) != 0 ? "walls" : "open");
}

void BM_line_of_sight(benchmark::State& state) {
    run_over_targets(state, [](int y, int x) { return line_of_sight_clear(centre_y, centre_x, y, x); });
}

void BM_traced_line_baseline(benchmark::State& state) {
    run_over_targets(state, [](int y, int x) { return traced_line_clear(centre_y, centre_x, y, x); });
}

void BM_build_projection_path(benchmark::State& state) {
    run_over_targets(state, [](int y, int x) {
        ProjectionPath path;
        return build_projection_path(path, centre_y, centre_x, y, x, 0);
    });
}

void BM_projection_reaches(benchmark::State& state) {
    run_over_targets(state, [](int y, int x) { return projection_reaches(centre_y, centre_x, y, x); });
}

// A missile's whole flight: 18 steps from the first.
void BM_step_projection_path_18(benchmark::State& state) {
    run_over_targets(state, [](int y, int x) {
        int line = 0;
        int step = 0;
        int gy = 0;
        int gx = 0;
        for (int i = 0; i < 18; ++i) step_projection_path(gy, gx, centre_y, centre_x, y, x, line, step);
        return gy + gx;
    });
}

void BM_build_path_tables(benchmark::State& state) {
    prepare_level(false);
    for (auto _ : state) benchmark::DoNotOptimize(build_path_tables());
}

}  // namespace

BENCHMARK(BM_line_of_sight)->Arg(0)->Arg(1);
BENCHMARK(BM_traced_line_baseline)->Arg(0)->Arg(1);
BENCHMARK(BM_build_projection_path)->Arg(0)->Arg(1);
BENCHMARK(BM_projection_reaches)->Arg(0)->Arg(1);
BENCHMARK(BM_step_projection_path_18)->Arg(0)->Arg(1);
BENCHMARK(BM_build_path_tables)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return run_benchmarks_with_ratios(argc, argv,
                                      {{"BM_line_of_sight/0", "BM_traced_line_baseline/0"},
                                       {"BM_line_of_sight/1", "BM_traced_line_baseline/1"}});
}

// One run along a corridor of 150 grids on a fixed level, each step through
// the whole game turn (the stop test, the step, the view and flow update,
// the redraw, the refresh), against walking the same path with the walk
// command repeated; both figures are per step.
#include <benchmark/benchmark.h>

#include "game/game_loop.h"
#include "game/map_panel.h"
#include "level/field_pool.h"
#include "level/grid.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "terminal/option_table.h"
#include "bench_game_data.h"
#include "bench_ratios.h"
#include "bench_steady_world.h"

namespace {

constexpr int corridor_row = 30;
constexpr int corridor_start = 20;
constexpr int corridor_length = 150;

SteadyWorld steady;

void prepare_game() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    start_on_a_fixed_level("run");
    field_wipe_all();
    // A straight corridor, walls known on both sides and at its end.
    for (int x = corridor_start - 1; x <= corridor_start + corridor_length + 1; ++x)
        for (int y = corridor_row - 1; y <= corridor_row + 1; ++y) {
            GridCell& cell = grid_at(y, x);
            const bool floor = y == corridor_row && x >= corridor_start && x <= corridor_start + corridor_length;
            cell.feature = floor ? FEAT_FLOOR : FEAT_GRANITE;
            cell.info = GRID_MARK;
            cell.monster = 0;
            cell.object_head = 0;
        }
    // The panel scrolls under a long run; that must not stop it.
    option_byte(opt::disturb_panel) = 0;
    steady.remember();
}

void put_player_at_start() {
    player->y = corridor_row;
    player->x = corridor_start;
    keep_player_in_panel();
    player->update |= UPDATE_VIEW;
    player->redraw |= REDRAW_MAP;
    run_pending_work();
}

void BM_RunStepThroughTheGameTurn(benchmark::State& state) {
    prepare_game();
    int64_t steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        steady.restore();
        put_player_at_start();
        state.ResumeTiming();
        player->command_code = '.';
        player->command_repeat = 1;
        player->command_dir = 6;
        do {
            player->energy = 100;
            run_game_turn();
            // At the end the stop test would hand the turn back for a key.
        } while (player->running && player->x < corridor_start + corridor_length);
        steps += player->x - corridor_start;
        player->running = 0;
    }
    state.SetItemsProcessed(steps);
    state.counters["per_step_ns"] =
        benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RunStepThroughTheGameTurn);

void BM_WalkStepThroughTheGameTurn(benchmark::State& state) {
    prepare_game();
    int64_t steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        steady.restore();
        put_player_at_start();
        state.ResumeTiming();
        player->command_code = ';';
        player->command_repeat = corridor_length;
        player->command_dir = 6;
        while (player->command_repeat) {
            player->energy = 100;
            run_game_turn();
        }
        steps += player->x - corridor_start;
    }
    state.SetItemsProcessed(steps);
    state.counters["per_step_ns"] =
        benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WalkStepThroughTheGameTurn);

}  // namespace

int main(int argc, char** argv) {
    return run_benchmarks_with_ratios(argc, argv, {{"BM_RunStepThroughTheGameTurn", "BM_WalkStepThroughTheGameTurn"}});
}

// The game turn on a generated 66 x 198 level from a fixed seed, with its
// monsters, the player resting on a count so that no key is read: the whole
// turn (list checks, energy, the three fixed points with a refresh after
// each, the monster pass, the world upkeep) against the bare energy loop.
// And one walk step through the whole turn against the view update alone.
#include <benchmark/benchmark.h>

#include "game/game_loop.h"
#include "game/map_panel.h"
#include "level/grid.h"
#include "level/view.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "bench_game_data.h"
#include "bench_ratios.h"
#include "bench_steady_world.h"

namespace {

SteadyWorld steady;

// Between iterations; the rare removal of a newcomer is not timed.
void keep_world_steady(benchmark::State& state) {
    steady.feed();
    if (!steady.monster_arrived()) return;
    state.PauseTiming();
    steady.restore();
    state.ResumeTiming();
}

// The fixed level, the player standing where generation put it, once for
// the whole program.
void prepare_game() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    start_on_a_fixed_level("loop");
    keep_player_in_panel();
    // Floor on both sides, so that the walk goes back and forth.
    grid_at(player->y, player->x - 1).feature = FEAT_FLOOR;
    grid_at(player->y, player->x + 1).feature = FEAT_FLOOR;
    player->update |= UPDATE_BONUS | UPDATE_VIEW;
    player->redraw |= REDRAW_WIPE | REDRAW_MAP | REDRAW_SIDE_PANEL;
    run_pending_work();
    steady.remember();
}

void BM_WholeGameTurnResting(benchmark::State& state) {
    prepare_game();
    for (auto _ : state) {
        player->resting = 30000;
        benchmark::DoNotOptimize(run_game_turn());
        keep_world_steady(state);
    }
}
BENCHMARK(BM_WholeGameTurnResting);

void BM_BareEnergyLoop(benchmark::State& state) {
    prepare_game();
    for (auto _ : state) {
        player->energy = static_cast<int16_t>(player->energy + player_energy_gain(player->speed));
        if (player->energy >= 100) player->energy = static_cast<int16_t>(player->energy - 100);
        ++game_turn;
        benchmark::DoNotOptimize(player->energy);
    }
}
BENCHMARK(BM_BareEnergyLoop);

// A repeated walk needs no key: the command and its direction are kept.
void BM_WalkStepThroughTheGameTurn(benchmark::State& state) {
    prepare_game();
    int direction = 6;
    for (auto _ : state) {
        player->resting = 0;
        player->energy = 100;
        player->command_code = ';';
        player->command_repeat = 1;
        player->command_dir = static_cast<int16_t>(direction);
        direction = 10 - direction;
        benchmark::DoNotOptimize(run_game_turn());
        keep_world_steady(state);
    }
}
BENCHMARK(BM_WalkStepThroughTheGameTurn);

void BM_RecomputeViewAlone(benchmark::State& state) {
    prepare_game();
    for (auto _ : state) recompute_view();
}
BENCHMARK(BM_RecomputeViewAlone);

}  // namespace

int main(int argc, char** argv) {
    return run_benchmarks_with_ratios(argc, argv,
                                      {{"BM_WholeGameTurnResting", "BM_BareEnergyLoop"},
                                       {"BM_WalkStepThroughTheGameTurn", "BM_RecomputeViewAlone"}});
}

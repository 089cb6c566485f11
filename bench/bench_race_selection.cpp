// Drawing monster races over the shipped race table: draws with the level's
// and a grid's filters installed against the same draws with none, and one
// recomputation of the filtered weights, in the same run.
#include <benchmark/benchmark.h>

#include "game/startup.h"
#include "level/grid.h"
#include "monster/race_selection.h"
#include "player/player_record.h"
#include "terminal/rng.h"
#include "bench_game_data.h"
#include "bench_ratios.h"

namespace {

void prepare_game() {
    static const bool ready = [] {
        start_on_a_lib_copy("races");
        player->depth = 30;
        rng_seed(1);
        return true;
    }();
    (void)ready;
}

// A draw at depth 30, as the level's population makes it.
void draw_races(benchmark::State& state) {
    int sum = 0;
    for (auto _ : state) sum += pick_monster_race(30);
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}

void BM_PickWithoutFilters(benchmark::State& state) {
    prepare_game();
    prepare_monster_selection(nullptr, nullptr);
    draw_races(state);
}
BENCHMARK(BM_PickWithoutFilters);

void BM_PickWithTwoFilters(benchmark::State& state) {
    prepare_game();
    prepare_monster_selection(race_lives_in_dungeon, dungeon_race_without_fire_aura);
    draw_races(state);
    prepare_monster_selection(nullptr, nullptr);
}
BENCHMARK(BM_PickWithTwoFilters);

void BM_PrepareSelection(benchmark::State& state) {
    prepare_game();
    for (auto _ : state) prepare_monster_selection(race_lives_in_dungeon, dungeon_race_for_water);
    prepare_monster_selection(nullptr, nullptr);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrepareSelection);

}  // namespace

int main(int argc, char** argv) {
    return run_benchmarks_with_ratios(argc, argv, {{"BM_PickWithTwoFilters", "BM_PickWithoutFilters"}});
}

// Whole dungeon levels from fixed seeds: rooms and tunnels alone (depth 1 at
// full size, the terrain options off) against every builder on (the option
// defaults with unusual rooms at every attempt) and the seeds that make a
// cavern, a whole-level lake and a destroyed level, in the same run.
// Monsters are placed on every level; object placement is still a stand-in.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "data/field_kind_file.h"
#include "data/quests.h"
#include "data/vault_file.h"
#include "game/startup.h"
#include "level/field_pool.h"
#include "level/level_gen.h"
#include "monster/monster_list.h"
#include "object/item.h"
#include "object/item_placement.h"
#include "player/player_record.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"
#include "bench_game_data.h"
#include "bench_ratios.h"

namespace {

// The shipped lib, copied so that the caches written are our own, loaded
// once as start-up and the first game load it.
void prepare_game() {
    static const bool ready = [] {
        start_on_a_lib_copy("levels");
        load_vault_templates();
        load_field_kinds();
        // No quest steers these levels, as none steers the stored ones.
        quest_records.clear();
        // A level that overfills its lists is made again, and its restart
        // message must not wait for a key.
        player->skip_more = 1;
        return true;
    }();
    (void)ready;
}

struct Case {
    int depth;
    uint32_t first_seed;  // 0: a run of seeds from 1
    bool defaults;        // terrain_streams, small_levels, empty_levels
    bool unusual_rooms;   // ironman_rooms
};

void set_options(const Case& c) {
    for (int row = 0; row < option_row_count; ++row) option_byte(row) = 0;
    option_byte(opt::terrain_streams) = c.defaults;
    option_byte(opt::small_levels) = c.defaults;
    option_byte(opt::empty_levels) = c.defaults;
    option_byte(opt::ironman_rooms) = c.unusual_rooms;
}

// One level per iteration; the per-level median and 95th percentile go out
// as counters beside the mean time.
void run_levels(benchmark::State& state, const Case& c) {
    prepare_game();
    set_options(c);
    player->depth = static_cast<int16_t>(c.depth);
    std::vector<double> micros;
    uint32_t seed = c.first_seed != 0 ? c.first_seed : 1;
    for (auto _ : state) {
        field_wipe_all();
        wipe_item_list();
        wipe_monster_list();
        // The stored levels' seeding: the warm-up starts from index 0.
        random_state.rng_quick_mode = 0;
        random_state.rng_index = 0;
        rng_seed(seed);
        if (c.first_seed == 0) ++seed;
        const auto start = std::chrono::steady_clock::now();
        generate_level();
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(micros.begin(), micros.end());
    if (!micros.empty()) {
        state.counters["median_us"] = micros[micros.size() / 2];
        state.counters["p95_us"] = micros[micros.size() * 95 / 100];
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_RoomsAndTunnels(benchmark::State& state) { run_levels(state, {1, 0, false, false}); }
BENCHMARK(BM_RoomsAndTunnels)->Unit(benchmark::kMillisecond);

void BM_EveryBuilderDepth30(benchmark::State& state) { run_levels(state, {30, 0, true, true}); }
BENCHMARK(BM_EveryBuilderDepth30)->Unit(benchmark::kMillisecond);

void BM_EveryBuilderDepth60(benchmark::State& state) { run_levels(state, {60, 0, true, true}); }
BENCHMARK(BM_EveryBuilderDepth60)->Unit(benchmark::kMillisecond);

void BM_EveryBuilderDepth100(benchmark::State& state) { run_levels(state, {100, 0, true, true}); }
BENCHMARK(BM_EveryBuilderDepth100)->Unit(benchmark::kMillisecond);

// The stored levels' seeds for these.
void BM_Cavern(benchmark::State& state) { run_levels(state, {40, 14, true, false}); }
BENCHMARK(BM_Cavern)->Unit(benchmark::kMillisecond);

void BM_WholeLevelLake(benchmark::State& state) { run_levels(state, {60, 6, true, false}); }
BENCHMARK(BM_WholeLevelLake)->Unit(benchmark::kMillisecond);

void BM_DestroyedLevel(benchmark::State& state) { run_levels(state, {20, 33, true, false}); }
BENCHMARK(BM_DestroyedLevel)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return run_benchmarks_with_ratios(argc, argv,
                                      {{"BM_EveryBuilderDepth30", "BM_RoomsAndTunnels"},
                                       {"BM_EveryBuilderDepth60", "BM_RoomsAndTunnels"},
                                       {"BM_EveryBuilderDepth100", "BM_RoomsAndTunnels"},
                                       {"BM_Cavern", "BM_RoomsAndTunnels"},
                                       {"BM_WholeLevelLake", "BM_RoomsAndTunnels"},
                                       {"BM_DestroyedLevel", "BM_RoomsAndTunnels"}});
}

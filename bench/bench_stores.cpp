// A first visit's twenty turnovers of a 24-slot store of object levels 20
// to 50 (the black market's entrance), beside the level object maker
// making as many objects at the same levels, in the same run, over the
// shipped lib.
#include <benchmark/benchmark.h>

#include "bench_game_data.h"
#include "bench_ratios.h"
#include "data/field_kind_file.h"
#include "level/field_pool.h"
#include "level/grid.h"
#include "level/level_gen.h"
#include "object/item.h"
#include "object/item_placement.h"
#include "player/player_record.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"
#include "world/building_kinds.h"
#include "world/store_upkeep.h"
#include "world/stores.h"
#include "world/towns.h"

namespace {

// Times store visits against plain object making, with both sides sharing one store that is set up
// once and one object count. The count is the average stock left by untimed trial visits, and it
// fixes how many objects the level maker builds per iteration. The store must therefore be
// prepared before the count is first asked for.
constexpr int black_market = 6;
constexpr uint8_t theme[4] = {25, 25, 25, 25};
constexpr int store_y = 10;
constexpr int store_x = 20;

void prepare_store() {
    // Runs once per process, so a later benchmark carries on with the stock and random stream the
    // earlier one left.
    static const bool ready = [] {
        start_on_an_open_floor("stores");
        player->y = store_y;
        player->x = store_x;
        allocate_towns(2);
        town_count = 2;
        allocate_town_stores(towns[1], 1);
        init_store_record(1, 0, black_market);
        current_entrance = field_place(store_y, store_x, building_kinds[black_market].entrance);
        current_building_flags = current_entrance_data()[ENTRANCE_FLAGS];
        attach_store_stock(*current_store);
        rng_seed(11);
        random_state.rng_quick_mode = 0;
        return true;
    }();
    (void)ready;
}

// Works on slot 0 each time round and ends only when stock_count reaches 0, so the removal must
// lower that count.
void empty_the_stock() {
    while (current_store->stock_count > 0) {
        stock_change_number(0, -255);
        stock_remove_if_empty(0);
    }
}

// Objects a first visit keeps, on average: the maker's side makes as many.
int made_per_visit() {
    // Measured on the first call only; the integer division rounds down, so a total of 250 gives
    // 12.
    static const int made = [] {
        int total = 0;
        for (int visit = 0; visit < 20; ++visit) {
            empty_the_stock();
            for (int i = 0; i < STORE_TURNOVERS_MAX; ++i) store_turnover();
            total += current_store->stock_count;
        }
        return total / 20;
    }();
    return made;
}

void BM_FirstVisitTurnovers(benchmark::State& state) {
    prepare_store();
    state.counters["objects"] = made_per_visit();
    for (auto _ : state) {
        // Emptying is inside the timed loop, so its cost counts towards the visit.
        empty_the_stock();
        for (int i = 0; i < STORE_TURNOVERS_MAX; ++i) store_turnover();
        benchmark::DoNotOptimize(current_store->stock_count);
    }
}

void BM_LevelObjectsOfTheSameLevels(benchmark::State& state) {
    prepare_store();
    const int count = made_per_visit();
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) {
            // Drawn afresh for each object: 20 plus 0 to 30 gives levels 20 to 50.
            object_level = static_cast<int16_t>(20 + rng_below(31));
            Item item{};
            benchmark::DoNotOptimize(make_random_item(item, 0, theme));
        }
    }
}

}  // namespace

BENCHMARK(BM_FirstVisitTurnovers);
BENCHMARK(BM_LevelObjectsOfTheSameLevels);

int main(int argc, char** argv) {
    return run_benchmarks_with_ratios(argc, argv, {{"BM_FirstVisitTurnovers", "BM_LevelObjectsOfTheSameLevels"}});
}

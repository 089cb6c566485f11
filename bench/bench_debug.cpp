// The debug workshop's rarity chart of one kind at its default 100000 rolls
// (a draw of an object kind for each roll at each of the 128 object levels,
// the chart then drawn on the memory port), beside as many plain draws of
// the generator in the same run: what the wait behind its "please wait"
// costs over the draws it cannot do without.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench_game_data.h"
#include "bench_ratios.h"
#include "debug/object_workshop.h"
#include "object/item.h"
#include "object/item_knowledge.h"
#include "object/kind_allocation.h"
#include "terminal/rng.h"

namespace {

constexpr long long chart_rolls = 100000;
constexpr int object_levels = 128;

// A stack of plain arrows: a kind drawn at every level.
Item arrows() {
    static const Item item = [] {
        start_on_a_lib_copy("debug");
        kind_hook = nullptr;
        prepare_kind_selection();
        rng_seed(67);
        random_state.rng_quick_mode = 0;
        Item made{};
        init_item_from_kind(made, find_kind(TV_ARROW, SV_ARROW));
        return made;
    }();
    return item;
}

void BM_RarityChartOfOneKind(benchmark::State& state) {
    const Item item = arrows();
    for (auto _ : state) draw_kind_rarity_chart(item, 2, 0, chart_rolls);
}

void BM_PlainDrawsAsMany(benchmark::State& state) {
    arrows();
    for (auto _ : state) {
        int64_t sum = 0;
        for (long long i = 0; i < chart_rolls * object_levels; ++i) sum += rng_below(10000);
        benchmark::DoNotOptimize(sum);
    }
}

}  // namespace

BENCHMARK(BM_RarityChartOfOneKind)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainDrawsAsMany)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return run_benchmarks_with_ratios(argc, argv, {{"BM_RarityChartOfOneKind", "BM_PlainDrawsAsMany"}});
}

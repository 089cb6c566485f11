// The formatted-print engine against the C library on the same formats, and
// the throughput of the random draws everything in play leans on.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "terminal/format.h"
#include "terminal/rng.h"
#include "bench_ratios.h"

namespace {

// Typical shapes: a plain text, a number, a message line, a float column.
enum FormatShape { plain_text, plain_number, message_line, float_column };

// Arguments the compiler cannot see through, so neither side is folded away.
const char* item_name = "a Potion of Cure Light Wounds";
const char* monster_name = "cave orc";
const char* outcry = "ouch";

template <typename Writer>
void run_format(benchmark::State& state, Writer write) {
    benchmark::DoNotOptimize(item_name);
    benchmark::DoNotOptimize(monster_name);
    benchmark::DoNotOptimize(outcry);
    char buffer[256];
    int turn = 0;
    for (auto _ : state) {
        size_t n = 0;
        switch (static_cast<FormatShape>(state.range(0))) {
            case plain_text: n = write(buffer, "%s", item_name); break;
            case plain_number: n = write(buffer, "%d", 123456 + turn); break;
            case message_line:
                n = write(buffer, "The %s hits you for %d damage (%-8s|%5d).", monster_name, turn & 63, outcry, turn);
                break;
            case float_column: n = write(buffer, "%8.2f %e", turn * 0.37, turn * 1.5e-3); break;
        }
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(buffer);
        ++turn;
    }
}

void BM_FormatInto(benchmark::State& state) {
    run_format(state, [](char* b, const char* f, auto... a) { return format_into(b, 256, f, a...); });
}

void BM_Snprintf(benchmark::State& state) {
    run_format(state, [](char* b, const char* f, auto... a) {
        return static_cast<size_t>(std::snprintf(b, 256, f, a...));
    });
}

BENCHMARK(BM_FormatInto)->DenseRange(plain_text, float_column);
BENCHMARK(BM_Snprintf)->DenseRange(plain_text, float_column);

void seed_for(benchmark::State& state) {
    random_state = RandomState{};
    random_state.rng_quick_mode = static_cast<uint8_t>(state.range(0));
    rng_seed(12345);
}

// range(0): 1 for the quick generator, 0 for the additive one.
void BM_RngBelow(benchmark::State& state) {
    seed_for(state);
    int32_t n = static_cast<int32_t>(state.range(1));
    for (auto _ : state) benchmark::DoNotOptimize(rng_below(n));
}
BENCHMARK(BM_RngBelow)->ArgsProduct({{0, 1}, {2, 100, 32768, (1 << 27) + 1}});

void BM_DiceSum(benchmark::State& state) {
    seed_for(state);
    for (auto _ : state) benchmark::DoNotOptimize(dice_sum(3, 6));
}
BENCHMARK(BM_DiceSum)->Args({0, 0});

void BM_NormalDeviate(benchmark::State& state) {
    seed_for(state);
    for (auto _ : state) benchmark::DoNotOptimize(rng_normal_deviate(100, 20));
}
BENCHMARK(BM_NormalDeviate)->Args({0, 0});

}  // namespace

int main(int argc, char** argv) {
    return run_benchmarks_with_ratios(argc, argv,
                                      {{"BM_FormatInto/0", "BM_Snprintf/0"},
                                       {"BM_FormatInto/1", "BM_Snprintf/1"},
                                       {"BM_FormatInto/2", "BM_Snprintf/2"},
                                       {"BM_FormatInto/3", "BM_Snprintf/3"}});
}

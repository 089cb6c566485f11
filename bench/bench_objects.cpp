// Naming objects in full against formatting their bare kind names, drawing
// a kind through the item theme hook against drawing with no hook, and
// dealing the potion-mixing table against shuffling the flavours (both done
// at every game start and load), each pair in the same run, over the shipped
// object kinds.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "bench_ratios.h"
#include "data/alloc_tables.h"
#include "data/info_grammar.h"
#include "data/item_kind_file.h"
#include "game/game_loop.h"
#include "game/potion_mixing.h"
#include "object/flavours.h"
#include "object/item.h"
#include "object/item_names.h"
#include "object/kind_allocation.h"
#include "terminal/format.h"
#include "terminal/rng.h"
#include "terminal/string_pool.h"

namespace {

// Filled once by prepare and then only read, so the two naming benchmarks walk the same items in
// the same order. It must not end up empty, since both take their index modulo its size.
std::vector<Item> objects;

// Each benchmark calls this first, so any one of them can run alone under a filter. The static
// flag lets only the first call do the work; a second pass would append every kind to objects
// again.
void prepare() {
    static bool ready = false;
    if (ready) return;
    item_kinds.allocate(700);
    info_block_allocate(item_kinds.names, info_name_capacity);
    info_block_allocate(item_kinds.texts, info_text_capacity);
    FILE* file = std::fopen(DREMOOR_SOURCE_DIR "/lib/edit/k_info.txt", "r");
    char line[info_line_size];
    if (file == nullptr || parse_item_kind_text_file(file, line) != 0) std::abort();
    std::fclose(file);
    build_item_alloc_tables();
    rng_seed(7);
    random_state.rng_quick_mode = 0;
    shuffle_flavours();
    // Every kind once: some known, some in stacks, some inscribed.
    const int16_t note = intern_string("@r1 keep");
    for (size_t k = 1; k < item_kinds.count; ++k) {
        if (item_kinds.records[k].name == 0) continue;
        Item item{};
        init_item_from_kind(item, static_cast<int>(k));
        // The index alone decides the mix, so it is the same in every run. Kind 15 is odd, so
        // known; divisible by 3, so a stack of 15 % 7 + 2 = 3; and divisible by 5, so inscribed.
        // Stacks range from 2 to 8.
        if (k % 2) item.ident |= IDENT_KNOWN;
        if (k % 3 == 0) item.number = static_cast<uint8_t>(k % 7 + 2);
        if (k % 5 == 0) item.inscription = note;
        objects.push_back(item);
    }
    ready = true;
}

void BM_DescribeItem(benchmark::State& state) {
    prepare();
    char name[80];
    size_t i = 0;
    for (auto _ : state) {
        describe_item(name, sizeof name, objects[i], true, 3);
        benchmark::DoNotOptimize(name);
        i = (i + 1) % objects.size();
    }
}

void BM_FormatKindName(benchmark::State& state) {
    prepare();
    char name[80];
    size_t i = 0;
    for (auto _ : state) {
        const ItemKind& kind = item_kinds.records[objects[i].kind];
        format_into(name, sizeof name, "%s", item_kinds.name_of(kind));
        benchmark::DoNotOptimize(name);
        i = (i + 1) % objects.size();
    }
}

void BM_PickKindThemed(benchmark::State& state) {
    prepare();
    // The hook is global and stays installed after this benchmark, which is why BM_PickKindPlain
    // clears it for itself. Both set it before preparing the selection.
    kind_hook = item_theme_hook;
    // Four shares packed one to a byte, lowest first: 20, 30, 30 and 10.
    set_item_theme(20 | 30u << 8 | 30u << 16 | 10u << 24);
    prepare_kind_selection();
    int level = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pick_item_kind(level, 0));
        // 7 and 100 share no factor, so the level runs 0, 7, ... 98, 5 and meets all of 0 to 99
        // before it repeats. The plain draw takes the same steps.
        level = (level + 7) % 100;
    }
}

void BM_PickKindPlain(benchmark::State& state) {
    prepare();
    kind_hook = nullptr;
    prepare_kind_selection();
    int level = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pick_item_kind(level, 0));
        level = (level + 7) % 100;
    }
}

void BM_BuildPotionMixTable(benchmark::State& state) {
    prepare();
    uint32_t seed = 1;
    for (auto _ : state) {
        // A new seed each time, so the cost is averaged over many deals and not tied to one.
        potion_mix_seed = seed++;
        build_potion_mix_table();
        benchmark::DoNotOptimize(PotionMixTable);
    }
}

void BM_ShuffleFlavours(benchmark::State& state) {
    prepare();
    uint32_t seed = 1;
    for (auto _ : state) {
        flavour_seed = seed++;
        shuffle_flavours();
        benchmark::DoNotOptimize(item_kinds.records);
    }
}

}  // namespace

BENCHMARK(BM_DescribeItem);
BENCHMARK(BM_FormatKindName);
BENCHMARK(BM_PickKindThemed);
BENCHMARK(BM_PickKindPlain);
BENCHMARK(BM_BuildPotionMixTable);
// Registered last because it leaves the flavours of its final seed behind; in the default order
// the naming runs are over by then.
BENCHMARK(BM_ShuffleFlavours);

int main(int argc, char** argv) {
    // These must match the registered names exactly: a pair with either time missing, as under a
    // filter, is left out without a message.
    return run_benchmarks_with_ratios(
        argc, argv, {{"BM_DescribeItem", "BM_FormatKindName"},
                          {"BM_PickKindThemed", "BM_PickKindPlain"},
                          {"BM_BuildPotionMixTable", "BM_ShuffleFlavours"}});
}

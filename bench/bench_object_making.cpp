// Making objects for a level against only initialising objects of the same
// kinds, at levels 5 and 50; and dropping an object onto an empty floor
// against dropping it into a crowded 7 x 7 area, in the same run, over the
// shipped lib.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_game_data.h"
#include "bench_ratios.h"
#include "data/field_kind_file.h"
#include "level/grid.h"
#include "level/level_gen.h"
#include "level/sight_tables.h"
#include "object/item.h"
#include "object/item_knowledge.h"
#include "object/item_placement.h"
#include "player/player_record.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"

namespace {

constexpr uint8_t theme[4] = {20, 40, 30, 10};
constexpr int spot_y = 30;
constexpr int spot_x = 90;

// The shipped lib as every game-level benchmark starts on it, on an open
// floor level.
void prepare_game() {
    static const bool ready = [] {
        start_on_an_open_floor("objects");
        build_path_tables();
        player->depth = 5;
        player->y = 1;
        player->x = 1;
        rng_seed(11);
        random_state.rng_quick_mode = 0;
        return true;
    }();
    (void)ready;
}

void BM_MakeRandomItem(benchmark::State& state) {
    prepare_game();
    object_level = static_cast<int16_t>(state.range(0));
    for (auto _ : state) {
        Item item{};
        benchmark::DoNotOptimize(make_random_item(item, 0, theme));
        benchmark::DoNotOptimize(item);
    }
}

// The kinds that making draws at the level, initialised in turn.
void BM_InitItemFromKind(benchmark::State& state) {
    prepare_game();
    object_level = static_cast<int16_t>(state.range(0));
    std::vector<int> kinds;
    for (int i = 0; i < 1000; ++i) {
        Item item{};
        if (make_random_item(item, 0, theme)) kinds.push_back(item.kind);
    }
    size_t i = 0;
    for (auto _ : state) {
        Item item{};
        init_item_from_kind(item, kinds[i]);
        benchmark::DoNotOptimize(item);
        i = (i + 1) % kinds.size();
    }
}

// One object dropped and taken away again, so that every drop meets the
// same floor.
void drop_and_lift(benchmark::State& state, const Item& item) {
    for (auto _ : state) {
        const int index = drop_item_near(item, -1, spot_y, spot_x);
        benchmark::DoNotOptimize(index);
        if (index != 0) delete_item(index);
    }
}

Item bench_potion() {
    Item potion{};
    init_item_from_kind(potion, find_kind(TV_POTION, SV_POTION_HEALING));
    return potion;
}

void BM_DropOnEmptyFloor(benchmark::State& state) {
    prepare_game();
    wipe_item_list();
    option_byte(opt::testing_stack) = 0;
    drop_and_lift(state, bench_potion());
}

// Every grid of the area holds three objects that the dropped one does not
// stack with, so each is scored and a pile is joined.
void BM_DropOnCrowdedArea(benchmark::State& state) {
    prepare_game();
    wipe_item_list();
    option_byte(opt::testing_stack) = 1;
    Item other{};
    init_item_from_kind(other, find_kind(TV_FOOD, SV_FOOD_RATION));
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx)
            for (int n = 0; n < 3; ++n) {
                const int16_t index = take_item_slot();
                if (index == 0) break;
                Item& slot = item_list[index];
                slot = other;
                slot.pval = static_cast<int16_t>(n);  // keeps the three apart
                slot.y = static_cast<int16_t>(spot_y + dy);
                slot.x = static_cast<int16_t>(spot_x + dx);
                GridCell& cell = grid_at(spot_y + dy, spot_x + dx);
                slot.next_item = cell.object_head;
                cell.object_head = index;
            }
    drop_and_lift(state, bench_potion());
    option_byte(opt::testing_stack) = 0;
    wipe_item_list();
}

}  // namespace

BENCHMARK(BM_MakeRandomItem)->Arg(5)->Arg(50);
BENCHMARK(BM_InitItemFromKind)->Arg(5)->Arg(50);
BENCHMARK(BM_DropOnEmptyFloor);
BENCHMARK(BM_DropOnCrowdedArea);

int main(int argc, char** argv) {
    return run_benchmarks_with_ratios(argc, argv,
                                      {{"BM_MakeRandomItem/5", "BM_InitItemFromKind/5"},
                                       {"BM_MakeRandomItem/50", "BM_InitItemFromKind/50"},
                                       {"BM_DropOnCrowdedArea", "BM_DropOnEmptyFloor"}});
}

// The surface from a fixed seed on the shipped lib: one block built for a
// kind of each generator, a sea block and a town block (its plan laid out
// first, or already in the rows); a step across a block edge, straight and
// diagonal, with the corners' population; and the whole window of 81
// blocks. Each beside one dungeon level of depth 30 from the same seed in the
// same run: a step across an edge falls between two keys.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>

#include "data/array_limits.h"
#include "data/quests.h"
#include "data/wilderness_kind_file.h"
#include "level/field_pool.h"
#include "level/level_gen.h"
#include "monster/monster_list.h"
#include "object/item.h"
#include "player/player_record.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"
#include "world/block_builder.h"
#include "world/block_cache.h"
#include "world/town_plans.h"
#include "world/wild_blocks.h"
#include "world/wilderness_map.h"
#include "bench_game_data.h"
#include "bench_ratios.h"

namespace {

constexpr uint32_t seed = 20261228;

struct Cell {
    int x = -1, y = -1;
};
Cell plasma_cell, chain_cell, patch_cell, sea_cell, town_cell;

// The first cell of the map, away from its edges, that the test takes.
template <typename Test>
Cell find_cell(Test test) {
    for (int y = 2; y < wild_size - 2; ++y)
        for (int x = 2; x < wild_size - 2; ++x)
            if (test(wild_map_rows[y][x])) return {x, y};
    std::fprintf(stderr, "no cell of the kind on the map\n");
    std::abort();
}

Cell land_of(uint8_t generator) {
    return find_cell([generator](const WildernessCell& cell) {
        return cell.town == 0 && cell.terrain != 0 && cell.terrain < WILD_SEA_FIRST &&
               wild_gen_records[cell.terrain].generator == generator;
    });
}

void prepare() {
    static const bool ready = [] {
        start_on_a_lib_copy("wilderness");
        load_wilderness_types();
        load_field_kinds();
        load_vault_templates();
        quest_records.clear();
        wipe_player_record();
        player->skip_more = 1;
        random_state = RandomState{};
        rng_seed(seed);
        random_state.rng_quick_mode = 0;
        if (!create_wilderness()) std::abort();
        plasma_cell = land_of(WILD_GEN_PLASMA);
        chain_cell = land_of(WILD_GEN_CHAIN);
        patch_cell = land_of(WILD_GEN_PATCH);
        sea_cell = find_cell([](const WildernessCell& cell) { return cell.terrain >= WILD_SEA_FIRST; });
        town_cell = {player->wild_x / BLOCK_SIZE, player->wild_y / BLOCK_SIZE};
        return true;
    }();
    (void)ready;
}

// A block outside the window's pool.
struct SpareBlock {
    std::array<std::array<GridCell, BLOCK_SIZE>, BLOCK_SIZE> cells{};
    WildernessBlock block{};
    SpareBlock() {
        for (int r = 0; r < BLOCK_SIZE; ++r) block.rows[static_cast<size_t>(r)] = cells[static_cast<size_t>(r)].data();
    }
    void clear() {
        for (auto& row : cells) row.fill(GridCell{});
    }
};

void run_block(benchmark::State& state, const Cell& cell, bool lay_out_plan) {
    prepare();
    player->depth = 0;
    switch_level_bounds(0);
    static SpareBlock spare;
    for (auto _ : state) {
        spare.clear();
        if (lay_out_plan) plan_town = 0;
        build_wild_block(cell.x, cell.y, spare.block);
        // The town copy places its entrances through the window's accessor.
        state.PauseTiming();
        field_wipe_all();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_DungeonLevel(benchmark::State& state) {
    prepare();
    player->depth = 30;
    for (auto _ : state) {
        state.PauseTiming();
        switch_level_bounds(30);
        field_wipe_all();
        wipe_item_list();
        wipe_monster_list();
        random_state.rng_quick_mode = 0;
        random_state.rng_index = 0;
        rng_seed(seed);
        state.ResumeTiming();
        generate_level();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DungeonLevel)->Unit(benchmark::kMicrosecond);

void BM_PlasmaBlock(benchmark::State& state) { run_block(state, plasma_cell, false); }
BENCHMARK(BM_PlasmaBlock)->Unit(benchmark::kMicrosecond);

void BM_ChainBlock(benchmark::State& state) { run_block(state, chain_cell, false); }
BENCHMARK(BM_ChainBlock)->Unit(benchmark::kMicrosecond);

void BM_PatchBlock(benchmark::State& state) { run_block(state, patch_cell, false); }
BENCHMARK(BM_PatchBlock)->Unit(benchmark::kMicrosecond);

void BM_SeaBlock(benchmark::State& state) { run_block(state, sea_cell, false); }
BENCHMARK(BM_SeaBlock)->Unit(benchmark::kMicrosecond);

void BM_TownBlockPlanLaidOut(benchmark::State& state) { run_block(state, town_cell, true); }
BENCHMARK(BM_TownBlockPlanLaidOut)->Unit(benchmark::kMicrosecond);

void BM_TownBlockPlanInTheRows(benchmark::State& state) { run_block(state, town_cell, false); }
BENCHMARK(BM_TownBlockPlanInTheRows)->Unit(benchmark::kMicrosecond);

// The player on the surface in the middle of the map, on the last grid of a
// block whose next block moves the window; each iteration steps over the
// edge, the odd ones there and the even ones back.
void run_steps(benchmark::State& state, int dx, int dy) {
    prepare();
    player->depth = 0;
    switch_level_bounds(0);
    const int bx = wild_size / 2, by = wild_size / 2;
    player->wild_x = player->x = static_cast<int16_t>(BLOCK_SIZE * bx + (dx > 0 ? 15 : 0));
    player->wild_y = player->y = static_cast<int16_t>(BLOCK_SIZE * by + (dy > 0 ? 15 : 0));
    recentre_wild_cache();
    int sign = 1;
    for (auto _ : state) {
        player->wild_x = player->x = static_cast<int16_t>(player->x + sign * dx);
        player->wild_y = player->y = static_cast<int16_t>(player->y + sign * dy);
        recentre_wild_cache();
        sign = -sign;
        state.PauseTiming();
        wipe_monster_list();
        wipe_item_list();
        field_wipe_all();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_StepAcrossAnEdge(benchmark::State& state) { run_steps(state, 1, 0); }
BENCHMARK(BM_StepAcrossAnEdge)->Unit(benchmark::kMicrosecond);

void BM_DiagonalStep(benchmark::State& state) { run_steps(state, 1, 1); }
BENCHMARK(BM_DiagonalStep)->Unit(benchmark::kMicrosecond);

void BM_WholeWindow(benchmark::State& state) {
    prepare();
    player->depth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        wipe_monster_list();
        wipe_item_list();
        field_wipe_all();
        state.ResumeTiming();
        enter_surface();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WholeWindow)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return run_benchmarks_with_ratios(argc, argv,
                                      {{"BM_PlasmaBlock", "BM_DungeonLevel"},
                                       {"BM_ChainBlock", "BM_DungeonLevel"},
                                       {"BM_PatchBlock", "BM_DungeonLevel"},
                                       {"BM_SeaBlock", "BM_DungeonLevel"},
                                       {"BM_TownBlockPlanLaidOut", "BM_DungeonLevel"},
                                       {"BM_TownBlockPlanInTheRows", "BM_DungeonLevel"},
                                       {"BM_StepAcrossAnEdge", "BM_DungeonLevel"},
                                       {"BM_DiagonalStep", "BM_DungeonLevel"},
                                       {"BM_WholeWindow", "BM_DungeonLevel"}});
}

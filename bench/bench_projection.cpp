// What a projection costs with its effects: a ball of radius 3 and a breath
// on open floor, and the ball again with eight monsters and a pile of three
// objects inside it, each set against building the path to the same target.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "data/field_kind_file.h"
#include "data/item_kind_file.h"
#include "data/monster_race_file.h"
#include "effect/projection.h"
#include "effect/projection_types.h"
#include "game/startup.h"
#include "level/geometry.h"
#include "level/grid.h"
#include "level/sight_tables.h"
#include "monster/monster_list.h"
#include "object/item.h"
#include "object/object_kinds.h"
#include "player/player_record.h"
#include "terminal/rng.h"
#include "bench_game_data.h"
#include "bench_ratios.h"

namespace {

constexpr int player_y = 33, player_x = 60;
constexpr int ball_y = 33, ball_x = 70;
constexpr int breath_y = 33, breath_x = 78;  // 18 grids from the player
constexpr uint16_t every_stage = PF_GRID | PF_ITEM | PF_CREATURES;
constexpr int monster_hp = 30000;

std::array<int, 8> monsters{};

// The shipped data on a copy of lib, a level of lit floor, and a blind
// player, so that nothing is drawn and only the work of the stages counts.
void prepare_level() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    start_on_a_lib_copy("projection");
    load_field_kinds();
    build_path_tables();
    grid_at = grid_in_dungeon;
    level_min_y = 0, level_max_y = DUNGEON_ROWS, level_min_x = 0, level_max_x = DUNGEON_COLUMNS;
    for (int y = 0; y < DUNGEON_ROWS; ++y)
        for (int x = 0; x < DUNGEON_COLUMNS; ++x) {
            const bool edge = y == 0 || x == 0 || y == DUNGEON_ROWS - 1 || x == DUNGEON_COLUMNS - 1;
            dungeon_rows[y][x] = GridCell{GRID_GLOW, edge ? FEAT_PERM_BOUNDARY : FEAT_FLOOR, 0, 0, 0, 0, 0};
        }
    wipe_player_record();
    player->y = player_y, player->x = player_x;
    player->hp = player->max_hp = 30000;
    player->blindness = 30000;
    player->skip_more = 1;  // the monsters' pain lines pass without a key
    player->level = 30;
    random_state = RandomState{};
    rng_seed(20261227);
    random_state.rng_quick_mode = 0;
}

// Eight monsters round the ball's centre and three potions, which fire
// leaves whole, on one grid of it.
void crowd_the_ball() {
    static bool crowded = false;
    if (crowded) return;
    crowded = true;
    int race = 1;
    while (race < static_cast<int>(monster_races.count) &&
           (monster_races.records[race].flags[0] & MONSTER1_UNIQUE) != 0)
        ++race;
    const int offsets[8][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}, {0, 2}, {0, -2}, {2, 0}, {-2, 0}};
    for (int k = 0; k < 8; ++k) {
        const int index = take_monster_slot();
        MonsterRecord& monster = monster_list[index];
        monster.race = static_cast<int16_t>(race);
        monster.y = static_cast<int16_t>(ball_y + offsets[k][0]);
        monster.x = static_cast<int16_t>(ball_x + offsets[k][1]);
        monster.speed = 110;
        monster.distance = 10;
        dungeon_rows[monster.y][monster.x].monster = static_cast<int16_t>(index);
        ++monster_live_count;
        monsters[static_cast<size_t>(k)] = index;
    }
    int potion = 1;
    while (potion < static_cast<int>(item_kinds.count) && item_kinds.records[potion].tval != TV_POTION) ++potion;
    for (int k = 0; k < 3; ++k) {
        const int index = take_item_slot();
        Item& item = item_list[index];
        init_item_from_kind(item, potion);
        item.y = ball_y, item.x = ball_x;
        item.next_item = dungeon_rows[ball_y][ball_x].object_head;
        dungeon_rows[ball_y][ball_x].object_head = static_cast<int16_t>(index);
        ++item_live_count;
    }
}

// The monsters take the ball's fire over and over: they start each cast whole.
void heal_the_crowd() {
    for (int index : monsters) monster_list[index].hp = monster_list[index].max_hp = monster_hp;
}

void BM_BallOfRadiusThree(benchmark::State& state) {
    prepare_level();
    for (auto _ : state) benchmark::DoNotOptimize(cast_projection(0, 3, ball_y, ball_x, 10, GF_FIRE, every_stage));
}
BENCHMARK(BM_BallOfRadiusThree);

void BM_BreathOfWidthTwo(benchmark::State& state) {
    prepare_level();
    for (auto _ : state) benchmark::DoNotOptimize(cast_projection(0, -2, breath_y, breath_x, 10, GF_FIRE, every_stage));
}
BENCHMARK(BM_BreathOfWidthTwo);

void BM_BallAmongMonstersAndAPile(benchmark::State& state) {
    prepare_level();
    crowd_the_ball();
    for (auto _ : state) {
        heal_the_crowd();
        benchmark::DoNotOptimize(cast_projection(0, 3, ball_y, ball_x, 10, GF_FIRE, every_stage));
    }
}
BENCHMARK(BM_BallAmongMonstersAndAPile);

void BM_PathToTheBall(benchmark::State& state) {
    prepare_level();
    ProjectionPath path;
    for (auto _ : state) benchmark::DoNotOptimize(build_projection_path(path, player_y, player_x, ball_y, ball_x, 0));
}
BENCHMARK(BM_PathToTheBall);

void BM_PathToTheBreath(benchmark::State& state) {
    prepare_level();
    ProjectionPath path;
    for (auto _ : state)
        benchmark::DoNotOptimize(build_projection_path(path, player_y, player_x, breath_y, breath_x, 0));
}
BENCHMARK(BM_PathToTheBreath);

}  // namespace

int main(int argc, char** argv) {
    return run_benchmarks_with_ratios(argc, argv,
                                      {{"BM_BallOfRadiusThree", "BM_PathToTheBall"},
                                       {"BM_BreathOfWidthTwo", "BM_PathToTheBreath"},
                                       {"BM_BallAmongMonstersAndAPile", "BM_PathToTheBall"}});
}

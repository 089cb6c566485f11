// The game turn on a generated 66 x 198 level from a fixed seed, without its
// monsters, the player resting on a count so that no key is read: the whole
// turn (list checks, energy, the three fixed points with a refresh after
// each, the monster pass, the world upkeep) against the bare energy loop.
// And one walk step through the whole turn, the monsters back, against the
// view update alone.
// Then the same level holding 500 awake hostile monsters against the level
// with none; one monster's turn alone; and the move choice of a fleeing
// monster (the ring searches) against one that heads for the player.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "data/monster_race_file.h"
#include "game/game_loop.h"
#include "game/map_panel.h"
#include "level/geometry.h"
#include "level/grid.h"
#include "level/view.h"
#include "monster/monster_list.h"
#include "monster/monster_movement.h"
#include "monster/monster_placement.h"
#include "monster/monster_turns.h"
#include "platform/ibm_display.h"
#include "platform/port_memory.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "terminal/rng.h"
#include "bench_game_data.h"
#include "bench_level_snapshot.h"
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

// The level without its monsters, which would wake and break the rest: the
// player's next turn would then wait for a command. A monster that arrives
// at random goes again after its turn.
void BM_WholeGameTurnResting(benchmark::State& state) {
    prepare_game();
    LevelSnapshot with_monsters;
    with_monsters.take();
    wipe_monster_list();
    player->update |= UPDATE_MONSTERS;
    run_pending_work();
    steady.remember();
    for (auto _ : state) {
        player->resting = 30000;
        benchmark::DoNotOptimize(run_game_turn());
        keep_world_steady(state);
    }
    with_monsters.restore();
    steady.remember();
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

// The fixed level as generation left it, without its monsters, and with 500
// awake hostile monsters of shipped races that neither breed nor kill their
// own kind, so that the count stays; placed one by one, without groups.
LevelSnapshot generated_level, empty_level, crowded_level;
constexpr int crowd_size = 500;
// Game turns between two restorations of the level, outside the timing.
constexpr int turns_per_batch = 200;

// A blow now and then gets through the invulnerability, and the messages
// after it wait for a key: the crowd's display has Escapes enough.
MemoryPort crowd_port;
void give_keys() {
    if (crowd_port.keys_left() < 20000) crowd_port.add_text(std::string(40000, '\x1b'));
}

void prepare_crowd() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    prepare_game();
    ibm_display_start_with(&crowd_port);
    give_keys();
    generated_level.take();
    wipe_monster_list();
    player->update |= UPDATE_MONSTERS;
    run_pending_work();
    empty_level.take();
    std::vector<int> races;
    for (size_t r = 1; r < monster_races.count; ++r) {
        const MonsterRace& race = monster_races.records[r];
        if (race.rarity == 0 || race.level > 20 || (race.flags[0] & (MONSTER1_UNIQUE | MONSTER1_NEVER_MOVE)) ||
            (race.flags[1] & (MONSTER2_MULTIPLY | MONSTER2_KILL_BODY)) || (race.flags[6] & MONSTER7_AQUATIC))
            continue;
        races.push_back(static_cast<int>(r));
    }
    rng_seed(27);
    for (int tries = 0; monster_live_count < crowd_size && tries < 100000; ++tries) {
        const int y = level_min_y + 1 + rng_below(level_max_y - level_min_y - 2);
        const int x = level_min_x + 1 + rng_below(level_max_x - level_min_x - 2);
        if (grid_at(y, x).feature != FEAT_FLOOR) continue;
        const int race = races[static_cast<size_t>(rng_below(static_cast<int>(races.size())))];
        place_monster_of_race(y, x, race, false, false, false, false);
    }
    player->update |= UPDATE_MONSTERS | UPDATE_FLOW;
    run_pending_work();
    crowded_level.take();
    generated_level.restore();
}

// The player rests out of harm's way and never reaches a turn of its own,
// which a disturbed rest would spend asking for a command.
void keep_player_resting() {
    player->resting = 30000;
    player->energy = 0;
    player->invulnerability = 1000;
    player->max_hp = player->hp = 30000;
    player->food = default_food;
}

void restore_between_batches(benchmark::State& state, const LevelSnapshot& level) {
    state.PauseTiming();
    level.restore();
    give_keys();
    state.ResumeTiming();
}

void play_level(benchmark::State& state, const LevelSnapshot& level) {
    prepare_crowd();
    level.restore();
    int turns = 0;
    for (auto _ : state) {
        keep_player_resting();
        benchmark::DoNotOptimize(run_game_turn());
        if (++turns % turns_per_batch == 0) restore_between_batches(state, level);
    }
    state.counters["monsters"] = monster_live_count;
    generated_level.restore();
}

void BM_GameTurnWith500Monsters(benchmark::State& state) { play_level(state, crowded_level); }
BENCHMARK(BM_GameTurnWith500Monsters);

void BM_GameTurnWithNoMonster(benchmark::State& state) { play_level(state, empty_level); }
BENCHMARK(BM_GameTurnWithNoMonster);

// One monster's whole turn, the monsters of the crowd in list order.
void BM_ProcessMonsterAlone(benchmark::State& state) {
    prepare_crowd();
    crowded_level.restore();
    int index = 0, turns = 0;
    for (auto _ : state) {
        do index = index % (monster_top - 1) + 1;
        while (!monster_is_live(index));
        keep_player_resting();
        process_monster(index);
        if (++turns % (turns_per_batch * 10) == 0) restore_between_batches(state, crowded_level);
    }
    generated_level.restore();
}
BENCHMARK(BM_ProcessMonsterAlone);

// A monster of the crowd in the player's view, within fleeing distance.
int monster_in_view() {
    for (int i = 1; i < monster_top; ++i) {
        const MonsterRecord& m = monster_list[i];
        if (monster_is_live(i) && m.distance >= 3 && m.distance <= 15 && (grid_at(m.y, m.x).info & GRID_VIEW)) return i;
    }
    return 0;
}

void choose_moves(benchmark::State& state, uint8_t fear) {
    prepare_crowd();
    crowded_level.restore();
    const int index = monster_in_view();
    if (index == 0) {
        state.SkipWithError("no monster in view");
        return;
    }
    monster_list[index].fear = fear;
    DirectionList list{};
    for (auto _ : state) benchmark::DoNotOptimize(choose_monster_move(index, list));
    generated_level.restore();
}

void BM_ChooseMoveFleeing(benchmark::State& state) { choose_moves(state, 100); }
BENCHMARK(BM_ChooseMoveFleeing);

void BM_ChooseMoveHunting(benchmark::State& state) { choose_moves(state, 0); }
BENCHMARK(BM_ChooseMoveHunting);

}  // namespace

int main(int argc, char** argv) {
    return run_benchmarks_with_ratios(argc, argv,
                                      {{"BM_WholeGameTurnResting", "BM_BareEnergyLoop"},
                                       {"BM_WalkStepThroughTheGameTurn", "BM_RecomputeViewAlone"},
                                       {"BM_GameTurnWith500Monsters", "BM_GameTurnWithNoMonster"},
                                       {"BM_ChooseMoveFleeing", "BM_ChooseMoveHunting"}});
}

// The game turn on a generated 66 x 198 level from a fixed seed, without its
// monsters, the player resting on a count so that no key is read: the whole
// turn (list checks, energy, the three fixed points with a refresh after
// each, the monster pass, the world upkeep) against the bare energy loop.
// And one walk step through the whole turn, the monsters back, against the
// view update alone.
// Then the same level holding 500 awake hostile monsters against the level
// with none; one monster's turn alone; and the move choice of a fleeing
// monster (the ring searches) against one that heads for the player.
// Last, 200 awake casters in an open lit square round the player, with
// their spells against the same crowd casting nothing, once all hostile and
// once half of them pets; one cast of a breather at the player, the spell
// choice alone, and the worst search for a target of a monster's spell.
#include <benchmark/benchmark.h>

#include <algorithm>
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
#include "monster/monster_spells.h"
#include "monster/monster_turns.h"
#include "monster/spell_choice.h"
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

// The casters: shipped races with spells that neither breed, nor kill their
// own kind, nor teleport the player, so that the player stays put.
LevelSnapshot casters_level, casters_with_pets_level;
constexpr int caster_count = 200;
constexpr int square_half = 18;  // a 37 x 37 square

bool keeps_player_put(const MonsterRace& race) {
    return (race.flags[5] & (MONSTER6_TELE_LEVEL | MONSTER6_TELE_TO | MONSTER6_TELE_AWAY)) == 0;
}

void prepare_casters() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    prepare_crowd();
    empty_level.restore();
    for (int y = player->y - square_half; y <= player->y + square_half; ++y)
        for (int x = player->x - square_half; x <= player->x + square_half; ++x) {
            if (!in_level_interior(y, x)) continue;
            GridCell& cell = grid_at(y, x);
            cell.feature = FEAT_FLOOR;
            cell.info |= GRID_GLOW;
        }
    std::vector<int> races;
    for (size_t r = 1; r < monster_races.count; ++r) {
        const MonsterRace& race = monster_races.records[r];
        if ((race.flags[3] | race.flags[4] | race.flags[5]) == 0 || race.rarity == 0 ||
            (race.flags[0] & MONSTER1_UNIQUE) || (race.flags[1] & (MONSTER2_MULTIPLY | MONSTER2_KILL_BODY)) ||
            (race.flags[6] & MONSTER7_AQUATIC) || !keeps_player_put(race))
            continue;
        races.push_back(static_cast<int>(r));
    }
    rng_seed(35);
    for (int tries = 0; monster_live_count < caster_count && tries < 100000; ++tries) {
        const int y = player->y - square_half + rng_below(2 * square_half + 1);
        const int x = player->x - square_half + rng_below(2 * square_half + 1);
        if (!in_level_interior(y, x) || grid_at(y, x).monster != 0) continue;
        const int race = races[static_cast<size_t>(rng_below(static_cast<int>(races.size())))];
        place_monster_of_race(y, x, race, false, false, false, false);
    }
    for (int i = 1; i < monster_top; ++i) monster_list[i].sleep = 0;
    player->update |= UPDATE_VIEW | UPDATE_MONSTERS | UPDATE_FLOW;
    run_pending_work();
    casters_level.take();
    for (int i = 1; i < monster_top; i += 2)
        if (monster_is_live(i)) monster_list[i].status |= STATUS_PET;
    casters_with_pets_level.take();
    generated_level.restore();
}

bool casts_nothing(int) { return false; }

// Invulnerability stops damage, not drains: experience enough that a drain
// never kills, and the character back on its feet should one still do.
void keep_caster_target() {
    keep_player_resting();
    player->exp = player->max_exp = 5000000;
    player->is_dead = 0;
    player->leaving = 0;
}

void play_casters(benchmark::State& state, const LevelSnapshot& level, bool casting) {
    prepare_casters();
    const MonsterCastRoutines saved = monster_cast_routines;
    if (!casting) monster_cast_routines = {casts_nothing, casts_nothing};
    level.restore();
    int turns = 0;
    for (auto _ : state) {
        keep_caster_target();
        benchmark::DoNotOptimize(run_game_turn());
        if (++turns % turns_per_batch == 0) restore_between_batches(state, level);
    }
    state.counters["monsters"] = monster_live_count;
    monster_cast_routines = saved;
    generated_level.restore();
}

void BM_GameTurnWithCasters(benchmark::State& state) { play_casters(state, casters_level, true); }
BENCHMARK(BM_GameTurnWithCasters);
void BM_GameTurnWithCastersSilent(benchmark::State& state) { play_casters(state, casters_level, false); }
BENCHMARK(BM_GameTurnWithCastersSilent);
void BM_GameTurnWithCastersAndPets(benchmark::State& state) { play_casters(state, casters_with_pets_level, true); }
BENCHMARK(BM_GameTurnWithCastersAndPets);
void BM_GameTurnWithCastersAndPetsSilent(benchmark::State& state) {
    play_casters(state, casters_with_pets_level, false);
}
BENCHMARK(BM_GameTurnWithCastersAndPetsSilent);

// A caster of the crowd whose race breathes, one time in one.
int breather() {
    for (int i = 1; i < monster_top; ++i) {
        if (!monster_is_live(i)) continue;
        const MonsterRecord& m = monster_list[i];
        if (m.distance <= 18 && (monster_races.records[m.race].flags[3] & 0xffffff00u)) return i;
    }
    return 0;
}

void BM_CastAtPlayerBreather(benchmark::State& state) {
    prepare_casters();
    casters_level.restore();
    const int index = breather();
    if (index == 0) {
        state.SkipWithError("no breather in range");
        return;
    }
    MonsterRace& race = monster_races.records[monster_list[index].race];
    const MonsterRace kept = race;
    race.innate_frequency = race.spell_frequency = 100;
    int casts = 0;
    int64_t used = 0;
    for (auto _ : state) {
        keep_caster_target();
        // Placed monsters wait for the repair pass of a game turn; what the
        // breather learns of the player's defences would strike its breath.
        monster_list[index].transient &= static_cast<uint8_t>(~TRANSIENT_WAITS);
        monster_list[index].status = 0;
        used += monster_cast_at_player(index) ? 1 : 0;
        if (++casts % turns_per_batch == 0) restore_between_batches(state, casters_level);
    }
    state.counters["cast"] = static_cast<double>(used) / static_cast<double>(std::max(1, casts));
    race = kept;
    generated_level.restore();
}
BENCHMARK(BM_CastAtPlayerBreather);

void BM_ChooseMonsterSpell(benchmark::State& state) {
    prepare_casters();
    casters_level.restore();
    int index = 0;
    for (auto _ : state) {
        do index = index % (monster_top - 1) + 1;
        while (!monster_is_live(index));
        benchmark::DoNotOptimize(choose_monster_spell(index, race_spell_words(monster_list[index].race)));
    }
    generated_level.restore();
}
BENCHMARK(BM_ChooseMonsterSpell);

// A pet whose only enemy is the last record of the list: a projection test
// for every record before it.
void BM_CastAtMonsterWorstSearch(benchmark::State& state) {
    prepare_casters();
    casters_level.restore();
    int caster = 0;
    for (int i = 1; i < monster_top; ++i)
        if (monster_is_live(i)) {
            monster_list[i].status |= STATUS_PET;
            if (caster == 0) caster = i;
        }
    int last = monster_top - 1;
    while (last > 0 && !monster_is_live(last)) --last;
    monster_list[last].status &= ~STATUS_PET;
    MonsterRace& race = monster_races.records[monster_list[caster].race];
    const MonsterRace kept = race;
    race.innate_frequency = race.spell_frequency = 100;
    int casts = 0;
    for (auto _ : state) {
        keep_caster_target();
        benchmark::DoNotOptimize(monster_cast_at_monster(caster));
        if (++casts % turns_per_batch == 0) {
            state.PauseTiming();
            casters_level.restore();
            for (int i = 1; i < monster_top; ++i)
                if (monster_is_live(i) && i != last) monster_list[i].status |= STATUS_PET;
            give_keys();
            state.ResumeTiming();
        }
    }
    race = kept;
    generated_level.restore();
}
BENCHMARK(BM_CastAtMonsterWorstSearch);

}  // namespace

int main(int argc, char** argv) {
    return run_benchmarks_with_ratios(argc, argv,
                                      {{"BM_WholeGameTurnResting", "BM_BareEnergyLoop"},
                                       {"BM_WalkStepThroughTheGameTurn", "BM_RecomputeViewAlone"},
                                       {"BM_GameTurnWith500Monsters", "BM_GameTurnWithNoMonster"},
                                       {"BM_ChooseMoveFleeing", "BM_ChooseMoveHunting"},
                                       {"BM_GameTurnWithCasters", "BM_GameTurnWithCastersSilent"},
                                       {"BM_GameTurnWithCastersAndPets", "BM_GameTurnWithCastersAndPetsSilent"}});
}

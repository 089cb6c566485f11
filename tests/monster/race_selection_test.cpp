// Drawing races: what never comes out, the level-0 floor, the silly races,
// the nocturnal weights, the escort filter and the filters by grid.
#include "monster/race_selection.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "data/alloc_tables.h"
#include "data/monster_race_file.h"
#include "game/game_loop.h"
#include "level/grid.h"
#include "level/level_gen.h"
#include "monster/monster_fixture.h"
#include "monster/monster_list.h"
#include "world/wild_blocks.h"

namespace {

using RaceSelection = MonsterTest;

// Gathers the distinct results of many draws, so a caller tests a race with count, which gives 0
// or 1. A draw that finds nothing returns 0, and that 0 lands in the set like a race number. The
// draws run under whatever filters were prepared last.
std::set<int> drawn_races(int level, int draws) {
    std::set<int> races;
    for (int i = 0; i < draws; ++i) races.insert(pick_monster_race(level));
    return races;
}

TEST_F(RaceSelection, BarredRacesNeverComeOutWhateverTheFilters) {
    player->depth = 20;
    const int brak = race_named("Brak, the test warden");
    const int twins = race_named("twin guard");
    const int questor = race_named("warden beast");
    const int deep = race_named("deep hound");
    monster_races.records[brak].now_alive = 1;  // at its maximum of one
    monster_races.records[twins].now_alive = 2;
    rng_seed(11);
    for (MonsterRaceFilter filter : {MonsterRaceFilter{nullptr}, MonsterRaceFilter{race_lives_in_dungeon}}) {
        prepare_monster_selection(filter, nullptr);
        // The draw level of 60 is far above the depth of 20, so the deep hound is held back by the
        // player's depth and not by the level asked for.
        const std::set<int> races = drawn_races(60, 5000);
        for (int barred : {brak, twins, questor, deep}) EXPECT_EQ(races.count(barred), 0u) << barred;
        // Without this floor the loop above would also pass if the selection gave nothing but
        // zeros.
        EXPECT_GT(races.size(), 20u);
    }
    // Below its depth the hound comes out after all.
    player->depth = 40;
    // Only the depth has changed: the draw level and the number of draws are as before.
    prepare_monster_selection(nullptr, nullptr);
    EXPECT_EQ(drawn_races(60, 5000).count(deep), 1u);
}

// A build keeps its filters' weights and draws by running sums: the races
// drawn must be the walk's, draw for draw, through a unique placed and
// taken away, the hour turning, filters coming back and a lair's filter.
TEST_F(RaceSelection, KeptWeightsDrawWhatTheWalkDraws) {
    player->depth = 30;
    const int brak = race_named("Brak, the test warden");
    // Plays one fixed script of draws with kept weights or with the walk. Seed, turn and the
    // unique's count are set back first, so both runs start alike and one extra random number in
    // either would shift every later race.
    const auto run = [&](bool keep) {
        keep_selection_weights(keep);
        seed_generator_afresh(17);
        game_turn = 1;
        monster_races.records[brak].now_alive = 0;
        std::vector<int> races;
        // The first round runs by day at turn 1. The turn moves to night at its end, so the second
        // round brings the same filters back under other weights, and the third brings them back
        // with the hour unchanged.
        for (int round = 0; round < 3; ++round) {
            prepare_monster_selection(race_lives_in_dungeon, nullptr);
            for (int i = 0; i < 300; ++i) {
                // The count changes between two draws with no new prepare call, so kept weights
                // must notice it themselves. Draws 100 to 199 of the round must leave the unique
                // out.
                if (i == 100) monster_races.records[brak].now_alive = 1;
                if (i == 200) monster_races.records[brak].now_alive = 0;
                // Levels run from 10 to 69 and then start over.
                races.push_back(pick_monster_race(10 + i % 60));
            }
            prepare_monster_selection(race_lives_in_dungeon, dungeon_race_for_water);
            for (int i = 0; i < 50; ++i) races.push_back(pick_monster_race(40));
            prepare_monster_selection([](int race) { return race % 3 != 0; }, nullptr);
            // Levels run from -5 to 94, so negative levels are covered too.
            for (int i = 0; i < 100; ++i) races.push_back(pick_monster_race(i - 5));
            game_turn = 66667;  // night
        }
        // Keeping is switched off after either run, so the setting does not reach later tests.
        keep_selection_weights(false);
        return races;
    };
    const std::vector<int> kept = run(true);
    // The vectors must agree in order as well as content: 3 rounds of 300 + 50 + 100 draws, 1350
    // races in all.
    EXPECT_EQ(kept, run(false));
    EXPECT_EQ(std::set<int>(kept.begin(), kept.end()).count(brak), 1u) << "the unique is among the draws";
}

TEST_F(RaceSelection, LevelZeroDrawsOnlyLevelZeroRows) {
    rng_seed(5);
    for (int race : drawn_races(0, 3000)) {
        // Zero is the answer for no race at all, so it must not pass as a level-0 race.
        ASSERT_NE(race, 0);
        EXPECT_EQ(monster_races.records[race].level, 0) << race;
    }
}

TEST_F(RaceSelection, NothingAllowedDrawsZeroQuietly) {
    prepare_monster_selection([](int) { return false; }, nullptr);
    for (int level : {0, 10, 100}) EXPECT_EQ(pick_monster_race(level), 0);
    EXPECT_TRUE(messages().empty());
}

TEST_F(RaceSelection, SillyRacesOnlyWithTheirOption) {
    const int imp = race_named("jester imp");
    rng_seed(3);
    prepare_monster_selection(nullptr, nullptr);
    EXPECT_EQ(drawn_races(10, 5000).count(imp), 0u);
    set_option(opt::silly_monsters, true);
    prepare_monster_selection(nullptr, nullptr);
    EXPECT_EQ(drawn_races(10, 5000).count(imp), 1u);
}

TEST_F(RaceSelection, NocturnalRacesWeighDoubleAtNightOthersByDay) {
    const int night_rat = race_named("night rat");
    const int ant = race_named("giant ant");
    // The turns stand on both edges of the night: 66666 is day and 66667 night, 95833 is night and
    // 95834 day. Turn 166667 is 100000 after the first night turn and is night again.
    struct Case {
        int32_t turn;
        bool night;
    } cases[] = {{66666, false}, {66667, true}, {95833, true}, {95834, false}, {166667, true}, {1, false}};
    prepare_monster_selection(nullptr, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.turn);
        EXPECT_EQ(is_monster_night(c.turn), c.night);
        game_turn = c.turn;
        // The race drawn is thrown away. The draw is made because it brings final_probability up
        // to date with the new turn, the selection having been prepared only once, before the
        // loop.
        pick_monster_race(5);
        for (size_t i = 0; i < monster_alloc_count; ++i) {
            const MonsterAllocEntry& entry = monster_alloc_table[i];
            if (entry.race == night_rat) { EXPECT_EQ(entry.final_probability, entry.base_probability * (c.night ? 2 : 1)); }
            if (entry.race == ant) { EXPECT_EQ(entry.final_probability, entry.base_probability * (c.night ? 1 : 2)); }
        }
    }
}

TEST_F(RaceSelection, EscortsKeepTheLeadersSymbolSideAndHabitat) {
    for (const char* leader : {"twin guard", "Brak, the test warden", "Knight of the Dawn", "loyal hound", "cave rat"}) {
        SCOPED_TRACE(leader);
        // race_fits_escort is given only the candidate and reads the leader from this global, so
        // it must be set first.
        escort_leader_race = static_cast<int16_t>(race_named(leader));
        const MonsterRace& l = monster_races.records[escort_leader_race];
        int fits = 0;
        for (int r = 1; r < static_cast<int>(monster_races.count); ++r) {
            const MonsterRace& race = monster_races.records[r];
            // The rule is written out independently of the filter. Good and evil exclude each
            // other, but a race that is neither fits both. The exclusive or lets a pair pass when
            // both are friendly or neither is.
            const bool expected =
                r != escort_leader_race && race.default_symbol == l.default_symbol && race.level <= l.level &&
                !(race.flags[0] & MONSTER1_UNIQUE) && !((l.flags[2] & MONSTER3_EVIL) && (race.flags[2] & MONSTER3_GOOD)) &&
                !((l.flags[2] & MONSTER3_GOOD) && (race.flags[2] & MONSTER3_EVIL)) &&
                ((race.flags[6] ^ l.flags[6]) & MONSTER7_FRIENDLY) == 0 &&
                race_lives_in_dungeon(r) == race_lives_in_dungeon(escort_leader_race);
            EXPECT_EQ(race_fits_escort(r), expected) << r;
            fits += expected;
        }
        // The exact count shows that the filter lets something through, which agreement on
        // refusals alone would not.
        if (std::string(leader) == "twin guard") { EXPECT_EQ(fits, 1); }  // the guard cadet
    }
}

TEST_F(RaceSelection, DungeonGridsFilterByTheirTerrain) {
    player->depth = 10;
    // A null filter means the terrain sets no limit; in the dungeon that includes open sea.
    struct Case {
        uint8_t feature;
        MonsterRaceFilter filter;
    } cases[] = {
        {FEAT_DEEP_WATER, dungeon_race_for_water},      {FEAT_SHALLOW_WATER, dungeon_race_without_fire_aura},
        {FEAT_DEEP_LAVA, dungeon_race_for_fire},        {FEAT_SHALLOW_LAVA, dungeon_race_for_fire},
        {FEAT_DEEP_ACID, dungeon_race_for_acid},        {FEAT_SHALLOW_ACID, dungeon_race_for_acid},
        {FEAT_DEEP_SWAMP, dungeon_race_for_poison},     {FEAT_SHALLOW_SWAMP, dungeon_race_for_poison},
        {FEAT_FLOOR, nullptr},                          {FEAT_OPEN_SEA, nullptr},
        {FEAT_GRANITE, nullptr},                        {FEAT_TREES, nullptr},
    };
    for (const Case& c : cases) {
        grid_at(5, 5).feature = c.feature;
        EXPECT_EQ(monster_filter_for_grid(5, 5), c.filter) << int(c.feature);
    }
    // The fire filter: proof against fire and no cold aura.
    EXPECT_TRUE(dungeon_race_for_fire(race_named("fire drake")));
    EXPECT_FALSE(dungeon_race_for_fire(race_named("frost bat")));
    EXPECT_FALSE(dungeon_race_for_fire(race_named("cave rat")));
}

TEST_F(RaceSelection, SurfaceGridsFilterByTheirWildernessCell) {
    player->depth = 0;
    WildernessCell& cell = wild_map_rows[1][2];
    const WildernessCell saved = cell;
    // Row 3 of block 1 and column 4 of block 2, so the grid belongs to the cell at [1][2] changed
    // below.
    const int y = BLOCK_SIZE + 3;
    const int x = 2 * BLOCK_SIZE + 4;
    // The last two rows show that a town number outweighs the terrain, even that of the sea.
    struct Case {
        uint16_t terrain;
        uint8_t flags;
        uint8_t town;
        MonsterRaceFilter hook;
    } cases[] = {
        {WILD_SEA_FIRST, WILD_WATER, 0, race_lives_in_ocean},
        {0xFFFF, 0, 0, race_lives_in_ocean},
        {0, WILD_WATER, 0, race_lives_on_shore},
        {0, WILD_ACID, 0, dungeon_race_for_acid},
        {0, WILD_LAVA, 0, dungeon_race_for_fire},
        {0, 0, 0, race_lives_in_grass},
        {WILD_SEA_FIRST, WILD_WATER, 1, race_lives_in_town},
        {0, 0, 2, race_lives_in_town},
    };
    for (const Case& c : cases) {
        // The cell takes town before flags, the reverse of Case. The 17 is the level expected back
        // in monster_level.
        cell = WildernessCell{c.terrain, c.town, c.flags, 17, 0};
        grid_at(y, x).feature = FEAT_FLOOR;
        // Cleared each time, so that a 17 left by the previous case cannot pass for this one's.
        monster_level = 0;
        EXPECT_EQ(monster_filter_for_grid(y, x), c.hook);
        EXPECT_EQ(wild_race_hook, c.hook);
        EXPECT_EQ(monster_level, 17);
        // Deep water gives the same filter in every block, because that filter consults
        // wild_race_hook for the block's own rule.
        grid_at(y, x).feature = FEAT_DEEP_WATER;
        EXPECT_EQ(monster_filter_for_grid(y, x), hooked_race_for_water);
    }
    // The hooked filters ask the block's filter first.
    wild_race_hook = race_lives_in_ocean;
    EXPECT_TRUE(hooked_race_for_water(race_named("sea serpent")));
    EXPECT_FALSE(hooked_race_for_water(race_named("cave eel")));
    EXPECT_TRUE(race_lives_in_wild_terrain(race_named("forest wolf")));
    EXPECT_FALSE(race_lives_in_wild_terrain(race_named("marsh hag")));
    // The cell is a reference into the shared wilderness map, so the old contents must go back.
    cell = saved;
}

}  // namespace

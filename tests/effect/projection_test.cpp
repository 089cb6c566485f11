/*
 * Casts projections from the player or from a monster over a level the test has prepared, and
 * checks which grids the stages reach, in what order and at what distance. The effect routines are
 * recorders, so a cast leaves a shared list of calls, which stage() filters by letter and has()
 * searches by grid. The list grows from cast to cast, so tests that compare exact calls clear it
 * between casts. Kills, waits, cleared terrain and the tracked monster are read from the game's
 * own state instead.
 */
#include "effect/projection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "effect/projection_recorder.h"
#include "effect/projection_types.h"
#include "level/geometry.h"
#include "level/sight_tables.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"

namespace {

using ProjectionTest = ProjectionCallTest;

TEST(PointLineDistance, ByTheLineThroughBothEnds) {
    EXPECT_EQ(point_line_distance(2, 0, 0, 0, 0, 4), 2);
    // The true distance is 2 / sqrt(2), about 1.41, so the answer is a whole number, here 1.
    EXPECT_EQ(point_line_distance(1, 3, 0, 0, 4, 4), 1);
    // Both ends coincide, so no line is defined; the answer is 0 although the point lies 5 rows
    // away.
    EXPECT_EQ(point_line_distance(7, 3, 2, 2, 2, 2), 0);
}

TEST_F(ProjectionTest, BallsStopBeforeWallsAndBoltsEnterThem) {
    const int py = player->y, px = player->x;
    at(py, px + 4).feature = FEAT_GRANITE;
    // The aim is 6 columns off, past the wall at 4, so the wall and not the target decides where
    // the ball bursts.
    cast(1, 0, 6, PF_GRID);
    EXPECT_EQ(stage('g').front().y, py);
    EXPECT_EQ(stage('g').front().x, px + 3) << "the ball bursts in front of the wall";
    EXPECT_TRUE(has('g', py, px + 4)) << "the wall beside the centre takes the blast";
    EXPECT_FALSE(has('g', py, px + 5)) << "nothing behind the wall";
    // Without this the exact comparison below would also see the ball's grids.
    calls.clear();
    cast(0, 0, 6, PF_GRID);
    EXPECT_EQ(stage('g'), (std::vector<Call>{{'g', 0, 0, py, px + 4}})) << "a bolt enters the wall";
}

// Grids whose coordinates lie far outside the dungeon's rows, as the
// surface's do: the projection must reach them through the accessor alone.
constexpr int far_dy = 200, far_dx = 300;
// Undoes the offset, so shifted coordinates reach the ordinary cells. Code that indexed
// dungeon_rows with them directly would miss the cells meant.
GridCell& far_grid(int y, int x) { return dungeon_rows[y - far_dy][x - far_dx]; }

TEST_F(ProjectionTest, ItReadsEveryGridThroughTheLevelsAccessor) {
    const int16_t bounds[4] = {level_min_y, level_max_y, level_min_x, level_max_x};
    const int py = player->y, px = player->x;
    at(py, px + 5).feature = FEAT_GRANITE;
    grid_at = far_grid;
    level_min_y = far_dy, level_max_y = far_dy + DUNGEON_ROWS;
    level_min_x = far_dx, level_max_x = far_dx + DUNGEON_COLUMNS;
    player->y = static_cast<int16_t>(py + far_dy);
    player->x = static_cast<int16_t>(px + far_dx);
    // PF_CREATURES stays out: the monster recorder indexes dungeon_rows itself and could not take
    // the shifted rows.
    cast(1, 0, 8, PF_GRID | PF_ITEM);
    // Accessor, bounds and player position must agree with each other, so they go back together,
    // before the checks and the teardown.
    grid_at = grid_in_dungeon;
    level_min_y = bounds[0], level_max_y = bounds[1], level_min_x = bounds[2], level_max_x = bounds[3];
    player->y = static_cast<int16_t>(py);
    player->x = static_cast<int16_t>(px);
    EXPECT_TRUE(has('g', py + far_dy, px + far_dx + 5)) << "the wall takes the blast";
    EXPECT_FALSE(has('g', py + far_dy, px + far_dx + 6)) << "the ball burst before the wall";
}

TEST_F(ProjectionTest, BeamsTakeTheSourceAndEveryPathGrid) {
    const int py = player->y, px = player->x;
    cast(0, 0, 4, PF_BEAM | PF_GRID);
    std::vector<Call> expected;
    // The beam counts as no blast: the source at k = 0 and the four grids after it carry distance
    // 0, in path order.
    for (int k = 0; k <= 4; ++k) expected.push_back({'g', 0, 0, py, px + k});
    EXPECT_EQ(stage('g'), expected);
}

TEST_F(ProjectionTest, RocketsStopAtTheFirstMonster) {
    const int py = player->y, px = player->x;
    put_monster(py, px + 2);
    // The shot is aimed 6 columns off but the monster stands at 2. PF_CREATURES is the sole flag,
    // so the stop comes from the rocket type.
    cast(0, 0, 6, PF_CREATURES, 0, GF_ROCKET);
    EXPECT_EQ(stage('m'), (std::vector<Call>{{'m', 0, 0, py, px + 2}}));
}

TEST_F(ProjectionTest, BallOfRadiusThreeOnOpenFloor) {
    const int cy = player->y, cx = player->x + 8;
    cast(3, 0, 8, PF_GRID);
    const std::vector<Call> grids = stage('g');
    ASSERT_EQ(grids.size(), 37u);
    std::vector<int> ring_starts;
    for (size_t i = 0; i < grids.size(); ++i) {
        EXPECT_EQ(grids[i].distance, grid_distance(cy, cx, grids[i].y, grids[i].x)) << i;
        if (i == 0 || grids[i].distance != grids[i - 1].distance) ring_starts.push_back(static_cast<int>(i));
    }
    // Grids come nearest first: 1 at the centre, 8 at distance 1, 12 at distance 2 and 16 at
    // distance 3, so the rings start at 0, 1, 9 and 21, and 37 grids are hit in all.
    EXPECT_EQ(ring_starts, (std::vector<int>{0, 1, 9, 21}));
}

TEST_F(ProjectionTest, BreathConesWidenWithDistance) {
    const int py = player->y, px = player->x;
    // A negative radius asks for a cone from the caster instead of a ball round the target.
    cast(-2, 0, 5, PF_GRID, 0, GF_FIRE);
    const std::vector<Call> grids = stage('g');
    EXPECT_EQ(grids.size(), 24u);
    int farthest = 0;
    for (const Call& c : grids) farthest = std::max(farthest, grid_distance(py, px, c.y, c.x));
    // The target is 5 grids away and the blast reaches 2 beyond it.
    EXPECT_EQ(farthest, 7);
    for (auto [dy, dx] : {std::pair{5, 5}, std::pair{9, 9}, std::pair{-6, 11}, std::pair{0, 18}}) {
        calls.clear();
        cast(-2, dy, dx, PF_GRID, 0, GF_FIRE);
        EXPECT_TRUE(has('g', py + dy, px + dx)) << dy << "," << dx;
    }
}

TEST_F(ProjectionTest, StagesRunInOrderUnderTheirFlags) {
    const int py = player->y, px = player->x;
    put_monster(py, px + 2);
    cast(0, 0, 2, PF_GRID | PF_ITEM | PF_CREATURES);
    std::string order;
    for (const Call& c : calls) order += c.stage;
    // A bolt affects one grid here, so each stage adds one letter. The monster and the player
    // stage both run under PF_CREATURES, and the player's is called for a grid the player does not
    // stand on.
    EXPECT_EQ(order, "gimp");
    calls.clear();
    cast(0, 0, 2, PF_ITEM);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(ProjectionTest, ReflectingMonstersTurnBoltsBack) {
    const int py = player->y, px = player->x;
    // Assigned rather than or-ed, so reflection is the one flag in this word.
    races[1].flags[1] = MONSTER2_REFLECTING;
    const int index = put_monster(py, px + 3);
    int bounced = 0;
    for (int i = 0; i < 200; ++i) {
        calls.clear();
        restart();
        cast(0, 0, 3, PF_CREATURES);
        const bool hit = has('m', py, px + 3);
        if (!hit) ++bounced;
    }
    // Over 200 tries at 0.9 the standard deviation is about 0.021, so the tolerance is nearly
    // three of them. The seed set in SetUp keeps the run repeatable.
    EXPECT_NEAR(bounced / 200.0, 0.9, 0.06);
    EXPECT_NE(races[1].lore_flags[1] & MONSTER2_REFLECTING, 0u);
    calls.clear();
    cast(1, 0, 3, PF_CREATURES);
    EXPECT_TRUE(has('m', py, px + 3)) << "a ball is never turned back";
    // Two reflectors facing each other bounce a bounded number of times, and
    // at most the last bolt of the chain hits.
    put_monster(py, px + 6);
    for (int i = 0; i < 20; ++i) {
        calls.clear();
        act([&] { cast_projection(index, 0, py, px + 6, 10, GF_MISSILE, PF_CREATURES); });
        EXPECT_LE(stage('m').size(), 1u);
    }
}

TEST_F(ProjectionTest, DeathsQueuedByTheBallResolveAfterThePlayerStage) {
    const int py = player->y, px = player->x;
    const int caster = put_monster(py, px + 8);
    const int first = put_monster(py, px + 4);
    const int second = put_monster(py + 1, px + 4);
    kill_on_hit = true;
    // The ball of radius 2 bursts 4 grids from its caster, which therefore survives. The recorder
    // merely sets the hit points to -1 and queues the victims, so their cleared races show that
    // the queue was worked off before the cast ended.
    act([&] { cast_projection(caster, 2, py, px + 4, 10, GF_MISSILE, PF_CREATURES); });
    EXPECT_EQ(monster_list[first].race, 0);
    EXPECT_EQ(monster_list[second].race, 0);
    EXPECT_NE(monster_list[caster].race, 0);
    EXPECT_FALSE(dying_monsters_queued());
    kill_on_hit = false;
}

TEST_F(ProjectionTest, AFullRingResolvesTheNextKillAtOnce) {
    // The test needs 101 monsters at once: 100 victims and the caster.
    if (monster_list_capacity < 128) allocate_monster_list(128);
    const int py = player->y, px = player->x;
    const int cy = py, cx = px + 12;
    const int caster = put_monster(py, px + 24);
    std::vector<int> victims;
    for (int y = cy - 6; y <= cy + 6 && victims.size() < 100; ++y)
        for (int x = cx - 6; x <= cx + 6 && victims.size() < 100; ++x)
            if (grid_distance(cy, cx, y, x) <= 6) victims.push_back(put_monster(y, x));
    // Fewer victims would weaken the test unnoticed, so a disc too small for 100 ends it here.
    ASSERT_EQ(victims.size(), 100u);
    kill_on_hit = true;
    act([&] { cast_projection(caster, 6, cy, cx, 10, GF_MISSILE, PF_CREATURES); });
    kill_on_hit = false;
    EXPECT_FALSE(dying_monsters_queued());
    for (int index : victims) EXPECT_EQ(monster_list[index].race, 0) << index;
    EXPECT_NE(monster_list[caster].race, 0);
}

TEST_F(ProjectionTest, SeenBoltsWaitOncePerStepAndOncePerRing) {
    player->blindness = 0;
    delay_factor = 3;
    const int py = player->y, px = player->x;
    // The waits belong to drawing the player can see, so the path must be in view as well as the
    // blindness gone.
    for (int dx = 0; dx <= 4; ++dx) at(py, px + dx).info |= GRID_VIEW;
    cast(0, 0, 4, PF_GRID);
    // Four steps and one ring make five waits; with a factor of 3 each lasts 27, which is 3 * 3 *
    // 3.
    EXPECT_EQ(harness->port().delays(), (std::vector<int>{27, 27, 27, 27, 27}));
    restart();
    cast(0, 0, 4, PF_GRID | PF_HIDE);
    EXPECT_TRUE(harness->port().delays().empty());
    // The list was not cleared, so the 2 is one grid from each cast, the hidden one included.
    EXPECT_EQ(stage('g').size(), 2u) << "the stages still run";
}

TEST_F(ProjectionTest, DisintegrationClearsWhatItReaches) {
    const int py = player->y, px = player->x;
    at(py, px + 4).feature = FEAT_GRANITE;
    at(py + 1, px + 4).feature = FEAT_RUBBLE;
    at(py - 1, px + 4).feature = FEAT_TREES;
    at(py, px + 5).feature = FEAT_PERM_INNER;
    // The recorders change no grid, so the new features below come from cast_projection itself.
    cast(1, 0, 4, PF_GRID, 0, GF_DISINTEGRATE);
    EXPECT_EQ(at(py, px + 4).feature, FEAT_FLOOR);
    EXPECT_EQ(at(py + 1, px + 4).feature, FEAT_FLOOR);
    EXPECT_EQ(at(py - 1, px + 4).feature, 89);
    EXPECT_EQ(at(py, px + 5).feature, FEAT_PERM_INNER);
}

TEST_F(ProjectionTest, PlayersBoltsTrackTheOneMonsterTheyAffect) {
    const int py = player->y, px = player->x;
    // The target gets a race of its own with the same traits as race 1.
    races[2] = races[1];
    const int index = put_monster(py, px + 3);
    set_monster_race(index, 2);
    cast(0, 0, 3, PF_CREATURES);
    // The recorder counts one hit in affected_monsters, and a cast by the player (source 0) that
    // hits one monster makes it the tracked one.
    EXPECT_EQ(player->health_monster, index);
}

}  // namespace

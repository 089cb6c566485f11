/*
 * These tests aim bolts, beams, balls and touches from the player and check where they land and
 * with what type and power. The first two fixtures hook the monster stage of a projection: a test
 * places monsters, runs an effect through run() or smite(), and reads the strikes collected in
 * hits. The last fixture lets the effects work on a real level and looks at the terrain, the
 * monsters and the player afterwards. The strikes pile up until cleared, so a test that fires more
 * than once has to empty hits in between.
 */
#include "effect/directional_effects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "data/monster_race_file.h"
#include "effect/projection_fixture.h"
#include "effect/projection_recorder.h"
#include "effect/projection_types.h"
#include "player/deferred_work.h"

namespace {

// The recorder's level, with the damage and type each monster-stage grid got.
class DirectionalAim : public ProjectionCallTest {
protected:
    struct Hit {
        int y, x, damage, type;
    };
    // Static because the hook below is a plain function without an object to keep them in.
    static inline std::vector<Hit> hits;
    // Keeps only grids that hold a monster, so empty grids along the path do not count as hits.
    // The call is then passed on, and the log read through stage() still gets all of them.
    static bool record_hit(int s, int d, int y, int x, int damage, int type) {
        if (dungeon_rows[y][x].monster != 0) hits.push_back({y, x, damage, type});
        return record_monster(s, d, y, x, damage, type);
    }

    void SetUp() override {
        ProjectionCallTest::SetUp();
        // Set after the base set-up, so nothing that runs there can replace the hook.
        projection_routines.monster = record_hit;
        hits.clear();
        // The smite test works out its number of dice, 20 / 4 + 2, from this level.
        player->level = 20;
        // The starting grid, which the tests use as their origin. It does not follow the player.
        py = player->y;
        px = player->x;
    }
    void TearDown() override {
        hits.clear();
        ProjectionCallTest::TearDown();
    }

    // Carries the effect's answer out of act() through a captured variable.
    bool run(const std::function<bool()>& effect) {
        bool noticed = false;
        act([&] { noticed = effect(); });
        return noticed;
    }
    bool hit_at(int y, int x) const {
        return std::any_of(hits.begin(), hits.end(), [&](const Hit& h) { return h.y == y && h.x == x; });
    }
    // A monster the player can target, made the current target.
    void target(int index) {
        // The position is copied as it is now; a monster that moves later has to be targeted
        // again.
        player->target_monster = static_cast<int16_t>(index);
        player->target_y = monster_list[index].y;
        player->target_x = monster_list[index].x;
    }

    int py = 0, px = 0;
};

TEST_F(DirectionalAim, ADirectionBallStopsAtTheFirstMonsterButOneAtTheTargetFliesPastIt) {
    put_monster(py, px + 3);
    const int behind = put_monster(py, px + 6);
    // Radius 0 keeps the blast to the one grid where the ball ends, so a single hit shows exactly
    // where it stopped.
    run([] { return launch_ball_in_direction(GF_FIRE, 6, 30, 0); });
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_TRUE(hit_at(py, px + 3));
    EXPECT_EQ(hits[0].damage, 30);
    EXPECT_EQ(hits[0].type, GF_FIRE);

    hits.clear();
    // Direction 5 aims at the target. The nearer monster stands in the same row, and the ball has
    // to pass it without a strike.
    target(behind);
    run([] { return launch_ball_in_direction(GF_FIRE, 5, 30, 0); });
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_TRUE(hit_at(py, px + 6));
}

// The target lies 4 rows up and 2 columns right, off all eight directions, so a hit there can only
// come from following the target.
TEST_F(DirectionalAim, DirectionFiveFollowsAValidTargetExceptInTheOldDays) {
    const int aimed = put_monster(py - 4, px + 2);
    target(aimed);
    run([] { return launch_bolt_in_direction(GF_MISSILE, 5, 10); });
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_TRUE(hit_at(py - 4, px + 2));

    // A location target is valid anywhere.
    hits.clear();
    // -1 stands for a targeted place instead of a monster, with the coordinates alone saying
    // where.
    player->target_monster = -1;
    player->target_y = static_cast<int16_t>(py - 4);
    player->target_x = static_cast<int16_t>(px + 2);
    run([] { return launch_bolt_in_direction(GF_MISSILE, 5, 10); });
    EXPECT_EQ(hits.size(), 1u);

    hits.clear();
    // The recorded calls are emptied too, because the loop below makes a claim about each one
    // still in the log.
    calls.clear();
    set_option(opt::ironman_drusk, true);
    target(aimed);
    run([] { return launch_bolt_in_direction(GF_MISSILE, 5, 10); });
    set_option(opt::ironman_drusk, false);
    EXPECT_TRUE(hits.empty());
    // With the option on, the target is ignored and direction 5 means no step, so the bolt spends
    // itself on the player's own grid.
    for (const Call& c : stage('m')) {
        EXPECT_EQ(c.y, py);
        EXPECT_EQ(c.x, px);
    }
}

// Direction 1 runs down and to the left, so both monsters stand on one diagonal, at 2 and at 5
// steps.
TEST_F(DirectionalAim, BoltsEndAtTheFirstMonsterAndBeamsGoOnThroughTheLine) {
    put_monster(py + 2, px - 2);
    put_monster(py + 5, px - 5);
    run([] { return launch_bolt_in_direction(GF_COLD, 1, 12); });
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_TRUE(hit_at(py + 2, px - 2));

    hits.clear();
    run([] { return launch_beam_in_direction(GF_COLD, 1, 12); });
    EXPECT_EQ(hits.size(), 2u);
    EXPECT_TRUE(hit_at(py + 5, px - 5));

    // Always a beam, never a beam.
    hits.clear();
    // The first argument is the chance of a beam in percent. At 100 and at 0 the outcome is
    // certain, and the number of monsters hit, two or one, tells which shape was cast.
    run([] { return launch_bolt_or_beam(100, GF_COLD, 1, 12); });
    EXPECT_EQ(hits.size(), 2u);
    hits.clear();
    run([] { return launch_bolt_or_beam(0, GF_COLD, 1, 12); });
    EXPECT_EQ(hits.size(), 1u);
}

TEST_F(DirectionalAim, TheAimedFamilyCarriesItsTypeAndPowerAlongItsShape) {
    struct Case {
        const char* what;
        std::function<bool()> effect;
        int type;
        int damage;  // -1: drawn
        bool beam;
        // False for a beam that leaves creatures alone: its monster stage must not be called at
        // all.
        bool creatures;
    };
    const Case cases[] = {
        {"haste", [] { return bolt_haste_monster(6); }, GF_OLD_SPEED, 20, false, true},
        {"sleep", [] { return bolt_sleep_monster(6); }, GF_OLD_SLEEP, 20, false, true},
        {"stasis", [] { return bolt_stasis_monster(6); }, GF_STASIS, 20, false, true},
        {"polymorph", [] { return bolt_polymorph_monster(6); }, GF_OLD_POLY, 20, false, true},
        {"confuse", [] { return bolt_confuse_monster(6, 33); }, GF_OLD_CONF, 33, false, true},
        {"scare", [] { return bolt_scare_monster(6, 7); }, GF_TURN_ALL, 7, false, true},
        {"death ray", [] { return bolt_death_ray(6, 12); }, GF_DEATH_RAY, 600, false, true},
        {"clone", [] { return bolt_clone_monster(6); }, GF_OLD_CLONE, 0, false, true},
        {"vampiric drain", [] { return bolt_vampiric_drain(6, 90); }, GF_NEW_DRAIN, 90, false, true},
        {"tame", [] { return bolt_tame_animal(6, 40); }, GF_CONTROL_ANIMAL, 40, false, true},
        {"heal", [] { return bolt_heal_monster(6); }, GF_OLD_HEAL, -1, false, true},
        {"teleport away", [] { return beam_teleport_away(6); }, GF_AWAY_ALL, 100, true, true},
        {"weak light", [] { return beam_weak_light(6); }, GF_LITE_WEAK, -1, true, true},
        {"stone to mud", [] { return beam_stone_to_mud(6); }, GF_KILL_WALL, -1, true, true},
        {"destroy doors", [] { return beam_destroy_doors(6); }, GF_KILL_DOOR, 60, true, false},
        {"disarm traps", [] { return beam_disarm_traps(6); }, GF_KILL_TRAP, 60, true, false},
    };
    // Two monsters in one line tell the shapes apart, since a bolt strikes the nearer one and a
    // beam both.
    put_monster(py, px + 2);
    put_monster(py, px + 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hits.clear();
        calls.clear();
        run(c.effect);
        if (!c.creatures) {
            EXPECT_TRUE(stage('m').empty());
            continue;
        }
        ASSERT_EQ(hits.size(), c.beam ? 2u : 1u);
        EXPECT_EQ(hits[0].type, c.type);
        // A drawn power changes from cast to cast, so its bounds are left to the next test.
        if (c.damage >= 0) {
            EXPECT_EQ(hits[0].damage, c.damage);
        }
    }
}

TEST_F(DirectionalAim, DrawnPowersStayWithinTheirRanges) {
    put_monster(py, px + 2);
    for (int i = 0; i < 60; ++i) {
        hits.clear();
        run([] { return bolt_heal_monster(6); });
        run([] { return beam_stone_to_mud(6); });
        run([] { return beam_weak_light(6); });
        // Each effect strikes the lone monster once, so the hits stand in casting order: 0 is the
        // healing, 1 the stone to mud, 2 the weak light. The bounds below depend on that order.
        ASSERT_EQ(hits.size(), 3u);
        EXPECT_GE(hits[0].damage, 4);
        EXPECT_LE(hits[0].damage, 24);
        EXPECT_GE(hits[1].damage, 20);
        EXPECT_LE(hits[1].damage, 50);
        EXPECT_GE(hits[2].damage, 6);
        EXPECT_LE(hits[2].damage, 48);
    }
}

// The strike against a race: the monsters of the race around the one aimed
// at, by distance from it.
class SmiteRace : public DirectionalAim {
protected:
    void SetUp() override {
        DirectionalAim::SetUp();
        name_race(2, 1, "jackal");
    }
    // The race is set after placing, as put_monster() takes only a position.
    int of_race(int race, int y, int x) {
        const int index = put_monster(y, x);
        set_monster_race(index, race);
        return index;
    }
    // The keys are queued before the strike, to answer a question it may ask. Results are 1 for a
    // strike, 0 for no target or a refusal, and -1 for a race that may not be struck.
    int smite(int direction, const char* keys = "") {
        int result = 0;
        harness->type(keys);
        act([&] { result = smite_race_of_target(direction); });
        return result;
    }
};

TEST_F(SmiteRace, EveryMonsterOfTheRaceWithinTwentyIsStruckWeakerBeyondThree) {
    const int aimed = of_race(2, py, px + 1);
    of_race(2, py, px + 4);    // 3 from it: whole
    of_race(2, py, px + 6);    // 5: halved
    of_race(2, py, px + 22);   // 21: beyond reach
    of_race(3, py + 1, px + 1);  // another race
    // The state of the generator is kept so that the same dice can be thrown again below. At level
    // 20 each monster takes 20 / 4 + 2 = 7 dice of 3 sides, so 7 to 21 points. The comparison
    // holds only while the strike throws one such set per monster, nearest first, and draws
    // nothing else before or between them.
    const RandomState before = random_state;
    // No key is queued, as the monster aimed at stands beside the player and is struck without a
    // question.
    EXPECT_EQ(smite(6), 1);
    random_state = before;
    const int first = dice_sum(20 / 4 + 2, 3);
    const int second = dice_sum(20 / 4 + 2, 3);
    const int third = dice_sum(20 / 4 + 2, 3);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].x, monster_list[aimed].x);
    EXPECT_EQ(hits[0].damage, first);
    EXPECT_EQ(hits[1].damage, second);
    EXPECT_EQ(hits[2].x, px + 6);
    // The halving drops the remainder, so a throw of 15 strikes for 7.
    EXPECT_EQ(hits[2].damage, third / 2);
    for (const Hit& h : hits) EXPECT_EQ(h.type, GF_MISSILE);
}

// The strike is refused before anyone is hurt, though both monsters are within reach.
TEST_F(SmiteRace, AQuestRaceIsNeverStruck) {
    races[2].flags[0] = MONSTER1_QUESTOR;
    of_race(2, py, px + 1);
    of_race(2, py, px + 3);
    EXPECT_EQ(smite(6), -1);
    EXPECT_TRUE(hits.empty());
}

// Three grids away the player is asked first. Answering n gives 0 and no hit, y goes through with
// it.
TEST_F(SmiteRace, AFarMonsterIsAskedForAndNothingIsAnEmptyAim) {
    of_race(2, py, px + 3);
    EXPECT_EQ(smite(6, "n"), 0);
    EXPECT_TRUE(hits.empty());
    EXPECT_EQ(smite(6, "y"), 1);
    EXPECT_EQ(hits.size(), 1u);

    // A wall ends the walk; no step at all aims at the player's own grid.
    at(py - 3, px).feature = FEAT_GRANITE;
    of_race(2, py - 5, px);
    // Direction 8 meets the granite 3 rows up before the monster at 5, while 0 and 5 take no step.
    // The result is 0 as for a refusal, so the message has to tell them apart.
    for (int direction : {8, 0, 5}) {
        SCOPED_TRACE(direction);
        restart();
        hits.clear();
        EXPECT_EQ(smite(direction), 0);
        EXPECT_EQ(last_message(), "You see no monster to target!");
        EXPECT_TRUE(hits.empty());
    }
}

TEST_F(DirectionalAim, TheChaosSprayCastsOneTypeOfItsTable) {
    static const int table[] = {GF_ELEC,   GF_POIS,    GF_ACID,       GF_COLD,     GF_FIRE,     GF_MISSILE,
                                GF_ARROW,  GF_PLASMA,  GF_HOLY_FIRE,  GF_WATER,    GF_LITE,     GF_DARK,
                                GF_FORCE,  GF_INERTIA, GF_MANA,       GF_METEOR,   GF_ICE,      GF_CHAOS,
                                GF_NETHER, GF_DISENCHANT, GF_SHARDS,  GF_SOUND,    GF_NEXUS,    GF_CONFUSION,
                                GF_TIME,   GF_GRAVITY, GF_ROCKET,     GF_NUKE,     GF_HELL_FIRE, GF_DISINTEGRATE};
    // Monsters all round, so that every shape of spray meets one.
    for (int direction = 1; direction <= 9; ++direction)
        if (direction != 5) put_monster(py + 2 * keypad_row_step[direction], px + 2 * keypad_column_step[direction]);
    for (int seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        // A fixed seed for each round keeps the twelve sprays the same from run to run.
        rng_seed(static_cast<uint32_t>(seed));
        hits.clear();
        // The spray takes no direction as an argument, so it is set here.
        player->command_dir = 6;
        act([] { spray_chaos_projections(); });
        // Has to stop the test when empty, since the first hit is read next. That hit names the
        // type, and the others of the same spray must share it.
        ASSERT_FALSE(hits.empty());
        EXPECT_NE(std::find(std::begin(table), std::end(table), hits[0].type), std::end(table));
        for (const Hit& h : hits) EXPECT_EQ(h.type, hits[0].type);
    }
}

// Effects on the real level: terrain, doors and monsters answer as they do
// to any projection.
class TouchEffects : public ProjectionEffectTest {
protected:
    void SetUp() override {
        ProjectionEffectTest::SetUp();
        name_race(1, 1, "jackal");
        player->level = 30;
        py = player->y;
        px = player->x;
    }
    template <typename F>
    auto run(F effect) {
        // Has the type the effect returns, and starts at that type's zero value. An effect that
        // returns nothing would not compile here.
        decltype(effect()) result{};
        act_hurt([&] { result = effect(); });
        return result;
    }
    int py = 0, px = 0;
};

// The beam is spent on the first wall it opens, so the one right behind must still stand.
TEST_F(TouchEffects, StoneToMudOpensTheFirstWallOfACorridorOnly) {
    at(py, px + 3).feature = FEAT_GRANITE;
    at(py, px + 4).feature = FEAT_GRANITE;
    run([] { return beam_stone_to_mud(6); });
    EXPECT_EQ(at(py, px + 3).feature, FEAT_FLOOR);
    EXPECT_EQ(at(py, px + 4).feature, FEAT_GRANITE);
}

TEST_F(TouchEffects, DoorsRiseAroundThePlayerWhereNothingStands) {
    const int monster = put_monster(py - 1, px);
    run([] { return touch_create_doors(); });
    for (int direction = 1; direction <= 9; ++direction) {
        SCOPED_TRACE(direction);
        // Direction 5 is the player's own grid and 8 the one above, where the monster stands. Both
        // must stay floor while the other seven neighbours get a door.
        const int expected = direction == 5 || direction == 8 ? FEAT_FLOOR : FEAT_CLOSED_DOOR;
        EXPECT_EQ(beside(direction).feature, expected);
    }
    // The grid behind the monster shows that the touch reaches one step and no further.
    EXPECT_EQ(at(py - 2, px).feature, FEAT_FLOOR);
    EXPECT_EQ(monster_list[monster].hp, monster_list[monster].max_hp);

    run([] { return touch_destroy_doors(); });
    for (int direction = 1; direction <= 9; ++direction) EXPECT_EQ(beside(direction).feature, FEAT_FLOOR);
}

TEST_F(TouchEffects, StoneWallsAskForTheViewAndMapToBeRedone) {
    // Emptied first, so the requests checked below come from the walls alone.
    player->update = player->redraw = player->window = 0;
    run([] { return touch_stone_walls(); });
    EXPECT_EQ(beside(3).feature, FEAT_GRANITE);
    // Masking with the three bits and comparing with all of them demands each one; a plain truth
    // test would be content with any.
    EXPECT_EQ(player->update & (UPDATE_VIEW | UPDATE_MONSTERS | UPDATE_FLOW), UPDATE_VIEW | UPDATE_MONSTERS | UPDATE_FLOW);
    EXPECT_TRUE(player->redraw & REDRAW_MAP);
}

// The near monster stands on a diagonal and still counts as a neighbour, while two grids straight
// down is already too far.
TEST_F(TouchEffects, SleepReachesOnlyTheNeighbours) {
    const int near = put_monster(py + 1, px + 1);
    const int far = put_monster(py + 2, px);
    run([] { return touch_sleep_adjacent(); });
    EXPECT_GT(monster_list[near].sleep, 0);
    EXPECT_EQ(monster_list[far].sleep, 0);
}

TEST_F(TouchEffects, TradingPlacesWithTheMonsterBeside) {
    const int index = put_monster(py, px + 1);
    EXPECT_TRUE(run([] { return swap_places_with_monster(6); }));
    EXPECT_EQ(player->x, px + 1);
    EXPECT_EQ(monster_list[index].x, px);
    // The two grids must name their new occupants as well. A swap that moved only the coordinates
    // would leave the level and the monster list at odds.
    EXPECT_EQ(at(py, px).monster, index);
    EXPECT_EQ(at(py, px + 1).monster, 0);

    // To the target's grid, wherever it is.
    const int there = put_monster(py - 3, px + 4);
    player->target_monster = static_cast<int16_t>(there);
    EXPECT_TRUE(run([] { return swap_places_with_monster(5); }));
    EXPECT_EQ(player->y, py - 3);
    EXPECT_EQ(player->x, px + 4);
    EXPECT_EQ(monster_list[there].y, py);
    // The monster ends one column right of the start, as that is where the first swap had left the
    // player.
    EXPECT_EQ(monster_list[there].x, px + 1);
}

TEST_F(TouchEffects, TradingPlacesIsRefusedWithoutAMonsterBesideOrAgainstResistance) {
    struct Case {
        const char* what;
        int dx;
        uint32_t flags3;
        const char* message;
    };
    const Case cases[] = {
        {"two grids away", 2, 0, "You can't trade places with that!"},
        {"resisting", 1, MONSTER3_RES_TELE, "Your teleportation is blocked!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        // Set anew for each case, as the races are shared and the resistance of one case must not
        // reach another.
        races[1].flags[2] = c.flags3;
        const int index = put_monster(py, px + c.dx);
        EXPECT_FALSE(run([] { return swap_places_with_monster(6); }));
        EXPECT_EQ(last_message(), c.message);
        EXPECT_EQ(player->x, px);
        EXPECT_EQ(monster_list[index].x, px + c.dx);
        // Takes the monster off its grid so that it does not stand in the way of what follows.
        at(py, px + c.dx).monster = 0;
    }
    // Off the level's edge there is nothing to trade with.
    place_player(py, level_max_x - 1);
    EXPECT_FALSE(run([] { return swap_places_with_monster(6); }));
}

}  // namespace

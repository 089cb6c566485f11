// Placing monsters: what a grid refuses, the rating and its cheat notes,
// group sizes, the nightmare mode, hordes, the distant monster of a full
// level, and the invariants of populated levels.
#include "monster/monster_placement.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "data/monster_race_file.h"
#include "level/field_pool.h"
#include "level/grid.h"
#include "level/level_gen.h"
#include "monster/monster_fixture.h"
#include "monster/monster_list.h"
#include "monster/monster_visibility.h"

namespace {

using MonsterPlacement = MonsterTest;

// A field kind whose ask-to-enter handler says no.
void refuse_entry(int16_t*, void* data) { static_cast<FieldMonsterAsk*>(data)->allowed = 0; }

// Each row spoils one condition of an otherwise ordinary placement. The monster list, the rating
// and the grid must all come out as they went in.
TEST_F(MonsterPlacement, RefusedGridsAndRacesChangeNothing) {
    const int rat = race_named("cave rat");
    const int ghost = race_named("wall ghost");
    const int brak = race_named("Brak, the test warden");
    const int deep = race_named("deep hound");
    const int ant = race_named("giant ant");
    struct Case {
        const char* what;
        int y, x;
        int feature;
        int race;
    } cases[] = {
        {"above the level", -1, 5, FEAT_FLOOR, rat},
        {"past the right edge", 5, DUNGEON_COLUMNS, FEAT_FLOOR, rat},
        {"closed door", 5, 5, FEAT_CLOSED_DOOR, rat},
        {"granite", 5, 5, FEAT_GRANITE, rat},
        {"permanent wall for a wall walker", 5, 5, FEAT_PERM_INNER, ghost},
        {"boundary for a wall walker", 5, 5, FEAT_PERM_BOUNDARY, ghost},
        {"the Pattern", 5, 5, 65, rat},
        {"a building entrance", 5, 5, 73, rat},
        {"the player's grid", player_y, player_x, FEAT_FLOOR, rat},
        {"race 0", 5, 5, FEAT_FLOOR, 0},
        {"an unnamed race", 5, 5, FEAT_FLOOR, 47},
        {"a race past the table", 5, 5, FEAT_FLOOR, static_cast<int>(monster_races.count)},
        {"a negative race", 5, 5, FEAT_FLOOR, -3},
        {"deep water for a rat", 5, 5, FEAT_DEEP_WATER, rat},
        {"a unique at its maximum", 5, 5, FEAT_FLOOR, brak},
        {"force-depth above its depth", 5, 5, FEAT_FLOOR, deep},
        {"an ordinary race whose count cannot grow", 5, 5, FEAT_FLOOR, ant},
    };
    // One living copy fills the unique's quota. For the ant, 255 is the largest number a byte can
    // hold, and the check after the loop makes sure that the count did not wrap round to 0.
    monster_races.records[brak].now_alive = 1;
    monster_races.records[ant].now_alive = 255;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first two rows lie outside the level, at y = -1 and x = DUNGEON_COLUMNS, so the grid
        // may be touched only after this test.
        if (in_level_bounds(c.y, c.x)) grid_at(c.y, c.x).feature = static_cast<uint8_t>(c.feature);
        const int16_t top = monster_top;
        const int16_t rating = level_rating;
        EXPECT_FALSE(place_single_monster(c.y, c.x, c.race, false, false, false));
        EXPECT_EQ(monster_top, top);
        EXPECT_EQ(level_rating, rating);
        if (in_level_bounds(c.y, c.x)) {
            EXPECT_EQ(grid_at(c.y, c.x).monster, 0);
            // Most rows share grid (5, 5), so the floor is put back to keep one row's terrain from
            // causing the refusal in the next.
            grid_at(c.y, c.x).feature = FEAT_FLOOR;
        }
    }
    EXPECT_EQ(monster_races.records[ant].now_alive, 255);
    // Occupied grids.
    ASSERT_NE(place("cave rat", 6, 6), 0);
    EXPECT_FALSE(place_single_monster(6, 6, rat, false, false, false));
    // The wall walker goes into granite and doors, though.
    for (int feature : {FEAT_GRANITE, FEAT_CLOSED_DOOR, FEAT_SECRET_DOOR}) {
        grid_at(7, 7).feature = static_cast<uint8_t>(feature);
        EXPECT_TRUE(place_single_monster(7, 7, ghost, false, false, false)) << feature;
        // The ghost is taken away again, or the next feature would be refused because the grid is
        // occupied.
        remove_monster(grid_at(7, 7).monster);
    }
}

// The same call on the same grid fails and then succeeds, with only the option changed between
// them. MONSTER1_QUESTOR then restores the refusal even under nightmare.
TEST_F(MonsterPlacement, ForceDepthRacesAboveTheirDepthOnlyUnderNightmare) {
    const int deep = race_named("deep hound");
    EXPECT_FALSE(place_single_monster(5, 5, deep, false, false, false));
    set_option(opt::ironman_nightmare, true);
    EXPECT_TRUE(place_single_monster(5, 5, deep, false, false, false));
    monster_races.records[deep].flags[0] |= MONSTER1_QUESTOR;
    // Uses a new grid, because the hound placed above still stands on (5, 5) and would be reason
    // enough for a refusal.
    EXPECT_FALSE(place_single_monster(5, 7, deep, false, false, false));
}

TEST_F(MonsterPlacement, FieldsThatBarMonstersRefuseThem) {
    // A rune of warding bars entry outright; a kind with a refusing slot-17
    // handler says no when asked.
    const int16_t barring = field_place(5, 5, FIELD_KIND_DOORWAY_OBSTACLE);
    ASSERT_NE(barring, 0);
    // The flag on the field is enough to bar entry, without any handler being set by the test.
    field_list[barring].info |= FIELD_INFO_NO_ENTER;
    EXPECT_FALSE(place_single_monster(5, 5, race_named("cave rat"), false, false, false));
    const int16_t asking = field_place(6, 6, FIELD_KIND_DOORWAY_OBSTACLE);
    ASSERT_NE(asking, 0);
    // The flag is cleared first, so that a refusal here can come only from the handler, which
    // answers by setting allowed to 0.
    field_list[asking].info &= static_cast<uint16_t>(~FIELD_INFO_NO_ENTER);
    field_list[asking].actions[FIELD_SLOT_MONSTER_ASK] = refuse_entry;
    EXPECT_FALSE(place_single_monster(6, 6, race_named("cave rat"), false, false, false));
    // With both the flag and the handler gone the same field lets the rat in, which shows that the
    // field's mere presence is no obstacle.
    field_list[asking].actions[FIELD_SLOT_MONSTER_ASK] = nullptr;
    EXPECT_TRUE(place_single_monster(6, 6, race_named("cave rat"), false, false, false));
}

TEST_F(MonsterPlacement, DeepMonstersRaiseTheRatingAndSaySoWithTheCheat) {
    // The notes in the table appear as messages only because this cheat is on.
    cheat_hear = 1;
    // At depth 5 the rat adds 15 to the rating and the unique 30. At depth 20 neither adds
    // anything, but the unique is still announced, without the word "Deep", while the rat passes
    // in silence.
    struct Case {
        const char* race;
        int depth;
        int rating;
        const char* note;
    } cases[] = {
        {"cave rat", 5, 15, "Deep Monster (cave rat)."},
        {"Brak, the test warden", 5, 30, "Deep Unique (Brak, the test warden)."},
        {"Brak, the test warden", 20, 0, "Unique (Brak, the test warden)."},
        {"Brak, the test warden", 30, 0, "Unique (Brak, the test warden)."},
        {"cave rat", 20, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.race);
        // Brak is placed in three rows, and a unique that is still alive would be refused. The
        // messages and the rating are cleared too, so each row measures one placement.
        wipe_monster_list();
        forget_messages();
        player->depth = static_cast<int16_t>(c.depth);
        level_rating = 0;
        ASSERT_NE(place(c.race, 5, 5), 0);
        EXPECT_EQ(level_rating, c.rating);
        if (c.note) EXPECT_EQ(messages(), std::vector<std::string>{c.note});
        else EXPECT_TRUE(messages().empty());
    }
}

// Group size is random, so bounds are checked on each of 300 groups, and the largest one is kept
// to show how far the sizes spread.
TEST_F(MonsterPlacement, GroupsGrowWithTheDepthAndOnlyTheLeaderRates) {
    const int rat = race_named("night rat");  // level 5, FRIENDS
    struct Case {
        int depth;
        int least, most;
    } cases[] = {{0, 1, 13}, {60, 2, 25}};
    // The rating expected below is worked out from this level: 10 - 0 = 10 at depth 0, and nothing
    // at depth 60, where the race is no longer deep.
    monster_races.records[rat].level = 10;
    rng_seed(21);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        player->depth = static_cast<int16_t>(c.depth);
        int largest = 0;
        for (int i = 0; i < 300; ++i) {
            wipe_monster_list();
            level_rating = 0;
            ASSERT_TRUE(place_monster_of_race(30, 60, rat, false, true, false, false));
            const int rating = level_rating;
            // This value must hold whatever the size of the group. If each member counted, six
            // rats at depth 0 would give 60 instead of 10.
            EXPECT_EQ(rating, c.depth < 10 ? 10 - c.depth : 0);
            EXPECT_GE(monster_live_count, c.least);
            // No group may exceed 32 monsters, even if a row of the table allowed more.
            EXPECT_LE(monster_live_count, std::min(c.most, 32));
            largest = std::max<int>(largest, monster_live_count);
        }
        // The two limits keep the cases apart: groups far above their depth stay at 12 or fewer,
        // while at depth 60 at least one must pass 13.
        if (c.depth == 0) EXPECT_LE(largest, 12);  // ten levels above the depth
        else EXPECT_GT(largest, 13);
        expect_consistent_list();
    }
}

TEST_F(MonsterPlacement, NightmareMonstersStartAwakeTougherAndQuicker) {
    set_option(opt::ironman_nightmare, true);
    const int brak = race_named("Brak, the test warden");  // 20d10, FORCE_MAXHP
    const int rat = race_named("cave rat");
    rng_seed(3);
    int fastest = 0;
    for (int i = 0; i < 100; ++i) {
        wipe_monster_list();
        ASSERT_TRUE(place_single_monster(5, 5, brak, true, false, false));
        // FORCE_MAXHP takes the full dice, 20 * 10 = 200, and the nightmare mode doubles that to
        // 400.
        EXPECT_EQ(monster(monster_last_placed).max_hp, 400);
        // The monster was asked to start asleep by the fourth argument, so a sleep of 0 shows that
        // the mode overrides the request.
        EXPECT_EQ(monster(monster_last_placed).sleep, 0);
        ASSERT_TRUE(place_single_monster(5, 7, rat, true, false, false));
        EXPECT_EQ(monster(monster_last_placed).sleep, 0);
        // Doubling a whole number gives an even one, so a single odd energy would show that the
        // start was not doubled. The highest value over the rounds must also pass 100.
        EXPECT_EQ(monster(monster_last_placed).energy % 2, 0);
        fastest = std::max<int>(fastest, monster(monster_last_placed).energy);
    }
    EXPECT_GT(fastest, 100);
    // Huge hit dice hold at 30000.
    monster_races.records[brak].hit_dice = 255;
    monster_races.records[brak].hit_sides = 255;
    wipe_monster_list();
    ASSERT_TRUE(place_single_monster(5, 5, brak, false, false, false));
    EXPECT_EQ(monster(monster_last_placed).max_hp, 30000);
}

TEST_F(MonsterPlacement, HitPointsAndSleepStayInTheirRange) {
    const int brak = race_named("Brak, the test warden");
    // A reference into the shared table, so each change made through it governs the placements
    // that follow.
    MonsterRace& race = monster_races.records[brak];
    race.hit_dice = 255;
    race.hit_sides = 255;
    ASSERT_TRUE(place_single_monster(5, 5, brak, false, false, false));
    // The full 65025 does not fit a signed 16-bit field, so it is held at 32767, the largest value
    // there. Under nightmare the limit is lower, at 30000.
    EXPECT_EQ(monster(monster_last_placed).max_hp, 32767);
    // The unique has to be gone before it can be placed again, hence the wipe between all these
    // steps.
    wipe_monster_list();
    // Dice of zero would give a monster with no hit points; both the maximum and the current value
    // are raised to 1.
    race.hit_dice = race.hit_sides = 0;
    ASSERT_TRUE(place_single_monster(5, 5, brak, false, false, false));
    EXPECT_EQ(monster(monster_last_placed).max_hp, 1);
    EXPECT_EQ(monster(monster_last_placed).hp, 1);
    wipe_monster_list();
    race.sleep = 20000;
    ASSERT_TRUE(place_single_monster(5, 5, brak, true, false, false));
    // The sleep counter is held at the same 16-bit limit instead of wrapping to a negative number.
    EXPECT_EQ(monster(monster_last_placed).sleep, 32767);
    wipe_monster_list();
    race.speed = 255;
    ASSERT_TRUE(place_single_monster(5, 5, brak, false, false, false));
    EXPECT_EQ(monster(monster_last_placed).speed, 255);
    const int rat = race_named("cave rat");
    // An ordinary race's speed varies at random round its base. If a sum such as 260 wrapped in a
    // byte it would become 4, so the lower bound of 245 catches an overflow at the top.
    monster_races.records[rat].speed = 250;
    for (int i = 0; i < 50; ++i) {
        wipe_monster_list();
        ASSERT_TRUE(place_single_monster(5, 5, rat, false, false, false));
        EXPECT_GE(monster(monster_last_placed).speed, 245);
    }
}

TEST_F(MonsterPlacement, AHordeWhoseLeaderCannotStandBringsNoKin) {
    player->depth = 10;
    monster_level = 10;
    // Floods the whole level, so a horde cannot escape the terrain by settling on some nearby
    // grid.
    for (int y = 0; y < DUNGEON_ROWS; ++y)
        for (int x = 0; x < DUNGEON_COLUMNS; ++x) grid_at(y, x).feature = FEAT_DEEP_WATER;
    // Only the aquatic races can stand in deep water: no horde leader of
    // another race finds room, and none of its kin come.
    prepare_monster_selection(nullptr, nullptr);
    // Takes from each race the flags that could let it stand in deep water, so all 20 attempts
    // must fail whichever leader is drawn.
    for (size_t r = 1; r < monster_races.count; ++r)
        monster_races.records[r].flags[6] &= ~(MONSTER7_AQUATIC | MONSTER7_CAN_SWIM | MONSTER7_CAN_FLY);
    rng_seed(7);
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(place_horde_at(30, 60));
    // Checked apart from the return values, since kin could have been placed although their leader
    // was refused.
    EXPECT_EQ(monster_live_count, 0);
    // On floor a horde gathers round its leader.
    for (int y = 0; y < DUNGEON_ROWS; ++y)
        for (int x = 0; x < DUNGEON_COLUMNS; ++x) grid_at(y, x).feature = FEAT_FLOOR;
    // The races are still without their water flags, so this success shows that the terrain alone
    // stopped the earlier hordes. More than one monster means that kin came as well.
    ASSERT_TRUE(place_horde_at(30, 60));
    EXPECT_GT(monster_live_count, 1);
    expect_consistent_list();
}

TEST_F(MonsterPlacement, ALevelWithoutAFreeGridTakesNoDistantMonster) {
    cheat_xtra = 1;
    // With granite on every grid the search for a free one cannot succeed. It has to give up,
    // return false and leave its warning, which the cheat above makes visible.
    for (int y = 0; y < DUNGEON_ROWS; ++y)
        for (int x = 0; x < DUNGEON_COLUMNS; ++x) grid_at(y, x).feature = FEAT_GRANITE;
    EXPECT_FALSE(allocate_distant_monster(0, true));
    EXPECT_EQ(messages(), std::vector<std::string>{"Warning! Could not allocate a new monster. Small level?"});
    EXPECT_EQ(monster_live_count, 0);
}

TEST_F(MonsterPlacement, RepairLiftsWaitsAndFadesDetectionMarks) {
    const int a = place("cave rat", player_y, player_x + 30);
    const int b = place("cave rat", player_y, player_x + 32);
    // Monster a carries both SHOW and MARK, b only MARK. SHOW is worth one more repair pass: the
    // first pass uses it up and leaves a in view, while b loses its mark and vanishes at once.
    monster(a).transient |= TRANSIENT_WAITS | TRANSIENT_MARK | TRANSIENT_SHOW;
    monster(b).transient |= TRANSIENT_MARK;
    // The views are brought up to date after the marks are set, so that both monsters count as
    // seen before the repair begins.
    update_monster_view(a, false);
    update_monster_view(b, false);
    monster_repair_pending = 1;
    repair_detected_monsters();
    EXPECT_EQ(monster(a).transient & (TRANSIENT_WAITS | TRANSIENT_SHOW), 0);
    EXPECT_TRUE(monster(a).transient & TRANSIENT_MARK);
    EXPECT_TRUE(monster(a).visible);
    EXPECT_FALSE(monster(b).transient & TRANSIENT_MARK);
    EXPECT_FALSE(monster(b).visible);
    // The repair stays pending because a still has its mark. The second pass finds no SHOW on a,
    // hides it and clears the pending flag.
    EXPECT_EQ(monster_repair_pending, 1);
    repair_detected_monsters();
    EXPECT_FALSE(monster(a).visible);
    EXPECT_EQ(monster_repair_pending, 0);
}

// A hand-set level: rooms of floor in granite, a lake of deep water, a
// strip of the Pattern, permanent walls; the player in the middle.
void build_fixture_level() {
    for (int y = 0; y < DUNGEON_ROWS; ++y)
        for (int x = 0; x < DUNGEON_COLUMNS; ++x) {
            // Each later condition overrides the earlier ones, so their order matters. Grid (22,
            // 45) would be granite, as 22 is a multiple of 11, but the lake then turns it into
            // deep water. Walls on multiples of 11 and 13 leave rooms of 10 by 12 grids.
            uint8_t feature = FEAT_GRANITE;
            if (y == 0 || x == 0 || y == DUNGEON_ROWS - 1 || x == DUNGEON_COLUMNS - 1) feature = FEAT_PERM_BOUNDARY;
            else if (y % 11 != 0 && x % 13 != 0) feature = FEAT_FLOOR;
            if (y >= 20 && y < 30 && x >= 40 && x < 60) feature = FEAT_DEEP_WATER;
            // The nine columns from 10 to 18 take the features 65 to 73 in turn, crossing the
            // granite of column 13.
            if (y == 40 && x >= 10 && x < 19) feature = static_cast<uint8_t>(65 + (x - 10));
            if (y >= 50 && y < 53 && x >= 100 && x < 120) feature = FEAT_PERM_INNER;
            grid_at(y, x).feature = feature;
        }
}

void populate(uint32_t seed, int depth) {
    wipe_monster_list();
    build_fixture_level();
    // Seeded after the level is built and just before placing starts, so the same seed and depth
    // begin from the same state.
    rng_seed(seed);
    player->depth = static_cast<int16_t>(depth);
    monster_level = static_cast<int16_t>(depth);
    // The results are ignored on purpose in both loops: a try may land on a wall or an occupied
    // grid, and callers check only what came of all the tries together.
    for (int i = 0; i < 30; ++i) allocate_distant_monster(0, true);
    for (int i = 0; i < 30; ++i) place_random_monster_at(1 + rng_below(64), 1 + rng_below(196), false, true);
}

std::string monster_lines() {
    std::string text;
    for (int i = 1; i < monster_top; ++i) {
        const MonsterRecord& m = monster_list[i];
        // A race of 0 marks a vacant slot. The others keep their own index in the text, so a
        // monster stored in a different slot changes the output too.
        if (m.race == 0) continue;
        text += std::to_string(i) + ' ' + std::to_string(m.race) + ' ' + std::to_string(m.y) + ' ' +
                std::to_string(m.x) + ' ' + std::to_string(m.hp) + ' ' + std::to_string(m.speed) + ' ' +
                std::to_string(m.energy) + ' ' + std::to_string(m.sleep) + ' ' + std::to_string(m.status) + '\n';
    }
    return text;
}

TEST_F(MonsterPlacement, PopulatedLevelsKeepTheirInvariants) {
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE(seed);
        // The depths run 3, 6 and so on up to 48 for seed 16, then start again at 1 for seed 17
        // and reach 40 for seed 30.
        populate(seed, static_cast<int>(seed * 3 % 50));
        EXPECT_GT(monster_live_count, 20);
        expect_consistent_list();
        for (int i = 1; i < monster_top; ++i) {
            const MonsterRecord& m = monster_list[i];
            if (m.race == 0) continue;
            const int feature = grid_at(m.y, m.x).feature;
            // In deep water only the aquatic and flying flags are accepted; a race with
            // MONSTER7_CAN_SWIM alone would fail here.
            EXPECT_FALSE(feature == FEAT_DEEP_WATER &&
                         !(monster_races.records[m.race].flags[6] & (MONSTER7_AQUATIC | MONSTER7_CAN_FLY)));
        }
    }
}

// Any change in the number or order of random draws during placement shifts the monsters and shows
// up as a difference from the stored text.
TEST_F(MonsterPlacement, FixedSeedsPopulateTheStoredLevels) {
    const std::string path = std::string(DREMOOR_SOURCE_DIR) + "/tests/golden/monsters/populated.txt";
    std::string text;
    for (uint32_t seed : {17u, 4242u}) {
        populate(seed, 15);
        text += "seed " + std::to_string(seed) + " depth 15\n" + monster_lines() + '\n';
    }
    // It is enough for the variable to exist, whatever its value. The run then rewrites the stored
    // text and is reported as skipped, so it does not count as a passed comparison.
    if (std::getenv("DREMOOR_REGEN_GOLDEN") != nullptr) {
        std::ofstream(path, std::ios::binary) << text;
        GTEST_SKIP() << "rewrote " << path;
    }
    // Binary mode on both writing and reading keeps line ends unchanged on each platform. A file
    // that cannot be opened yields an empty string, which fails the comparison, as the text holds
    // at least its seed headings.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream stored;
    stored << in.rdbuf();
    EXPECT_EQ(text, stored.str());
}

}  // namespace

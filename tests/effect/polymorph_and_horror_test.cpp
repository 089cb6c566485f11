// A monster's polymorph, the sight of an eldritch horror, and the wilderness
// revealed round a cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "data/monster_race_file.h"
#include "effect/elemental_harm.h"
#include "level/geometry.h"
#include "level/terrain.h"
#include "monster/monster_fixture.h"
#include "monster/monster_list.h"
#include "monster/monster_placement.h"
#include "monster/race_selection.h"
#include "player/deferred_work.h"
#include "player/player_tables.h"
#include "world/wild_blocks.h"

namespace {

// pick_polymorph_race only chooses a race, and transform_monster_at carries the change out on the
// level. race returns a reference into the shared table, so a flag changed through it holds for
// later draws too. Tests that narrow the draw with prepare_monster_selection clear it again at
// their end.
class MonsterPolymorph : public MonsterTest {
protected:
    static MonsterRace& race(int index) { return monster_races.records[index]; }
    static bool unique(int index) { return (race(index).flags[0] & MONSTER1_UNIQUE) != 0; }
};

// Only the one race may be drawn.
int only_race = 0;
// The filter is handed nothing but a race index, so the wanted race reaches it through only_race,
// which the tests set before they prepare the selection.
bool only_that_race(int race) { return race == only_race; }

// For these monsters the pick gives back the race it was given, and the transformation reports
// false and leaves the monster as it was. The pick is random, hence fifty tries.
TEST_F(MonsterPolymorph, UniquesAndQuestorsNeverChange) {
    for (const char* name : {"Brak, the test warden", "warden beast"}) {
        const int index = race_named(name);
        for (int i = 0; i < 50; ++i) EXPECT_EQ(pick_polymorph_race(index), index) << name;
        const int monster = place(name, player->y, player->x + 3);
        ASSERT_NE(monster, 0) << name;
        EXPECT_FALSE(transform_monster_at(player->y, player->x + 3));
        EXPECT_EQ(monster_list[grid_at(player->y, player->x + 3).monster].race, index);
        // The next name is placed on this same grid, which has to be free again.
        remove_monster(monster);
    }
}

TEST_F(MonsterPolymorph, AnyNewRaceLiesNearTheOldLevelAndIsNeverUnique) {
    rng_seed(115);
    int changed = 0;
    for (int trial = 0; trial < 400; ++trial) {
        // Index 0 is left out of the draw, and records without a name are skipped below.
        const int old = 1 + rng_below(static_cast<int>(monster_races.count) - 1);
        if (race(old).name == 0) continue;
        player->depth = static_cast<int16_t>(rng_below(60));
        const int chosen = pick_polymorph_race(old);
        // Getting the old race back is a valid outcome and says nothing about the band.
        if (chosen == old) continue;
        ++changed;
        EXPECT_FALSE(unique(chosen)) << chosen;
        // Each band is at most 20 wide, and one more on either side.
        EXPECT_LE(std::abs(race(chosen).level - race(old).level), 21) << old << " -> " << chosen;
    }
    // This keeps the test from passing on nothing: more than a quarter of the 400 trials must have
    // brought a new race.
    EXPECT_GT(changed, 100);
}

TEST_F(MonsterPolymorph, WithNoRaceInTheBandTheOldOneReturns) {
    player->depth = 30;
    struct Case {
        const char* old;
        const char* other;  // the only race that can be drawn
        bool changes;
    };
    const Case cases[] = {
        {"cave rat", "bog hydra", true},          // level with it
        {"rust dragon", "night rat", false},      // 30 levels below: 1000 tries, then the old race
        {"cave rat", "Prince of tests", false},   // a unique
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.other);
        const int old = race_named(c.old);
        only_race = race_named(c.other);
        // A race with this flag could be refused for the depth, and the case would then no longer
        // test the band.
        race(only_race).flags[0] &= ~MONSTER1_FORCE_DEPTH;
        prepare_monster_selection(only_that_race, nullptr);
        // The set gathers twenty picks and must end with a single member, so the outcome has to be
        // the same each time, not merely possible.
        std::set<int> chosen;
        for (int i = 0; i < 20; ++i) chosen.insert(pick_polymorph_race(old));
        EXPECT_EQ(chosen, std::set<int>{c.changes ? only_race : old});
    }
    // The selection filter is global and would otherwise narrow the draws of later tests.
    prepare_monster_selection(nullptr, nullptr);
}

// Three outcomes are tried in turn: an empty grid stays empty, a pet rat becomes a hydra and
// remains a pet, and on water the change fails but the rat is there again.
TEST_F(MonsterPolymorph, TheMonsterChangesOnItsGridOnItsSideOrComesBack) {
    const int y = player->y, x = player->x + 2;
    EXPECT_FALSE(transform_monster_at(y, x)) << "no monster there";
    EXPECT_EQ(grid_at(y, x).monster, 0);
    player->depth = 30;
    only_race = race_named("bog hydra");
    prepare_monster_selection(only_that_race, nullptr);
    const int rat = place("cave rat", y, x);
    ASSERT_NE(rat, 0);
    monster_list[rat].status |= STATUS_PET;
    // Cleared so that the flag checked below can only come from the transformation.
    player->update = 0;
    EXPECT_TRUE(transform_monster_at(y, x));
    // The monster is looked up through its grid, because the changed one need not sit in the list
    // slot the rat had.
    const MonsterRecord& changed = monster_list[grid_at(y, x).monster];
    EXPECT_EQ(changed.race, only_race);
    EXPECT_NE(changed.status & STATUS_PET, 0u);
    EXPECT_NE(player->update & UPDATE_MONSTER_LIGHTS, 0u);
    expect_consistent_list();
    // On deep water the new race cannot stand: the old one is put back there.
    remove_monster(grid_at(y, x).monster);
    const int back = place("cave rat", y, x);
    ASSERT_NE(back, 0);
    // The water comes after the rat is placed, so that only the change itself meets it.
    grid_at(y, x).feature = FEAT_DEEP_WATER;
    EXPECT_FALSE(transform_monster_at(y, x));
    ASSERT_NE(grid_at(y, x).monster, 0);
    EXPECT_EQ(monster_list[grid_at(y, x).monster].race, race_named("cave rat"));
    // The terrain check is a global switch. Left off after a failed change, it would let later
    // monsters be placed on any ground.
    EXPECT_EQ(monster_placement_checks_terrain, 1);
    grid_at(y, x).feature = FEAT_FLOOR;
    prepare_monster_selection(nullptr, nullptr);
}

// SetUp puts one visible horror three grids from a human with no resistance and no saving skill,
// so that nothing but the case under test can keep the sight away. The sight itself changes fear
// and hallucination, so tests that repeat it reset these between calls.
class VisageHorror : public MonsterTest {
protected:
    void SetUp() override {
        MonsterTest::SetUp();
        horror = race_named("blue horror");
        MonsterRace& race = monster_races.records[horror];
        race.flags[0] &= ~(MONSTER1_UNIQUE | MONSTER1_FRIENDS);
        race.flags[3] |= MONSTER4_ELDRITCH_HORROR;
        race.level = 10;  // power 20
        // Cleared so that a test can see the player learn the flag.
        race.lore_flags[3] = 0;
        index = place("blue horror", player->y, player->x + 3);
        ASSERT_NE(index, 0);
        monster_list[index].visible = 1;
        player->race_id = RACE_HUMAN;
        player->level = 10;
        player->hallucination = player->fear = 0;
        player->resist_fear = player->resist_chaos = 0;
        player->skill_save = 0;
    }
    // The log is emptied first, which makes the first line afterwards the one this sight produced.
    // The escapes are there for the prompts that several messages may bring.
    void behold() {
        forget_messages();
        harness->type(std::string(8, '\x1b'));
        run_to_end([this] { check_visage_horror(index); });
    }
    // An empty log gives an empty string, so a check on the text fails cleanly instead of reading
    // the front of an empty list.
    std::string first_line() const { return messages().empty() ? "" : messages().front(); }
    int horror = 0, index = 0;
};

TEST_F(VisageHorror, TheThrowTheWordsAndWhatIsLearnt) {
    const std::string tail = " visage of the blue horror!";
    const std::set<std::string> horrors = {"abominable", "abysmal", "appalling", "baleful", "blasphemous",
                                           "disgusting", "dreadful", "filthy", "grisly", "hideous",
                                           "hellish", "horrible", "infernal", "loathsome", "nightmarish",
                                           "repulsive", "sacrilegious", "terrible", "unclean", "unspeakable"};
    // No saving throw at 0: always beheld.
    std::set<std::string> words;
    for (int i = 0; i < 200; ++i) {
        // An earlier sight may have left the player hallucinating, and then the words would come
        // from the other list.
        player->fear = player->hallucination = 0;
        behold();
        const std::string line = first_line();
        ASSERT_EQ(line.rfind("You behold the ", 0), 0u) << line;
        // The sizes are unsigned: with a line shorter than the tail, the subtraction below would
        // wrap round to a huge position.
        ASSERT_GT(line.size(), tail.size());
        ASSERT_EQ(line.substr(line.size() - tail.size()), tail);
        // The opening words are 15 characters long. A line with "grisly" has 48 and the tail 27,
        // which leaves 48 - 15 - 27 = 6 for the word.
        words.insert(line.substr(15, line.size() - 15 - tail.size()));
    }
    EXPECT_EQ(words, horrors);
    EXPECT_NE(monster_races.records[horror].lore_flags[3] & MONSTER4_ELDRITCH_HORROR, 0u);
    // 100 against power 20 always saves.
    player->skill_save = 100;
    for (int i = 0; i < 100; ++i) {
        behold();
        EXPECT_TRUE(messages().empty());
    }
}

// The imp gets the one message and no effect from it, so nothing needs resetting in its loop. The
// second half turns the player human again.
TEST_F(VisageHorror, AnImpOnlySeesItAndAHallucinatingPlayerLaughs) {
    player->race_id = RACE_IMP;
    for (int i = 0; i < 50; ++i) {
        behold();
        EXPECT_EQ(messages().size(), 1u);
        EXPECT_EQ(player->fear, 0);
        EXPECT_EQ(player->hallucination, 0);
    }
    player->race_id = RACE_HUMAN;
    const std::set<std::string> funny = {"silly", "hilarious", "absurd", "insipid", "ridiculous", "laughable",
                                         "ludicrous", "far-out", "groovy", "postmodern", "fantastic",
                                         "dadaistic", "cubistic", "cosmic", "awesome", "incomprehensible",
                                         "fabulous", "amazing", "incredible", "chaotic", "wild",
                                         "preposterous"};
    std::set<std::string> words;
    int longer = 0;
    for (int i = 0; i < 600; ++i) {
        // Set back to 100 each time, which keeps the player hallucinating and makes any growth
        // show as a value above 100.
        player->hallucination = 100;
        behold();
        const std::string line = first_line();
        ASSERT_EQ(line.rfind("You behold the ", 0), 0u);
        // The word ends at the next space, which works because none of the words contains one;
        // "far-out" has a hyphen.
        words.insert(line.substr(15, line.find(' ', 15) - 15));
        EXPECT_GE(player->hallucination, 100);
        EXPECT_LE(player->hallucination, 110);
        EXPECT_EQ(player->fear, 0);
        longer += player->hallucination > 100;
    }
    EXPECT_EQ(words, funny);
    // The hallucination grows in about one sight out of three, 200 of 600.
    EXPECT_NEAR(longer, 200, 45);
}

// With no saving skill, a silent sight can only be due to the monster being a pet. One in eight of
// 800 is 100.
TEST_F(VisageHorror, APetShowsItsFaceOnlyOneTimeInEight) {
    monster_list[index].status |= STATUS_PET;
    int seen = 0;
    for (int i = 0; i < 800; ++i) {
        player->fear = player->hallucination = 0;
        behold();
        seen += !messages().empty();
    }
    EXPECT_NEAR(seen, 100, 30);
}

TEST(WildernessReveal, OnlyCellsInsideTheMapAndTheRadiusBecomeKnown) {
    if (wild_map_rows == nullptr) allocate_wild_blocks(8);
    const int32_t saved_size = wild_size;
    wild_size = std::min<int32_t>(wild_map_capacity, 8);
    std::vector<uint8_t> saved;
    for (int y = 0; y < wild_size; ++y)
        for (int x = 0; x < wild_size; ++x) saved.push_back(wild_map_rows[y][x].flags);
    struct Case {
        int radius, x, y;
    };
    // A radius of 1 reveals nothing: no draw falls below half of it.
    for (const Case& c : {Case{4, 1, 1}, {3, 7, 6}, {6, 0, 7}, {1, 3, 3}}) {
        SCOPED_TRACE(c.radius);
        for (int y = 0; y < wild_size; ++y)
            for (int x = 0; x < wild_size; ++x) wild_map_rows[y][x].flags = 0;
        // The call takes x before y, the reverse of the map rows and of grid_distance. Centres
        // with different x and y would show a swap.
        reveal_wilderness_area(c.radius, c.x, c.y);
        for (int y = 0; y < wild_size; ++y)
            for (int x = 0; x < wild_size; ++x) {
                const bool known = wild_map_rows[y][x].flags & WILD_KNOWN;
                const int d = grid_distance(c.y, c.x, y, x);
                // Cells between the centre and the radius are left unchecked, since chance decides
                // whether they become known.
                if (d >= c.radius) {
                    EXPECT_FALSE(known) << y << "," << x;
                }
                if (d == 0) {
                    EXPECT_EQ(known, c.radius > 1);
                }
            }
    }
    size_t i = 0;
    for (int y = 0; y < wild_size; ++y)
        for (int x = 0; x < wild_size; ++x) wild_map_rows[y][x].flags = saved[i++];
    // Restored last, because the loop above needs the small size to walk the cells in the order
    // they were saved.
    wild_size = saved_size;
}

}  // namespace

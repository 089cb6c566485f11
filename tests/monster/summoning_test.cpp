// Summons by type, their allegiance, the summon level, and breeding.
#include "monster/summoning.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/alloc_tables.h"
#include "data/monster_race_file.h"
#include "level/grid.h"
#include "monster/monster_fixture.h"
#include "monster/monster_list.h"
#include "monster/monster_reactions.h"
#include "monster/race_selection.h"
#include "world/wild_blocks.h"

namespace {

using Summoning = MonsterTest;

// These tests check which monster races each summon type lets through, how the summoner's side
// narrows that, where summoned monsters land and at what level they are drawn, and when breeders
// multiply. The filter takes only a race; the type, the summoner and the wanted hostility reach it
// through globals, so a test sets those before it asks. This helper sets the type, which stays set
// afterwards, and gathers the names of the accepted races. Tests that place monsters find the
// newest one through monster_last_placed.
std::set<std::string> accepted_by(int type) {
    summon_type = type;
    std::set<std::string> names;
    for (size_t r = 1; r < monster_races.count; ++r)
        if (summon_type_filter(static_cast<int>(r))) names.insert(monster_races.name_of(monster_races.records[r]));
    return names;
}

TEST_F(Summoning, EachTypeAcceptsExactlyItsRaces) {
    // Both are globals that outlive a test, so they are fixed here to keep the table below
    // independent of what ran earlier.
    summoner = 0;
    summon_kin_symbol = 'r';
    using Names = std::set<std::string>;
    // Every fixture race that lives in the dungeon and is no unique.
    Names common;
    for (size_t r = 1; r < monster_races.count; ++r)
        if (race_lives_in_dungeon(static_cast<int>(r)) && !(monster_races.records[r].flags[0] & MONSTER1_UNIQUE))
            common.insert(monster_races.name_of(monster_races.records[r]));
    // A new ordinary dungeon race enters both sets by itself, but a new dungeon unique has to be
    // named here, or type 0 no longer matches.
    Names everyone = common;
    for (const char* unique : {"Brak, the test warden", "Vexor the test lich", "Prince of tests"}) everyone.insert(unique);
    // The keys are plain numbers, so renumbering a summon type shows up as a failure. Sets are
    // compared whole: an extra race fails just as a missing one does.
    const std::map<int, Names> expected = {
        {0, everyone},
        {11, {"giant ant"}},
        {12, {"cave spider"}},
        {13, {"deep hound", "loyal hound"}},
        {14, {"bog hydra"}},
        {15, {"silver angel"}},
        {16, {"jester imp", "rocket demon", "blue horror"}},
        {17, {"wall ghost", "grave vampire", "Phantom warrior", "shambling zombie"}},
        {18, {"fire drake", "rust dragon"}},
        {21, {"Vexor the test lich", "grave vampire"}},
        {22, {"rust dragon"}},
        {31, {"Prince of tests"}},
        {32, {"Brak, the test warden", "Vexor the test lich", "Prince of tests"}},
        {33, {"grey mold"}},
        {34, {"frost bat"}},
        {35, {"quiet quylthulg"}},
        {36, {"weird wisp"}},
        {37, {"creeping coins"}},
        {38, {"potion mimic", "creeping coins"}},
        {39, {"rocket demon"}},
        {40, {"cave rat", "night rat"}},
        {41, {"Knight of the Dawn"}},
        {42, {"night rat", "warden beast", "deep hound", "frost bat", "acid worm", "bog toad", "cave eel",
              "cold lizard", "giant ant", "cave spider", "bog hydra", "loyal hound", "alley cat", "lava newt",
              "huge centipede"}},
        {43, {"night rat", "warden beast", "frost bat", "acid worm", "bog toad", "cold lizard", "giant ant", "cave spider",
              "loyal hound", "alley cat", "lava newt"}},
        {44, {"grave vampire"}},
        {45, {"rust dragon"}},
        {46, common},
        {47, {"Phantom warrior"}},
        {48, {"fire elemental"}},
        {49, {"blue horror"}},
    };
    // The range runs past the table at both ends and over its gaps. Type 19, for example, has no
    // entry, so it must accept no race.
    for (int type = -2; type < 55; ++type) {
        const auto it = expected.find(type);
        EXPECT_EQ(accepted_by(type), it == expected.end() ? Names{} : it->second) << "type " << type;
    }
}

TEST_F(Summoning, AlignmentAndAllegianceOfTheSummonerDecide) {
    const int angel = race_named("silver angel");
    const int brak_race = race_named("Brak, the test warden");
    const int rat = race_named("cave rat");
    // Type 0 takes the rat, Brak and the angel when the sides agree, so each refusal below comes
    // from the side alone.
    summon_type = 0;
    // The player's side by alignment.
    summoner = -1;
    // The sign decides: at -10 the angel is refused and Brak accepted, at 10 the other way round.
    player->alignment = -10;
    EXPECT_FALSE(summon_type_filter(angel));
    EXPECT_TRUE(summon_type_filter(brak_race));
    player->alignment = 10;
    EXPECT_TRUE(summon_type_filter(angel));
    EXPECT_FALSE(summon_type_filter(brak_race));
    player->alignment = 0;
    // A monster summoner: the other side's alignment and allegiance refused.
    summoner = place("Brak, the test warden", 5, 5);
    summon_hostile = 1;
    EXPECT_FALSE(summon_type_filter(angel));
    EXPECT_TRUE(summon_type_filter(rat));
    summon_hostile = 0;  // a hostile summoner never brings friends or pets
    for (size_t r = 1; r < monster_races.count; ++r) EXPECT_FALSE(summon_type_filter(static_cast<int>(r))) << r;
    // Only the summoner's status changes here; summon_hostile is still 0, yet the rat now passes.
    // The filter wants the summoner and its summons on the same side.
    make_monster_pet(monster(summoner));
    EXPECT_TRUE(summon_type_filter(rat));
    summon_hostile = 1;  // and a pet none that are hostile
    for (size_t r = 1; r < monster_races.count; ++r) EXPECT_FALSE(summon_type_filter(static_cast<int>(r))) << r;
}

TEST_F(Summoning, SummonsComeBesideTheGridOnlyOfTypesThatHaveRaces) {
    player->depth = 30;
    rng_seed(12);
    // These are the gaps in the table of the first test between 1 and 30. A summon that finds no
    // race must report failure and leave the live count at 0.
    std::vector<int> empty_types = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 19, 20};
    for (int t = 23; t <= 30; ++t) empty_types.push_back(t);
    for (int type : empty_types) EXPECT_FALSE(summon_monster_near(0, 30, 60, 30, type, true, false, false)) << type;
    EXPECT_EQ(monster_live_count, 0);

    // The draw is random, so up to 300 tries are made until one unique turns up. This shows that
    // uniques are in reach here, without which the check on the type that bars them would prove
    // nothing.
    bool unique_undead = false;
    for (int i = 0; i < 300 && !unique_undead; ++i) {
        wipe_monster_list();
        if (summon_monster_near(0, 30, 60, 80, SUMMON_HI_UNDEAD, false, false, false))
            unique_undead = monster_races.records[monster(monster_last_placed).race].flags[0] & MONSTER1_UNIQUE;
    }
    EXPECT_TRUE(unique_undead);
    for (int i = 0; i < 100; ++i) {
        wipe_monster_list();
        if (summon_monster_near(0, 30, 60, 80, SUMMON_HI_UNDEAD_NO_UNIQUES, false, false, false)) {
            const MonsterRecord& m = monster(monster_last_placed);
            EXPECT_FALSE(monster_races.records[m.race].flags[0] & MONSTER1_UNIQUE);
            // At most two grids away each way: rows 28 to 32 and columns 58 to 62.
            EXPECT_LE(std::abs(m.y - 30), 2);
            EXPECT_LE(std::abs(m.x - 60), 2);
        }
    }
    // A pet summoner's summons are pets.
    wipe_monster_list();
    const int caller = place("Knight of the Dawn", 30, 60);
    // This must precede the summon, because the filter refuses every race when the summoner's side
    // and the wanted side differ.
    make_monster_pet(monster(caller));
    ASSERT_TRUE(summon_monster_near(caller, 30, 60, 30, SUMMON_NO_UNIQUES, false, false, true));
    EXPECT_TRUE(monster(monster_last_placed).status & STATUS_PET);
}

TEST_F(Summoning, TheSummonLevelIsTheMeanOfDepthAndLevelPlusFive) {
    // A level-100 summon on the surface draws at 55: the lich, the only
    // unique left in reach, comes often at level 55 and at 56 only when the
    // draw's rare boosts carry it there.
    const int lich = race_named("Vexor the test lich");
    // With these two flags cleared, a summon of uniques can find only the lich, so success counts
    // the lich alone.
    monster_races.records[race_named("Brak, the test warden")].flags[0] &= ~MONSTER1_UNIQUE;
    monster_races.records[race_named("Prince of tests")].flags[0] &= ~MONSTER1_UNIQUE;
    player->depth = 0;
    // On the surface the block's own filter applies too: an open block here,
    // whatever another test left in it, that the lich may walk.
    WildernessCell& cell = wild_map_rows[30 / BLOCK_SIZE][60 / BLOCK_SIZE];
    // The wilderness map is global, so the cell is put back at the end of the test.
    const WildernessCell saved_cell = cell;
    cell = WildernessCell{};
    monster_races.records[lich].flags[7] |= MONSTER8_WILD_GRASS | MONSTER8_WILD_FOREST1;
    rng_seed(5);
    int came[2] = {};
    for (int level : {55, 56}) {
        monster_races.records[lich].level = static_cast<uint8_t>(level);
        // The draw works from this table, so it is rebuilt after each change of the lich's level.
        build_monster_allocation_table();
        for (int i = 0; i < 300; ++i) {
            wipe_monster_list();
            came[level - 55] += summon_monster_near(0, 30, 60, 100, SUMMON_UNIQUE, false, false, false);
        }
    }
    // The level is (0 + 100) / 2 + 5 = 55. Were it one higher, the lich at 56 would come often
    // too; one lower, and it would be rare even at 55.
    EXPECT_GT(came[0], 250);
    EXPECT_LT(came[1], 40);
    cell = saved_cell;
}

TEST_F(Summoning, BreedingNeedsRoomAndComesOnceInThirtyWithTwoNeighbours) {
    const int worm = race_named("acid worm");
    const int breeder = place("acid worm", 20, 40);
    place("acid worm", 20, 41);
    place("acid worm", 21, 40);
    EXPECT_EQ(breeder_count, 3);
    rng_seed(14);
    int allowed = 0;
    constexpr int turns = 3000;
    for (int i = 0; i < turns; ++i) allowed += monster_may_breed(breeder);
    // 3000 turns at one in thirty give about 100, and the margin accepts 65 to 135.
    EXPECT_NEAR(allowed, turns / 30, 35);
    // A third neighbour, on the diagonal, stops breeding altogether. At one in thirty, 500
    // refusals in a row would be a chance of about one in twenty million.
    place("acid worm", 19, 39);
    for (int i = 0; i < 500; ++i) EXPECT_FALSE(monster_may_breed(breeder));
    // Not a breeder: never.
    EXPECT_FALSE(monster_may_breed(place("cave rat", 5, 5)));
    // A clone is marked as one; a plain child is not.
    ASSERT_TRUE(breed_monster(breeder, true, false, false));
    EXPECT_EQ(monster(monster_last_placed).race, worm);
    EXPECT_TRUE(monster(monster_last_placed).status & STATUS_CLONE);
    // Both births succeed beside three neighbours: the crowding limit lies in monster_may_breed,
    // not in breed_monster.
    ASSERT_TRUE(breed_monster(breeder, false, false, false));
    EXPECT_FALSE(monster(monster_last_placed).status & STATUS_CLONE);
    expect_consistent_list();
}

TEST_F(Summoning, ARaceIsPlacedBesideTheGridWhenItExists) {
    // Valid races run from 1 to count - 1, so count itself is the first index past the end.
    for (int race : {0, -1, 47, static_cast<int>(monster_races.count), 5000})
        EXPECT_FALSE(summon_race_near(30, 60, race, false, false, false)) << race;
    ASSERT_TRUE(summon_race_near(30, 60, race_named("cave rat"), false, false, true));
    const MonsterRecord& m = monster(monster_last_placed);
    EXPECT_TRUE(m.status & STATUS_PET);
    // Closer than a summon by type: one grid each way, not two.
    EXPECT_LE(std::abs(m.y - 30), 1);
    EXPECT_LE(std::abs(m.x - 60), 1);
}

}  // namespace

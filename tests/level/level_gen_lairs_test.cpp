// Nests and pits over the shipped races: themes by depth, the alignment of
// the sample, the pit's sort and bands, the crowded limit and the level's
// rating, flag and race filter afterwards.
#include "level/level_gen_lairs.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "data/alloc_tables.h"
#include "data/monster_race_file.h"
#include "level/level_builder_fixture.h"
#include "level/level_gen_rooms.h"
#include "monster/monster_list.h"
#include "monster/monster_placement.h"
#include "terminal/option_table.h"

namespace {

// Builds monster nests and pits one at a time over the shipped races and checks the themes chosen,
// the races sampled, the crowded limit and the state a lair leaves behind. Most tests set
// player->depth, start a fresh granite map, call room_monster_nest or room_monster_pit, then read
// the captured messages, level_rating or the build counters. The cheat flags decide which messages
// appear, so a test turns them on before building. The race filter is global too: it is set after
// the base SetUp and cleared before the base TearDown.
class Lairs : public BuilderLevel {
protected:
    void SetUp() override {
        BuilderLevel::SetUp();
        // Tests that call lair_sample_races without building a lair draw through this filter.
        prepare_monster_selection(monster_filter_for_level(), nullptr);
    }
    void TearDown() override {
        // Also drops the refuse-all filter that the sampling test leaves set.
        prepare_monster_selection(nullptr, nullptr);
        BuilderLevel::TearDown();
    }
    // The messages of the lair itself, without placement's deep-monster notes.
    static std::vector<std::string> lair_messages() {
        std::vector<std::string> kept;
        // rfind with position 0 can match only at the start of the text, so this is a prefix test.
        for (const std::string& message : messages)
            if (message.rfind("Deep ", 0) != 0 && message.rfind("Unique (", 0) != 0) kept.push_back(message);
        return kept;
    }
    // What the lair's monsters add to the rating: each one placed alone
    // counts its levels above the depth, twice for a unique.
    static int rating_of_placed_monsters() {
        // At depth 10 a race of level 14 adds 4, or 8 if unique; one of level 10 or less adds
        // nothing. Race 0 marks an empty slot.
        int rating = 0;
        for (int i = 1; i < monster_top; ++i) {
            if (monster_list[i].race == 0) continue;
            const MonsterRace& race = monster_races.records[monster_list[i].race];
            const int above = race.level - player->depth;
            if (above > 0) rating += (race.flags[0] & MONSTER1_UNIQUE) ? 2 * above : above;
        }
        return rating;
    }
    // The search starts at race 1, so 0 is free to mean that no race has the name.
    static int race_named(const std::string& name) {
        for (size_t r = 1; r < monster_races.count; ++r)
            if (name == monster_races.name_of(monster_races.records[r])) return static_cast<int>(r);
        return 0;
    }
};

TEST_F(Lairs, AtDepthSevenOnlyCloneAndJellyNestsAndOrcPits) {
    player->depth = 7;
    std::map<std::string, int> nests;
    // Counts are scaled to the weight total, 51 + 153 = 204. An exact split is 1500 clone and 4500
    // jelly, and the tolerance of 4 equals about 118 draws, some three and a half standard
    // deviations.
    constexpr int draws = 6000;
    for (int i = 0; i < draws; ++i) {
        const LairTheme* nest = choose_lair_theme(nest_themes);
        ASSERT_NE(nest, nullptr);
        ++nests[nest->name];
        const LairTheme* pit = choose_lair_theme(pit_themes);
        ASSERT_NE(pit, nullptr);
        EXPECT_STREQ(pit->name, "orc");
    }
    // Must come before the lookups below: operator[] adds a missing theme with a zero count and
    // would change the size.
    ASSERT_EQ(nests.size(), 2u);
    // Weights 2 x 128 / 5 and 6 x 128 / 5.
    EXPECT_NEAR(nests["clone"] * 204.0 / draws, 51, 4);
    EXPECT_NEAR(nests["jelly"] * 204.0 / draws, 153, 4);
    // Above every theme's level there is none.
    player->depth = 6;
    EXPECT_EQ(choose_lair_theme(nest_themes), nullptr);
    EXPECT_EQ(choose_lair_theme(pit_themes), nullptr);

    // Built lairs say the same.
    player->depth = 7;
    cheat_room = 1;
    for (int i = 0; i < 40; ++i) {
        // Every lair here goes to the same place, and a second one on the same map would find it
        // taken.
        make_level(DUNGEON_ROWS, DUNGEON_COLUMNS, FEAT_GRANITE);
        messages.clear();
        if (i % 2 == 0)
            room_monster_nest(2, 8);
        else
            room_monster_pit(2, 8);
        for (const std::string& message : messages)
            EXPECT_TRUE(message == "Monster nest (clone)" || message == "Monster nest (jelly)" ||
                        message == "Monster pit (orc)")
                << message;
    }
    cheat_room = 0;
}

TEST_F(Lairs, APitNamesItsEightRacesInAscendingLevel) {
    // cheat_room shows the title and cheat_hear adds the race names; placement's own notes are
    // filtered out by lair_messages.
    cheat_room = cheat_hear = 1;
    int pits = 0;
    for (int depth : {10, 30, 60, 90}) {
        player->depth = static_cast<int16_t>(depth);
        for (int i = 0; i < 10; ++i) {
            SCOPED_TRACE(testing::Message() << "depth " << depth << " pit " << i);
            make_level(DUNGEON_ROWS, DUNGEON_COLUMNS, FEAT_GRANITE);
            messages.clear();
            // Cleared for each pit, so that the sum checked below holds this pit's share alone.
            level_rating = 0;
            room_monster_pit(2, 8);
            const std::vector<std::string> messages = lair_messages();
            if (messages.empty()) continue;  // no race of the theme
            ++pits;
            // One title and eight race names.
            ASSERT_EQ(messages.size(), 9u);
            EXPECT_EQ(messages[0].rfind("Monster pit (", 0), 0u);
            // Starts below level 0 so that the first race passes; equal neighbouring levels are
            // allowed.
            int last_level = -1;
            for (int k = 1; k <= 8; ++k) {
                const int race = race_named(messages[k]);
                ASSERT_NE(race, 0) << messages[k];
                EXPECT_GE(monster_races.records[race].level, last_level);
                last_level = monster_races.records[race].level;
            }
            EXPECT_EQ(level_rating, 10 + rating_of_placed_monsters());
        }
    }
    // Of the 40 pits tried, more than half must find races, or the skip above could leave the test
    // checking little.
    EXPECT_GT(pits, 20);
    cheat_room = cheat_hear = 0;
}

TEST_F(Lairs, ThePitsBandsRunFromTheEdgeToTheCentre) {
    // Rows are dy -2 to 2 and columns dx -9 to 9. In the middle row dx 0 gives 7, dx 1 gives 6 and
    // dx 2 gives 4; one row off, dx 0 and 1 both give 5. Bands 0 to 7 match the eight races in
    // number.
    const char* expected[] = {
        "0000000000000000000", "0112233455543322110", "0112233467643322110",
        "0112233455543322110", "0000000000000000000",
    };
    for (int dy = -2; dy <= 2; ++dy) {
        std::string row;
        for (int dx = -9; dx <= 9; ++dx) row += static_cast<char>('0' + pit_band_at(dy, dx));
        EXPECT_EQ(row, expected[dy + 2]) << dy;
    }
}

TEST_F(Lairs, ASampleKeepsToTheAlignmentOfItsFirstAlignedRace) {
    player->depth = 60;
    int with_good = 0;
    int with_evil = 0;
    for (int i = 0; i < 200; ++i) {
        std::array<int, 16> races{};
        ASSERT_TRUE(lair_sample_races(races));
        int good = 0;
        int evil = 0;
        // A race with neither flag counts for neither side, so unaligned races may join any
        // sample.
        for (int race : races) {
            good += (monster_races.records[race].flags[2] & MONSTER3_GOOD) != 0;
            evil += (monster_races.records[race].flags[2] & MONSTER3_EVIL) != 0;
        }
        EXPECT_TRUE(good == 0 || evil == 0) << good << " good, " << evil << " evil";
        with_good += good > 0;
        with_evil += evil > 0;
    }
    // Both alignments must turn up over the 200 samples; otherwise the check above could pass on
    // unaligned races alone.
    EXPECT_GT(with_good, 0);
    EXPECT_GT(with_evil, 0);
    // Nothing to draw: no sample.
    prepare_monster_selection([](int) { return false; }, nullptr);
    std::array<int, 4> none{};
    EXPECT_FALSE(lair_sample_races(none));
}

TEST_F(Lairs, AFireDragonPitWantsExactlyTheFireBreath) {
    // The filter compares against this global, so it is set before the first call.
    lair_breath_mask = MONSTER4_BR_FIRE;
    int accepted = 0;
    for (size_t r = 1; r < monster_races.count; ++r) {
        MonsterRace& race = monster_races.records[r];
        if (!pit_accepts_dragon_of_breath(static_cast<int>(r))) continue;
        ++accepted;
        EXPECT_EQ(race.flags[3], MONSTER4_BR_FIRE);
        EXPECT_NE(race.flags[2] & MONSTER3_DRAGON, 0u);
        // The same dragon that also shrieks is refused.
        race.flags[3] |= MONSTER4_SHRIEK;
        EXPECT_FALSE(pit_accepts_dragon_of_breath(static_cast<int>(r)));
        // The race table is loaded once for the whole suite, so the change must be undone here.
        race.flags[3] = MONSTER4_BR_FIRE;
    }
    EXPECT_GT(accepted, 0);
}

TEST_F(Lairs, AThirdLairIsRefused) {
    player->depth = 30;
    // Stands for two lairs already built, without building them.
    build.crowded_count = 2;
    EXPECT_FALSE(build_room_of_kind(2, 8, 5));
    EXPECT_FALSE(build_room_of_kind(2, 8, 6));
    // Kind 7 succeeds at the same place with the limit still reached, so the place was not what
    // stopped kinds 5 and 6.
    EXPECT_TRUE(build_room_of_kind(2, 8, 7));
    // A lair counts toward the limit whether or not it found a theme; a
    // refused reservation does not.
    make_level(DUNGEON_ROWS, DUNGEON_COLUMNS, FEAT_GRANITE);
    // No nest theme exists this shallow, yet the lair still reserves its place and is counted.
    player->depth = 3;
    room_monster_nest(2, 8);
    EXPECT_EQ(build.crowded_count, 1);
    EXPECT_EQ(build.room_centres.count, 1);
    // The place is already taken, so the reservation fails and the count stays at 1.
    room_monster_nest(2, 8);
    EXPECT_EQ(build.crowded_count, 1);
}

TEST_F(Lairs, LairsRateTheLevelAndSetTheFlagOnlyWhenShallow) {
    struct Case {
        int depth;
        bool flag;
    } cases[] = {{10, true}, {41, false}, {80, false}};
    for (const Case& c : cases) {
        player->depth = static_cast<int16_t>(c.depth);
        for (int i = 0; i < 20; ++i) {
            SCOPED_TRACE(testing::Message() << "depth " << c.depth << " lair " << i);
            make_level(DUNGEON_ROWS, DUNGEON_COLUMNS, FEAT_GRANITE);
            level_rating = 0;
            special_artifact_flag = 0;
            // Here the title message tells whether a theme was found; a lair without one is
            // skipped below.
            cheat_room = 1;
            messages.clear();
            if (i % 2 == 0)
                room_monster_nest(2, 8);
            else
                room_monster_pit(2, 8);
            cheat_room = 0;
            if (messages.empty()) continue;
            EXPECT_EQ(level_rating, 10 + rating_of_placed_monsters());
            EXPECT_EQ(special_artifact_flag != 0, c.flag);
        }
    }
    special_artifact_flag = 0;
    level_rating = 0;
}

TEST_F(Lairs, AfterALairTheLevelFilterDrawsEveryRaceAgain) {
    player->depth = 10;
    for (int i = 0; i < 6; ++i) {
        make_level(DUNGEON_ROWS, DUNGEON_COLUMNS, FEAT_GRANITE);
        if (i % 2 == 0)
            room_monster_pit(2, 8);
        else
            room_monster_nest(2, 8);
        // Counts draws that the orc filter, the jelly filter and the picked race all leave out.
        // Were one of those filters still in force, this would stay at 0.
        int outside_orcs = 0;
        for (int draw = 0; draw < 200; ++draw) {
            // Draws at level 30 although the depth is 10, which widens the choice of races; 0
            // would mean nothing could be drawn.
            const int race = pick_monster_race(30);
            ASSERT_NE(race, 0);
            EXPECT_TRUE(race_lives_in_dungeon(race));
            outside_orcs += !pit_accepts_orc(race) && !lair_accepts_jelly(race) && race != lair_picked_race;
        }
        EXPECT_GT(outside_orcs, 100);
    }
}

}  // namespace

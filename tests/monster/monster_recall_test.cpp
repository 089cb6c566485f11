// The recall paragraph as the lore grows, its header, and the list of races in view.
#include "monster/monster_recall.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "data/monster_race_file.h"
#include "data/record_file_support.h"
#include "terminal/option_table.h"
#include "terminal/prompts.h"
#include "terminal/screen_fixture.h"

namespace {

// Races shaped for the sentences under test; lore is set by each test.
const char* const recall_races = R"(V:2.8.1

N:1:cave rat
G:r:u
I:110:2d4:20:10:30
W:5:1:0:22
B:BITE:HURT:1d3
D:A small rodent.

N:2:Grella the Fierce
G:h:R
I:120:30d10:20:40:10
W:12:1:0:300
B:HIT:HURT:2d6
B:TOUCH:TERRIFY
F:UNIQUE|FEMALE|FORCE_MAXHP|ESCORT|DROP_1D2|DROP_GREAT|ONLY_ITEM|OPEN_DOOR|BASH_DOOR
F:EVIL|IM_FIRE|IM_COLD|RES_TELE|NO_CONF|NO_SLEEP|AURA_FIRE
S:1_IN_5|BR_FIRE|BO_COLD|BLINK|S_MONSTER
D:A fierce warrior.

N:3:town cur
G:C:U
I:110:1d5:10:1:0
W:0:1:0:0
F:RAND_25
D:A stray.

N:4:pit hound
G:Z:s
I:110:4d6:30:20:0
W:8:1:4:30
F:SEMI_UNIQUE|FRIENDS|ANIMAL
D:A pack beast.
)";

// Each test gets a freshly parsed race table, because the tests write lore, flags and speeds
// straight into its records. The player and the cheat flag are globals shared with other tests, so
// their values are saved here and put back in TearDown.
class MonsterRecall : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        saved_cheat_know_ = cheat_know;
        saved_level_ = player->level;
        saved_wizard_ = player->wizard;
        saved_max_seen_ = player->max_seen_race;
        cheat_know = 0;
        player->level = 10;
        player->wizard = 0;
        for (int row : {opt::depth_in_feet, opt::ironman_nightmare}) set_option(row, false);
        // Parsing comes first, since the loop and the max_alive lines below write into the parsed
        // records. A parse error ends SetUp through the ASSERT before a record is touched.
        ASSERT_EQ(parse_record_text(monster_races, parse_monster_race_text_file, 8, recall_races).code, 0);
        // The header prints two symbols, as in ('r')/('r'). Giving the display pair the default
        // values makes both sides predictable for the tests that compare row 0. Record 0 is passed
        // over because the races are numbered from 1.
        for (size_t r = 1; r < monster_races.count; ++r) {
            monster_races.records[r].display_colour = monster_races.records[r].default_colour;
            monster_races.records[r].display_symbol = monster_races.records[r].default_symbol;
        }
        // The race text sets no head counts, so the unique gets 1 and the pit hound 4 here. The
        // kill history test overwrites max_alive case by case.
        monster_races.records[2].max_alive = 1;
        monster_races.records[4].max_alive = 4;
    }
    void TearDown() override {
        // The records are released before the base fixture is torn down, so a reference obtained
        // from race() must not outlive its test.
        monster_races.release();
        cheat_know = saved_cheat_know_;
        player->level = saved_level_;
        player->wizard = saved_wizard_;
        player->max_seen_race = saved_max_seen_;
        ScreenTest::TearDown();
    }

    // This returns a reference into the live table, so a change made through it shows in the next
    // recall.
    static MonsterRace& race(int index) { return monster_races.records[index]; }

    // The recall as the look command shows it: row 0 is the header, and the
    // paragraph's rows joined with single spaces.
    std::string recall(int index, bool keep_lore = false) {
        // The screen is blanked before drawing, since a shorter paragraph would otherwise leave
        // rows of an earlier one to be read back. With keep_lore false the race's lore is as it
        // was once the call returns, which lets a test call this repeatedly.
        run_to_end([&] {
            terminal_blank_all();
            show_monster_recall(index, keep_lore);
        });
        std::string joined;
        for (int y = 1; y < 24; ++y) {
            std::string line = row(y);
            if (!line.empty()) joined += (joined.empty() ? "" : " ") + line;
        }
        // Splitting into words and joining them again squeezes runs of spaces to one, so the
        // expected sentences need not know where the paragraph wraps.
        std::istringstream words(joined);
        std::string word, text;
        while (words >> word) text += (text.empty() ? "" : " ") + word;
        return text;
    }
    // The colour of the first cell of the first place the text is shown.
    uint8_t colour_of(const std::string& text) {
        // The search goes row by row and includes the header. A phrase broken over two rows is not
        // found, so callers pass a short piece such as "speed." that fits on one row.
        for (int y = 0; y < 24; ++y) {
            const size_t x = row(y).find(text);
            if (x != std::string::npos) return colour(static_cast<int>(x), y);
        }
        // ADD_FAILURE records the miss without leaving the function, which has to return a value
        // and so cannot use an ASSERT. The 0 returned is just a filler.
        ADD_FAILURE() << "not shown: " << text;
        return 0;
    }

private:
    uint8_t saved_cheat_know_ = 0;
    int16_t saved_level_ = 0;
    uint8_t saved_wizard_ = 0;
    int16_t saved_max_seen_ = 0;
};

TEST_F(MonsterRecall, NothingKnownTellsOnlyTheDescriptionAndTheWayItMoves) {
    EXPECT_EQ(recall(1),
              "No battles to the death are recalled. A small rodent. It moves at normal speed. "
              "Nothing is known about its attack.");
    EXPECT_EQ(row(0), "The Cave rat ('r')/('r'):");
    EXPECT_EQ(colour_of("Nothing is known"), 4);
    EXPECT_EQ(colour_of("speed."), 5);
}

TEST_F(MonsterRecall, KillsSightingsAndSeenBlowsAddTheirSentences) {
    MonsterRace& rat = race(1);
    // Both counters are set: one holds this character's kills and the other the kills of all
    // characters. With lore_kills at 0 the sentence would credit the ancestors instead.
    rat.lore_kills = rat.lore_total_kills = 3;
    rat.lore_wakes = 6;  // 36 exceeds its sleep value of 30
    rat.lore_blows[0] = 1;
    rat.lore_item_drops = 1;
    rat.lore_gold_drops = 1;
    player->level = 11;
    rat.experience = 11;  // exactly one point at level 11
    EXPECT_EQ(recall(1),
              "You have killed at least 3 of these creatures. A small rodent. It is normally found on dungeon "
              "level 5, and moves at normal speed. A kill of this creature is worth 1.00 point for an 11th level "
              "character. It takes quite a while to see intruders, which it may notice from 200 feet. It may "
              "carry an object or treasure. It can bite to attack.");

    // Seen often enough, the blow's damage and the armour are known too.
    rat.lore_blows[0] = 200;
    // Both counts pass the limits worked out in ArmourAndBlowDamageBecomeKnownByCounts: 40
    // witnessed kills against 33, and 9 x 200 = 1800 against 240 for the bite.
    rat.lore_armour_kills = 40;
    // At 50 feet a level, dungeon level 5 is now told as 250 feet.
    set_option(opt::depth_in_feet, true);
    // The worth is the experience divided by the player's level, so 11 / 10 gives 1.10. This also
    // changes "point" to "points" and "an 11th" to "a 10th".
    player->level = 10;
    const std::string text = recall(1);
    EXPECT_NE(text.find("found at depths of 250 feet"), std::string::npos) << text;
    EXPECT_NE(text.find("worth 1.10 points for a 10th level character."), std::string::npos) << text;
    EXPECT_NE(text.find("It has an armor rating of 10 and a life rating of 2d4."), std::string::npos) << text;
    EXPECT_NE(text.find("It can bite to attack with damage 1d3."), std::string::npos) << text;
}

TEST_F(MonsterRecall, KillHistoriesByKindOfRace) {
    struct Case {
        int race;
        // The number alive is written to max_alive. For the limited race 4 it supplies the
        // survivors, so 3 kills with 1 alive reads "but 1 still remains", while 4 kills with 0
        // alive reads "all 4".
        int deaths, kills, total, alive;
        const char* told;
    } cases[] = {
        {2, 1, 1, 1, 0, "She has slain 1 of your ancestors, but you have avenged him!"},
        {2, 2, 0, 0, 1, "She has slain 2 of your ancestors, who remain unavenged."},
        {2, 0, 1, 1, 0, "You have slain this foe."},
        {4, 0, 0, 0, 4, "No battles to the death are recalled."},
        {4, 0, 3, 3, 1, "You have slain 3 of these creatures, but 1 still remains."},
        {4, 0, 4, 4, 0, "You have slain all 4 of these creatures."},
        {4, 1, 0, 0, 4, "They have slain 1 of your ancestors, who remains unavenged."},
        {4, 2, 2, 2, 2, "They have slain 2 of your ancestors, but you have slain 2 of these creatures in return."},
        {1, 2, 300, 300, 0,
         "2 of your ancestors have been killed by these creatures, and you have exterminated hundreds of the creatures."},
        {1, 1, 0, 7, 0, "Your ancestors have killed at least 7 of these creatures, and they have killed 1 of your ancestors."},
        {1, 1, 0, 0, 0, "1 of your ancestors has been killed by these creatures, and it is not ever known to have been defeated."},
        {1, 0, 0, 260, 0, "Your ancestors have killed hundreds of these creatures."},
    };
    for (const Case& c : cases) {
        MonsterRace& r = race(c.race);
        r.lore_ancestors_slain = static_cast<int16_t>(c.deaths);
        r.lore_kills = static_cast<int16_t>(c.kills);
        r.lore_total_kills = static_cast<int16_t>(c.total);
        r.max_alive = static_cast<uint8_t>(c.alive);
        const std::string text = recall(c.race);
        // Searching backwards from position 0 can match only at the very start, so the history has
        // to open the paragraph. The sentences that follow it are left out of the comparison.
        EXPECT_EQ(text.rfind(c.told, 0), 0u) << text;
    }
}

TEST_F(MonsterRecall, ErraticMovementAndTheTownAreToldWithoutKills) {
    // No kill is recorded, so this one lore bit is what lets the paragraph tell of erratic
    // movement.
    race(3).lore_flags[0] = MONSTER1_RAND_25;
    EXPECT_EQ(recall(3), "No battles to the death are recalled. A stray. It lives in the town, and moves a bit "
                         "erratically at normal speed. Nothing is known about its attack.");
    race(3).speed = 120;
    // The new bit joins the RAND_25 set above, and the two together turn "a bit erratically" into
    // "extremely erratically". The race's own flags get it too, so that lore and race agree.
    race(3).lore_flags[0] |= MONSTER1_RAND_50;
    race(3).flags[0] |= MONSTER1_RAND_50;
    EXPECT_NE(recall(3).find("moves extremely erratically, and quickly."), std::string::npos);
    // The group flag is known from the first sighting, the animal nature only from a kill.
    EXPECT_NE(recall(4).find("It usually appears in groups."), std::string::npos);
    // One kill by anybody is enough here: lore_kills stays 0, yet the worth and the animal nature
    // are told.
    race(4).lore_total_kills = 1;
    EXPECT_NE(recall(4).find("A kill of this natural creature is worth"), std::string::npos) << recall(4);
}

TEST_F(MonsterRecall, FullKnowledgeTellsEverythingAndGoesBackUnlessKept) {
    cheat_know = 1;
    // Witnessed kills are set by hand: for this race the count must exceed 304 / 53 = 5, so 6 is
    // the smallest that reveals armour and life.
    race(2).lore_armour_kills = 6;  // enough for a unique of level 12
    const std::string text = recall(2);
    for (const char* told : {
             "She is normally found on dungeon level 12, and moves quickly.",
             "Killing this evil creature is worth 30.00 points for a 10th level character.",
             "She is surrounded by flames.",
             "She usually appears with escorts.",
             "She may breathe fire, and is also magical, casting spells which produce frost bolts, blink-self or "
             "summon a monster; 1 time in 5.",
             "She has an armor rating of 40 and a life rating of 300.",
             "She can open doors and bash down doors.",
             "She resists fire and cold.",
             "She cannot be confused, slept or teleported.",
             "She is fairly observant of intruders, which she may notice from 200 feet.",
             "She may carry one or two exceptional objects.",
             "She can hit to attack with damage 2d6, and touch to terrify.",
         })
        EXPECT_NE(text.find(told), std::string::npos) << told << "\n" << text;
    // The comma picks out the breath, because "fire and cold" among the resistances has none.
    EXPECT_EQ(colour_of("fire,"), 12);
    EXPECT_EQ(colour_of("frost"), 15);
    EXPECT_EQ(row(0), "Grella the Fierce ('h')/('h'):");
    // The knowledge shown above was lent for the drawing: the lore reads as untouched once recall
    // returns.
    EXPECT_EQ(race(2).lore_wakes, 0);
    EXPECT_EQ(race(2).lore_flags[0], 0u);

    recall(2, true);
    EXPECT_EQ(race(2).lore_wakes, 255);
    // DROP_1D2 allows at most 2 items, and ONLY_ITEM leaves the gold count at 0.
    EXPECT_EQ(race(2).lore_item_drops, 2);
    EXPECT_EQ(race(2).lore_gold_drops, 0);
    EXPECT_EQ(race(2).lore_flags[2], race(2).flags[2]);
}

TEST_F(MonsterRecall, TheSizeAndQualityOfDropsFindTheirArticle) {
    struct Case {
        uint32_t quality;
        // When both counts are set the larger gives the number told: 3 items and 6 gold read "up
        // to 6 objects or treasures".
        int items, gold;
        const char* told;
    } cases[] = {
        {0, 1, 0, "It may carry an object."},
        {0, 0, 1, "It may carry a treasure."},
        {MONSTER1_DROP_GOOD, 1, 0, "It may carry a good object."},
        {MONSTER1_DROP_GREAT, 1, 0, "It may carry an exceptional object."},
        {MONSTER1_DROP_GREAT, 1, 1, "It may carry an exceptional object or treasure."},
        {MONSTER1_DROP_GOOD, 0, 1, "It may carry a good treasure."},
        {0, 2, 0, "It may carry one or two objects."},
        {0, 3, 6, "It may carry up to 6 objects or treasures."},
    };
    MonsterRace& rat = race(1);
    for (const Case& c : cases) {
        // Plain assignment replaces the whole flag word, so the quality bit of the case before
        // does not linger.
        rat.flags[0] = rat.lore_flags[0] = c.quality;
        rat.lore_item_drops = static_cast<uint8_t>(c.items);
        rat.lore_gold_drops = static_cast<uint8_t>(c.gold);
        EXPECT_NE(recall(1).find(c.told), std::string::npos) << c.told << "\n" << recall(1);
    }
}

TEST_F(MonsterRecall, ArmourAndBlowDamageBecomeKnownByCounts) {
    MonsterRace& rat = race(1);  // level 5, bite 1d3
    MonsterRace& grella = race(2);  // level 12, unique, hit 2d6
    struct Case {
        MonsterRace* race;
        // The comparisons are strict, which the paired cases show from both sides: 9 x 27 = 243
        // passes 240 where 234 does not, and 16 x 2 x 31 = 992 passes 960 where an equal 960 does
        // not.
        int witnessed, seen;
        bool armour, damage;
    } cases[] = {
        {&rat, 33, 26, false, false},  // 304 / 9 = 33; 9 x 26 = 234 against 240
        {&rat, 34, 27, true, true},
        {&grella, 5, 30, false, false},  // unique: 304 / 53 = 5; 16 x 2 x 30 = 960 against 960
        {&grella, 6, 31, true, true},
    };
    for (const Case& c : cases) {
        c.race->lore_armour_kills = static_cast<int16_t>(c.witnessed);
        c.race->lore_blows[0] = static_cast<uint8_t>(c.seen);
        EXPECT_EQ(race_armour_known(*c.race), c.armour) << c.witnessed;
        EXPECT_EQ(race_blow_damage_known(*c.race, 0), c.damage) << c.seen;
    }
}

TEST_F(MonsterRecall, TheVisibleListNamesRacesInViewHighestFirst) {
    race(1).visible_count = 3;
    race(2).visible_count = 1;
    player->max_seen_race = 4;
    player->wizard = 1;
    run_to_end([] { draw_visible_monsters_window(); });
    // The round brackets hold the race number and the square ones how many are in view, so (2)[1]
    // is one monster of race 2.
    EXPECT_EQ(row(0), "Grella the Fierce ('h')/('h'): (2)[1]");
    EXPECT_EQ(row(1), "Cave rat ('r')/('r'): (1)[3]");
    // Races 3 and 4 have a visible count of 0 and get no row, although max_seen_race reaches 4.
    EXPECT_EQ(row(2), "");
    EXPECT_EQ(colour(0, 0), 14);
    EXPECT_EQ(colour(0, 1), 1);
}

}  // namespace

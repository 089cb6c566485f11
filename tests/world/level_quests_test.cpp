/*
 * Checks which quest belongs to a dungeon level, how many random quests are in use and how a
 * level's guardian is announced. Each test starts from 100 blank quest records and two named
 * races, fills the slots it needs through quest(), then calls the lookups or has announced() play
 * out the message. The quest array and the random state are global, so both are saved before the
 * test changes them and restored after it.
 */
#include "world/level_quests.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "data/quests.h"
#include "game/play_fixture.h"
#include "terminal/rng.h"

namespace {

class LevelQuestsTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        saved_quests = quest_records;
        saved_random = random_state;
        random_state.rng_quick_mode = 0;
        rng_seed(24);
        quest_records.assign(100, QuestRecord{});
        // A name is an offset into this block of 64 zero bytes: "cave rat" fills 1 to 8 and the
        // warden 20 to 40, each ended by the zero that follows. monster_races points into the
        // vector, so it must not be resized during a test.
        names.assign(64, '\0');
        std::strcpy(names.data() + 1, "cave rat");
        std::strcpy(names.data() + 20, "Brak, the test warden");
        monster_races.names.bytes = names.data();
        monster_races.names.capacity = static_cast<uint32_t>(names.size());
        races[1].name = 1;
        races[2].name = 20;
        races[2].flags[0] = MONSTER1_UNIQUE;
    }
    void TearDown() override {
        quest_records = saved_quests;
        random_state = saved_random;
        PlayTest::TearDown();
    }
    // Returns a reference into quest_records, so a test can go on changing the stored quest. The
    // casts narrow to the record's 16-bit fields.
    static QuestRecord& quest(int slot, int type, int level, int status = 1) {
        QuestRecord& q = quest_records[slot];
        q.type = static_cast<int16_t>(type);
        q.level = static_cast<int16_t>(level);
        q.status = static_cast<int16_t>(status);
        return q;
    }
    // The message of announcing the quest, its speaker cut off.
    std::string announced(int slot) {
        // The speaker is drawn at random, so the text is compared from the colon on. A message
        // without a colon comes back whole, which lets silence be checked as an empty string.
        restart();
        act([slot] { announce_level_guardian(slot); });
        const std::string text = last_message();
        const size_t colon = text.find(": ");
        return colon == std::string::npos ? text : text.substr(colon);
    }

    std::vector<QuestRecord> saved_quests;
    std::vector<char> names;
    RandomState saved_random;
};

TEST_F(LevelQuestsTest, TheLevelsQuestByCurrentKillLevelAndRandom) {
    quest(3, quest_type_kill_level, 7);
    quest(4, quest_type_kill_level, 9).flags = 0x02;
    quest(5, quest_type_kill_level, 11, 0);
    quest(52, quest_type_random, 12);
    // Slots 40 and 52 both ask for level 12. The lower slot wins, although 52 was filled first.
    quest(40, quest_type_random, 12);
    quest(60, quest_type_random, 7);
    quest(30, quest_type_random, 13);  // not a random-quest slot
    EXPECT_EQ(quest_on_level(7), 3) << "the kill-level quest before the random one";
    EXPECT_EQ(quest_on_level(9), 0) << "flag 0x02 frees it from its depth";
    EXPECT_EQ(quest_on_level(11), 0) << "not taken";
    EXPECT_EQ(quest_on_level(12), 40);
    EXPECT_EQ(random_quest_for_level(12), 40);
    EXPECT_EQ(random_quest_for_level(13), 0);
    // The current quest is the answer at any depth tried here, even though slot 5 has status 0 and
    // was set for level 11.
    player->quest_index = 5;
    for (int depth : {0, 7, 12, 99}) EXPECT_EQ(quest_on_level(depth), 5) << depth;
    player->quest_index = 500;
    EXPECT_EQ(quest_on_level(7), 3) << "a current quest outside the array is none";
}

// Slots 40 and 88 count, the latter with status 4. Slots 39 and 89 lie just outside the random
// range and slot 50 has status 0, which leaves 2.
TEST_F(LevelQuestsTest, RandomQuestTotalCountsTheRandomSlotsInUse) {
    EXPECT_EQ(random_quest_total(), 0);
    quest(39, quest_type_random, 1);
    quest(40, quest_type_random, 1);
    quest(88, quest_type_random, 1, 4);
    quest(89, quest_type_random, 1);
    quest(50, quest_type_random, 1, 0);
    EXPECT_EQ(random_quest_total(), 2);
}

TEST_F(LevelQuestsTest, GuardianAnnouncements) {
    QuestRecord& unique = quest(41, quest_type_random, 5);
    unique.race = 2;
    unique.maximum_count = 1;
    EXPECT_EQ(announced(41), ": Beware, this level is protected by Brak, the test warden!");
    QuestRecord& rats = quest(42, quest_type_random, 5);
    rats.race = 1;
    rats.maximum_count = 5;
    // The message gives the number still to kill: 5 - 4 = 1 takes the singular, 5 - 2 = 3 below
    // takes the plural.
    rats.current_count = 4;
    EXPECT_EQ(announced(42), ": Be warned, this level is guarded by 1 cave rat!");
    rats.current_count = 2;
    EXPECT_EQ(announced(42), ": Be warned, this level is guarded by 3 cave rats!");
    rats.race = 9;
    EXPECT_EQ(announced(42), "") << "a race outside the array";
    EXPECT_EQ(announced(0), "");
    // Slot 300 lies past the 100 records, so nothing may be announced.
    EXPECT_EQ(announced(300), "");
}

TEST_F(LevelQuestsTest, EverySpeakerTakesItsTurn) {
    QuestRecord& rats = quest(41, quest_type_random, 5);
    rats.race = 1;
    rats.maximum_count = 2;
    std::set<std::string> speakers;
    // With six speakers, 200 draws make a missing one very unlikely, and the seed set in SetUp
    // repeats the same draws in each run. Comparing whole sets also catches a speaker that is not
    // listed.
    for (int i = 0; i < 200; ++i) {
        restart();
        act([] { announce_level_guardian(41); });
        const std::string text = last_message();
        speakers.insert(text.substr(0, text.find(": ")));
    }
    EXPECT_EQ(speakers, (std::set<std::string>{"You find the following inscription in the floor",
                                               "You see a message inscribed in the wall", "There is a sign saying",
                                               "Something is written on the staircase",
                                               "You find a scroll with the following message", "You hear"}));
}

}  // namespace

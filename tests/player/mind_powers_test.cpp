// The mind powers: which the level opens, their failure chances and info
// texts.
#include "player/mind_powers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "player/deferred_work.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "player/sub_windows.h"
#include "terminal/screen_fixture.h"
#include "terminal/terminal.h"

namespace {

// A Mindcrafter of the given level with plenty of spell points, unstunned,
// its spell stat at 18/50.
class MindPowers : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // The record is copied before become changes it, so TearDown can put back what the base
        // fixture set up.
        saved_player = *player;
        become(9);
    }
    void TearDown() override {
        *player = saved_player;
        ScreenTest::TearDown();
    }
    static void become(int level) {
        player->class_id = CLASS_MINDCRAFTER;
        player->level = static_cast<int16_t>(level);
        player->mana = 100;
        player->stun = 0;
        // The index is written straight into the record, so the chances below can be worked out
        // from the same stat_index().
        player->stat_index[spell_stat()] = static_cast<int16_t>(stat_index());
    }
    static int spell_stat() { return class_magic(CLASS_MINDCRAFTER).spell_stat; }
    static int stat_index() { return stat_index_for_value(68); }

    PlayerRecord saved_player{};
};

TEST_F(MindPowers, TheLevelOpensAPrefixOfTheTable) {
    struct Case {
        int level, usable;
    };
    // The cases sit on both sides of an opening level: 8 still gives 4 powers and 9 gives 5, 27
    // gives 11 and 28 the twelfth, and 50 adds no more.
    for (const Case& c : {Case{1, 1}, Case{2, 2}, Case{8, 4}, Case{9, 5}, Case{27, 11}, Case{28, 12}, Case{50, 12}}) {
        become(c.level);
        EXPECT_EQ(usable_mind_power_count(), c.usable) << c.level;
    }
    EXPECT_STREQ(mind_power(0).name, "Neural Blast");
    EXPECT_STREQ(mind_power(11).name, "Telekinetic Wave");
}

TEST_F(MindPowers, FailureRisesWithWantAndStunAndStaysWithinItsBounds) {
    // Domination at level 9: base 50, the spell stat's reduction taken off.
    const int base = 50 - 3 * (stat_adjustment(STAT_TABLE_FAIL_REDUCTION, stat_index()) - 1);
    // The checks below are offsets from base, so a base already held at the floor would make them
    // meaningless.
    ASSERT_GT(base, stat_adjustment(STAT_TABLE_MIN_FAIL, stat_index())) << "the fixture must sit above the floor";
    EXPECT_EQ(mind_power_fail_chance(4), base);
    player->level = 11;
    EXPECT_EQ(mind_power_fail_chance(4), base - 6) << "3 for each level above the power's";
    player->level = 9;
    // Being 2 points short costs 2 * 5 = 10, which puts the power's cost at 7.
    player->mana = 5;
    EXPECT_EQ(mind_power_fail_chance(4), base + 10) << "5 for each point of the cost not held";
    player->mana = 100;
    player->stun = 10;
    EXPECT_EQ(mind_power_fail_chance(4), base + 15);
    player->stun = 51;
    EXPECT_EQ(mind_power_fail_chance(4), base + 25);
    // With none of the 7 points held the sum is base + 35 + 25, so the cap is reached as long as
    // base is at least 35.
    player->mana = 0;
    EXPECT_EQ(mind_power_fail_chance(4), 95) << "never above 95";
    player->stun = 0;
    player->mana = 100;
    // The first power is open from level 1, so at level 50 the reduction is about 49 * 3 = 147 and
    // just the floor is left.
    player->level = 50;
    EXPECT_EQ(mind_power_fail_chance(0), stat_adjustment(STAT_TABLE_MIN_FAIL, stat_index())) << "never below the floor";
}

TEST_F(MindPowers, InfoTextsFollowTheLevel) {
    struct Case {
        int level, power;
        const char* text;
    };
    // Some powers are tried at two levels because their formula changes: power 11 gives 3 * 39 =
    // 117 at level 39 but 4 * 40 = 160 at level 40.
    const Case cases[] = {
        {30, 0, " dam 10d5"}, {9, 0, " dam 5d3"},   {30, 2, " range 32"},  {20, 2, " range 10"},
        {20, 3, " range 100"}, {13, 5, " dam 10d8"}, {13, 6, " dur 13"},    {30, 8, " dam 90"},
        {30, 9, " dur 11-55"}, {25, 10, " dam 12d6"}, {39, 11, " dam 117"}, {40, 11, " dam 160"},
        {30, 1, ""},          {30, 4, ""},          {30, 7, ""},
    };
    for (const Case& c : cases) {
        become(c.level);
        // The junk makes the empty texts a real check: powers 1, 4 and 7 pass only if the
        // formatter clears the buffer.
        char text[32] = "junk";
        format_mind_power_info(text, sizeof text, c.power);
        EXPECT_STREQ(text, c.text) << c.level << " " << c.power;
    }
}

}  // namespace

// The chaos patron's judgement: the roll by level, the forced codes, the
// mutation chance, and what a table of outcomes does to the character.
#include "player/patron_rewards.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "level/terrain.h"
#include "player/chaos_patrons.h"
#include "player/fresh_character.h"
#include "player/mutations.h"
#include "player/player_tables.h"
#include "player/vitals_fixture.h"

namespace {

class PatronRewards : public VitalsTest {
protected:
    void SetUp() override {
        VitalsTest::SetUp();
        fresh(RACE_HUMAN, CLASS_CHAOS_WARRIOR, 20);
        player->patron = 3;
        name = chaos_patron_name(3);
    }
    // The reward, every question and "-more-" answered with Escape.
    std::vector<std::string> reward(int forced) {
        forget();
        harness->type(std::string(20, '\x1b'));
        run_to_end([forced] { grant_patron_reward(forced); });
        run_to_end([] { terminal_discard_keys(); });
        return messages();
    }
    std::string name;
};

TEST_F(PatronRewards, TheFullRangeComesOneTimeInKByTheLevel) {
    struct Case {
        int level;
        double low_share;  // of rolls 1 to 4
    };
    for (const Case& c : {Case{13, 1.0 / 10}, {26, 1.0 / 15}, {28, 1.0 / 60}, {12, 1.0 / 30}}) {
        SCOPED_TRACE(c.level);
        player->level = static_cast<int16_t>(c.level);
        const int draws = 30000;
        std::vector<int> counts(21, 0);
        for (int i = 0; i < draws; ++i) {
            const int roll = patron_reward_roll();
            ASSERT_GE(roll, 1);
            ASSERT_LE(roll, 20);
            ++counts[static_cast<size_t>(roll)];
        }
        int low = 0;
        for (int roll = 1; roll <= 4; ++roll) low += counts[static_cast<size_t>(roll)];
        EXPECT_NEAR(low, draws * c.low_share, draws * c.low_share * 0.2 + 30);
        // 5 to 20 share the rest evenly.
        for (int roll = 5; roll <= 20; ++roll)
            EXPECT_NEAR(counts[static_cast<size_t>(roll)], (draws - low) / 16.0, 300) << roll;
    }
}

TEST_F(PatronRewards, AForcedCodeSkipsTheMutationAndAnUnknownOneIsDrawn) {
    for (int i = 0; i < 100; ++i) EXPECT_EQ(reward(33), std::vector<std::string>{name + " ignores you."});
    EXPECT_EQ(count_mutations(), 0);
    int mutated = 0, spoke = 0;
    for (int i = 0; i < 600; ++i) {
        player->mutations[0] = player->mutations[1] = player->mutations[2] = 0;
        for (int forced : {0, 50}) {
            const std::vector<std::string> said = reward(forced);
            ASSERT_FALSE(said.empty());
            if (said[0] == name + " rewards you with a mutation!") {
                ++mutated;
                ASSERT_GE(said.size(), 2u);
                EXPECT_EQ(said[1], "You mutate!");
            }
            spoke += said[0].find(name) != std::string::npos;
        }
    }
    EXPECT_NEAR(mutated, 200, 45);  // one time in 6, 0 and 50 alike
    EXPECT_EQ(spoke, 1200) << "every drawn reward names the patron first";
    fresh(RACE_HUMAN, CLASS_CHAOS_WARRIOR, 20);
}

TEST_F(PatronRewards, TheOutcomesDoWhatTheirSpeechesSay) {
    using Lines = std::vector<std::string>;
    const std::string voice = "The voice of " + name;
    struct Case {
        int code;
        Lines said;  // the messages from the first
        void (*check)(const PlayerRecord& before);
    };
    const Case cases[] = {
        {2, {voice + " booms out:", "'Well done, mortal! Lead on!'", "You feel more experienced."},
         [](const PlayerRecord& b) { EXPECT_EQ(player->exp, b.exp + std::min(b.exp / 2 + 10, 100000)); }},
        {3, {voice + " booms out:", "'Thou didst not deserve that, slave.'"},
         [](const PlayerRecord& b) {
             EXPECT_EQ(player->exp, b.exp - b.exp / 6);
             EXPECT_FALSE(player->is_dead);
         }},
        {15, {voice + " thunders:", "'Thou needst a lesson in humility, mortal!'", "You feel less powerful!"},
         [](const PlayerRecord& b) {
             for (int stat = 0; stat < stat_count; ++stat) EXPECT_LT(player->stat_max[stat], b.stat_max[stat]);
         }},
        {16, {voice + " booms out:", "'Receive this modest gift from me!'"},
         [](const PlayerRecord& b) {
             for (int stat = 0; stat < stat_count; ++stat) EXPECT_GT(player->stat_max[stat], b.stat_max[stat]);
         }},
        {18, {voice + " booms out:", "'Rise, my servant!'"},
         [](const PlayerRecord&) {
             EXPECT_EQ(player->poison, 0);
             EXPECT_EQ(player->confusion, 0);
             EXPECT_EQ(player->hp, player->max_hp);
         }},
        {28, {voice + " stammers:"}, nullptr},
        {33, {name + " ignores you."}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        fresh(RACE_HUMAN, CLASS_CHAOS_WARRIOR, 20);
        player->patron = 3;
        player->exp = player->max_exp = 6000;
        player->poison = player->confusion = 10;
        player->hp = 1;
        const PlayerRecord before = *player;
        const Lines said = reward(c.code);
        ASSERT_GE(said.size(), c.said.size());
        EXPECT_EQ(Lines(said.begin(), said.begin() + static_cast<long>(c.said.size())), c.said);
        if (c.check) c.check(before);
    }
    // The stammer gives the roll less one and the code.
    fresh(RACE_HUMAN, CLASS_CHAOS_WARRIOR, 20);
    player->patron = 3;
    const Lines stammer = reward(30);
    ASSERT_EQ(stammer.size(), 2u);
    EXPECT_EQ(stammer[1].rfind("'Uh... uh... the answer's ", 0), 0u);
    EXPECT_NE(stammer[1].find("/30, what's the question?'"), std::string::npos);
    // No experience is given above 99,999,998.
    player->exp = player->max_exp = 99999999;
    EXPECT_EQ(reward(2).size(), 2u);
}

TEST_F(PatronRewards, TheWrathStrikesOnceWithThePatronsName) {
    player->level = 10;
    player->hp = player->max_hp = 100;
    reward(19);
    EXPECT_EQ(player->hp, 60) << "4 x level, and not the ball too";
    player->hp = 39;
    reward(19);
    EXPECT_TRUE(player->is_dead);
    EXPECT_EQ(std::string(player->death_cause), "the Wrath of " + name);
}

TEST_F(PatronRewards, TheFavouredStatComesAThirdOfTheTimeAndPatronTenHasNone) {
    // Patron 3 favours strength: a third of the time, and a sixth of the rest.
    std::vector<int> gained(stat_count, 0);
    for (int i = 0; i < 900; ++i) {
        for (int stat = 0; stat < stat_count; ++stat) player->stat_cur[stat] = player->stat_max[stat] = 10;
        reward(13);
        for (int stat = 0; stat < stat_count; ++stat) gained[static_cast<size_t>(stat)] += player->stat_max[stat] > 10;
    }
    EXPECT_NEAR(gained[STAT_STR], 900 * (1.0 / 3 + 2.0 / 3 / 6), 60);
    player->patron = 10;
    std::fill(gained.begin(), gained.end(), 0);
    for (int i = 0; i < 900; ++i) {
        for (int stat = 0; stat < stat_count; ++stat) player->stat_cur[stat] = player->stat_max[stat] = 10;
        reward(13);
        for (int stat = 0; stat < stat_count; ++stat) gained[static_cast<size_t>(stat)] += player->stat_max[stat] > 10;
    }
    for (int stat = 0; stat < stat_count; ++stat) EXPECT_NEAR(gained[static_cast<size_t>(stat)], 150, 45) << stat;
}

TEST_F(PatronRewards, ServantsAndFoesThatFindNoRoom) {
    // Walled in on every side, nobody comes, and the foes' summons end.
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (dy || dx) at(player->y + dy, player->x + dx).feature = FEAT_GRANITE;
    for (int code : {34, 35, 36})
        EXPECT_EQ(reward(code).back(), "Nobody ever turns up...") << code;
    const std::vector<std::string> said = reward(10);
    EXPECT_EQ(said.back(), "'My pets, destroy the arrogant mortal!'");
    EXPECT_EQ(monster_live_count, 0);
}

}  // namespace

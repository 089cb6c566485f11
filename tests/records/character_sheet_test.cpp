// The character sheet's modes on the memory screen, its skill ratings and
// the deadliness figure it shows.
#include "records/character_sheet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/melee_damage.h"
#include "object/inventory.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "records/player_name.h"
#include "terminal/screen_fixture.h"

namespace {

TEST(SkillRating, WordsAndColoursByValuePerDivisor) {
    struct Case {
        int value, divisor;
        const char* word;
        int colour;
    };
    const Case cases[] = {
        {-1, 10, "Very Bad", 8}, {0, 10, "Bad", 4},        {19, 10, "Bad", 4},       {20, 10, "Poor", 12},
        {49, 10, "Fair", 3},     {5, 1, "Good", 11},       {6, 1, "Very Good", 11}, {8, 1, "Excellent", 13},
        {13, 1, "Superb", 5},    {17, 1, "Chaos Rank", 6}, {180, 10, "Amber [2]", 10}, {30, 0, "Amber [32]", 10},
    };
    for (const Case& c : cases) {
        char buffer[32];
        const SkillRating rating = rate_skill(c.value, c.divisor, buffer, sizeof buffer);
        EXPECT_STREQ(rating.word, c.word) << c.value << "/" << c.divisor;
        EXPECT_EQ(rating.colour, c.colour) << c.value << "/" << c.divisor;
    }
}

TEST(Deadliness, PercentByBonus) {
    const std::pair<int, int> cases[] = {{0, 100}, {1, 105}, {10, 139}, {100, 353}, {101, 355}, {150, 355},
                                         {151, 355}, {-1, 95}, {-30, 1}, {-31, 0}};
    for (const auto& [bonus, percent] : cases) EXPECT_EQ(deadliness_percent(bonus), percent) << bonus;
}

// A level-10 Human Warrior with known bonuses, on the main screen.
class CharacterSheet : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        saved_player = *player;
        std::memcpy(saved_name, player_name, sizeof saved_name);
        std::strcpy(player_name, "Tester");
        player->sex = SEX_MALE;
        player->race_id = RACE_HUMAN;
        player->class_id = CLASS_WARRIOR;
        player->realm1 = player->realm2 = 0;
        player->level = 10;
        player->exp = player->max_exp = 900;
        player->exp_factor = 100;
        player->age = 20;
        player->hp = player->max_hp = 80;
        player->blows = 2;
        player->shots = 0;
        player->known_to_dam = 0;
        player->mutations[1] = 0;
        // The stat table's modifier column shows the equipment's part as it is.
        option_byte(opt::maximize_mode) = 0;
        for (int i = 0; i < stat_count; ++i) player->stat_cur[i] = player->stat_max[i] = player->stat_use[i] = 15;
        clear_inventory();
    }
    void TearDown() override {
        *player = saved_player;
        std::memcpy(player_name, saved_name, sizeof saved_name);
        clear_inventory();
        ScreenTest::TearDown();
    }
    PlayerRecord saved_player{};
    char saved_name[player_name_size];
};

TEST_F(CharacterSheet, AbilitiesModeShowsWhoHowAndWhatTheCharacterDoes) {
    player->stat_cur[STAT_CON] = 12;  // drained
    player->stat_use[STAT_CON] = 12;
    player->stat_top[STAT_CON] = 15;
    player->skill_stealth = -1;
    show_character_sheet(0);
    EXPECT_EQ(row(2).substr(0, 17), "Name     : Tester");
    EXPECT_EQ(row(5).substr(0, 18), "Class    : Warrior");
    EXPECT_EQ(row(2).substr(32, 18), "Age             20");
    EXPECT_EQ(row(2).substr(55, 10), "STR:     1");
    EXPECT_EQ(row(6).substr(55, 5), "Con: ") << "a drained stat in lower case, with its top";
    EXPECT_EQ(colour(67, 6), 13);
    EXPECT_EQ(row(9).substr(23, 23), "Level                10");
    EXPECT_EQ(row(10).substr(0, 18), "% Deadliness   100");
    EXPECT_EQ(row(15).substr(25), "(Miscellaneous Abilities)");
    EXPECT_EQ(row(19).substr(0, 22), "Stealth     : Very Bad");
    EXPECT_EQ(colour(14, 19), 8);
    EXPECT_EQ(row(16).substr(58), "Blows/Round : 2");
    EXPECT_EQ(row(17).substr(58), "Shots/Round : 0.50");
    EXPECT_EQ(row(18).substr(58), "Avg.Dam./Rnd: 2") << "bare hands of a class other than the Monk";
}

TEST_F(CharacterSheet, TopLevelExperienceAndTheMonksBareHands) {
    player->level = 50;
    player->class_id = CLASS_MONK;
    player->blows = 3;
    player->mutations[1] = 1u << 6 | 1u << 16;
    show_character_sheet(0);
    EXPECT_EQ(row(12).substr(23, 23), "Exp to Adv.       *****");
    EXPECT_EQ(row(16).substr(58), "Blows/Round : 3+2");
    EXPECT_EQ(row(18).substr(58), "Avg.Dam./Rnd: " + std::to_string(3 * 2811 / 100));
}

TEST_F(CharacterSheet, BackgroundModeAndTheStatTable) {
    std::strcpy(player->history[0], "Born under a grey moon.");
    show_character_sheet(1);
    EXPECT_EQ(row(15).substr(25), "(Character Background)");
    EXPECT_EQ(row(16).substr(10), "Born under a grey moon.");
    EXPECT_EQ(row(2).substr(0, 17), "Name     : Tester");

    player->stat_top[STAT_STR] = 38;  // 15 + an item's 5 steps: 18/20
    player->stat_use[STAT_STR] = 38;
    show_character_sheet(2);
    EXPECT_EQ(row(2).substr(24, 37), "Stat Intrnl Rce Cls Mod Actual Currnt");
    EXPECT_EQ(row(3).substr(24), "STR:     15   0   5   5  18/20");
}

}  // namespace

// The whole of a fight on the two-room level, through the real game loop:
// the orc wakes, opens the door, comes along the corridor, strikes and is
// slain; the kobold flees and, cornered, turns to fight; the cutpurse steals
// and is gone; the mites breed; rest heals, food falls, and a barrow giant
// ends it all.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "monster/fight_level.h"
#include "terminal/key_input.h"
#include "terminal/terminal.h"

namespace {

// Row 0 whenever the game took a key, for the questions it asked.
std::vector<std::string> rows_at_keys;
GameHarness* watched = nullptr;
void note_top_row() {
    terminal_refresh();
    rows_at_keys.push_back(watched->row(0));
}

class FightMilestone : public FightLevelTest {
protected:
    void TearDown() override {
        key_read_hook = saved_hook;
        watched = nullptr;
        FightLevelTest::TearDown();
    }
    // Plays until the wanted messages have all come, at most turns game turns.
    void play_until(int turns, const std::vector<std::string>& wanted) {
        for (int played = 0; played < turns && !all_shown(wanted) && !player->is_dead; ++played)
            play(1, [this](const std::vector<std::string>& texts) { note(texts); });
    }
    void note(const std::vector<std::string>& texts) {
        for (const std::string& text : texts) log.push_back(text.substr(0, text.rfind(" <")));
        int mites = 0;
        for (int i = 1; i < monster_top; ++i) {
            const MonsterRecord& m = monster_list[i];
            mites += m.race == GREY_MITE;
            if (m.race == CAVE_ORC && m.sleep == 0) orc_woke = true;
            if (m.race == CAVE_ORC && m.x < door_x) orc_came_through = true;
        }
        most_mites = std::max(most_mites, mites);
        if (at(door_y, door_x).feature == FEAT_OPEN_DOOR && door_opened_at < 0)
            door_opened_at = static_cast<int>(log.size());
    }
    bool all_shown(const std::vector<std::string>& wanted) const {
        return std::all_of(wanted.begin(), wanted.end(), [this](const std::string& text) { return at_index(text) >= 0; });
    }
    // Where the message first came in the log, or -1.
    int at_index(const std::string& text) const {
        const auto found = std::find(log.begin(), log.end(), text);
        return found == log.end() ? -1 : static_cast<int>(found - log.begin());
    }

    static constexpr int door_y = top + 3;
    static constexpr int door_x = left + 13;
    std::vector<std::string> log;
    bool orc_woke = false;
    bool orc_came_through = false;
    int door_opened_at = -1;
    int most_mites = 1;
    void (*saved_hook)() = key_read_hook;
};

TEST_F(FightMilestone, AWholeFightFromWakingToDeath) {
    set_up_fight(103);
    const int16_t food_at_start = player->food;
    const int32_t gold_at_start = player->gold;
    ASSERT_EQ(at(door_y, door_x).feature, FEAT_CLOSED_DOOR);
    ASSERT_NE(monster_list[2].sleep, 0) << "the orc starts asleep";

    const std::vector<std::string> fight = {
        "The cave orc hits you.",     "You hit the cave orc.",     "You have slain the cave orc.",
        "Welcome to level 2.",        "The kobold flees in terror!", "The kobold turns to fight!",
        "Your purse feels lighter.",  "The thief flees laughing!",
    };
    play_until(800, fight);
    for (const std::string& text : fight) EXPECT_GE(at_index(text), 0) << text;
    EXPECT_TRUE(orc_woke);
    ASSERT_GE(door_opened_at, 0) << "the door was opened";
    EXPECT_TRUE(orc_came_through) << "the orc came along the corridor";
    EXPECT_LT(door_opened_at, at_index("The cave orc hits you.") + 1) << "it opened the door before it struck";
    EXPECT_LT(at_index("The cave orc hits you."), at_index("You have slain the cave orc."));
    EXPECT_LT(at_index("You have slain the cave orc."), at_index("Welcome to level 2."));
    EXPECT_LT(at_index("The kobold flees in terror!"), at_index("The kobold turns to fight!"));
    EXPECT_LT(at_index("Your purse feels lighter."), at_index("The thief flees laughing!"));
    EXPECT_LT(player->gold, gold_at_start);
    EXPECT_GE(most_mites, 2) << "the mites bred";
    EXPECT_EQ(player->level, 2);
    EXPECT_FALSE(player->is_dead);

    // Rest heals what the fight took; the game turns eat into the food.
    ASSERT_LT(player->hp, player->max_hp);
    const int16_t hurt = player->hp;
    plan = Plan::Rest;
    bool rested = false;
    for (int turn = 0; turn < 2000 && player->hp < player->max_hp && !player->is_dead; ++turn)
        play(1, [&](const std::vector<std::string>& texts) {
            note(texts);
            rested = rested || player->resting != 0;
        });
    EXPECT_TRUE(rested);
    EXPECT_GT(player->hp, hurt);
    EXPECT_LT(player->food, food_at_start);

    // A monster far stronger than the warrior ends the game.
    plan = Plan::Fight;
    ASSERT_FALSE(player->is_dead);
    int giant = 0;
    for (int d = 1; d <= 9 && giant == 0; ++d) {
        const int y = player->y + (d - 1) / 3 - 1, x = player->x + (d - 1) % 3 - 1;
        if (at(y, x).feature == FEAT_FLOOR && at(y, x).monster == 0 && !(y == player->y && x == player->x))
            giant = place_race(BARROW_GIANT, y, x);
    }
    ASSERT_NE(giant, 0);
    restart();
    watched = harness.get();
    rows_at_keys.clear();
    key_read_hook = note_top_row;
    const size_t before = log.size();
    play_until(50, {"You die."});
    key_read_hook = saved_hook;
    EXPECT_TRUE(player->is_dead);
    EXPECT_TRUE(std::find(log.begin() + static_cast<long>(before), log.end(), "You die.") != log.end());
    EXPECT_NE(std::find_if(rows_at_keys.begin(), rows_at_keys.end(),
                           [](const std::string& row) { return row.rfind("Dump the screen? ", 0) == 0; }),
              rows_at_keys.end())
        << "the death asks for the screen dump";
}

}  // namespace

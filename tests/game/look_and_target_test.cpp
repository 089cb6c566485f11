#include <gtest/gtest.h>

#include <array>
#include <string>

#include "game/play_fixture.h"
#include "game/targeting.h"
#include "level/geometry.h"
#include "monster/monster_list.h"
#include "player/player_tables.h"
#include "terminal/keymaps.h"

namespace {

constexpr uint8_t GRANITE = 56;

class LookAndTarget : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        set_option(opt::use_old_target, false);
        set_option(opt::expand_look, false);
        set_option(opt::expand_list, false);
        // Every grid of the fixture level is lit and in view.
        for (int y = level_min_y; y < level_max_y; ++y)
            for (int x = level_min_x; x < level_max_x; ++x) at(y, x).info = GRID_GLOW | GRID_VIEW | GRID_MARK;
        target_list_count = 0;
    }
    void TearDown() override {
        target_list_count = 0;
        PlayTest::TearDown();
    }
    uint8_t look(int y, int x, int mode, const std::string& keys) {
        harness->type(keys);
        uint8_t key = 0;
        act([&] { key = look_at_grid(y, x, mode, "q,t,p,m,+,-,<dir>"); });
        return key;
    }
};

TEST_F(LookAndTarget, TheNearestEntryThatWayIsChosenAndTheFirstOnTies) {
    // Entries around (10, 10): east at 3, north-east at (7, 13), east at 5.
    const std::array<std::pair<int16_t, int16_t>, 4> entries = {{{10, 13}, {7, 13}, {10, 15}, {13, 10}}};
    target_list_count = static_cast<int16_t>(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        target_list_y[i] = entries[i].first;
        target_list_x[i] = entries[i].second;
    }
    struct Case {
        int dy, dx, expected;
    };
    for (const Case& c : {Case{0, 1, 0}, Case{-1, 1, 1}, Case{1, 0, 3}, Case{-1, 0, 1}, Case{0, -1, -1},
                          Case{1, -1, -1}}) {
        EXPECT_EQ(next_target_in_direction(10, 10, c.dy, c.dx), c.expected) << c.dy << "," << c.dx;
    }
}

TEST_F(LookAndTarget, ALocationTargetStaysValidAndNoTargetIsNot) {
    player->target_monster = -1;
    EXPECT_TRUE(target_still_valid());
    player->target_monster = 0;
    EXPECT_FALSE(target_still_valid());
}

TEST_F(LookAndTarget, TheListHoldsThePlayersGridAndRememberedLandmarksNearestFirst) {
    at(player->y, player->x + 5).feature = FEAT_CLOSED_DOOR;
    at(player->y + 2, player->x).feature = FEAT_DOWN_STAIRS;
    at(player->y - 1, player->x - 1).feature = GRANITE;
    act([] { build_target_list(0); });
    ASSERT_EQ(target_list_count, 3);
    EXPECT_EQ(target_list_y[0], player->y);
    EXPECT_EQ(target_list_x[0], player->x);
    EXPECT_EQ(target_list_y[1], player->y + 2);
    EXPECT_EQ(target_list_x[2], player->x + 5);
}

TEST_F(LookAndTarget, AGridIsDescribedByItsTerrainAndHallucinationHidesIt) {
    restart();
    EXPECT_EQ(look(player->y, player->x, TARGET_LOOK, "\x1b"), 27);
    EXPECT_EQ(row(0).rfind("You are on ", 0), 0u) << row(0);
    at(player->y, player->x + 1).feature = GRANITE;
    player->wizard = 1;
    look(player->y, player->x + 1, TARGET_LOOK, "q");
    EXPECT_NE(row(0).find("[q,t,p,m,+,-,<dir>] (33:100)"), std::string::npos) << row(0);
    player->wizard = 0;
    player->hallucination = 10;
    look(player->y, player->x + 1, TARGET_LOOK, "q");
    EXPECT_EQ(row(0), "You see something strange [q,t,p,m,+,-,<dir>]");
    player->hallucination = 0;
}

TEST_F(LookAndTarget, TargetingTheFreeCursorSetsALocation) {
    harness->type("o6t");
    bool chosen = false;
    act([&chosen] { chosen = choose_target(TARGET_KILL); });
    EXPECT_TRUE(chosen);
    EXPECT_EQ(player->target_monster, -1);
    EXPECT_EQ(player->target_y, player->y);
    EXPECT_EQ(player->target_x, player->x + 1);
    harness->type("\x1b");
    act([&chosen] { chosen = choose_target(TARGET_KILL); });
    EXPECT_FALSE(chosen);
}

TEST_F(LookAndTarget, AimingAsksWithTheRightPromptAndDropsABadReplay) {
    player->target_monster = 0;
    player->command_dir = 0;
    push_repeat_key(12);
    harness->type("6");
    int d = 0;
    bool answered = false;
    act([&] { answered = prompt_aim_direction(&d); });
    EXPECT_TRUE(answered);
    EXPECT_EQ(d, 6);
    player->command_dir = 0;
    player->target_monster = -1;
    set_option(opt::use_old_target, true);
    act([&] { answered = prompt_aim_direction(&d); });
    EXPECT_EQ(d, 5) << "the saved target, asked nothing";
    set_option(opt::use_old_target, false);
    player->command_dir = 0;
    harness->type("\x1b");
    act([&] { answered = prompt_aim_direction_always(&d); });
    EXPECT_FALSE(answered);
}

TEST(PointingHelpers, DisguisesPatronsAndTheBlankScroll) {
    std::array<MonsterRace, 2> races{};
    const InfoArray<MonsterRace> saved = monster_races;
    monster_races.records = races.data();
    monster_races.count = races.size();
    char out[80];
    races[1].display_symbol = '.';
    EXPECT_FALSE(disguise_name(out, sizeof out, 1));
    struct Case {
        char symbol;
        const char* name;
    };
    for (const Case& c : {Case{'!', "potion"}, Case{'#', "granite wall"}, Case{'&', "chest"}, Case{'(', "cloak"},
                          Case{'+', "door"}, Case{'=', "ring"}, Case{'>', "down staircase"}, Case{'?', "scroll"}}) {
        races[1].display_symbol = static_cast<uint8_t>(c.symbol);
        EXPECT_TRUE(disguise_name(out, sizeof out, 1)) << c.symbol;
        EXPECT_STREQ(out, c.name) << c.symbol;
    }
    monster_races = saved;

    const PlayerRecord kept = *player;
    player->age = 2;
    player->social_class = -5;
    EXPECT_EQ(derive_patron_index(), 13);
    player->age = 20;
    player->social_class = 5;
    EXPECT_EQ(derive_patron_index(), 9);
    *player = kept;

    char text[40];
    EXPECT_EQ(write_blank_scroll_text(text, sizeof text), 0);
    EXPECT_STREQ(text, "This scroll unintentionally left blank.");
}

}  // namespace

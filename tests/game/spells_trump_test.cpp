// The Trump spells on the realms' fixture: the summons both ways, Reset
// Recall's answer, and the cards by their bounds.
#include <gtest/gtest.h>

#include <set>

#include "game/realm_spells.h"
#include "game/realm_spells_fixture.h"
#include "monster/summoning.h"

namespace {

using namespace realm_spells_fixture;

TEST_F(RealmSpells, TrumpSummonsOnAFailedAndASuccessfulCast) {
    struct Row {
        int spell, failure_type;
    };
    const Row rows[] = {{9, 42},  {11, 0},  {12, 48}, {17, 12}, {18, 14}, {19, 13}, {23, 39},
                        {26, 17}, {27, 18}, {28, 0},  {29, 16}, {30, 22}, {31, 21}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.spell);
        summon_type = -1;
        bool result = false;
        clear_message_log();
        act([&] { result = cast_trump_spell(row.spell, false); });
        EXPECT_TRUE(result);
        EXPECT_EQ(summon_type, row.failure_type);
        EXPECT_EQ(summoner, 0);
        EXPECT_TRUE(said("Nobody answers to your Trump call.")) << "the fixture's races answer none";
        clear_message_log();
        act([&] { result = cast_trump_spell(row.spell, true); });
        EXPECT_EQ(summoner, -1);
        EXPECT_EQ(messages().front().rfind("You concentrate on ", 0), 0u);
    }
    // The joker's four kinds.
    std::set<int> jokers;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        rng_seed(seed);
        act([] { cast_trump_spell(16, false); });
        jokers.insert(summon_type);
    }
    EXPECT_EQ(jokers, (std::set<int>{33, 34, 36, 37}));
    // Every other row does nothing on a failure, the servant included.
    for (int spell : {0, 2, 3, 4, 10, 13, 21, 25}) {
        summon_type = -1;
        const int y = player->y, x = player->x;
        bool result = false;
        act([&] { result = cast_trump_spell(spell, false); });
        EXPECT_TRUE(result);
        EXPECT_EQ(summon_type, -1) << spell;
        EXPECT_EQ(player->y, y);
        EXPECT_EQ(player->x, x);
    }
}

TEST_F(RealmSpells, ResetRecallHoldsTheLevelTyped) {
    player->max_depth = 20;
    player->depth = 5;
    struct Case {
        const char* typed;
        int level;
    };
    for (const Case& c : {Case{"30", 20}, Case{"0", 1}, Case{"99999999999", 20}, Case{"abc", 1}, Case{"7", 7}}) {
        SCOPED_TRACE(c.typed);
        player->max_depth = 20;
        // The "5" offered is cleared by the first key typed.
        bool result = false;
        clear_message_log();
        harness->type(std::string(c.typed) + "\r", 1);
        act([&] { result = cast_trump_spell(3, true); });
        EXPECT_TRUE(result);
        EXPECT_EQ(player->max_depth, c.level);
        EXPECT_TRUE(said("Recall depth set to level " + std::to_string(c.level) + " (" + std::to_string(50 * c.level) +
                         "')."));
    }
    player->max_depth = 20;
    EXPECT_FALSE(cast([](int) { return cast_trump_spell(3, true); }, 3, "\x1b"));
    EXPECT_EQ(player->max_depth, 20);
}

TEST_F(RealmSpells, TheCardsByTheirBounds) {
    struct Card {
        int card;
        const char* text;
    };
    const Card cards[] = {{6, "Oh no! It's Death!"},       {13, "Oh no! It's the Devil!"},
                          {14, "Oh no! It's the Hanged Man."}, {21, "It's the swords of discord."},
                          {25, "It's the Fool."},          {32, "It's the Moon."},
                          {39, "It's a teleport trump card."}, {41, "It's Justice."},
                          {59, "It's the Tower."},         {71, "It's Temperance."},
                          {100, "It's the Hermit."},       {110, "It's the Judgement."},
                          {119, "It's the Sun."},          {120, "It's the World."}};
    for (const Card& c : cards) {
        SCOPED_TRACE(c.card);
        clear_message_log();
        act([&] { trump_card_effect(c.card); });
        EXPECT_TRUE(said(c.text));
    }
    // The World's experience, capped, and none at the top.
    player->exp = 1000000;
    act([] { trump_card_effect(120); });
    EXPECT_EQ(player->exp, 1005000);
    player->exp = 99999999;
    clear_message_log();
    act([] { trump_card_effect(120); });
    EXPECT_FALSE(said("You feel more experienced."));
}

}  // namespace

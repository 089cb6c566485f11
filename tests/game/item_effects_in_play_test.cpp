// A Potion of Self-Knowledge quaffed through the real game loop, keys typed,
// in both key sets.
#include <gtest/gtest.h>

#include <string>

#include "game/game_loop.h"
#include "game/item_use_fixture.h"

namespace {

class ItemEffectsInPlay : public ItemUseTest {
protected:
    void start(bool rogue_like) {
        restart();
        set_option(opt::rogue_like_commands, rogue_like);
        set_option(opt::quick_messages, true);
        clear_inventory();
        player->pack_count = player->equip_count = 0;
        player->pack_weight = 0;
        player->playing = 1;
        player->leaving = 0;
        player->energy = 100;
        player->speed = 110;
        character_in_play = 1;
    }
};

TEST_F(ItemEffectsInPlay, APotionOfSelfKnowledgeShowsTheAttributesAndGivesTheMapBack) {
    for (bool rogue_like : {true, false}) {
        SCOPED_TRACE(rogue_like);
        start(rogue_like);
        carry_one(CURE_LIGHT_WOUNDS, TV_POTION, 58);
        player->alignment = 0;
        harness->type("qa ");
        run_to_wait(run_level_loop);
        bool knew = false;
        for (const std::string& line : messages()) knew |= line == "You begin to know yourself a little better...";
        EXPECT_TRUE(knew);
        EXPECT_EQ(row(1).substr(15), "     Your Attributes:");
        EXPECT_EQ(row(2).substr(15, 28), "Your current Life Rating is ");
        EXPECT_EQ(row(3).substr(15), "Your present Alignment is Neutral (0).");
        EXPECT_EQ(row(12).substr(13), "[Press any key to continue]");
        // A key, and the map is back as it was.
        start(rogue_like);
        run_to_wait(run_level_loop);
        const std::string map_row = row(12);
        start(rogue_like);
        carry_one(CURE_LIGHT_WOUNDS, TV_POTION, 58);
        harness->type("qa  ");
        run_to_wait(run_level_loop);
        EXPECT_EQ(row(1).find("Your Attributes:"), std::string::npos);
        EXPECT_EQ(row(12), map_row);
    }
}

}  // namespace

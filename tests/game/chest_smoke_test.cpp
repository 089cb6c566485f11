// A chest's smoke trap calls monsters round the player.
#include <gtest/gtest.h>

#include <string>

#include "game/door_commands.h"
#include "monster/monster_fixture.h"
#include "monster/monster_list.h"
#include "object/item.h"
#include "terminal/message_log.h"
#include "terminal/prompts.h"

namespace {

using ChestSmoke = MonsterTest;

TEST_F(ChestSmoke, TheSmokeCallsTheRandomSummonsDeepDown) {
    ASSERT_EQ(chest_trap_bits(15), CHEST_SUMMON);
    // At depth 100 all but one round in a hundred are the random summons
    // round the player.
    player->depth = 100;
    int summoned = 0;
    for (uint32_t seed = 1; seed <= 10; ++seed) {
        wipe_monster_list();
        rng_seed(seed);
        const int chest = take_item_slot();
        item_list[chest].kind = 1;
        item_list[chest].tval = TV_CHEST;
        item_list[chest].pval = 15;
        clear_message_log();
        player->skip_more = 1;
        run_to_end([chest] { spring_chest_trap(player->y, player->x + 1, chest); });
        EXPECT_EQ(std::string(message_text_by_age(count_messages() - 1)), "You are enveloped in a cloud of smoke!");
        summoned += monster_live_count;
        expect_consistent_list();
        delete_item(chest);
    }
    EXPECT_GT(summoned, 10);
}

}  // namespace

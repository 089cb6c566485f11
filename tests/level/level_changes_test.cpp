// Interrupting the player and changing a grid's terrain.
#include "level/level_changes.h"

#include <gtest/gtest.h>

#include "level/field_fixture.h"
#include "level/level_gen.h"
#include "player/deferred_work.h"
#include "player/player_record.h"

namespace {

using LevelChanges = FieldTest;

TEST_F(LevelChanges, InterruptingStopsWhatThePlayerRepeats) {
    // Leaving the search is the one difference between the cases: it clears searching and also
    // asks for a bonus update, which the other case must not do.
    struct Case {
        bool leave_search;
        bool still_searching;
    } cases[] = {{false, true}, {true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leave_search);
        // Without a fresh player the redraw and update flags of the first case would still be set
        // and could satisfy the second.
        reset_player();
        player->resting = 30;
        player->command_repeat = 4;
        player->running = 1;
        player->searching = 1;
        interrupt_player(c.leave_search);
        EXPECT_EQ(player->resting, 0);
        EXPECT_EQ(player->command_repeat, 0);
        EXPECT_EQ(player->running, 0);
        EXPECT_EQ(player->searching != 0, c.still_searching);
        EXPECT_TRUE(player->redraw & REDRAW_STATE);
        EXPECT_TRUE(player->update & UPDATE_LIGHT);
        EXPECT_EQ((player->update & UPDATE_BONUS) != 0, c.leave_search);
    }
    // Nothing to stop asks for nothing.
    reset_player();
    // Searching is off too after the reset, so even a call that would end a search leaves both
    // flag words at zero.
    interrupt_player(true);
    EXPECT_EQ(player->update | player->redraw, 0u);
}

TEST_F(LevelChanges, TerrainChangesInPlayAreMemorised) {
    // Lit by the player's own light: in play the new door is remembered.
    grid_at(3, 3).info = GRID_VIEW | GRID_PLAYER_LIT;
    // The grid is lit and in view, yet this change sets no mark; the same call marks it once
    // level_ready is set.
    set_grid_feature(3, 3, FEAT_GRANITE);
    EXPECT_EQ(grid_at(3, 3).feature, FEAT_GRANITE);
    EXPECT_FALSE(grid_at(3, 3).info & GRID_MARK);
    level_ready = 1;
    set_grid_feature(3, 3, FEAT_CLOSED_DOOR);
    // Cleared as soon as the call is done, since the global outlives the test.
    level_ready = 0;
    EXPECT_EQ(grid_at(3, 3).feature, FEAT_CLOSED_DOOR);
    EXPECT_TRUE(grid_at(3, 3).info & GRID_MARK);
}

}  // namespace

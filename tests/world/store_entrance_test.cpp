// What a store and a building share: finding the slot of the entrance the
// player stands on, the ordinary commands inside, and the way out.
#include "world/store_screen.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "player/deferred_work.h"
#include "terminal/prompts.h"
#include "world/building_fixture.h"

namespace {

using StoreEntrance = BuildingTest;

TEST_F(StoreEntrance, TheSlotIsFoundByTheGridInTheCurrentTown) {
    TownRecord& town = make_town(4);
    // The town's grids start at (16 x 2, 16 x 3).
    town.stores[0].x = 5;
    // With the town's corner added, slot 0 lies at row 48 + 7 = 55, column 32 + 5 = 37.
    town.stores[0].y = 7;
    town.stores[2].x = 9;
    town.stores[2].y = 1;
    // Same grid as slot 2, to show that the later slot is returned.
    town.stores[3].x = 9;
    town.stores[3].y = 1;
    struct Case {
        const char* what;
        int town_index, y, x, slot;
    };
    const Case cases[] = {
        {"the first slot", 1, 48 + 7, 32 + 5, 0},
        {"two match: the last", 1, 48 + 1, 32 + 9, 3},
        {"no slot there", 1, 48 + 1, 32 + 8, -1},
        {"the grid taken from the map's corner", 1, 7, 5, -1},
        {"no town", 0, 48 + 7, 32 + 5, -1},
        {"past the towns", 2, 48 + 7, 32 + 5, -1},
        {"a negative town", -1, 48 + 7, 32 + 5, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only index 1 names a town here. Indexes 0, 2 and -1 are tried on slot 0's own grid, so
        // the index alone must turn them down.
        player->town_index = static_cast<int16_t>(c.town_index);
        player->y = static_cast<int16_t>(c.y);
        player->x = static_cast<int16_t>(c.x);
        EXPECT_EQ(find_store_slot_here(), c.slot);
    }
}

TEST_F(StoreEntrance, LeavingUsesNoTimeAndAsksForTheMapBack) {
    player->energy_used = 100;
    // The queued command and the fields around it start nonzero, so the zeros expected below can
    // come only from leaving.
    player->command_queued = 'x';
    player->command_see = 1;
    // Cleared first, so the comparisons below show exactly which bits leaving sets.
    player->update = player->redraw = player->window = 0;
    screen_busy = 1;
    put_text("A building", 3, 3);
    leave_store_screen();
    EXPECT_EQ(player->energy_used, 0);
    EXPECT_EQ(player->command_queued, 0);
    EXPECT_EQ(player->command_see, 0);
    EXPECT_EQ(screen_busy, 0);
    EXPECT_EQ(row(3), "");
    EXPECT_EQ(player->update, 0x1100000u);
    EXPECT_EQ(player->redraw, 0x7000400u);
    EXPECT_EQ(player->window, 0x480u);
}

TEST_F(StoreEntrance, OnlyTheOrdinaryCommandsPassThrough) {
    // False hands the key back to the caller, which is how the store's own commands and the keys
    // for leaving get through.
    for (int code : std::initializer_list<int>{'g', 'd', 'p', 's', 'x', 'z', 'q', 'R', 'E', '<', ';', '\r', 27})
        EXPECT_FALSE(dispatch_ordinary_store_key(code)) << code;
    // The equipment list shows and waits for a key.
    harness->type("\x1b", 1);
    bool passed = false;
    // The list blocks until a key arrives, so the call has to run inside the game loop with the
    // Escape typed beforehand.
    run_to_end([&passed] { passed = dispatch_ordinary_store_key('e'); });
    EXPECT_TRUE(passed);
}

}  // namespace

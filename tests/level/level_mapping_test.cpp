// Magic mapping, enlightenment and forgetting, the trackers, and the panel
// recentred after a stopped run.
#include "level/level_changes.h"

#include <gtest/gtest.h>

#include "game/play_fixture.h"
#include "level/grid.h"
#include "player/deferred_work.h"
#include "player/virtues.h"

namespace {


// Gives each test the same small level: a room at rows 20 to 26 and columns 90 to 100, a corridor
// leaving it along row 23 to column 110, and the player in the room's middle. The rest is rock, so
// a mark far from these grids can only come from what a test adds. Tests run an action to its end
// and then read the marks through known().
class LevelMapping : public PlayTest {
protected:
    // Granite everywhere, one room of floor with its wall, and a corridor.
    void SetUp() override {
        PlayTest::SetUp();
        fill_dungeon_level(FEAT_GRANITE);
        for (int y = 20; y <= 26; ++y)
            for (int x = 90; x <= 100; ++x) at(y, x).feature = FEAT_FLOOR;
        for (int x = 101; x <= 110; ++x) at(23, x).feature = FEAT_FLOOR;
        place_player(23, 95);
    }
    static bool known(int y, int x) { return at(y, x).info & GRID_MARK; }
};

TEST_F(LevelMapping, MappingKnowsTheWallsAroundRoomsAndCorridorsButNotTheFloors) {
    // The wall grids checked below touch floor: row 19 lies just above the room and row 22 just
    // above the corridor. The floor that leads to them stays unmarked.
    run_to_end(map_level_or_surroundings);
    EXPECT_FALSE(known(23, 95));
    EXPECT_FALSE(known(23, 105));
    EXPECT_TRUE(known(19, 90)) << "the room's wall";
    EXPECT_TRUE(known(22, 105)) << "the corridor's wall";
    EXPECT_FALSE(known(10, 10)) << "granite far from any opening";
    EXPECT_TRUE(player->redraw & REDRAW_MAP);
}

TEST_F(LevelMapping, RubbleIsScannedWhileSecretDoorsAndVeinsOnlyBorderScannedGrids) {
    at(40, 40).feature = FEAT_RUBBLE;  // rubble in rock: itself known
    at(40, 60).feature = FEAT_SECRET_DOOR;  // a secret door in rock: nothing scans it
    at(20, 89).feature = FEAT_SECRET_DOOR;  // beside the room: known as a neighbour
    // The vein lies in plain rock, with no scanned grid beside it to make it known.
    at(40, 80).feature = FEAT_MAGMA;
    run_to_end(map_level_or_surroundings);
    EXPECT_TRUE(known(40, 40));
    EXPECT_TRUE(known(39, 40)) << "the granite around scanned rubble";
    EXPECT_FALSE(known(40, 60));
    EXPECT_TRUE(known(20, 89));
    EXPECT_FALSE(known(40, 80));
}

TEST_F(LevelMapping, NearTheEdgeOnlyInteriorGridsAreScanned) {
    // This floor is inside the border, so it is scanned and makes its diagonal neighbour at 0,0
    // known.
    at(1, 1).feature = FEAT_FLOOR;
    at(0, 5).feature = FEAT_FLOOR;  // on the border: never scanned itself
    place_player(2, 2);
    run_to_end(map_surroundings);
    EXPECT_TRUE(known(0, 0)) << "a border wall beside a scanned floor";
    EXPECT_FALSE(known(0, 5));
    EXPECT_FALSE(known(1, 1));
}

TEST_F(LevelMapping, EnlightenmentKnowsAllButFloorsAndForgettingClearsEveryMark) {
    at(30, 30).feature = FEAT_OPEN_DOOR;
    player->virtue_ids[0] = VIRTUE_KNOWLEDGE;
    player->virtue_ids[1] = VIRTUE_ENLIGHTENMENT;
    // Both virtues start at 0, so a value of 1 afterwards shows a single step up for each.
    player->virtue_values[0] = player->virtue_values[1] = 0;
    const int food = put_item(23, 96, TV_FOOD);
    run_to_end(enlighten_level);
    EXPECT_TRUE(known(30, 30));
    EXPECT_TRUE(known(10, 10));
    EXPECT_FALSE(known(23, 95));
    EXPECT_EQ(player->virtue_values[0], 1);
    EXPECT_EQ(player->virtue_values[1], 1);
    EXPECT_EQ(item_list[food].marked, 1);

    // Forgetting runs on the level just enlightened, so there are marks on grids and on the item
    // to clear.
    run_to_end(forget_whole_level);
    for (int y = 0; y < DUNGEON_ROWS; ++y)
        for (int x = 0; x < DUNGEON_COLUMNS; ++x) ASSERT_FALSE(known(y, x)) << y << "," << x;
    EXPECT_EQ(item_list[food].marked, 0);
    EXPECT_TRUE(player->update & UPDATE_VIEW);
}

TEST_F(LevelMapping, AStoppedRunRecentresThePanelWhenCentringAvoidsRuns) {
    set_option(opt::center_player, true);
    set_option(opt::avoid_center, true);
    panel_row_min = 0;
    panel_col_min = 0;
    update_panel_bounds();
    player->running = 1;
    interrupt_player(false);
    EXPECT_EQ(player->running, 0);
    // The panel began at column 0, which leaves the player's column 95 outside it. Centred, it
    // starts half its 66 columns before the player, at 95 - 33 = 62.
    EXPECT_EQ(panel_col_min, 95 - 33);
    EXPECT_TRUE(player->update & UPDATE_LIGHT);
}

TEST_F(LevelMapping, TrackersStoreTheirIndexAndAskForTheirDisplay) {
    // The flags are cleared first, so the bits found below were set by the trackers.
    player->redraw = player->window = 0;
    track_monster_health(7);
    track_monster_race(12);
    track_item_kind(30);
    EXPECT_EQ(player->health_monster, 7);
    EXPECT_EQ(player->recall_race, 12);
    EXPECT_EQ(player->recall_kind, 30);
    EXPECT_TRUE(player->redraw & REDRAW_HEALTH);
    // Comparing with the whole mask demands both bits. A plain truth test would pass with one of
    // them.
    EXPECT_EQ(player->window & (WINDOW_MONSTER_RECALL | WINDOW_OBJECT_RECALL),
              WINDOW_MONSTER_RECALL | WINDOW_OBJECT_RECALL);
}

}  // namespace

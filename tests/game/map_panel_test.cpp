/*
 * Checks how the map panel, a window of 22 rows by 66 columns onto the level, follows the player.
 * The tests set the panel's first row and column and the options directly, then walk the player or
 * call the panel functions themselves, and read the result back. All of it is shared global state:
 * update_panel_bounds derives the far bounds and the offsets from panel_row_min and panel_col_min,
 * and the offsets turn map positions into screen positions.
 */
#include "game/map_panel.h"

#include <gtest/gtest.h>

#include "game/movement.h"
#include "data/monster_race_file.h"
#include "game/play_fixture.h"

namespace {

class MapPanel : public PlayTest {
protected:
    // The offset already holds the map's place on the screen: with a first column of 40 it is 27,
    // so map column 40 is drawn at screen column 13.
    int screen_column() const { return player->x - panel_col_offset; }
    int screen_row() const { return player->y - panel_row_offset; }
    void walk(int direction) {
        player->energy_used = 100;
        act([direction] { step_player(direction, false); });
    }
};

TEST_F(MapPanel, BoundsFollowTheFirstRowAndColumnOnAnEightyByTwentyFourTerminal) {
    panel_row_min = 7;
    panel_col_min = 40;
    update_panel_bounds();
    EXPECT_EQ(panel_row_max, 7 + 21);
    EXPECT_EQ(panel_col_max, 40 + 65);
    EXPECT_EQ(panel_row_offset, 6);
    EXPECT_EQ(panel_col_offset, 27);
}

// Going right, the step from screen column 77 lands on 78, the panel's last, and a scroll of 33
// columns makes that 45. Going up, the step from screen row 3 lands on 2, the panel's second row,
// and a scroll of 11 rows makes that 13.
TEST_F(MapPanel, WalkingScrollsByHalfScreensOnTheLastColumnButAlreadyFromTheSecondRow) {
    int last_column = 0;
    for (int steps = 0; steps < 200 && player->x < DUNGEON_COLUMNS - 2; ++steps) {
        const int before = screen_column();
        walk(6);
        if (screen_column() < before) {
            EXPECT_EQ(before, 77);
            EXPECT_EQ(screen_column(), 45);
            ++last_column;
        }
        // With 132 as first column the panel ends at 132 + 65 = 197, so a larger value would show
        // columns past the level.
        EXPECT_LE(panel_col_min, 132);
    }
    EXPECT_GE(last_column, 2);
    EXPECT_EQ(panel_col_min, 132) << "the panel stops at the level's last column";

    int scrolls = 0;
    for (int steps = 0; steps < 80 && player->y > 1; ++steps) {
        const int before = screen_row();
        walk(8);
        if (screen_row() > before) {
            EXPECT_EQ(before, 3);
            EXPECT_EQ(screen_row(), 13);
            ++scrolls;
        }
        EXPECT_GE(panel_row_min, 0);
        EXPECT_LE(panel_row_min, 44);
    }
    EXPECT_GE(scrolls, 1);
}

TEST_F(MapPanel, CentringKeepsThePlayerInTheMiddleAwayFromTheEdges) {
    set_option(opt::center_player, true);
    // The centred panel starts at row 33 - 11 = 22 and column 99 - 33 = 66, and the short walk
    // stays far enough inside the level that no edge holds it back.
    place_player(33, 99);
    for (int direction : {6, 6, 2, 4, 8, 8}) {
        walk(direction);
        EXPECT_EQ(screen_row(), 12);
        EXPECT_EQ(screen_column(), 46);
    }
}

TEST_F(MapPanel, ALevelNarrowerThanThePanelShowsItsFirstColumn) {
    // Forty columns cannot fill a panel of 66, so both edges cannot be met at once and the first
    // column wins. Recentring asks for 20 - 33 = -13 and is held at 0.
    level_max_x = 40;
    map_width = 40;
    player->x = 20;
    for (int dx : {-1, 0, 1, 3}) {
        panel_col_min = 5;
        scroll_panel(0, dx);
        EXPECT_EQ(panel_col_min, level_min_x) << dx;
    }
    panel_col_min = 5;
    recenter_map_panel();
    EXPECT_EQ(panel_col_min, 0);
}

TEST_F(MapPanel, ScrollStepsOfTwoOrLessKeepAMarginOfTwoRows) {
    for (int step : {0, 1, 2}) {
        panel_scroll_y = static_cast<uint8_t>(step);
        // Set again for each step, because the pass before left the panel at 22 - 11 = 11.
        panel_row_min = 22;
        update_panel_bounds();
        player->y = 24;  // the third row of the panel
        keep_player_in_panel();
        EXPECT_EQ(panel_row_min, 22) << step;
        player->y = 23;
        keep_player_in_panel();
        EXPECT_EQ(panel_row_min, 11) << step;
    }
}

TEST_F(MapPanel, AvoidCentreScrollsByHalfScreensWhileRunningAndCentresOtherwise) {
    set_option(opt::center_player, true);
    set_option(opt::avoid_center, true);
    panel_row_min = 22;
    panel_col_min = 66;
    update_panel_bounds();
    // Row 30 is well inside rows 22 to 43, so the run scrolls sideways only.
    player->y = 30;
    player->x = 131;  // the last column of the panel
    player->running = 1;
    keep_player_in_panel();
    EXPECT_EQ(panel_col_min, 99) << "half a screen on";
    EXPECT_EQ(panel_row_min, 22);
    player->running = 0;
    keep_player_in_panel();
    EXPECT_EQ(panel_col_min, 131 - 33);
    EXPECT_EQ(panel_row_min, 30 - 11);
}

TEST_F(MapPanel, AMoveOfThePanelEndsACountedWalkWhenDisturbPanelIsOn) {
    set_option(opt::disturb_panel, true);
    panel_col_min = 66;
    update_panel_bounds();
    // The step to 131 reaches the panel's last column, 66 + 65, and so forces the scroll that ends
    // the count.
    player->x = 130;
    player->command_repeat = 5;
    walk(6);
    EXPECT_EQ(panel_col_min, 99);
    EXPECT_EQ(player->command_repeat, 0);

    set_option(opt::center_player, true);
    player->command_repeat = 5;
    walk(6);
    EXPECT_EQ(player->command_repeat, 5) << "a centred panel moves with every step";
}

TEST_F(MapPanel, ResizingTheMapBuffersSendsThePanelOntoThePlayer) {
    place_player(40, 150);
    resize_map_buffers();
    EXPECT_EQ(map_height, DUNGEON_ROWS);
    EXPECT_EQ(map_width, DUNGEON_COLUMNS);
    // A first row past the end of the level cannot hold the player, so the next
    // keep_player_in_panel has to move the panel.
    EXPECT_EQ(panel_row_min, DUNGEON_ROWS);
    keep_player_in_panel();
    EXPECT_LE(panel_row_min, 40);
    EXPECT_GE(panel_row_max, 40);
    EXPECT_LE(panel_col_min, 150);
    EXPECT_GE(panel_col_max, 150);
}

TEST_F(MapPanel, TheHealthTextTellsWoundsThenStunConfusionFearAndSleep) {
    races[2].flags[2] = MONSTER3_UNDEAD;
    struct Case {
        int race;
        int hp;
        int max_hp;
        uint8_t stun;
        uint8_t confusion;
        uint8_t fear;
        int sleep;
        const char* text;
    };
    // Race 2 is undead and gets "damaged" and "destroyed" for "wounded" and "dead" wording. A
    // sleeper at full health is just "asleep", and its fear is not told. A maximum of 0 or less
    // counts as unhurt, whatever the hit points.
    const Case cases[] = {
        {1, 10, 10, 3, 0, 0, 0, "unhurt, stunned"},
        {1, 10, 10, 0, 0, 0, 5, "asleep"},
        {1, 5, 10, 0, 0, 0, 5, "wounded, asleep"},
        {1, 10, 10, 0, 0, 4, 5, "asleep"},
        {1, 7, 10, 0, 2, 4, 0, "somewhat wounded, confused, afraid"},
        {1, 2, 10, 0, 0, 0, 0, "badly wounded"},
        {2, 9, 100, 0, 0, 0, 0, "almost destroyed"},
        {2, 40, 40, 0, 0, 0, 0, "undamaged"},
        {1, 5, 0, 0, 0, 0, 0, "unhurt"},
        {1, -3, -2, 0, 0, 0, 0, "unhurt"},
    };
    for (const Case& c : cases) {
        // The column grows with monster_top, which gives each monster a square of its own.
        const int index = put_monster(10, 10 + monster_top);
        set_monster_race(index, c.race);
        MonsterRecord& m = monster_list[index];
        m.hp = static_cast<int16_t>(c.hp);
        m.max_hp = static_cast<int16_t>(c.max_hp);
        m.stun = c.stun;
        m.confusion = c.confusion;
        m.fear = c.fear;
        m.sleep = static_cast<int16_t>(c.sleep);
        EXPECT_STREQ(describe_monster_health(index), c.text) << c.hp << "/" << c.max_hp;
    }
}

}  // namespace

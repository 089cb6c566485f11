// A building visited in the real game: a new character in the start town,
// an inn or a casino put beside it by the test, and the keys of a visit.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/field_kind_file.h"
#include "data/monster_race_file.h"
#include "data/temp_lib.h"
#include "game/game_loop.h"
#include "game/program_entry.h"
#include "level/field_pool.h"
#include "level/grid.h"
#include "level/level_gen.h"
#include "level/terrain.h"
#include "monster/monster_list.h"
#include "object/item.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "game/map_panel.h"
#include "records/player_name.h"
#include "records/save_state.h"
#include "support/option_snapshot.h"
#include "support/new_game_test.h"
#include "support/shipped_game_data.h"
#include "terminal/colours.h"
#include "terminal/message_log.h"
#include "terminal/rng.h"
#include "terminal/screen_fixture.h"
#include "terminal/terminal.h"
#include "world/stores.h"
#include "world/town_buildings.h"
#include "world/towns.h"

namespace {

// What the test's hook ('!') made: the building kind and, once placed, the
// price factor and the state of the game at that moment.
int building_kind = 0;
int field_kind = 0;
int32_t factor_seen = 0;
int32_t gold_seen = 0;
int32_t turn_seen = 0;
int16_t energy_seen = 0;
int16_t y_seen = 0, x_seen = 0;

// Makes the last slot of the player's town the building, its door the grid
// east of the player.
int place_building(int) {
    TownRecord& town = towns[player->town_index];
    const int slot = town.store_count - 1;
    init_building_slot(player->town_index, slot, building_kind);
    const int y = player->y, x = player->x + 1;
    GridCell& cell = grid_at(y, x);
    cell.feature = FEAT_FLOOR;
    field_clear_cell(cell);
    const int16_t entrance = field_place(y, x, field_kind);
    player->gold = 1000;
    town.stores[slot].x = static_cast<uint16_t>(x - 16 * town.x);
    town.stores[slot].y = static_cast<uint16_t>(y - 16 * town.y);
    factor_seen = entrance ? building_price_factor(field_list[entrance], town.stores[slot]) : 0;
    gold_seen = player->gold;
    turn_seen = game_turn;
    energy_seen = player->energy;
    y_seen = player->y;
    x_seen = player->x;
    return 0;
}

class BuildingVisit : public NewGameTest {
protected:
    void SetUp() override {
        NewGameTest::SetUp();
        saved_coins = coin_ring;
        saved_coin_index = coin_index;
        building_kind = 109;
        field_kind = 140;
    }
    void TearDown() override {
        NewGameTest::TearDown();
        random_state = RandomState{};
        coin_ring = saved_coins;
        coin_index = saved_coin_index;
    }
    // A new human warrior, the building placed by '!', then the keys; the
    // game is left waiting for the next key.
    void play(const std::string& keys, bool standard_keys = false) {
        terminal_windows[0]->user_hook = place_building;
        standard_keys_requested = standard_keys;
        harness->type("baa0\r\x1bTester\r\x1b!", 1);
        harness->type(keys, 1);
        const RunOutcome outcome = harness->run([] { run_game(false); });
        standard_keys_requested = false;
        ASSERT_EQ(outcome.end, RunEnd::WaitingForKey) << outcome.quit_text;
    }
    // Logged, alone or repeated ("text <2x>").
    static bool logged(const std::string& text) {
        for (int age = 0; age < count_messages(); ++age) {
            const std::string line = message_text_by_age(age);
            if (line == text || line.rfind(text + " <", 0) == 0) return true;
        }
        return false;
    }

    std::array<uint8_t, coin_ring_size> saved_coins{};
    uint8_t saved_coin_index = 0;
};

// The fixture's terminal has no keymaps: ';' and a direction walk in both
// key sets.
TEST_F(BuildingVisit, TheInnsScreen) {
    play(";6");
    ASSERT_EQ(player->x, x_seen + 1) << row(0);
    const StoreRecord& inn = towns[player->town_index].stores[towns[player->town_index].store_count - 1];
    const BuildingOwner& keeper = building_owners[8][inn.owner];
    EXPECT_EQ(row(2), " " + std::string(keeper.name) + " (" + race_record(keeper.race).name + ") Inn");
    char eat[40], rest[40];
    std::snprintf(eat, sizeof eat, " E) Eat (%dgp)", factor_seen * 5 / 100);
    std::snprintf(rest, sizeof rest, " R) Rest (%dgp)", factor_seen * 5 / 20);
    EXPECT_EQ(row(18), std::string(35, ' ') + eat);
    EXPECT_EQ(row(19), "You may:" + std::string(27, ' ') + rest);
    EXPECT_EQ(harness->colour(36, 18), colour_yellow);
    char gold[80];
    std::snprintf(gold, sizeof gold, " ESC) Exit building                     Gold Remaining:%9ld",
                  static_cast<long>(player->gold));
    EXPECT_EQ(row(23), gold);
}

TEST_F(BuildingVisit, TheStandardKeysWalkInToo) {
    play(";6", true);
    EXPECT_EQ(row(23).substr(0, 19), " ESC) Exit building");
    EXPECT_EQ(screen_busy, 1);
}

TEST_F(BuildingVisit, ServicesRefusalsAndTheWayOut) {
    // Each service's message waits at its "-more-" for a key.
    play(";6R E z \x1b");
    const int32_t meal = factor_seen * 5 / 100;
    EXPECT_TRUE(logged("The rooms are available only at night."));
    EXPECT_TRUE(logged("The barkeeper gives you some gruel and a beer."));
    EXPECT_TRUE(logged("That command does not work in buildings."));
    EXPECT_FALSE(logged("You have no rod to zap.")) << "'z' stayed inside";
    EXPECT_EQ(player->gold, gold_seen - meal);
    EXPECT_EQ(player->food, 14999);
    EXPECT_EQ(game_turn, turn_seen) << "a visit takes no time";
    EXPECT_EQ(screen_busy, 0);
    // The map is back with the player on the door, under the cursor.
    EXPECT_EQ(player->x, x_seen + 1);
    EXPECT_EQ(harness->port().cursor_row(), player->y - panel_row_offset);
    EXPECT_EQ(harness->port().cursor_column(), player->x - panel_col_offset);
}

TEST_F(BuildingVisit, TheNextWalkLeavesTheDoor) {
    play(";6\x1b;6");
    EXPECT_EQ(player->x, x_seen + 2);
}

TEST_F(BuildingVisit, TheCasinosMenuHasNoPrices) {
    building_kind = 108;
    field_kind = 139;
    play(";6");
    const char* const lines[] = {" H) Help", " I) In Between", " C) Craps", " S) Spin the wheel", " D) Dice slots"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(row(16 + i).substr(35), lines[i]);
}

TEST_F(BuildingVisit, TheCasinosRulesAreTheGamblingFile) {
    building_kind = 108;
    field_kind = 139;
    play(";6H");
    EXPECT_NE(row(0).find("gambling.txt"), std::string::npos) << row(0);
}

}  // namespace

// The building frame: the keeper and the price factor, the screen with the
// entrance's menu lines, the command loop and the way out.
#include "world/town_buildings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/field_kind_file.h"
#include "level/field_actions.h"
#include "level/field_pool.h"
#include "player/player_tables.h"
#include "support/surface_snapshot.h"
#include "terminal/colours.h"
#include "world/wild_blocks.h"
#include "world/building_fixture.h"

namespace {

// What the recorder of slot 19 saw, and what it answers to 'E'.
int service_keys_seen[8];
int service_key_count = 0;
FieldBuildingAction service_answer = BUILDING_KEY_NOT_MINE;
int menu_draws = 0;

void record_menu(int16_t*, void*) { ++menu_draws; }
void record_service(int16_t*, void* data) {
    if (service_key_count < 8) service_keys_seen[service_key_count++] = player->command_code;
    *static_cast<FieldBuildingAction*>(data) = player->command_code == 'E' ? service_answer : BUILDING_KEY_NOT_MINE;
}

class TownBuildings : public BuildingTest {
protected:
    void SetUp() override {
        BuildingTest::SetUp();
        saved_kinds = field_kinds;
        saved_kind_count = field_kind_count;
        kinds.assign(3, FieldKind{});
        kinds[2].name = kind_name;
        field_kinds = kinds.data();
        field_kind_count = 3;
        service_key_count = 0;
        service_answer = BUILDING_KEY_NOT_MINE;
        menu_draws = 0;
        TownRecord& town = make_town(2);
        town.y = 1;
        // The building's door is the player's grid.
        town.stores[1].x = static_cast<uint16_t>(player->x - 16 * town.x);
        town.stores[1].y = static_cast<uint16_t>(player->y - 16 * town.y);
        town.stores[1].owner = 2;
        player->stat_index[STAT_CHR] = 15;
        player->race_id = RACE_HUMAN;
    }
    void TearDown() override {
        field_kinds = saved_kinds;
        field_kind_count = saved_kind_count;
        BuildingTest::TearDown();
    }

    // An entrance on the player's grid of keeper group 8 (the inns).
    int16_t place_entrance(FieldActionHandler menu, FieldActionHandler service, int first = 5) {
        FieldRecord& field = field_list[1];
        field = FieldRecord{};
        field.kind = 2;
        field.y = player->y;
        field.x = player->x;
        field.data[0] = 8;
        field.data[1] = static_cast<uint8_t>(first);
        field.actions[FIELD_SLOT_STORE_FIRST] = menu;
        field.actions[FIELD_SLOT_STORE_SECOND] = service;
        at(player->y, player->x).field_head = 1;
        return 1;
    }
    void visit(const std::string& keys) {
        perform(keys, [] { enter_building(1); });
    }

    std::vector<FieldKind> kinds;
    char kind_name[16] = "Inn";
    FieldKind* saved_kinds = nullptr;
    uint16_t saved_kind_count = 0;
};

TEST_F(TownBuildings, TheKeepersAndThePriceFactor) {
    // Every row of the table, checked where the rules give it.
    EXPECT_EQ(building_owners[0][0].inflation, 150);
    EXPECT_EQ(building_owners[8][4].inflation, 50);
    EXPECT_EQ(building_owners[9][1].race, 4);
    for (const auto& group : building_owners)
        for (const BuildingOwner& keeper : group) {
            EXPECT_LT(keeper.race, race_count);
            EXPECT_LT(std::string(keeper.name).size(), 24u) << keeper.name;
        }
    place_entrance(record_menu, record_service);
    // Row 0 of group 7: inflation 100, a Human keeper and player: neutral 100.
    FieldRecord& entrance = field_list[1];
    entrance.data[0] = 7;
    StoreRecord building{};
    EXPECT_EQ(building_price_factor(entrance, building), 300);
    player->stat_index[STAT_CHR] = 0;
    EXPECT_EQ(building_price_factor(entrance, building), 330);
    entrance.data[0] = 8;
    building.owner = 2;
    player->stat_index[STAT_CHR] = 15;
    EXPECT_EQ(building_price_factor(entrance, building), 600);
    // A group or row the tables lack takes the first keeper.
    entrance.data[0] = 200;
    EXPECT_EQ(&building_keeper(entrance, building), &building_owners[0][0]);
}

TEST_F(TownBuildings, TheScreenShowsTheKeeperTheMenuAndTheGold) {
    place_entrance(field_action_inn1, field_action_inn2);
    player->gold = 1234;
    harness->type("", 1);
    run_to_wait([] { enter_building(1); });
    const BuildingOwner& keeper = building_owners[8][2];
    EXPECT_EQ(row(2), " " + std::string(keeper.name) + " (" + race_record(keeper.race).name + ") Inn");
    // Factor 200 x 3 = 600 with byte 5: eat 30, rest 150.
    EXPECT_EQ(row(18), std::string(35, ' ') + " E) Eat (30gp)");
    EXPECT_EQ(row(19), "You may:" + std::string(27, ' ') + " R) Rest (150gp)");
    EXPECT_EQ(colour(36, 19), colour_yellow);
    EXPECT_EQ(row(23), " ESC) Exit building" + std::string(21, ' ') + "Gold Remaining:     1234");
    EXPECT_EQ(screen_busy, 1);
}

TEST_F(TownBuildings, TheLoopHandsKeysToTheServicesAndLeavesOnEscape) {
    place_entrance(record_menu, record_service);
    set_option(opt::rogue_like_commands, true);
    player->energy_used = 50;
    const int32_t turn = game_turn;
    visit("lzQ\x1b");
    // 'l' counts as 'x' before the services see it.
    ASSERT_GE(service_key_count, 3);
    EXPECT_EQ(service_keys_seen[0], 'x');
    EXPECT_EQ(service_keys_seen[1], 'z');
    EXPECT_EQ(service_keys_seen[2], 'Q');
    int refusals = 0;
    for (const std::string& line : expanded_messages()) refusals += line == "That command does not work in buildings.";
    EXPECT_EQ(refusals, 3);
    EXPECT_EQ(menu_draws, 1);
    EXPECT_EQ(player->energy_used, 0);
    EXPECT_EQ(game_turn, turn);
    EXPECT_EQ(screen_busy, 0);
}

TEST_F(TownBuildings, AnAnswerOfTwoDrawsTheScreenAgain) {
    place_entrance(record_menu, record_service);
    service_answer = BUILDING_KEY_REDRAW;
    visit("E\x1b");
    EXPECT_EQ(menu_draws, 2);
    service_answer = BUILDING_KEY_HANDLED;
    menu_draws = 0;
    visit("E\x1b");
    EXPECT_EQ(menu_draws, 1);
    EXPECT_FALSE(said("That command does not work in buildings."));
}

TEST_F(TownBuildings, InTheRogueLikeKeysTheLettersAreTakenAsTyped) {
    place_entrance(record_menu, record_service);
    set_option(opt::rogue_like_commands, true);
    set_keymap_action(1, 'H', ".4");
    set_keymap_action(1, 'j', ";2");
    set_keymap_action(1, 'w', "t");
    visit("Hjw\x1b");
    ASSERT_GE(service_key_count, 3);
    EXPECT_EQ(service_keys_seen[0], 'H');
    EXPECT_EQ(service_keys_seen[1], 'j');
    // Any other keymap still applies.
    EXPECT_EQ(service_keys_seen[2], 't');
}

TEST_F(TownBuildings, NoSlotAtTheGridIsNoBuilding) {
    place_entrance(record_menu, record_service);
    player->x = static_cast<int16_t>(player->x + 1);
    visit("");
    EXPECT_TRUE(said("Could not locate building!"));
    EXPECT_EQ(menu_draws, 0);
    EXPECT_EQ(screen_busy, 0);
}

// Leaving a building costs no energy, so the player can act before the
// dawn's upkeep: a night at the inn must leave the town lit at once.
TEST_F(TownBuildings, TheTownIsLitOnLeavingTheInnAtDawn) {
    const SurfaceKept surface;
    allocate_wild_blocks(20);
    player->depth = 0;
    game_turn = 160000;
    GridCell& open = wild_block_cache.blocks[0]->rows[0][0];
    open.feature = FEAT_GRASS;
    place_entrance(field_action_inn1, field_action_inn2);
    // The first Escape passes the waking message.
    visit("R\x1b\x1b");
    EXPECT_EQ(game_turn, 200000);
    EXPECT_NE(open.info & GRID_GLOW, 0);
    EXPECT_NE(wild_map_rows[0][0].flags & WILD_KNOWN, 0);
    EXPECT_NE(player->redraw & REDRAW_MAP, 0u);
}

}  // namespace

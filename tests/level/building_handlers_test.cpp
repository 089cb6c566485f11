// The building entrances' menu lines and service keys, and the fee check
// that every paid service passes first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/field_actions.h"
#include "level/field_pool.h"
#include "level/geometry.h"
#include "object/inventory.h"
#include "player/horror.h"
#include "support/surface_snapshot.h"
#include "terminal/colours.h"
#include "world/building_fixture.h"
#include "world/wild_blocks.h"

namespace {

// The fixture puts an entrance in a field record and calls a service handler on it directly. A
// menu handler is judged by the screen rows it draws, and a key handler by its verdict, the
// messages and the player's gold. Prices come from the entrance's data bytes scaled by the factor,
// so a test must call entrance() before menu() or press().
class BuildingHandlers : public BuildingTest {
protected:
    // Handlers take the address of a field index, and this one must match the record that
    // entrance() fills, field_list[1].
    int16_t link = 1;
    // The record is cleared first so that no data from an earlier entrance stays behind. The two
    // values are stored in single bytes, so anything above 255 would wrap and give a different
    // price.
    void entrance(int first, int second = 0) {
        FieldRecord& field = field_list[1];
        field = FieldRecord{};
        field.kind = 1;
        field.data[1] = static_cast<uint8_t>(first);
        field.data[2] = static_cast<uint8_t>(second);
    }
    // A menu handler is run for what it draws, so whatever it leaves in value is dropped.
    void menu(FieldActionHandler handler, int32_t factor) {
        FieldBuildingAction value = factor;
        handler(&link, &value);
    }
    // The same variable carries the factor in and the verdict out: the handler overwrites it
    // through the pointer, so the factor goes in as a copy and the result is read only after
    // perform() returns. The service key goes in command_code, while keys holds the presses for
    // questions asked during the call.
    FieldBuildingAction press(FieldActionHandler handler, int32_t factor, int key, const std::string& keys = "") {
        player->command_code = static_cast<int16_t>(key);
        FieldBuildingAction value = factor;
        perform(keys, [this, handler, &value] { handler(&link, &value); });
        return value;
    }
};

TEST_F(BuildingHandlers, TheMenuLinesAndTheirPrices) {
    struct Case {
        const char* what;
        FieldActionHandler handler;
        int32_t factor;
        int first, second, mutations;
        int row, column;
        const char* line;
    };
    // The paid lines follow data times factor, with some scaled down: 3 * 100 = 300 for the
    // weaponmaster, but 10 * 150 / 100 = 15 to eat and five times that, 75, to rest. Identifying
    // is priced from the second data byte, 7 * 100 = 700. Chaos costs the base price once more for
    // each mutation held: 2000 * (1 + 2) = 6000.
    const Case cases[] = {
        {"weaponmaster", field_action_weaponmaster1, 100, 3, 0, 0, 19, 35, " E) Examine Weapons (300gp)"},
        {"blades", field_action_weaponplus1, 120, 1, 0, 0, 19, 35, " E) Enchant Weapons (120gp)"},
        {"armour", field_action_armourplus1, 90, 2, 0, 0, 19, 35, " E) Enchant Armour (180gp)"},
        {"eat", field_action_inn1, 150, 10, 0, 0, 18, 35, " E) Eat (15gp)"},
        {"rest", field_action_inn1, 150, 10, 0, 0, 19, 35, " R) Rest (75gp)"},
        {"chaos, unchanged", field_action_mutate1, 100, 20, 0, 0, 19, 30,
         " E) Expose yourself to raw chaos (2000gp)"},
        {"chaos, two mutations", field_action_mutate1, 100, 20, 0, 2, 19, 30,
         " E) Expose yourself to raw chaos (6000gp)"},
        {"recharger", field_action_recharge1, 100, 1, 7, 0, 19, 0, " R) Recharge Items"},
        {"identify", field_action_recharge1, 100, 1, 7, 0, 19, 35, " I) Identify Items (700gp)"},
        {"map", field_action_buymap1, 200, 2, 0, 0, 19, 35, " E) Examine Map (400gp)"},
        {"library", field_action_library1, 100, 1, 0, 0, 19, 35, " R) Read about monsters (100gp)"},
        {"healer", field_action_healer1, 100, 4, 0, 0, 18, 35, " R) Restore Stats (400gp)"},
        {"casino help", field_action_casino1, 100, 0, 0, 0, 16, 35, " H) Help"},
        {"casino dice", field_action_casino1, 100, 0, 0, 0, 20, 35, " D) Dice slots"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        entrance(c.first, c.second);
        // Both words are written in every case, so a case with no mutations clears them. The two
        // bits lie in different words, which means the price is right only if the count spans the
        // whole array.
        player->mutations[0] = c.mutations >= 1 ? 0x10u : 0;
        player->mutations[2] = c.mutations >= 2 ? 0x4000u : 0;
        menu(c.handler, c.factor);
        const std::string text = row(c.row);
        // substr() throws when the column lies past the end of the row, so a short row has to stop
        // the test here.
        ASSERT_GE(text.size(), static_cast<size_t>(c.column));
        EXPECT_EQ(text.substr(static_cast<size_t>(c.column), std::string(c.line).size()), c.line);
        // Each expected line starts with a space, so the key letter whose colour is checked stands
        // one column further on.
        EXPECT_EQ(colour(c.column + 1, c.row), colour_yellow);
    }
}

TEST_F(BuildingHandlers, AFeeTooHighIsRefusedAndTheKeyStillHandled) {
    // The price is passed by reference and doubles as a result: a refusal sets it to 0, while a
    // pass leaves it alone. One gold short is refused, and exactly enough is accepted.
    int32_t price = 300;
    player->gold = 299;
    run_to_end([&price] { EXPECT_FALSE(check_service_fee(price)); });
    EXPECT_EQ(price, 0);
    EXPECT_TRUE(said("You need 300 gold to do this!"));
    price = 299;
    EXPECT_TRUE(check_service_fee(price));
    EXPECT_EQ(price, 299);

    // The healer with a drained stat, the player short of gold.
    entrance(3);
    // The healer asks 3 * 100 = 300, again one more than the player has. The stat must still be 10
    // afterwards, which shows that the refusal comes before any restoring.
    player->stat_cur[0] = 10;
    EXPECT_EQ(press(field_action_healer2, 100, 'R'), BUILDING_KEY_HANDLED);
    EXPECT_TRUE(said("You need 300 gold to do this!"));
    EXPECT_EQ(player->gold, 299);
    EXPECT_EQ(player->stat_cur[0], 10);
}

TEST_F(BuildingHandlers, EachServiceAnswersOnlyItsKeys) {
    struct Case {
        FieldActionHandler handler;
        const char* keys;
    };
    // The second loop below picks rows by index, so a row added or moved in the middle would
    // change which services it tests. It leaves out rows 2, 3 and 7, the two enchanters and the
    // casino.
    const Case cases[] = {
        {field_action_weaponmaster2, "E"}, {field_action_recharge2, "RI"}, {field_action_weaponplus2, "E"},
        {field_action_armourplus2, "E"},   {field_action_mutate2, "E"},    {field_action_buymap2, "E"},
        {field_action_library2, "R"},      {field_action_casino2, "HICSD"}, {field_action_inn2, "ER"},
        {field_action_healer2, "R"},
    };
    entrance(1, 1);
    player->gold = 0;
    for (const Case& c : cases) {
        // Keys are case sensitive: 'e' and 'r' are turned down even by the services that answer
        // 'E' and 'R'.
        for (int key : {'e', 'r', 'x', 'Z', '\r'}) EXPECT_EQ(press(c.handler, 100, key), BUILDING_KEY_NOT_MINE) << c.keys;
    }
    // With no gold every paid key is refused, and still counts as handled.
    for (const Case& c : {cases[0], cases[1], cases[4], cases[5], cases[6], cases[8], cases[9]})
        for (const char* key = c.keys; *key; ++key)
            EXPECT_EQ(press(c.handler, 100, *key), BUILDING_KEY_HANDLED) << c.keys << *key;
}

TEST_F(BuildingHandlers, TheInnFeedsAndRents) {
    const SurfaceKept surface;  // the night's rest lights the town
    allocate_wild_blocks(20);
    entrance(5);
    game_turn = 10000;
    player->food = 2000;
    // factor 300: eat 15, rest 75.
    EXPECT_EQ(press(field_action_inn2, 300, 'E'), BUILDING_KEY_HANDLED);
    EXPECT_TRUE(said("The barkeeper gives you some gruel and a beer."));
    EXPECT_EQ(player->food, 14999);
    EXPECT_EQ(player->gold, 485);
    // A meal sets the food level rather than adding to it, so a player already above 14999 comes
    // down to it and still pays 15.
    player->food = 19000;
    press(field_action_inn2, 300, 'E');
    EXPECT_EQ(player->food, 14999);
    EXPECT_EQ(player->gold, 470);
    // By day the room is refused and costs nothing.
    EXPECT_EQ(press(field_action_inn2, 300, 'R'), BUILDING_KEY_HANDLED);
    EXPECT_TRUE(said("The rooms are available only at night."));
    EXPECT_EQ(player->gold, 470);
    // This turn falls at night. The rest moves the clock on to 200000 and costs 75, taking 470 to
    // 395.
    game_turn = 150000;
    press(field_action_inn2, 300, 'R');
    EXPECT_EQ(game_turn, 200000);
    EXPECT_EQ(player->gold, 395);
}

TEST_F(BuildingHandlers, TheChaosShrineTakesAMutationBeforeItGivesOne) {
    entrance(20);
    player->gold = 100000;
    // The first visit costs 20 * 100 = 2000 and adds one mutation.
    EXPECT_EQ(press(field_action_mutate2, 100, 'E', "\x1b\x1b\x1b\x1b"), BUILDING_KEY_REDRAW);
    EXPECT_EQ(player->gold, 98000);
    int held = 0;
    // The bits are summed over all the words, since the new mutation may land in any of them.
    for (uint32_t word : player->mutations) held += __builtin_popcount(word);
    EXPECT_EQ(held, 1);
    // With one held the price doubles, and that one is lost first.
    EXPECT_EQ(press(field_action_mutate2, 100, 'E', "\x1b\x1b\x1b\x1b"), BUILDING_KEY_REDRAW);
    EXPECT_EQ(player->gold, 94000);
    EXPECT_TRUE(said("You feel oddly normal."));
    // The count must come back to 0, not 1: a visit that removes a mutation gives no new one in
    // its place.
    held = 0;
    for (uint32_t word : player->mutations) held += __builtin_popcount(word);
    EXPECT_EQ(held, 0);
    // Too poor: handled, no redraw.
    player->gold = 10;
    EXPECT_EQ(press(field_action_mutate2, 100, 'E'), BUILDING_KEY_HANDLED);
}

TEST_F(BuildingHandlers, TheRechargerIdentifiesEverythingCarried) {
    entrance(1, 2);
    Item potion = make_item(CURE_LIGHT_WOUNDS);
    // These are references, so the checks after the press see what the handler did to the items
    // themselves.
    Item& held = hold(0, potion);
    Item& worn = hold(INVEN_WIELD, make_item(DAGGER));
    // Without this the later check on the potion could pass with nothing identified.
    ASSERT_FALSE(item_counts_as_known(held));
    EXPECT_EQ(press(field_action_recharge2, 100, 'I'), BUILDING_KEY_HANDLED);
    EXPECT_TRUE(said("Your posessions have been identified."));
    EXPECT_TRUE(item_counts_as_known(held));
    EXPECT_TRUE(item_counts_as_known(worn));
    // One fee of 2 * 100 covers the pack and the wielded item together; it is not charged per
    // item.
    EXPECT_EQ(player->gold, 300);
}

TEST_F(BuildingHandlers, TheLibraryChargesOnlyForARecallShown) {
    entrance(1);
    // The player escapes at the symbol question: no recall, no charge.
    EXPECT_EQ(press(field_action_library2, 100, 'R', "\x1b"), BUILDING_KEY_HANDLED);
    EXPECT_EQ(player->gold, 500);
}

TEST_F(BuildingHandlers, TheWeaponmasterChargesForAReport) {
    entrance(1);
    EXPECT_EQ(press(field_action_weaponmaster2, 100, 'E'), BUILDING_KEY_HANDLED);
    EXPECT_TRUE(said("You need to wield a weapon."));
    // With nothing wielded there is no report, so the key counts as handled but the gold stays at
    // 500.
    EXPECT_EQ(player->gold, 500);
    hold(INVEN_WIELD, make_item(DAGGER));
    press(field_action_weaponmaster2, 100, 'E');
    EXPECT_EQ(player->gold, 400);
}

TEST_F(BuildingHandlers, TheMapSellerRevealsTheLandsAroundThePlayersBlock) {
    constexpr int side = 64;
    std::vector<WildernessCell> cells(side * side, WildernessCell{});
    std::vector<WildernessCell*> rows(side);
    // The map is indexed by row first, then column. The row pointers point into cells, so that
    // vector must not be resized while they are in use.
    for (int y = 0; y < side; ++y) rows[static_cast<size_t>(y)] = &cells[static_cast<size_t>(y * side)];
    WildernessCell** const saved_rows = wild_map_rows;
    const int32_t saved_size = wild_size;
    // The globals now point at local storage and are put back only at the end of the body. The
    // checks in between are EXPECTs for that reason: an ASSERT that failed would return early and
    // leave wild_map_rows dangling.
    wild_map_rows = rows.data();
    wild_size = side;
    // The player's block is (x 5, y 50).
    player->x = 5 * 16 + 3;
    // Blocks are 16 squares wide, so y = 809 gives block 50 and x = 83 gives block 5. The two
    // differ, so swapped coordinates would be noticed. The block is also within 20 of the left and
    // bottom edges, so the revealed area has to be cut off at the map's bounds.
    player->y = 50 * 16 + 9;
    entrance(2);
    EXPECT_EQ(press(field_action_buymap2, 100, 'E'), BUILDING_KEY_HANDLED);
    EXPECT_TRUE(said("You learn of the lay of the lands."));
    EXPECT_EQ(player->gold, 300);
    int known = 0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if (rows[static_cast<size_t>(y)][x].flags & WILD_KNOWN) {
                ++known;
                EXPECT_LT(grid_distance(50, 5, y, x), 20) << x << "," << y;
            }
    // The distance check above passes trivially if nothing is revealed, so a minimum count is
    // needed as well.
    EXPECT_GT(known, 100);
    EXPECT_NE(rows[50][5].flags & WILD_KNOWN, 0);
    wild_map_rows = saved_rows;
    wild_size = saved_size;
}

}  // namespace

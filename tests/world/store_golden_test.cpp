// A first visit's stock of the start town's general store and of a black
// market, and the general store's screen, for a fixed seed, against
// tests/golden/stores/; tools/regen-golden rewrites them. A change in how
// stock is made or shown shows here as a diff.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "game/game_loop.h"
#include "object/item.h"
#include "object/item_names.h"
#include "player/player_record.h"
#include "support/golden_file.h"
#include "world/store_fixture.h"
#include "world/store_owners.h"
#include "world/store_prices.h"
#include "world/store_screen.h"
#include "world/store_upkeep.h"
#include "world/stores.h"
#include "world/towns.h"

namespace {

constexpr int start_general_store = 99;
constexpr int black_market = 6;

class StoreGolden : public StoreTest {
protected:
    // The store of the kind after a first visit's turnovers from the seed.
    StoreRecord& stocked(int building_kind, uint32_t seed) {
        rng_seed(seed);
        StoreRecord& store = open_store(building_kind);
        for (int i = 0; i < STORE_TURNOVERS_MAX; ++i) store_turnover();
        return store;
    }
    static std::string listing(const StoreRecord& store) {
        const ShopOwner& keeper = current_keeper();
        std::string text = std::string("keeper ") + keeper.name + "\n";
        for (int i = 0; i < store.stock_count; ++i) {
            const Item& item = store.stock[i];
            char name[160];
            describe_item_fully_known(name, sizeof name, item, true, 3);
            char line[256];
            std::snprintf(line, sizeof line, "%s | %d | %d%% | %ld | %ld\n", name, item.number, item.discount,
                          static_cast<long>(store_price_for(item, keeper.max_inflation, false)),
                          static_cast<long>(store_price_for(item, keeper.min_inflation, false)));
            text += line;
        }
        return text;
    }
};

TEST_F(StoreGolden, AFirstVisitsStock) {
    expect_golden_file("stores/general_store.txt", listing(stocked(start_general_store, 2026)));
    expect_golden_file("stores/black_market.txt", listing(stocked(black_market, 2026)));
}

TEST_F(StoreGolden, TheGeneralStoresScreen) {
    StoreRecord& store = stocked(start_general_store, 2026);
    store.owner = 3;
    store.x = player_x;
    store.y = player_y;
    store.last_visit = game_turn;  // no further turnover on entry
    player->town_index = town;
    towns[town].x = towns[town].y = 0;
    player->gold = 600;
    harness->type("");
    ASSERT_EQ(harness->run([] { visit_store(current_entrance); }).end, RunEnd::WaitingForKey);
    std::string screen;
    for (int row = 0; row < 24; ++row) screen += harness->row(row) + "\n";
    expect_golden_file("stores/general_store_screen.txt", screen);
}

}  // namespace

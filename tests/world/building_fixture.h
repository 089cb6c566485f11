// The item-use room with a character of some gold, and a clock that the
// test sets, for the building services and the casino's games.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/game_loop.h"
#include "game/item_use_fixture.h"
#include "terminal/rng.h"
#include "world/stores.h"
#include "world/towns.h"

class BuildingTest : public ItemUseTest {
protected:
    void SetUp() override {
        ItemUseTest::SetUp();
        saved_clock = seed_clock;
        saved_turn = game_turn;
        seed_clock = [] { return clock_seconds; };
        clock_seconds = 0;
        player->gold = 500;
        saved_towns = towns;
        saved_town_count = town_count;
        saved_town_capacity = town_capacity;
    }
    void TearDown() override {
        towns = saved_towns;
        town_count = saved_town_count;
        town_capacity = saved_town_capacity;
        seed_clock = saved_clock;
        game_turn = saved_turn;
        ItemUseTest::TearDown();
    }
    // Town 1 of the test's own, at wilderness cell (x 2, y 3), with the slots
    // given; the player is in it.
    TownRecord& make_town(int slots) {
        town_records.assign(2, TownRecord{});
        store_records.assign(static_cast<size_t>(slots), StoreRecord{});
        TownRecord& town = town_records[1];
        town.stores = store_records.data();
        town.store_count = static_cast<uint8_t>(slots);
        town.x = 2;
        town.y = 3;
        towns = town_records.data();
        town_count = town_capacity = 2;
        player->town_index = 1;
        return town;
    }
    std::vector<TownRecord> town_records;
    std::vector<StoreRecord> store_records;
    TownRecord* saved_towns = nullptr;
    uint16_t saved_town_count = 0;
    uint16_t saved_town_capacity = 0;

    ClockSource saved_clock = nullptr;
    int32_t saved_turn = 0;
    static inline int64_t clock_seconds = 0;

    // The first clock value whose quick draws satisfy the test, so that a
    // game seeded from it rolls what the test needs.
    static int64_t clock_for(const std::function<bool()>& draws) {
        for (int64_t seconds = 1; seconds < 100000; ++seconds) {
            QuickRandomScope scope(static_cast<uint32_t>(seconds));
            if (draws()) return seconds;
        }
        ADD_FAILURE() << "no clock value gives the draws";
        return 0;
    }

    // Runs the game code with the keys, from a fresh log, every "-more-"
    // passed over until a question comes.
    void perform(const std::string& keys, const std::function<void()>& game) {
        clear_message_log();
        message_line_busy = 0;
        harness->type(keys, 1);
        player->skip_more = 1;
        run_to_end(game);
    }
    void play(void (*game)(), const std::string& keys) { perform(keys, game); }

    static bool said_part(const std::string& text) {
        for (const std::string& line : messages())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
};

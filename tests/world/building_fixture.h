// The item-use room with a character of some gold, and a clock that the
// test sets, for the building services and the casino's games.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "game/game_loop.h"
#include "game/item_use_fixture.h"
#include "terminal/rng.h"

class BuildingTest : public ItemUseTest {
protected:
    void SetUp() override {
        ItemUseTest::SetUp();
        saved_clock = seed_clock;
        saved_turn = game_turn;
        seed_clock = [] { return clock_seconds; };
        clock_seconds = 0;
        player->gold = 500;
    }
    void TearDown() override {
        seed_clock = saved_clock;
        game_turn = saved_turn;
        ItemUseTest::TearDown();
    }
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

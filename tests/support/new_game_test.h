// A new game in each test over the suite's copy of the shipped data: the
// clock fixed so that every run makes the same character and levels, the
// options as the loading left them, a fresh screen and no character or save
// name; afterwards the clock and the turn go back and the level, its lists
// and the field kinds a game loaded are let go.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/monster_race_file.h"
#include "game/game_loop.h"
#include "level/field_pool.h"
#include "level/level_gen.h"
#include "monster/monster_list.h"
#include "object/item.h"
#include "player/player_record.h"
#include "records/player_name.h"
#include "support/game_harness.h"
#include "support/shipped_game_data.h"
#include "terminal/rng.h"
#include "terminal/screen_fixture.h"

class NewGameTest : public ShippedGameTest {
protected:
    void SetUp() override {
        saved_clock = seed_clock;
        seed_clock = [] { return int64_t{1766000000}; };
        loaded.restore();
        reset_terminal_modules();
        harness = std::make_unique<GameHarness>(lib->root());
        wipe_player_record();
        player_name[0] = '\0';
        savefile_base_name[0] = '\0';
        savefile_path[0] = '\0';  // a new game each time, saved into the copy
        random_state = RandomState{};
        saved_turn = game_turn;
    }
    void TearDown() override {
        harness.reset();
        reset_terminal_modules();
        seed_clock = saved_clock;
        game_turn = saved_turn;
        level_ready = 0;
        wipe_player_record();
        // A game leaves its level's lists full; later suites reload the races
        // and must find no monster counted on them.
        wipe_item_list();
        wipe_monster_list();
        field_wipe_all();
        for (size_t race = 0; race < monster_races.count; ++race) monster_races.records[race].now_alive = 0;
        // A started game loads the field kinds and list; other suites start without them.
        allocate_field_kinds(0);
        allocate_field_list(0);
    }

    // A screen row without its trailing blanks.
    std::string row(int y) {
        std::string text = harness->row(y);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }

    std::unique_ptr<GameHarness> harness;
    ClockSource saved_clock = nullptr;
    int32_t saved_turn = 0;
};

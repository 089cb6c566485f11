// The display on the memory port with the key, message and command state
// of the terminal modules reset, for tests that type keys and read the screen.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/temp_lib.h"
#include "object/inventory.h"
#include "player/player_record.h"
#include "support/game_harness.h"
#include "support/key_and_message_state.h"
#include "terminal/key_input.h"
#include "terminal/keymaps.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/string_pool.h"
#include "terminal/terminal.h"
#include "terminal/text_util.h"

// The macro table is process-wide and only ever grows; tests start from empty.
inline void clear_macro_table() {
    for (int i = 0; i < macro_count; ++i) {
        text_release(macro_patterns[i]);
        text_release(macro_actions[i]);
        macro_patterns[i] = macro_actions[i] = nullptr;
    }
    macro_count = 0;
    macro_first_key.fill(0);
}

inline void reset_terminal_modules() {
    clear_macro_table();
    for (int set = 0; set < keymap_key_set_count; ++set)
        for (int key = 0; key < 256; ++key) set_keymap_action(set, static_cast<uint8_t>(key), nullptr);
    reset_key_and_message_state();
    clear_inventory();
    player->skip_more = 0;
    player->command_code = player->command_count = player->command_dir = player->command_queued = 0;
    player->window = 0;
}

class ScreenTest : public testing::Test {
protected:
    void SetUp() override {
        reset_terminal_modules();
        harness = std::make_unique<GameHarness>(lib_dir);
        set_option(opt::quick_messages, false);
        set_option(opt::ring_bell, true);
        set_option(opt::use_color, true);
        set_option(opt::ironman_drusk, false);
        set_option(opt::fresh_message, false);
        set_option(opt::hilite_player, true);
        set_option(opt::rogue_like_commands, false);
        set_option(opt::always_repeat, false);
    }
    void TearDown() override {
        harness.reset();
        reset_terminal_modules();
    }

    // A fresh screen and fresh module state, for each case of a table; the
    // options stay as they are.
    void restart() {
        harness.reset();
        reset_terminal_modules();
        harness = std::make_unique<GameHarness>(lib_dir);
    }

    static void set_option(int row, bool on) { option_byte(row) = on ? 1 : 0; }

    // A row as shown once everything drawn so far is on the screen, without
    // the blanks at its end.
    std::string row(int y) {
        terminal_refresh();
        std::string text = harness->row(y);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
    uint8_t colour(int x, int y) {
        terminal_refresh();
        return harness->colour(x, y);
    }
    int bells() const { return harness->port().bells(); }

    // Runs game code that must come back without wanting more keys.
    void run_to_end(const std::function<void()>& game) {
        RunOutcome outcome = harness->run(game);
        ASSERT_EQ(outcome.end, RunEnd::Returned);
    }
    // Runs game code until it waits for a key that the script lacks.
    void run_to_wait(const std::function<void()>& game) {
        RunOutcome outcome = harness->run(game);
        ASSERT_EQ(outcome.end, RunEnd::WaitingForKey);
    }

    // Where the harness points the lib paths; a fixture may set its own copy
    // before SetUp.
    std::string lib_dir = shipped_lib_copy();
    std::unique_ptr<GameHarness> harness;
};

// A character on a hand-made level with a throw-away lib, the deferred work
// held back so the request words show what was asked, and the message log on.
#pragma once

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "data/temp_lib.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "player/virtues.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"
#include "game/play_fixture.h"
#include "player/fresh_character.h"

// SetUp copies the global tables, options and random state before changing them, and TearDown puts
// them back, so a test may alter any of these freely. Each test starts with the human warrior made
// by fresh(), acts, then reads the record, messages() and virtue().
class VitalsTest : public PlayTest {
protected:
    using Texts = std::vector<std::string>;

    // The virtues the routines touch, one slot each.
    static constexpr std::array<int16_t, virtue_slot_count> watched_virtues = {
        VIRTUE_CHANCE,    VIRTUE_TEMPERANCE, VIRTUE_SACRIFICE, VIRTUE_ENLIGHTENMENT,
        VIRTUE_KNOWLEDGE, VIRTUE_FAITH,      VIRTUE_VITALITY,  VIRTUE_HARMONY,
    };

    void SetUp() override {
        lib_dir = temp.root();
        // There is only one text to pick from, so the test of last words knows which line to
        // expect.
        temp.write("file/death.txt", "N:0\n1\nI only wanted a look.\n");
        PlayTest::SetUp();
        saved_random = random_state;
        random_state.rng_quick_mode = 0;
        for (int row = 0; row < option_row_count; ++row) saved_options[row] = option_byte(row);
        saved_warning = hitpoint_warning;
        std::memcpy(saved_update.data(), update_work, sizeof update_work);
        std::memcpy(saved_redraw.data(), redraw_work, sizeof redraw_work);
        std::memcpy(saved_window.data(), window_work, sizeof window_work);
        // This must follow the copying above, or TearDown would put hold_back into the tables for
        // good.
        for (DeferredWork& work : update_work) work.ready = hold_back;
        for (DeferredWork& work : redraw_work) work.ready = hold_back;
        for (DeferredWork& work : window_work) work.ready = hold_back;
        // Off by default; a test that needs one of these turns it on itself.
        for (int row : {opt::ironman_nightmare, opt::last_words, opt::take_notes, opt::auto_notes})
            set_option(row, false);
        // With no warning set, a blow adds no extra line to the messages the tests compare.
        hitpoint_warning = 0;
        fresh(RACE_HUMAN, CLASS_WARRIOR);
    }
    void TearDown() override {
        std::memcpy(update_work, saved_update.data(), sizeof update_work);
        std::memcpy(redraw_work, saved_redraw.data(), sizeof redraw_work);
        std::memcpy(window_work, saved_window.data(), sizeof window_work);
        for (int row = 0; row < option_row_count; ++row) option_byte(row) = saved_options[row];
        hitpoint_warning = saved_warning;
        random_state = saved_random;
        wipe_player_record();
        PlayTest::TearDown();
    }

    // Answers "not ready" for every piece of work, so its request bit stays set for the test to
    // read.
    static bool hold_back() { return false; }

    // Every stat starts at 15 and hit points at 100 of 100, which the tests' figures rely on. The
    // virtue ids are replaced after the character is made, and forget() comes last to drop
    // whatever the making itself logged or requested.
    static void fresh(int race, int class_id, int level = 1) {
        make_fresh_character(race, class_id, level, 15);
        for (int k = 0; k < virtue_slot_count; ++k) player->virtue_ids[k] = watched_virtues[k];
        player->hp = player->max_hp = 100;
        character_in_play = 1;
        player->skip_more = 1;
        forget();
    }
    // Clears only messages and request words. Stats, hit points and virtue values stay, so virtue
    // changes add up across calls.
    static void forget() {
        clear_message_log();
        player->notice = player->update = player->redraw = player->window = 0;
    }
    // Age 0 is the newest message, so counting down gives them in the order they were shown.
    static Texts messages() {
        Texts texts;
        for (int age = count_messages() - 1; age >= 0; --age) texts.emplace_back(message_text_by_age(age));
        return texts;
    }
    // Also gives 0 for a virtue that is not held, so a test can only watch those listed in
    // watched_virtues.
    static int virtue(int id) {
        for (int k = 0; k < virtue_slot_count; ++k)
            if (player->virtue_ids[k] == id) return player->virtue_values[k];
        return 0;
    }
    // Keys for the "-more-" prompts and questions to come.
    void answer(const std::string& keys) { harness->type(keys); }

    TempLib temp;
    std::array<uint8_t, option_row_count> saved_options{};
    uint8_t saved_warning = 0;
    RandomState saved_random{};
    std::array<DeferredWork, update_work_count> saved_update;
    std::array<DeferredWork, redraw_work_count> saved_redraw;
    std::array<DeferredWork, window_work_count> saved_window;
};

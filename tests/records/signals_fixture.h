// A game of the savefile builder with its savefile on disk, the game's
// signal handlers installed (the actions before them put back afterwards)
// and an empty score file: for the tests of the signals and of the saves
// that end a game.
#pragma once

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/port_tty.h"
#include "records/end_of_game.h"
#include "records/player_name.h"
#include "records/savefile_game_fixture.h"
#include "records/scores.h"
#include "records/signals.h"
#include "terminal/key_input.h"
#include "terminal/terminal.h"
#include "support/savefile_path_kept.h"

// The actions of every signal the game handles.
class KeptSignalActions {
public:
    void keep() {
        for (size_t i = 0; i < std::size(signals_); ++i) sigaction(signals_[i], nullptr, &actions_[i]);
    }
    void put_back() {
        for (size_t i = 0; i < std::size(signals_); ++i) sigaction(signals_[i], &actions_[i], nullptr);
    }

private:
    static constexpr int signals_[] = {SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGHUP,
                                       SIGFPE, SIGILL,  SIGTRAP, SIGSEGV, SIGBUS, SIGABRT};
    struct sigaction actions_[std::size(signals_)]{};
};

class SignalsTest : public SavefileGameTest {
protected:
    void SetUp() override {
        SavefileGameTest::SetUp();
        savefile.point_at(lib->path("save/Tester"));
        build(43);
        std::snprintf(player_name, sizeof player_name, "%s", "Tester");
        saved_actions.keep();
        install_signal_handlers();
        game_end_begun = false;
        character_in_play = 1;
        save_is_current = 0;
        player->skip_more = 0;
        option_byte(opt::munchkin_death) = 0;
        option_byte(opt::take_notes) = 0;
        lib->write("apex/scores.raw", "");
    }
    void TearDown() override {
        saved_actions.put_back();
        terminal_safe_point_hook = nullptr;
        tty_input_lost_hook = nullptr;
        forget_interrupts();
        game_end_begun = false;
        close_score_file();
        last_score_rank = -1;
        std::error_code ignored;
        std::filesystem::remove(lib->path("apex/scores.raw"), ignored);
        savefile.give_back();
        save_is_current = 0;
        character_in_play = 0;
        character_loaded = false;
        SavefileGameTest::TearDown();
    }
    // Reads keys until the script runs out or the game quits.
    RunOutcome read_keys() {
        return harness->run([] {
            for (;;) read_key();
        });
    }
    int bells() { return harness->port().bells(); }
    static std::string read_file(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The savefile on disk, loaded: whether it holds the panic flag.
    bool saved_with_panic_flag() {
        const std::string stored = read_file(savefile_path);
        if (stored.empty()) return false;
        EXPECT_EQ(load(Bytes(stored.begin(), stored.end())), 0);
        return player->panic_saved == 1;
    }

    SavefilePathKept savefile;
    KeptSignalActions saved_actions;
};

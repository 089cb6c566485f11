// The signal handlers on the memory port, with signals raised between the
// scripted keys: the interrupts' bells, warning and end, the quiet ends, the
// panic save of a termination and the fault path.
#include "records/signals.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "platform/port_tty.h"
#include "records/end_of_game.h"
#include "records/player_name.h"
#include "records/savefile_game_fixture.h"
#include "records/signals_fixture.h"
#include "records/scores.h"
#include "terminal/file_io.h"
#include "terminal/key_input.h"
#include "terminal/terminal.h"

namespace {

using Signals = SignalsTest;

TEST_F(Signals, InterruptsRingWarnAndEndTheGameAtTheFifth) {
    for (int i = 0; i < 4; ++i) harness->signal(SIGINT);
    ASSERT_EQ(read_keys().end, RunEnd::WaitingForKey);
    EXPECT_EQ(bells(), 3) << "silent, then three bells";
    EXPECT_EQ(row(0), "Contemplating suicide!");

    // A key forgives them: three more only ring.
    harness->type("]");
    for (int i = 0; i < 3; ++i) harness->signal(SIGINT);
    terminal_blank_run(0, 0, 80);
    terminal_refresh();
    ASSERT_EQ(read_keys().end, RunEnd::WaitingForKey);
    EXPECT_EQ(bells(), 5);
    EXPECT_EQ(row(0), "");
    harness->signal(SIGINT);
    ASSERT_EQ(read_keys().end, RunEnd::WaitingForKey);
    EXPECT_EQ(bells(), 6);
    EXPECT_EQ(row(0), "Contemplating suicide!");

    // The fifth: the death of "Interrupting", its menu, and "interrupt".
    harness->signal(SIGINT);
    harness->type(" ", 1);  // the refusal of the score
    harness->type("\x1by", 1);
    const RunOutcome outcome = read_keys();
    ASSERT_EQ(outcome.end, RunEnd::Quit) << row(0);
    EXPECT_EQ(outcome.quit_text, "interrupt");
    EXPECT_STREQ(player->death_cause, "Interrupting");
    EXPECT_EQ(player->is_dead, 1);
    EXPECT_EQ(read_file(lib->path("apex/scores.raw")), "") << "an interrupted game is not scored";
    struct sigaction now{};
    sigaction(SIGINT, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN) << "further interrupts are ignored";
}

TEST_F(Signals, AnInterruptInTheDeathMenuEndsWithoutASecondRecord) {
    player->is_dead = 1;
    player->playing = 0;
    player->not_scored = 0;
    std::snprintf(player->death_cause, sizeof player->death_cause, "%s", "a test");
    harness->type("x", 1);  // a key the menu ignores
    harness->signal(SIGINT, 1);
    const RunOutcome outcome = harness->run([] { finish_game(); });
    ASSERT_EQ(outcome.end, RunEnd::Quit) << row(0);
    EXPECT_EQ(outcome.quit_text, "interrupt");
    EXPECT_EQ(read_file(lib->path("apex/scores.raw")).size(), score_record_size) << "the game is held once";
}

TEST_F(Signals, NothingUnsavedEndsQuietly) {
    struct Case {
        const char* name;
        int signal_number;
        bool in_play;
        int status;
    };
    const Case cases[] = {
        {"interrupt before play", SIGINT, false, 0},
        {"termination before play", SIGTERM, false, 0},
        {"fault before play", SIGSEGV, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        character_in_play = c.in_play;
        EXPECT_EXIT(std::raise(c.signal_number), testing::ExitedWithCode(c.status),
                    c.status ? "software bug" : "^$");
    }
    // Right after the death menu's first save, before any key.
    character_in_play = 1;
    player->is_dead = 1;
    EXPECT_EXIT(
        {
            harness->signal(SIGINT, 1);
            harness->run([] { finish_game(); });
        },
        testing::ExitedWithCode(0), "^$");
}

TEST_F(Signals, ATerminationPanicSavesAtTheNextKeyRead) {
    player->panic_saved = 0;
    harness->signal(SIGTERM);
    const RunOutcome outcome = read_keys();
    ASSERT_EQ(outcome.end, RunEnd::Quit);
    EXPECT_EQ(outcome.quit_text, "software bug");
    EXPECT_EQ(row(23).substr(0, 41), "A gruesome software bug LEAPS out at you!");
    EXPECT_EQ(row(23).substr(45), "Panic save succeeded!");
    EXPECT_EQ(harness->colour(45, 23), 4) << "in red";
    EXPECT_TRUE(saved_with_panic_flag());
}

TEST_F(Signals, AFailedPanicSaveSaysSo) {
    fail_file_operation(FileOperation::create, 1);
    harness->signal(SIGTERM);
    const RunOutcome outcome = read_keys();
    fail_file_operation(FileOperation::create, 0);
    ASSERT_EQ(outcome.end, RunEnd::Quit);
    EXPECT_EQ(outcome.quit_text, "software bug");
    EXPECT_EQ(row(23).substr(45), "Panic save failed!");
}

TEST_F(Signals, FaultsAndASecondTerminationSaveAtOnce) {
    for (int signals : {1, 2}) {
        SCOPED_TRACE(signals);
        std::filesystem::remove(savefile_path);
        EXPECT_EXIT(
            {
                if (signals == 1) {
                    std::raise(SIGSEGV);
                } else {
                    // No key read between them: the first never reaches a safe point.
                    std::raise(SIGTERM);
                    std::raise(SIGTERM);
                }
            },
            testing::ExitedWithCode(1), "software bug");
        EXPECT_TRUE(saved_with_panic_flag());
    }
}

// The panic save crashing in its turn: the handler is entered again at once
// (a fault held back until it returned would let the broken save go on), and
// ends the program without a second save or a loop of faults.
TEST_F(Signals, AFaultInsideThePanicSaveEndsWithoutSaving) {
    std::filesystem::remove(savefile_path);
    save_clock = [] {
        std::raise(SIGSEGV);
        return pinned_time;
    };
    EXPECT_EXIT(std::raise(SIGSEGV), testing::ExitedWithCode(1), "^[^\n]*software bug\n$");
    EXPECT_FALSE(std::filesystem::exists(savefile_path)) << "the broken save went no further";
    EXPECT_FALSE(std::filesystem::exists(std::string(savefile_path) + ".new"));
}

}  // namespace

// A copy of the shipped lib with the game data loaded from it, once per
// suite, for tests that run birth or the game in-process.
#pragma once

#include "data/field_kind_file.h"
#include "data/temp_lib.h"
#include "game/startup.h"
#include "support/game_harness.h"
#include "support/option_snapshot.h"
#include "terminal/screen_fixture.h"

// The copy, owned by the caller; how the loading ended goes to *outcome.
inline TempLib* load_shipped_game_data(RunOutcome* outcome) {
    TempLib* lib = new TempLib;
    lib->copy_shipped_lib();
    reset_terminal_modules();
    GameHarness loader(lib->root());
    *outcome = loader.run(init_game_data);
    return lib;
}

// A suite of plain tests over one copy of the shipped data: before its first
// test the copy is loaded, with the options as they were kept in `saved` and
// those the loading set in `loaded`; after its last the copy goes, the options
// are put back and the field kinds left unloaded.
class ShippedGameTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        saved = OptionSnapshot::take();
        RunOutcome outcome{};
        lib = load_shipped_game_data(&outcome);
        ASSERT_EQ(outcome.end, RunEnd::Returned) << outcome.quit_text;
        loaded = OptionSnapshot::take();
    }
    static void TearDownTestSuite() {
        saved.restore();
        delete lib;
        lib = nullptr;
        // Later tests read the field kinds as absent unless they load their own.
        allocate_field_kinds(0);
    }

    static inline TempLib* lib = nullptr;
    static inline OptionSnapshot saved{};
    static inline OptionSnapshot loaded{};
};

// A suite on the screen over one copy of the shipped data, the field kinds
// too: loaded before its first test with the options kept, and released,
// the options put back, after its last.
class ShippedDataSuite : public ScreenTest {
protected:
    static void SetUpTestSuite() {
        saved_options = new OptionSnapshot(OptionSnapshot::take());
        RunOutcome outcome{};
        shipped = load_shipped_game_data(&outcome);
        ASSERT_EQ(outcome.end, RunEnd::Returned) << outcome.quit_text;
        // A game loads its field kinds as it starts.
        load_field_kinds();
    }
    static void TearDownTestSuite() {
        delete shipped;
        shipped = nullptr;
        allocate_field_kinds(0);
        saved_options->restore();
        delete saved_options;
        saved_options = nullptr;
    }

    static inline TempLib* shipped = nullptr;
    static inline OptionSnapshot* saved_options = nullptr;
};

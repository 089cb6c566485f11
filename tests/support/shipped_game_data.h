// A copy of the shipped lib with the game data loaded from it, once per
// suite, for tests that run birth or the game in-process.
#pragma once

#include "data/temp_lib.h"
#include "game/startup.h"
#include "support/game_harness.h"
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

// The game's data loaded in this process, to write a savefile for a session
// to start from and to read back what a session saved. Everything it
// changes is put back when it goes.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "data/array_limits.h"
#include "data/temp_lib.h"
#include "records/player_name.h"
#include "support/game_harness.h"
#include "support/lib_paths_snapshot.h"
#include "support/option_snapshot.h"
#include "terminal/rng.h"

class GameInProcess {
public:
    GameInProcess();
    ~GameInProcess();
    GameInProcess(const GameInProcess&) = delete;
    GameInProcess& operator=(const GameInProcess&) = delete;

    // A living character born by the keys (from the sex's letter to the
    // Escape after the name) on the first dungeon level, alone there, changed
    // as the test asks, saved at the path. The keypad direction of a floor
    // grid beside it with nothing on it, or 0 when saving failed.
    int write_living(const std::string& path, const std::string& birth_keys, const std::function<void()>& change);
    // A Human Warrior named Doomed with 1 hit point, no food left, nothing
    // that stops the score and notes taken.
    int write_doomed(const std::string& path);

    // The savefile at the path, read into the game's state (*player after).
    // 0 when it was read whole.
    int read(const std::string& path);

    GameHarness& harness() { return *harness_; }

private:
    OptionSnapshot options_;
    LibPathsSnapshot paths_;
    RandomState saved_random_{};
    ArrayLimits saved_limits_{};
    std::unique_ptr<TempLib> data_;
    std::unique_ptr<GameHarness> harness_;
    char saved_path_[savefile_path_size]{};
    char saved_name_[player_name_size]{};
};

// A level of floor with the shipped field kinds and a fresh human warrior on
// it, messages read back from the log, and the generator, the options and
// the inventory given back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "terminal/rng.h"
#include "terminal/screen_fixture.h"
#include "data/array_limits.h"
#include "support/generator_snapshot.h"
#include "support/lib_paths_snapshot.h"

class FieldTest : public ScreenTest {
protected:
    void SetUp() override;
    void TearDown() override;

public:
    // The player stands here, in view of the whole level.
    static constexpr int player_y = 10;
    static constexpr int player_x = 20;

    // Puts the player back as SetUp made it, with no messages or requests.
    static void reset_player();
    static void forget_messages();
    static std::vector<std::string> messages();
    static bool shown(const std::string& text);

    // A field of the kind with its creation slot run (no data), as the
    // trap placer does it.
    static int16_t place(int kind, int y = player_y, int x = player_x);
    // The player steps onto the grid. Damage makes the next messages wait for
    // their "-more-": Escapes are queued to answer them.
    void step(int y = player_y, int x = player_x);
    static int16_t* head(int y = player_y, int x = player_x);
    // The kinds lying on the grid, first to last.
    static std::vector<int> kinds_at(int y = player_y, int x = player_x);

private:
    std::array<uint8_t, 256> saved_options_{};
    GeneratorSnapshot saved_generator_{};
    LibPathsSnapshot saved_paths_;
    ArrayLimits saved_limits_{};
};

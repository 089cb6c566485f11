// Every store of the options as one value, so that a test that loads
// preference files or plays can put the options back as it found them.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "player/player_record.h"
#include "terminal/option_table.h"

struct OptionSnapshot {
    std::array<OptionEntry, option_row_count> table{};
    WorldOptions world{};
    uint8_t options[player_option_count]{};
    uint8_t birth_options[birth_option_count]{};

    static OptionSnapshot take() {
        OptionSnapshot s;
        s.table = option_table;
        s.world = world_options;
        std::memcpy(s.options, player->options, sizeof s.options);
        std::memcpy(s.birth_options, player->birth_options, sizeof s.birth_options);
        return s;
    }
    void restore() const {
        option_table = table;
        world_options = world;
        std::memcpy(player->options, options, sizeof options);
        std::memcpy(player->birth_options, birth_options, sizeof birth_options);
    }
};

// The fixture of tests that sync the option table into the stores or load
// options: every store goes back as the test found it.
class OptionsKeptTest : public testing::Test {
protected:
    void SetUp() override { saved_options = OptionSnapshot::take(); }
    void TearDown() override { saved_options.restore(); }

    OptionSnapshot saved_options;
};

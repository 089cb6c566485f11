// The item-use room with the full generator (the quick one's draws follow
// each other too closely for counting chances), and scrolls read through the
// game with only the keys given.
#pragma once

#include <string>

#include "game/item_use_fixture.h"
#include "game/scroll_reading.h"

class ItemMagicTest : public ItemUseTest {
protected:
    void SetUp() override {
        ItemUseTest::SetUp();
        saved_quick_mode = random_state.rng_quick_mode;
        random_state.rng_quick_mode = 0;
        rng_seed(8116);
    }
    void TearDown() override {
        random_state.rng_quick_mode = saved_quick_mode;
        ItemUseTest::TearDown();
    }
    uint8_t saved_quick_mode = 0;

    // Keys left over would answer the next read's questions.
    void read_with(int sval, const std::string& keys) {
        carry_one(LIGHT_SCROLL, TV_SCROLL, static_cast<uint8_t>(sval));
        use(read_scroll, 0, keys);
    }
};

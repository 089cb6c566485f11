// What using an object teaches: tried, aware with experience when noticed,
// and the virtues of trying the unknown.
#include "game/item_use_learning.h"

#include <gtest/gtest.h>

#include "object/pack_fixture.h"
#include "player/virtues.h"

namespace {

// Checks learn_from_item_use over the four pairings of a kind aware or not with an effect noticed
// or not, then reads back the kind, the experience and the virtue values. The set-up empties the
// virtue slots and seats patience in slot 0 and chance in slot 1, so a change can be read by slot
// number. Each row resets the state it measures before the call, so results do not add up from row
// to row.
class ItemUseLearning : public PackTest {
protected:
    void SetUp() override {
        PackTest::SetUp();
        for (int i = 0; i < virtue_slot_count; ++i) player->virtue_ids[i] = player->virtue_values[i] = 0;
        player->virtue_ids[0] = VIRTUE_PATIENCE;
        player->virtue_ids[1] = VIRTUE_CHANCE;
    }
};

TEST_F(ItemUseLearning, TriedAwareExperienceAndVirtuesByState) {
    struct Case {
        const char* what;
        bool aware, noticed;
        bool aware_after;
        int32_t gain;
        int patience, chance;
    };
    // Kind level 31, character level 5: (31 + 5 / 2) / 5 = 6.
    const Case cases[] = {
        {"unaware, noticed", false, true, true, 6, -1, 1},
        {"unaware, not noticed", false, false, false, 0, -1, 1},
        {"aware, noticed", true, true, true, 0, 0, 0},
        {"aware, not noticed", true, false, true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ItemKind& kind = fixture_kind(CURE_LIGHT_WOUNDS);
        kind.level = 31;
        kind.aware = c.aware;
        kind.tried = 0;
        // Level 5 enters the first row's gain in whole numbers: 5 / 2 is 2, 31 + 2 is 33, and 33 /
        // 5 drops to 6.
        player->level = player->max_level = 5;
        player->exp_factor = 100;
        player->exp = player->max_exp = 0;
        player->virtue_values[0] = player->virtue_values[1] = 0;
        // Cleared for each row, so the bits checked below must come from the call and not from the
        // row before.
        player->notice = player->window = 0;

        learn_from_item_use(CURE_LIGHT_WOUNDS, c.noticed);

        EXPECT_EQ(kind.tried, 1);
        EXPECT_EQ(kind.aware, c.aware_after ? 1 : 0);
        EXPECT_EQ(player->exp, c.gain);
        EXPECT_EQ(player->virtue_values[0], c.patience);
        EXPECT_EQ(player->virtue_values[1], c.chance);
        EXPECT_EQ(player->notice & (NOTICE_COMBINE | NOTICE_REORDER), NOTICE_COMBINE | NOTICE_REORDER);
        const uint32_t windows = WINDOW_PACK | WINDOW_EQUIPMENT | WINDOW_CHARACTER;
        EXPECT_EQ(player->window & windows, windows);
    }
    // Another kind is left alone.
    EXPECT_EQ(fixture_kind(DAGGER).tried, 0);
}

}  // namespace

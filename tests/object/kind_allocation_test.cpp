#include "object/kind_allocation.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "object/object_fixture.h"
#include "support/generator_snapshot.h"

namespace {

using KindAllocation = ObjectTest;

// Working chances by kind, summed over the kind's entries.
std::map<int, int> working_by_kind() {
    std::map<int, int> total;
    for (size_t i = 0; i < item_alloc_count; ++i)
        total[item_alloc_table[i].index] += item_alloc_table[i].working_probability;
    return total;
}

// A build keeps its theme's chances and the plain ones and draws by running
// sums: the kinds drawn must be the walk's, draw for draw, across two
// themes, no hook and floors of level, and the table is left with its plain
// chances.
TEST_F(KindAllocation, KeptThemeDrawsWhatTheWalkDraws) {
    const auto run = [](bool keep) {
        keep_theme_weights(keep);
        seed_generator_afresh(23);
        std::vector<int> kinds;
        for (int i = 0; i < 400; ++i) {
            set_item_theme(i < 200 ? 0x14141414u : 0x0A28140Au);
            kind_hook = item_theme_hook;
            prepare_kind_selection();
            kinds.push_back(pick_item_kind(i % 60, i % 7 == 0 ? 10 : 0));
            kind_hook = nullptr;
            prepare_kind_selection();
            kinds.push_back(pick_item_kind(i % 90, i % 11 == 0 ? 20 : 0));
        }
        keep_theme_weights(false);
        return kinds;
    };
    EXPECT_EQ(run(true), run(false));
    for (size_t i = 0; i < item_alloc_count; ++i)
        EXPECT_EQ(item_alloc_table[i].working_probability, item_alloc_table[i].base_probability) << i;
}

TEST_F(KindAllocation, ClassFilterPicksOnlyThatClass) {
    kind_hook = kind_filter_hook;
    set_kind_filter(TV_SWORD, ANY_SVAL);
    prepare_kind_selection();
    for (int i = 0; i < 300; ++i) EXPECT_EQ(pick_item_kind(30, 0), DAGGER);

    // The wand lies at level 2: nothing of its class at the town level,
    // unless the rare boost reaches down to it.
    set_kind_filter(TV_WAND, ANY_SVAL);
    prepare_kind_selection();
    int none = 0;
    for (int i = 0; i < 300; ++i) {
        const int16_t pick = pick_item_kind(0, 0);
        EXPECT_TRUE(pick == 0 || pick == MAGIC_MISSILE_WAND);
        none += pick == 0;
    }
    EXPECT_GT(none, 250);
    set_kind_filter(TV_DRAG_ARMOR, ANY_SVAL);
    prepare_kind_selection();
    EXPECT_EQ(pick_item_kind(100, 0), 0);

    // A sub-class narrows the filter; class 0 takes any class.
    set_kind_filter(TV_FOOD, 32);
    EXPECT_EQ(kind_filter_hook(RATION), 100);
    EXPECT_EQ(kind_filter_hook(PALE_ACHE), 0);
    set_kind_filter(0, 1);
    EXPECT_EQ(kind_filter_hook(DAGGER), 100);
    EXPECT_EQ(kind_filter_hook(CURE_LIGHT_WOUNDS), 0);
}

TEST_F(KindAllocation, KindOfTwoLevelsIsMadeFromTheShallowerOn) {
    kind_hook = kind_filter_hook;
    set_kind_filter(TV_POLEARM, ANY_SVAL);
    prepare_kind_selection();
    EXPECT_EQ(working_by_kind()[BROAD_AXE], 2 * 255);
    int axes = 0;
    for (int i = 0; i < 200; ++i) axes += pick_item_kind(3, 3) == BROAD_AXE;
    EXPECT_EQ(axes, 200);
    // No pick lies below the minimum level, whatever the filter.
    kind_hook = nullptr;
    prepare_kind_selection();
    for (int i = 0; i < 500; ++i) {
        const int16_t pick = pick_item_kind(10, 3);
        ASSERT_NE(pick, 0);
        bool deep_enough = false;
        for (int slot = 0; slot < ITEM_ALLOC_SLOTS; ++slot)
            deep_enough |= fixture_kind(pick).alloc_rarity[slot] != 0 && fixture_kind(pick).alloc_depth[slot] >= 3;
        EXPECT_TRUE(deep_enough) << pick;
    }
}

int hook_share = 0;
int fixed_share(int) { return hook_share; }

TEST_F(KindAllocation, HookSharesScaleTheBaseChance) {
    kind_hook = fixed_share;
    struct Case {
        int share;
        int working;  // of a kind of rarity 1
    } cases[] = {{100, 255}, {50, 127}, {150, 255}, {0, 0}, {300, 112}};  // 300 is 44 as a byte
    for (const Case& c : cases) {
        hook_share = c.share;
        prepare_kind_selection();
        EXPECT_EQ(working_by_kind()[DAGGER], c.working) << c.share;
    }
    kind_hook = nullptr;
    prepare_kind_selection();
    EXPECT_EQ(working_by_kind()[DAGGER], 255);
}

TEST_F(KindAllocation, ThemeSharesByClass) {
    kind_hook = item_theme_hook;
    set_item_theme(100u << 8);  // all combat
    prepare_kind_selection();
    std::map<int, int> working = working_by_kind();
    EXPECT_EQ(working[DAGGER], 255);
    EXPECT_EQ(working[BROAD_AXE], 2 * 255);
    EXPECT_EQ(working[SOFT_LEATHER], 255);
    for (int k : {BROKEN_STICK, CURE_LIGHT_WOUNDS, MAGIC_MISSILE_WAND, SLOW_DIGESTION_AMULET, TORCH, RATION,
                  SMALL_CHEST, LIGHT_SCROLL})
        EXPECT_EQ(working[k], 0) << k;
    for (int i = 0; i < 100; ++i) {
        const int16_t pick = pick_item_kind(5, 0);
        EXPECT_TRUE(pick == DAGGER || pick == BROAD_AXE || pick == SOFT_LEATHER || pick == ARROW) << pick;
    }

    struct Case {
        uint32_t theme;
        int junk, treasure, magic, tools;
    } cases[] = {
        {0, 100, 0, 0, 0},
        {60 | (60u << 8), 0, 60, 0, 0},  // more than 100 in all: junk gets nothing
        {10 | (20u << 16) | (30u << 24), 40, 10, 20, 30},
    };
    for (const Case& c : cases) {
        set_item_theme(c.theme);
        EXPECT_EQ(item_theme_hook(BROKEN_STICK), c.junk);
        EXPECT_EQ(item_theme_hook(SLOW_DIGESTION_AMULET), c.treasure);
        EXPECT_EQ(item_theme_hook(SMALL_CHEST), c.treasure);
        EXPECT_EQ(item_theme_hook(LIGHT_SCROLL), c.magic);
        EXPECT_EQ(item_theme_hook(TORCH), c.tools);
    }
}

}  // namespace

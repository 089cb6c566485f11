// What a chest holds: objects of one drawn class (or any), made at the
// chest's level and dropped around it, gold in the small ones, nothing in an
// emptied one; and the smoke trap's summons.
#include <gtest/gtest.h>

#include <set>

#include "game/door_commands.h"
#include "game/item_use_fixture.h"
#include "level/level_gen.h"
#include "object/kind_allocation.h"

namespace {

class ChestContents : public ItemUseTest {
protected:
    void SetUp() override {
        ItemUseTest::SetUp();
        saved_object_level = object_level;
        saved_base_level = base_level;
        base_level = object_level = 1;
    }
    void TearDown() override {
        object_level = saved_object_level;
        base_level = saved_base_level;
        ItemUseTest::TearDown();
    }
    int put_chest(int sval, int16_t trap_value) {
        Item chest = make_item(SMALL_CHEST);
        chest.sval = static_cast<uint8_t>(sval);
        chest.pval = trap_value;
        return put_floor(chest, player->y, player->x + 1);
    }
    // The class of every object on the level but the chest (objects alike
    // may have landed on one pile as one stack). A fixed artifact, which a
    // good object may turn out to be whatever the class, counts as gold does.
    static std::multiset<int> contents(int chest) {
        std::multiset<int> classes;
        for (int i = 1; i < item_high_water; ++i) {
            const Item& item = item_list[i];
            if (i != chest && item.kind != 0 && item.held_by == 0)
                classes.insert(item_is_artifact(item) ? int{TV_GOLD} : int{item.tval});
        }
        return classes;
    }
    int16_t saved_object_level = 0, saved_base_level = 0;
};

TEST_F(ChestContents, EachChestHoldsTwiceItsSizeOfOneClass) {
    struct Case {
        int sval;
        int16_t trap_value;
        int most;  // objects it can hold
    };
    const uint8_t themes[8] = {TV_SWORD, TV_BOOTS, TV_RING, TV_STAFF, TV_POTION, TV_CLOAK, TV_ROD, 0};
    const Case cases[] = {{1, -10, 2}, {2, -10, 4}, {3, 5, 6}, {4, -10, 0}, {5, -10, 2}, {6, 12, 4}, {7, -10, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sval);
        int filled = 0;
        for (uint32_t seed = 1; seed <= 30; ++seed) {
            clear_floor();
            const int chest = put_chest(c.sval, c.trap_value);
            // The first draw picks the class.
            rng_seed(seed);
            const RandomState seeded = random_state;
            const uint8_t theme = themes[rng_below(8)];
            random_state = seeded;
            act([chest] { open_chest(player->y, player->x + 1, chest); });
            const std::multiset<int> held = contents(chest);
            EXPECT_LE(static_cast<int>(held.size()), c.most);
            if (!held.empty()) ++filled;
            for (int tval : held) {
                if (theme != 0 && tval != TV_GOLD) { EXPECT_EQ(tval, theme) << seed; }
            }
            EXPECT_EQ(item_list[chest].pval, 0);
            EXPECT_NE(item_list[chest].ident & IDENT_KNOWN, 0);
            EXPECT_EQ(object_level, base_level);
            EXPECT_EQ(kind_hook, nullptr);
        }
        if (c.most > 0) {
            EXPECT_GT(filled, 10);
        } else {
            EXPECT_EQ(filled, 0);
        }
    }
}

TEST_F(ChestContents, AnEmptiedChestHoldsNothing) {
    const int chest = put_chest(7, 0);
    act([chest] { open_chest(player->y, player->x + 1, chest); });
    EXPECT_TRUE(contents(chest).empty());
    EXPECT_NE(item_list[chest].ident & IDENT_KNOWN, 0);
}

TEST_F(ChestContents, AnExplodingChestLosesItsContents) {
    // Trap value 25 is the explosion alone.
    ASSERT_EQ(chest_trap_bits(25), CHEST_EXPLODE);
    const int chest = put_chest(7, 25);
    act([chest] {
        spring_chest_trap(player->y, player->x + 1, chest);
        open_chest(player->y, player->x + 1, chest);
    });
    EXPECT_TRUE(contents(chest).empty());
}

TEST_F(ChestContents, TheObjectsAreMadeAtTheChestsLevelNotTheFloors) {
    // The magic of what a chest holds grows with the level it is made at;
    // a shallow chest deep down holds poorer things than a deep chest near
    // the top, whichever sign its trap value has.
    struct Case {
        int16_t floor_level;
        int16_t trap_value;
    };
    auto magic_of = [this](const Case& c) {
        base_level = object_level = c.floor_level;
        int magic = 0;
        for (uint32_t seed = 1; seed <= 40; ++seed) {
            clear_floor();
            const int chest = put_chest(7, c.trap_value);
            rng_seed(seed);
            act([chest] { open_chest(player->y, player->x + 1, chest); });
            EXPECT_EQ(object_level, c.floor_level);
            for (int i = 1; i < item_high_water; ++i) {
                const Item& item = item_list[i];
                if (i != chest && item.kind != 0 && item.held_by == 0) magic += item.to_h + item.to_d + item.to_a;
            }
        }
        return magic;
    };
    const int shallow_chest = magic_of({60, -1});
    for (const Case& deep : {Case{1, -60}, Case{1, 60}}) {
        SCOPED_TRACE(deep.trap_value);
        EXPECT_GT(magic_of(deep), shallow_chest + 100);
    }
}

}  // namespace

#include "object/item.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <type_traits>

#include "data/item_kind_file.h"
#include "object/item_flags.h"
#include "terminal/option_table.h"

namespace {

TEST(Item, RecordKeepsItsLayout) {
    static_assert(std::is_trivially_copyable_v<Item>);
    static_assert(sizeof(Item) == 72);
    // The kind comes first, so a zero first field marks an empty slot.
    static_assert(offsetof(Item, kind) == 0);
    static_assert(offsetof(Item, tval) == 6);
    static_assert(offsetof(Item, ident) == 26);
    static_assert(offsetof(Item, flags1) == 32);
    static_assert(offsetof(Item, next_item) == 56);
    static_assert(offsetof(Item, cost) == 60);
    static_assert(offsetof(Item, recharge_dice) == 68);
}

TEST(Item, ArtifactEgoAndPlainObjects) {
    struct Case {
        uint32_t flags3;
        uint8_t activate;
        int16_t name;
        bool artifact, fixed, ego;
    };
    const Case cases[] = {
        {0, 0, 0, false, false, false},
        {0, 0, 5, false, false, true},                           // named, no artifact: ego-item
        {ITEM3_INSTA_ART, 12, 5, true, false, false},      // random artifact
        {ITEM3_INSTA_ART, 128, 5, true, true, false},      // fixed artifact 0
        {ITEM3_INSTA_ART | ITEM3_LITE, 200, 0, true, true, false},
        {ITEM3_LITE, 200, 0, false, false, false},         // activation alone makes no artifact
    };
    for (const Case& c : cases) {
        Item item{};
        item.flags3 = c.flags3;
        item.activate = c.activate;
        item.name = c.name;
        EXPECT_EQ(item_is_artifact(item), c.artifact);
        EXPECT_EQ(item_is_fixed_artifact(item), c.fixed);
        EXPECT_EQ(item_is_ego(item), c.ego);
    }
    Item potion{};
    potion.tval = TV_POTION;
    EXPECT_TRUE(item_is_potion(potion));
    potion.tval = TV_SCROLL;
    EXPECT_FALSE(item_is_potion(potion));
}

TEST(Item, CopyAndClearWholeRecords) {
    Item source{};
    source.kind = 33;
    source.number = 4;
    source.recharge_dice = -7;
    source.flags2 = 0xdeadbeef;
    Item copy{};
    copy_item(copy, source);
    EXPECT_EQ(copy.kind, 33);
    EXPECT_EQ(copy.flags2, 0xdeadbeefu);
    EXPECT_EQ(copy.recharge_dice, -7);
    clear_item(copy);
    const Item empty{};
    EXPECT_EQ(copy.kind, 0);
    EXPECT_EQ(copy.number, empty.number);
    EXPECT_EQ(copy.flags2, 0u);
    EXPECT_EQ(copy.recharge_dice, 0);
}

TEST(Item, ObjectListStartsEmptyWithSlotZeroReserved) {
    const int16_t saved_capacity = item_list_capacity;
    allocate_item_list(8);
    EXPECT_EQ(item_list_capacity, 8);
    EXPECT_EQ(item_high_water, 1);
    EXPECT_EQ(item_live_count, 0);
    for (int i = 0; i < item_list_capacity; ++i) EXPECT_EQ(item_list[i].kind, 0) << i;
    // A second allocation starts over, zeroed.
    item_list[3].kind = 9;
    allocate_item_list(4);
    EXPECT_EQ(item_list_capacity, 4);
    EXPECT_EQ(item_list[3].kind, 0);
    // A capacity past what a 16-bit index reaches is held to it.
    allocate_item_list(40000);
    EXPECT_EQ(item_list_capacity, 32767);
    item_list[32766].kind = 1;
    allocate_item_list(0);
    EXPECT_EQ(item_list_capacity, 1);
    // Later tests get a list as large as the one this test found, empty.
    allocate_item_list(saved_capacity);
}

// An item has its kind's flags and its own; a kind past the table adds none.
TEST(Item, FlagsAreTheKindsAndItsOwn) {
    // The old-days option would take the light away.
    const uint8_t saved_drusk = option_byte(opt::ironman_drusk);
    option_byte(opt::ironman_drusk) = 0;
    item_kinds.allocate(3);
    item_kinds.records[2].flags = {ITEM1_STR, 0, ITEM3_LITE};
    Item item{};
    item.kind = 2;
    item.flags1 = ITEM1_INT;
    item.flags3 = ITEM3_INSTA_ART;
    uint32_t f1, f2, f3;
    item_flags(item, f1, f2, f3);
    EXPECT_EQ(f1, ITEM1_STR | ITEM1_INT);
    EXPECT_EQ(f2, 0u);
    EXPECT_EQ(f3, ITEM3_LITE | ITEM3_INSTA_ART);
    item.kind = 3;
    item_flags(item, f1, f2, f3);
    EXPECT_EQ(f1, ITEM1_INT);
    EXPECT_EQ(f3, ITEM3_INSTA_ART);
    item_kinds.release();
    option_byte(opt::ironman_drusk) = saved_drusk;
}

}  // namespace

/*
 * Checks which of the 256 item classes acid, electricity, fire and cold can harm, and then that an
 * item is spared only by the ignore flag of the element at hand. The harmed tests go by class
 * alone, while the destroyable tests weigh the flags as well. Items are built on the spot with
 * just a class and flags, so no game state is needed.
 */
#include "effect/elemental_harm.h"

#include <gtest/gtest.h>

#include <set>

#include "data/item_kind_file.h"

namespace {

// Both ends of a range count: {17, 19} gives 17, 18 and 19, and a single class is written as {1,
// 1}.
std::set<int> classes_from(std::initializer_list<std::pair<int, int>> ranges) {
    std::set<int> out;
    for (auto [first, last] : ranges)
        for (int c = first; c <= last; ++c) out.insert(c);
    return out;
}

TEST(ElementalHarm, EachElementHarmsItsClassesAndNoOthers) {
    const std::set<int> acid = classes_from({{1, 1}, {3, 3}, {7, 7}, {17, 19}, {21, 23}, {30, 38}, {55, 55}, {70, 70}});
    const std::set<int> elec = {45, 65};
    const std::set<int> fire =
        classes_from({{7, 7}, {17, 17}, {19, 19}, {21, 22}, {30, 31}, {35, 36}, {39, 39}, {55, 55}, {70, 70}, {90, 96}});
    const std::set<int> cold = {2, 75, 77};
    // The class is held in one byte, so this loop covers every value it can take, including those
    // that no list names.
    for (int c = 0; c < 256; ++c) {
        Item item{};
        item.tval = static_cast<uint8_t>(c);
        EXPECT_EQ(item_harmed_by_acid(item), acid.count(c) == 1) << c;
        EXPECT_EQ(item_harmed_by_elec(item), elec.count(c) == 1) << c;
        EXPECT_EQ(item_harmed_by_fire(item), fire.count(c) == 1) << c;
        EXPECT_EQ(item_harmed_by_cold(item), cold.count(c) == 1) << c;
    }
}

TEST(ElementalHarm, OnlyTheMatchingIgnoreFlagSavesAnObject) {
    struct Case {
        uint8_t tval;
        uint32_t flags3;
        bool acid, elec, fire, cold;
    };
    // The wand shows the rule from both sides: ignoring acid leaves it open to electricity, and
    // ignoring electricity saves it.
    const Case cases[] = {
        {TV_SCROLL, 0, true, false, true, false},
        {TV_SCROLL, ITEM3_IGNORE_FIRE, true, false, false, false},
        {TV_SCROLL, ITEM3_IGNORE_ACID | ITEM3_IGNORE_FIRE, false, false, false, false},
        {TV_WAND, ITEM3_IGNORE_ACID, false, true, false, false},
        {TV_WAND, ITEM3_IGNORE_ELEC, false, false, false, false},
        {TV_POTION, ITEM3_IGNORE_FIRE, false, false, false, true},
        {TV_POTION, ITEM3_IGNORE_COLD, false, false, false, false},
        {TV_AMULET, 0, false, false, false, false},
    };
    for (const Case& c : cases) {
        Item item{};
        item.tval = c.tval;
        item.flags3 = c.flags3;
        // The class is widened to int because a uint8_t would be printed as a character.
        EXPECT_EQ(item_destroyable_by_acid(item), c.acid) << int{c.tval} << " " << c.flags3;
        EXPECT_EQ(item_destroyable_by_elec(item), c.elec) << int{c.tval} << " " << c.flags3;
        EXPECT_EQ(item_destroyable_by_fire(item), c.fire) << int{c.tval} << " " << c.flags3;
        EXPECT_EQ(item_destroyable_by_cold(item), c.cold) << int{c.tval} << " " << c.flags3;
    }
}

}  // namespace

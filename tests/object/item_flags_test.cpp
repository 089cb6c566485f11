/*
 * Checks how an object's three flag words are put together from its kind and its own flags, once
 * in full and once as far as the player knows them, and how its activation is put into words. Two
 * small helpers collect the three output words into one value that can be compared whole. The
 * fixture's kinds are shared, so awareness is set on a kind and flags on the object. One option
 * removes a fixed set of flags from both views.
 */
#include "object/item_flags.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>

#include "object/object_fixture.h"

namespace {

using ItemFlagWords = ObjectTest;

// Compares all three words at once, so an unexpected bit in a word that a test does not care about
// still fails.
struct Words {
    uint32_t f1, f2, f3;
    bool operator==(const Words&) const = default;
};

// The words are cleared first and then filled through the reference parameters.
Words real_flags(const Item& item) {
    Words w{};
    item_flags(item, w.f1, w.f2, w.f3);
    return w;
}
Words known_flags(const Item& item) {
    Words w{};
    item_known_flags(item, w.f1, w.f2, w.f3);
    return w;
}

TEST_F(ItemFlagWords, RealAndKnownFlags) {
    Item ring = make_item(FIRE_RESISTANCE_RING);
    // The object's own words are overwritten, so the fire resistance expected below can come from
    // nothing but the kind.
    ring.flags1 = 0;
    ring.flags2 = ITEM2_RES_COLD | ITEM2_FREE_ACT;
    ring.flags3 = 0;
    // Of the object's two own flags one is marked as known. Once identified, the known view must
    // therefore show FREE_ACT but leave out RES_COLD.
    ring.known_flags2 = ITEM2_FREE_ACT;
    EXPECT_EQ(real_flags(ring), (Words{0, ITEM2_RES_FIRE | ITEM2_RES_COLD | ITEM2_FREE_ACT, 0}));
    EXPECT_EQ(known_flags(ring), (Words{})) << "not known, not easy-know";
    ring.ident = IDENT_KNOWN;
    EXPECT_EQ(known_flags(ring), (Words{0, ITEM2_RES_FIRE | ITEM2_FREE_ACT, 0})) << "the kind's in full, its own known part";
    // An easy-know kind once aware counts as known.
    Item potion = make_item(CURE_LIGHT_WOUNDS);
    potion.known_flags1 = ITEM1_STR;
    fixture_kind(CURE_LIGHT_WOUNDS).aware = 0;
    EXPECT_EQ(known_flags(potion), (Words{}));
    // Awareness belongs to the kind and not to the object, so changing it reveals the flag without
    // touching the potion.
    fixture_kind(CURE_LIGHT_WOUNDS).aware = 1;
    EXPECT_EQ(known_flags(potion).f1, ITEM1_STR);
    // A kind index from a damaged record names no kind.
    Item stray{};
    // An index far past the kinds must not be used to read a record; the object's own flags still
    // count.
    stray.kind = 30000;
    stray.flags1 = ITEM1_INT;
    EXPECT_EQ(real_flags(stray), (Words{ITEM1_INT, 0, 0}));
}

TEST_F(ItemFlagWords, DruskTakesExactlyItsFlags) {
    Item all{};
    all.kind = DAGGER;
    all.ident = IDENT_KNOWN;
    // With every bit set on the object, a zero bit in the result is one that the option took away,
    // which makes the complements below exact lists.
    all.flags1 = all.flags2 = all.flags3 = 0xFFFFFFFFu;
    all.known_flags1 = all.known_flags2 = all.known_flags3 = 0xFFFFFFFFu;
    set_option(opt::ironman_drusk, true);
    const Words real = real_flags(all);
    EXPECT_EQ(known_flags(all), real);
    // Of the 26 flags, 8 are in the first word and 6 in the third, which leaves 12 for the second.
    EXPECT_EQ(std::popcount(~real.f1) + std::popcount(~real.f2) + std::popcount(~real.f3), 26);
    EXPECT_EQ(~real.f1, ITEM1_CHAOTIC | ITEM1_VAMPIRIC | ITEM1_VORPAL | ITEM1_BRAND_POIS | ITEM1_BRAND_ACID |
                            ITEM1_BRAND_ELEC | ITEM1_BRAND_FIRE | ITEM1_BRAND_COLD);
    EXPECT_EQ(~real.f3, ITEM3_SH_FIRE | ITEM3_SH_ELEC | ITEM3_NO_TELE | ITEM3_NO_MAGIC | ITEM3_TY_CURSE | ITEM3_LITE);
    EXPECT_EQ(real.f2 & (ITEM2_RES_FIRE | ITEM2_RES_BLIND | ITEM2_TWO_HAND), ITEM2_RES_FIRE | ITEM2_RES_BLIND | ITEM2_TWO_HAND);
    EXPECT_EQ(real.f2 & (ITEM2_REFLECT | ITEM2_RES_DISEN | ITEM2_RES_POIS), 0u);
}

TEST_F(ItemFlagWords, ActivationSentences) {
    struct Case {
        uint8_t tval, sval, activate;
        int16_t base, dice;
        bool activates;
        const char* text;
    } cases[] = {
        {TV_SWORD, 1, 2, 2, 0, true, "magic missile (3d6) every 2 turns"},
        {TV_SWORD, 1, 30, 40, 0, true, "teleport away every 40 turns"},
        {TV_SWORD, 1, 10, 0, 100, true, "drain life (200) every 1d100 turns"},
        {TV_SWORD, 1, 4, 5, 5, true, "lightning bolt (6d8) every 5+d5 turns"},
        {TV_SWORD, 1, 80, 10, 0, true, "breathe air every 10 turns"},
        {TV_SWORD, 1, 181, 0, 0, true, "magic missile (3d6) every 2 turns"},
        {TV_RING, 18, 134, 0, 0, true, "ball of fire and resist fire"},
        {TV_RING, 20, 134, 0, 0, true, ""},
        {TV_DRAG_ARMOR, 6, 134, 0, 0, true, "breathe multi-hued (840) every 25+d25 turns"},
        {TV_DRAG_ARMOR, 7, 0, 0, 0, true, "breathe air"},
        {TV_CLOAK, 1, 255, 0, 0, true, "a strange glow"},
        {TV_SWORD, 1, 2, 2, 0, false, "nothing"},
    };
    for (const Case& c : cases) {
        Item item{};
        item.tval = c.tval;
        item.sval = c.sval;
        item.activate = c.activate;
        item.recharge_base = c.base;
        item.recharge_dice = c.dice;
        item.flags3 = c.activates ? ITEM3_ACTIVATE : 0;
        EXPECT_STREQ(describe_activation(item), c.text) << int{c.activate};
    }
    EXPECT_STREQ(activation_name(0), "breathe air");
    // 79 still has a name of its own, while 80 in the table above falls back to the same text as
    // 0.
    EXPECT_STREQ(activation_name(79), "a freezing brand");
}

}  // namespace

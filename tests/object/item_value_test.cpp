/*
 * Checks the worth put on an item and the sharing out of charges when a stack is split or reduced.
 * The worth is built up across the tests: first item_value with what the player knows, then
 * item_real_value for figurines, devices and weapons, then item_flags_value for flags alone. Items
 * come from the fixture's kinds and get their fields overwritten before the call. Expected results
 * are mostly written as the sum that yields them, so a changed formula shows which term moved.
 */
#include "object/item_value.h"

#include <gtest/gtest.h>

#include "object/item_knowledge.h"
#include "object/item_stacking.h"
#include "object/object_fixture.h"

namespace {

using ItemValue = ObjectTest;

// Each row sets what the player knows and expects one price. An item whose kind is unaware gets a
// flat guess by class, whatever its cost: the rod of cost 1000 is worth 90. In the first row half
// of 101 is rounded down to 50 before it is taken off, which leaves 51. A curse on an unknown item
// lowers the price only once IDENT_SENSED is set too.
TEST_F(ItemValue, KnownAndUnknownWorth) {
    struct Case {
        const char* what;
        int kind;
        bool known;
        bool aware;
        uint8_t ident;
        int16_t to_a;
        int32_t cost;
        uint8_t discount;
        int32_t value;
    } cases[] = {
        {"discounted", DAGGER, true, true, 0, 0, 101, 50, 51},
        {"amulet with a bad bonus", SLOW_DIGESTION_AMULET, true, true, 0, -1, 200, 0, 0},
        {"unaware amulet", SLOW_DIGESTION_AMULET, false, false, 0, 0, 200, 0, 45},
        {"unaware ring", FIRE_RESISTANCE_RING, false, false, 0, 0, 250, 0, 45},
        {"unaware staff", DETECT_EVIL_STAFF, false, false, 0, 0, 200, 0, 70},
        {"unaware wand", MAGIC_MISSILE_WAND, false, false, 0, 0, 100, 0, 50},
        {"unaware rod", TREASURE_ROD, false, false, 0, 0, 1000, 0, 90},
        {"unaware scroll", LIGHT_SCROLL, false, false, 0, 0, 15, 0, 20},
        {"unaware potion", CURE_LIGHT_WOUNDS, false, false, 0, 0, 20, 0, 20},
        {"unaware mushroom", PALE_ACHE, false, false, 0, 0, 0, 0, 5},
        {"unaware figurine", FIGURINE, false, false, 0, 0, 0, 0, 500},
        {"unknown of an aware kind: the kind's cost", MAGIC_MISSILE_WAND, false, true, 0, 0, 100, 0, 100},
        {"known cursed", DAGGER, true, true, IDENT_CURSED, 0, 10, 0, 0},
        {"known worthless", DAGGER, true, true, IDENT_WORTHLESS, 0, 10, 0, 0},
        {"unknown cursed", DAGGER, false, true, IDENT_CURSED, 0, 10, 0, 10},
        {"unknown cursed, sensed", DAGGER, false, true, IDENT_CURSED | IDENT_SENSED, 0, 10, 0, 0},
    };
    for (const Case& c : cases) {
        Item item = make_item(c.kind);
        // Rows share the fixture's kinds (DAGGER comes up five times), so both fields are set
        // again for every row.
        fixture_kind(c.kind).aware = c.aware;
        fixture_kind(c.kind).easy_know = 0;
        // The known bit has its own column, so ident in a row lists only the extra marks.
        item.ident = static_cast<uint8_t>(c.ident | (c.known ? IDENT_KNOWN : 0));
        item.to_a = c.to_a;
        item.cost = c.cost;
        item.discount = c.discount;
        EXPECT_EQ(item_value(item), c.value) << c.what;
    }
}

// A figurine's pval is a race index. Zero, negatives, the count itself (one past the last race)
// and 30000 must give 0 rather than read outside the race table.
TEST_F(ItemValue, FigurinesByRaceAndDevicesByCharges) {
    Item figurine = make_item(FIGURINE);
    figurine.cost = 1;
    figurine.ident = IDENT_KNOWN;
    figurine.pval = TEN_RACE;
    EXPECT_EQ(item_value(figurine), 500);
    for (int16_t outside : {int16_t{0}, int16_t{-3}, int16_t{FIXTURE_RACE_COUNT}, int16_t{30000}}) {
        figurine.pval = outside;
        EXPECT_EQ(item_real_value(figurine), 0) << outside;
    }

    // cost + cost * pval / number / (2 * kind pval)
    Item wand = make_item(MAGIC_MISSILE_WAND, 2);  // kind pval 10, cost 100
    wand.pval = 12;
    // Integer division runs left to right: 1200 / 2 = 600, / 20 = 30, so the wand is worth 130.
    EXPECT_EQ(item_real_value(wand), 100 + 100 * 12 / 2 / 20);
    Item staff = make_item(DETECT_EVIL_STAFF, 3);  // kind pval 10, cost 200
    staff.pval = 7;
    // The order of the divisions matters for rounding in general; here 1400 / 3 = 466, / 20 = 23,
    // which gives 223.
    EXPECT_EQ(item_real_value(staff), 200 + 200 * 7 / 3 / 20);
    staff.number = 0;  // "no more" of them: nothing to share out
    EXPECT_EQ(item_real_value(staff), 200);
}

TEST_F(ItemValue, WeaponsByBonusesAndDice) {
    Item dagger = make_item(DAGGER);  // 1d4, cost 10
    dagger.to_h = 3;
    dagger.to_d = -2;
    // Bonuses count by their squares with the sign kept: 3 gives 9 and -2 gives -4, so the dagger
    // is worth 10 + 35 = 45.
    EXPECT_EQ(item_real_value(dagger), 10 + 7 * (9 - 4));
    dagger.dd = 2;  // twice the kind's dice
    EXPECT_EQ(item_real_value(dagger), (10 + 7 * 5) * 2);
    // Here -400 - 4 times 7 outweighs the cost by far, and the sum stops at 0.
    dagger.to_h = -20;
    EXPECT_EQ(item_real_value(dagger), 0) << "never below 0";
    // Modifiers count only while they are not negative.
    dagger = make_item(DAGGER);
    dagger.flags1 = ITEM1_STR | ITEM1_SPEED;
    dagger.pval = 2;
    // Speed goes by the square of pval: 500 * 2 * 2 = 2000, beside 400 for strength.
    EXPECT_EQ(item_real_value(dagger), 10 + 400 + 500 * 4);
    dagger.pval = -1;
    EXPECT_EQ(item_real_value(dagger), 0);
    // A damaged record's numbers do not overflow.
    dagger.pval = 32767;
    dagger.flags1 = ITEM1_STR | ITEM1_INT | ITEM1_WIS | ITEM1_SPEED | ITEM1_BLOWS;
    // Speed alone would come to 500 * 32767 * 32767, far beyond 32 bits, so the result is held at
    // the maximum.
    EXPECT_EQ(item_real_value(dagger), INT32_MAX);
}

// Unlike item_real_value, the flag worth may be negative, so callers must expect that.
TEST_F(ItemValue, FlagWorth) {
    Item ring = make_item(FIRE_RESISTANCE_RING);  // RES_FIRE from the kind
    EXPECT_EQ(item_flags_value(ring, 0), 750);
    ring.flags1 = ITEM1_SPEED | ITEM1_DEX;
    EXPECT_EQ(item_flags_value(ring, 3), 750 + 500 * 3 + 500 * 9);
    // Dexterity is linear and still subtracts at -3, while the squared speed term drops out; the
    // total is -750.
    EXPECT_EQ(item_flags_value(ring, -3), 750 - 500 * 3);
    ring.flags1 = 0;
    ring.flags3 = ITEM3_TELEPORT;
    EXPECT_EQ(item_flags_value(ring, 0), 750 + 250);
    ring.ident = IDENT_CURSED;
    // The same teleport flag that adds 250 to a sound ring takes off 7500 from a cursed one.
    EXPECT_EQ(item_flags_value(ring, 0), 750 - 7500);
    // Activations count on named objects that activate by number.
    ring = make_item(FIRE_RESISTANCE_RING);
    ring.flags3 = ITEM3_ACTIVATE;
    ring.activate = 38;
    EXPECT_EQ(item_flags_value(ring, 0), 750);
    ring.name = 1;
    EXPECT_EQ(item_flags_value(ring, 0), 750 + 17500);
    // A number with no price of its own adds nothing, even on a named object.
    ring.activate = 200;
    EXPECT_EQ(item_flags_value(ring, 0), 750);
}

// The wand rows agree with a share taken from pval and ac together: 13 * 2 / 5 = 5, less the ac of
// 3, leaves the part 2. For one wand 13 / 5 = 2 fits within the ac, so the part gets no pval. A
// rod's part takes timeout first, up to its own pval: of 25 it gets 10 and 15 stay.
TEST_F(ItemValue, SplittingAndReducingCharges) {
    struct Split {
        int16_t tval_kind;
        int number, pval, ac, timeout, amount;
        int part_pval, part_ac, part_timeout;
        int rest_pval, rest_ac, rest_timeout;
    } cases[] = {
        {MAGIC_MISSILE_WAND, 5, 10, 3, 0, 2, 2, 0, 0, 8, 0, 0},
        {MAGIC_MISSILE_WAND, 5, 10, 3, 0, 1, 0, 2, 0, 10, 1, 0},
        {DETECT_EVIL_STAFF, 2, 6, 0, 0, 2, 6, 0, 0, 6, 0, 0},  // all of it: the source keeps its count
        {TREASURE_ROD, 4, 40, 0, 25, 1, 10, 0, 10, 30, 0, 15},
        {TREASURE_ROD, 4, 40, 0, 5, 2, 20, 0, 5, 20, 0, 0},
    };
    for (const Split& c : cases) {
        Item source = make_item(c.tval_kind, c.number);
        source.pval = static_cast<int16_t>(c.pval);
        source.ac = static_cast<int16_t>(c.ac);
        source.timeout = static_cast<int16_t>(c.timeout);
        Item part = source;
        part.number = static_cast<uint8_t>(c.amount);
        // The source still holds its full number here; that is the divisor, so the stack is shrunk
        // only after the split.
        split_charges(source, part, c.amount);
        EXPECT_EQ(part.pval, c.part_pval) << c.tval_kind << " by " << c.amount;
        EXPECT_EQ(part.ac, c.part_ac);
        EXPECT_EQ(part.timeout, c.part_timeout);
        EXPECT_EQ(source.pval, c.rest_pval);
        EXPECT_EQ(source.ac, c.rest_ac);
        EXPECT_EQ(source.timeout, c.rest_timeout);
    }
    Item empty_stack = make_item(MAGIC_MISSILE_WAND, 0);
    Item part = empty_stack;
    split_charges(empty_stack, part, 1);  // nothing to divide by
    EXPECT_EQ(part.pval, 10);

    Item wand = make_item(MAGIC_MISSILE_WAND, 4);
    wand.pval = 10;
    wand.ac = 6;
    reduce_charges(wand, 1);
    // Both fields lose their share rounded down: 10 / 4 = 2 and 6 / 4 = 1.
    EXPECT_EQ(wand.pval, 8);
    EXPECT_EQ(wand.ac, 5);
    reduce_charges(wand, 4);  // the whole stack goes: nothing is taken
    EXPECT_EQ(wand.pval, 8);
    Item dagger = make_item(DAGGER, 3);
    dagger.pval = 9;
    reduce_charges(dagger, 1);
    // A dagger's pval is no count of charges, so it stays.
    EXPECT_EQ(dagger.pval, 9);
}

TEST_F(ItemValue, FindKind) {
    EXPECT_EQ(find_kind(TV_WAND, 0), MAGIC_MISSILE_WAND);
    std::map<int, int> seen;
    fixture_kind(PALE_ACHE).aware = 1;
    for (int i = 0; i < 3000; ++i) ++seen[find_kind(TV_FOOD, ANY_SVAL)];
    // Checked before the lookups below, since [] would insert a missing kind. A draw that failed
    // with 0 would show as a third key.
    ASSERT_EQ(seen.size(), 2u);
    // The two foods are equally likely; 150 is more than five standard deviations for 3000 draws.
    EXPECT_NEAR(seen[RATION], 1500, 150);
    EXPECT_NEAR(seen[PALE_ACHE], 1500, 150);
    EXPECT_EQ(find_kind(TV_DRAG_ARMOR, ANY_SVAL), 0);
}

}  // namespace

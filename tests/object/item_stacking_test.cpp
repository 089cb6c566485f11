/*
 * Checks which pairs of items may share a slot and what is left when they are merged.
 * items_stack() judges a pair without merging it, and merge_stacks() folds its second item into
 * the first, which then holds the combined pile. The first test walks a table of pairs, changing
 * two new items and switching options for each row. The second merges potions, wands and rods and
 * reads the results from the first item.
 */
#include "object/item_stacking.h"

#include <gtest/gtest.h>

#include <functional>

#include "object/object_fixture.h"

namespace {

using Stacking = ObjectTest;

TEST_F(Stacking, WhichPairsStack) {
    const int16_t foo = intern_string("foo");
    const int16_t bar = intern_string("bar");
    struct Case {
        const char* what;
        int kind_a, kind_b;
        // Null leaves both items as made; the loop tests for that, because calling an empty
        // std::function throws.
        std::function<void(Item&, Item&)> change;
        std::vector<int> options;  // switched on for the case
        bool stacks;
    } cases[] = {
        {"two potions", CURE_LIGHT_WOUNDS, CURE_LIGHT_WOUNDS, nullptr, {}, true},
        {"different kinds", CURE_LIGHT_WOUNDS, LIGHT_SCROLL, nullptr, {}, false},
        {"chests", SMALL_CHEST, SMALL_CHEST, nullptr, {}, false},
        {"figurines", FIGURINE, FIGURINE, nullptr, {opt::stack_allow_items}, false},
        {"weapons, not allowed", DAGGER, DAGGER, [](Item& a, Item& b) { a.ident = b.ident = IDENT_KNOWN; }, {}, false},
        {"weapons, allowed", DAGGER, DAGGER, [](Item& a, Item& b) { a.ident = b.ident = IDENT_KNOWN; },
         {opt::stack_allow_items}, true},
        {"weapons of sub-class 1 with other bonuses", DAGGER, DAGGER,
         [](Item& a, Item& b) {
             // Both daggers are marked known because unknown weapons do not stack even with the
             // option on. That leaves the to_h of 3 as the reason for the refusal.
             a.ident = b.ident = IDENT_KNOWN;
             b.to_h = 3;
         },
         {opt::stack_allow_items}, false},
        {"unknown weapons", DAGGER, DAGGER, nullptr, {opt::stack_allow_items}, false},
        {"torches, whatever is known", TORCH, TORCH, [](Item& a, Item&) { a.ident = IDENT_KNOWN; }, {}, true},
        {"torches burnt apart", TORCH, TORCH, [](Item& a, Item&) { a.timeout = 7; }, {}, false},
        {"50 and 50", CURE_LIGHT_WOUNDS, CURE_LIGHT_WOUNDS,
         [](Item& a, Item& b) { a.number = b.number = 50; }, {}, false},
        {"49 and 50", CURE_LIGHT_WOUNDS, CURE_LIGHT_WOUNDS,
         [](Item& a, Item& b) {
             // 49 + 50 makes 99, which fits, while 50 + 50 in the row above makes 100 and is
             // refused.
             a.number = 49;
             b.number = 50;
         },
         {}, true},
        {"one inscribed", CURE_LIGHT_WOUNDS, CURE_LIGHT_WOUNDS, [foo](Item& a, Item&) { a.inscription = foo; }, {},
         false},
        {"one inscribed, notes forced", CURE_LIGHT_WOUNDS, CURE_LIGHT_WOUNDS,
         [foo](Item& a, Item&) { a.inscription = foo; }, {opt::stack_force_notes}, true},
        {"inscribed apart, notes forced", CURE_LIGHT_WOUNDS, CURE_LIGHT_WOUNDS,
         [foo, bar](Item& a, Item& b) {
             // Forcing notes lets an inscribed item join a blank one, but two different
             // inscriptions still keep the piles apart.
             a.inscription = foo;
             b.inscription = bar;
         },
         {opt::stack_force_notes}, false},
        {"other discounts", CURE_LIGHT_WOUNDS, CURE_LIGHT_WOUNDS, [](Item& a, Item&) { a.discount = 20; }, {}, false},
        {"other discounts, costs forced", CURE_LIGHT_WOUNDS, CURE_LIGHT_WOUNDS,
         [](Item& a, Item&) { a.discount = 20; }, {opt::stack_force_costs}, true},
        {"one cursed", CURE_LIGHT_WOUNDS, CURE_LIGHT_WOUNDS, [](Item& a, Item&) { a.ident = IDENT_CURSED; }, {},
         false},
        {"other flags", CURE_LIGHT_WOUNDS, CURE_LIGHT_WOUNDS, [](Item& a, Item&) { a.flags2 = ITEM2_RES_COLD; }, {},
         false},
        {"rings, one unknown", FIRE_RESISTANCE_RING, FIRE_RESISTANCE_RING,
         [](Item& a, Item&) { a.ident = IDENT_KNOWN; }, {}, false},
        {"rings, both known", FIRE_RESISTANCE_RING, FIRE_RESISTANCE_RING,
         [](Item& a, Item& b) { a.ident = b.ident = IDENT_KNOWN; }, {}, true},
        {"wands known apart", MAGIC_MISSILE_WAND, MAGIC_MISSILE_WAND, [](Item& a, Item&) { a.ident = IDENT_KNOWN; },
         {}, false},
        {"wands with other charges", MAGIC_MISSILE_WAND, MAGIC_MISSILE_WAND, [](Item& a, Item&) { a.pval = 3; }, {},
         true},
        {"staffs, one unknown", DETECT_EVIL_STAFF, DETECT_EVIL_STAFF, [](Item& a, Item&) { a.ident = IDENT_KNOWN; },
         {}, false},
        {"staffs, one known, one empty", DETECT_EVIL_STAFF, DETECT_EVIL_STAFF,
         [](Item& a, Item& b) {
             // A staff known on one side only is refused in the row above; the empty mark on the
             // other side is enough to let the pair through.
             a.ident = IDENT_KNOWN;
             b.ident = IDENT_EMPTY;
         },
         {}, true},
    };
    for (const Case& c : cases) {
        for (int row : c.options) set_option(row, true);
        Item a = make_item(c.kind_a);
        Item b = make_item(c.kind_b);
        if (c.change) c.change(a, b);
        // EXPECT rather than ASSERT, so a failing row still reaches the loop below that switches
        // its options off for the rows after it.
        EXPECT_EQ(items_stack(a, b), c.stacks) << c.what;
        for (int row : c.options) set_option(row, false);
    }
}

TEST_F(Stacking, MergingKeepsNotesAndAverages) {
    set_option(opt::stack_force_notes, true);
    set_option(opt::stack_force_costs, true);
    Item into = make_item(CURE_LIGHT_WOUNDS, 3);
    Item from = make_item(CURE_LIGHT_WOUNDS, 1);
    // Only the pile being merged in has a note, so the check below shows that it moves to the
    // surviving pile.
    from.inscription = intern_string("quaff");
    into.discount = 10;
    from.discount = 50;
    into.ident = IDENT_STORE_BOUGHT;
    ASSERT_TRUE(items_stack(into, from));
    merge_stacks(into, from);
    EXPECT_EQ(into.number, 4);
    EXPECT_STREQ(interned_string_text(into.inscription), "quaff");
    // The average is weighted by the counts before the merge: (30 + 50) / 4 = 20, not the plain
    // mean of 30.
    EXPECT_EQ(into.discount, (10 * 3 + 50 * 1) / 4);
    EXPECT_EQ(into.ident & IDENT_STORE_BOUGHT, 0) << "one side from a store: both lose the mark";

    Item wand = make_item(MAGIC_MISSILE_WAND, 1);
    wand.pval = 0;
    wand.ident = IDENT_EMPTY;
    Item charged = make_item(MAGIC_MISSILE_WAND, 2);
    charged.ident = IDENT_KNOWN;
    charged.pval = 5;
    charged.ac = 1;
    // Merged without asking items_stack() first, as the two wands differ in what is known. The
    // charges add up, 0 + 5 = 5, so the empty mark goes, and the known mark comes over from the
    // second pile.
    merge_stacks(wand, charged);
    EXPECT_EQ(wand.pval, 5);
    EXPECT_EQ(wand.ac, 1);
    EXPECT_EQ(wand.ident & IDENT_EMPTY, 0);
    EXPECT_NE(wand.ident & IDENT_KNOWN, 0);

    Item rods = make_item(TREASURE_ROD, 1);
    rods.timeout = 4;
    Item more = make_item(TREASURE_ROD, 2);
    more.timeout = 6;
    merge_stacks(rods, more);
    EXPECT_EQ(rods.pval, 20);
    // The timeouts of the two piles are added, 4 + 6 = 10, not averaged or reduced to the larger.
    EXPECT_EQ(rods.timeout, 10);
}

}  // namespace

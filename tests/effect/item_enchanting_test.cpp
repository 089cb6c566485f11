// Raising bonuses by the chance table, stacks and artifacts, the curse that
// may break, and the enchant and artifact scrolls read through the game.
#include "effect/item_enchanting.h"

#include <gtest/gtest.h>

#include <string>

#include "effect/item_magic_fixture.h"
#include "player/virtues.h"

namespace {

// Runs the same raise over and over on copies of one item, so that a chance can be checked as a
// count.
class Enchanting : public ItemMagicTest {
protected:
    // How many of the tries raised the bonus of a fresh copy of the item.
    int raises(const Item& start, int tries, int which, int16_t Item::*bonus) {
        int raised = 0;
        for (int i = 0; i < tries; ++i) {
            // Starting from a copy matters: a bonus that grew from try to try would change the
            // chance being measured.
            Item item = start;
            enchant_item_bonus(item, 1, which);
            // Only one raise is attempted, so each try adds 0 or 1 and the sum is the number of
            // successes.
            raised += item.*bonus - start.*bonus;
        }
        return raised;
    }
};

TEST_F(Enchanting, TheChanceFollowsTheBonusTheStackAndArtifacts) {
    struct Case {
        const char* what;
        int kind, number, bonus, which;
        bool artifact;
        int tries, low, high;  // raises expected among the tries
    };
    // The bounds lie around tries times chance: 2000 at 1 in 2 gives 1000, 20000 at 2 in 1000
    // gives 40, and 2000 at 1 in 4 gives 500. Where the outcome is certain, both bounds are the
    // same.
    const Case cases[] = {
        {"+0", DAGGER, 1, 0, ENCHANT_TO_HIT, false, 200, 200, 200},
        {"below 0", DAGGER, 1, -4, ENCHANT_TO_DAM, false, 200, 200, 200},
        {"+7: 1 in 2", DAGGER, 1, 7, ENCHANT_TO_HIT, false, 2000, 900, 1100},
        {"+14: 2 in 1000", DAGGER, 1, 14, ENCHANT_TO_HIT, false, 20000, 20, 65},
        {"+15 never", DAGGER, 1, 15, ENCHANT_TO_HIT, false, 3000, 0, 0},
        {"+16 never", DAGGER, 1, 16, ENCHANT_TO_HIT, false, 3000, 0, 0},
        {"+16 sure", DAGGER, 1, 16, ENCHANT_TO_HIT | ENCHANT_SURE, false, 50, 50, 50},
        {"4 arrows pass every stack test", ARROW, 4, 0, ENCHANT_TO_HIT, false, 200, 200, 200},
        {"4 daggers pass 1 in 4", DAGGER, 4, 0, ENCHANT_TO_HIT, false, 2000, 420, 580},
        {"an artifact 1 in 2", DAGGER, 1, 0, ENCHANT_TO_HIT, true, 2000, 900, 1100},
        {"armour", SOFT_LEATHER, 1, 0, ENCHANT_TO_AC, false, 200, 200, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Item item = make_item(c.kind, c.number);
        // Picks the one bonus to watch, with armour tested first, then damage, and to-hit as what
        // remains.
        int16_t Item::*bonus = (c.which & ENCHANT_TO_AC) ? &Item::to_a : (c.which & ENCHANT_TO_DAM) ? &Item::to_d : &Item::to_h;
        item.*bonus = static_cast<int16_t>(c.bonus);
        if (c.artifact) item.flags3 |= ITEM3_INSTA_ART;
        const int raised = raises(item, c.tries, c.which, bonus);
        EXPECT_GE(raised, c.low);
        EXPECT_LE(raised, c.high);
    }
    // Only the bonuses asked for move, and a raise asks for the pack's work.
    Item item = make_item(DAGGER);
    // Cleared first, so that the flags checked below must come from this raise.
    player->notice = player->update = 0;
    // Three sure raises of a fresh dagger give exactly +3, and the two bonuses not asked for stay
    // at 0.
    act([&] { EXPECT_TRUE(enchant_item_bonus(item, 3, ENCHANT_TO_DAM | ENCHANT_SURE)); });
    EXPECT_EQ(item.to_d, 3);
    EXPECT_EQ(item.to_h, 0);
    EXPECT_EQ(item.to_a, 0);
    EXPECT_TRUE(player->notice & NOTICE_COMBINE);
    EXPECT_TRUE(player->update & UPDATE_BONUS);
    item.to_h = 20;
    // At +20 without the sure flag all five attempts must fail, and the result reports that
    // nothing was raised.
    act([&] { EXPECT_FALSE(enchant_item_bonus(item, 5, ENCHANT_TO_HIT)); });
}

TEST_F(Enchanting, ACurseMayBreakOnlyOnceTheBonusReachesZero) {
    // The last two fields bound how often the curse may break in 400 raises, and a pair of zeros
    // means never.
    struct Case {
        const char* what;
        int bonus;
        uint32_t own_flags3;
        bool perma_kind;
        int low, high;  // breaks among 400 sure raises
    };
    // What counts is the bonus after the raise: -3 to -2 is still below zero and never frees the
    // item, while -1 to 0 does so 1 time in 4, about 100 of 400. A permanent curse holds even at
    // zero.
    const Case cases[] = {
        {"-3 to -2", -3, ITEM3_HEAVY_CURSE, false, 0, 0},
        {"-1 to 0", -1, ITEM3_HEAVY_CURSE, false, 70, 130},
        {"+4 to +5", 4, ITEM3_LIGHT_CURSE, false, 70, 130},
        {"bound for ever", -1, ITEM3_PERMA_CURSE, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int broken = 0;
        for (int i = 0; i < 400; ++i) {
            // A new dagger each time, because a broken curse would leave nothing for the next try
            // to break.
            Item item = make_item(DAGGER);
            item.to_h = static_cast<int16_t>(c.bonus);
            item.flags3 |= c.own_flags3;
            item.ident |= IDENT_CURSED;
            clear_message_log();
            act([&] { enchant_item_bonus(item, 1, ENCHANT_TO_HIT | ENCHANT_SURE); });
            // The sure flag makes every raise succeed, so each of the 400 tries really gives the
            // curse its chance to break.
            EXPECT_EQ(item.to_h, c.bonus + 1);
            // The flag and the message must agree: an item still cursed may not have announced a
            // break.
            if (item.ident & IDENT_CURSED) {
                EXPECT_FALSE(said("The curse is broken!"));
                continue;
            }
            ++broken;
            EXPECT_TRUE(said("The curse is broken!"));
            EXPECT_TRUE(item.ident & IDENT_SENSED);
            EXPECT_EQ(item.flags3 & (ITEM3_LIGHT_CURSE | ITEM3_HEAVY_CURSE), 0u);
            EXPECT_EQ(item.feeling, 5);
        }
        EXPECT_GE(broken, c.low);
        EXPECT_LE(broken, c.high);
    }
}

using EnchantScroll = Enchanting;

TEST_F(EnchantScroll, ReadingRaisesTheChosenWeaponOrArmour) {
    struct Case {
        const char* what;
        int sval, kind;
        bool floor;
        int16_t Item::*bonus;
        int low;  // the least the bonus rises
        const char* text;
    };
    const Case cases[] = {
        {"to-hit", 17, DAGGER, false, &Item::to_h, 1, "Your Dagger glows brightly!"},
        {"to-damage", 18, DAGGER, false, &Item::to_d, 1, "Your Dagger glows brightly!"},
        {"armour", 16, SOFT_LEATHER, false, &Item::to_a, 1, "Your Soft Leather Armour glows brightly!"},
        {"both on the floor", 21, DAGGER, true, &Item::to_d, 1, "The Dagger glows brightly!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_inventory();
        clear_floor();
        // Noted before the reading, as the slot may hold a value from the case before, and only
        // the rise by 1 is checked.
        const int mystic = player->virtue_values[0];
        player->virtue_ids[0] = VIRTUE_MYSTICISM;
        const int floor_index = c.floor ? put_floor(make_item(c.kind)) : 0;
        if (!c.floor) hold(1, make_item(c.kind));
        // The pack's second slot, or the floor ("-") of the selector.
        read_with(c.sval, c.floor ? "-" : "b");
        EXPECT_TRUE(said(c.text));
        // The weapon or armour starts in slot 1 behind the scroll and moves up to slot 0 once the
        // scroll is used up. An object on the floor keeps its index.
        const Item& target = c.floor ? item_list[floor_index] : inventory[0];
        EXPECT_EQ(target.kind, c.kind);
        // A lower bound only, since a scroll may raise the bonus by more than one.
        EXPECT_GE(target.*c.bonus, c.low);
        EXPECT_EQ(player->virtue_values[0], mystic + 1);
        EXPECT_NE(inventory[0].kind, LIGHT_SCROLL);  // used up
    }
}

TEST_F(EnchantScroll, AFailedRaiseSaysSoAndTheArtifactScrollRefusesTheMagical) {
    clear_inventory();
    Item dagger = make_item(DAGGER);
    // From +15 on a raise without the sure flag never succeeds, so this reading is certain to
    // fail.
    dagger.to_h = 16;
    hold(1, dagger);
    read_with(17, "b");
    EXPECT_TRUE(said("The enchantment failed."));
    EXPECT_EQ(inventory[0].to_h, 16);

    struct Refusal {
        const char* what;
        int kind, number;
        // A plain function pointer is enough, because the lambdas below capture nothing.
        void (*make)(Item&);
        const char* text;
    };
    const Refusal refusals[] = {
        {"an ego-item", DAGGER, 1, [](Item& i) { i.name = intern_string("of Testing"); },
         "The Dagger of Testing is already a powerful item!"},
        {"ego-items", DAGGER, 2, [](Item& i) { i.name = intern_string("of Testing"); },
         "The Daggers of Testing are already powerful items!"},
        {"dragon scales", SOFT_LEATHER, 1, [](Item& i) { i.tval = TV_DRAG_ARMOR; },
         "The Soft Leather Armour is already magical!"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        clear_inventory();
        Item item = make_item(r.kind, r.number);
        r.make(item);
        item.ident |= IDENT_KNOWN;
        hold(1, item);
        read_with(52, "b");
        EXPECT_TRUE(said(r.text));
        EXPECT_TRUE(said("The enchantment failed."));
        // A refusal must come before the stack is cut, so the two ego daggers are still two.
        EXPECT_EQ(inventory[0].number, r.number);
    }
}

TEST_F(EnchantScroll, TheArtifactScrollCutsAStackToOne) {
    clear_inventory();
    hold(1, make_item(DAGGER, 3));
    // The keys answer two prompts in turn: b picks the daggers, then Keen and Return give the
    // artifact its name.
    read_with(52, "bKeen\r");
    EXPECT_TRUE(said("Not enough enough energy to enchant more than one object!"));
    // Of three daggers one is kept for the artifact, so two are lost.
    EXPECT_TRUE(said("2 of your Daggers were destroyed!"));
    EXPECT_EQ(inventory[0].number, 1);
    EXPECT_TRUE(item_is_artifact(inventory[0]));
    expect_counts_exact();

    // Where no artifact can be made, the stack stays whole.
    clear_inventory();
    hold(1, make_item(DAGGER, 3));
    // Taken before the scroll joins the pack, so an equal weight afterwards means that the
    // scroll's share was given back and no dagger was lost.
    const int weight = player->pack_weight;
    set_option(opt::ironman_drusk, true);
    // No name is typed this time, since the attempt fails without asking for one.
    read_with(52, "b");
    set_option(opt::ironman_drusk, false);
    EXPECT_FALSE(said("Not enough enough energy to enchant more than one object!"));
    EXPECT_TRUE(said("The enchantment failed."));
    // Three daggers remain, which shows that the cut waits until an artifact can really be made.
    EXPECT_EQ(inventory[0].number, 3);
    EXPECT_FALSE(item_is_artifact(inventory[0]));
    EXPECT_EQ(player->pack_weight, weight) << "only the scroll is gone";
    expect_counts_exact();
}

}  // namespace

/*
 * Runs the object information screen on a simulated terminal and reads back the rows it draws.
 * Sentences start at row 2, column 15, with a heading above and a key prompt below, and go on to
 * another page after twenty. run_to_end expects the call to return, with its keys typed in
 * advance, while run_to_wait stops where it waits for a key so that the open screen can be
 * examined. A test that shows several objects calls restart between them.
 */
#include "object/item_information.h"

#include <gtest/gtest.h>

#include <string>

#include "object/item_knowledge.h"
#include "object/object_fixture.h"
#include "terminal/prompts.h"
#include "terminal/screen_fixture.h"

namespace {

// Joins two setups: the terminal comes from the base class and the object world is a member.
class ItemInformation : public ScreenTest {
protected:
    void SetUp() override {
        // The screen is set up before the world and taken down after it, so the world can rely on
        // the terminal for its whole life.
        ScreenTest::SetUp();
        world.set_up();
    }
    void TearDown() override {
        world.tear_down();
        ScreenTest::TearDown();
    }
    // The text of a row from a column on.
    std::string at(int y, int x) {
        const std::string text = row(y);
        // substr throws when the start lies past the end, so a row shorter than x gives an empty
        // string instead.
        return text.size() > static_cast<size_t>(x) ? text.substr(static_cast<size_t>(x)) : "";
    }
    ObjectWorld world;
};

TEST_F(ItemInformation, AKeyPutsTheScreenBack) {
    // Every row is filled, so a row that the screen overwrote and did not restore would show.
    for (int y = 0; y < 24; ++y) put_text("##############################", y, 0);
    const std::string before = row(5);
    Item ring = make_item(FIRE_RESISTANCE_RING);
    ring.ident = IDENT_KNOWN;
    bool shown = false;
    // The key is queued before the call, because run_to_end needs the function to get past its
    // prompt.
    harness->type("x");
    run_to_end([&] { shown = show_item_information(ring); });
    EXPECT_TRUE(shown);
    EXPECT_EQ(row(5), before);
    EXPECT_EQ(row(1), "##############################");
}

TEST_F(ItemInformation, WhatTheScreenShows) {
    Item ring = make_item(FIRE_RESISTANCE_RING);
    ring.ident = IDENT_KNOWN;
    run_to_wait([&] { show_item_information(ring); });
    EXPECT_EQ(at(1, 15), "     Item Attributes:");
    EXPECT_EQ(at(2, 15), "It provides resistance to fire.");
    EXPECT_EQ(at(3, 15), "[Press any key to continue]");

    restart();
    Item torch = make_item(TORCH);
    // The torch is not marked as identified, yet its light is described.
    run_to_wait([&] { show_item_information(torch); });
    EXPECT_EQ(at(2, 15), "It provides light (radius 1) when fueled.");

    restart();
    Item wand = make_item(MAGIC_MISSILE_WAND);
    wand.ident = IDENT_KNOWN;
    // The flag is set in the known word too, since the screen tells what the player knows and not
    // what the object has.
    wand.flags3 = wand.known_flags3 = ITEM3_ACTIVATE;
    wand.activate = 30;
    wand.recharge_base = 40;
    run_to_wait([&] { show_item_information(wand); });
    EXPECT_EQ(at(2, 15), "When worn, it can be activated for...");
    EXPECT_EQ(at(3, 15), "teleport away every 40 turns");

    restart();
    Item odd_ring = make_item(FIRE_RESISTANCE_RING);
    odd_ring.ident = IDENT_KNOWN;
    odd_ring.flags3 = odd_ring.known_flags3 = ITEM3_ACTIVATE;
    odd_ring.sval = 20;  // a ring with no activation sentence
    run_to_wait([&] { show_item_information(odd_ring); });
    EXPECT_EQ(at(2, 15), "When worn, it can be activated for...");
    // The empty activation sentence takes no row, so the next sentence follows the heading
    // directly.
    EXPECT_EQ(at(3, 15), "It provides resistance to fire.");
}

TEST_F(ItemInformation, NothingKnownLeavesTheScreenAlone) {
    put_text("untouched", 2, 15);
    Item ring = make_item(FIRE_RESISTANCE_RING);
    bool shown = true;
    // No key is typed, so reaching the end also proves that the function returns false without
    // waiting. shown starts as true to make that visible.
    run_to_end([&] { shown = show_item_information(ring); });
    EXPECT_FALSE(shown);
    EXPECT_EQ(at(2, 15), "untouched");
}

TEST_F(ItemInformation, DruskTakesItsSentences) {
    set_option(opt::ironman_drusk, true);
    Item blade = make_item(DAGGER);
    blade.ident = IDENT_KNOWN;
    // The fire brand is removed by the option, so the orc sentence comes straight after the one
    // about throwing and the prompt follows it.
    blade.flags1 = blade.known_flags1 = ITEM1_BRAND_FIRE | ITEM1_SLAY_ORC;
    run_to_wait([&] { show_item_information(blade); });
    EXPECT_EQ(at(2, 15), "It is perfectly balanced for throwing.");
    EXPECT_EQ(at(3, 15), "It is especially deadly against orcs.");
    EXPECT_EQ(at(4, 15), "[Press any key to continue]");

    restart();
    Item lantern = make_item(TORCH);
    // The added light flag is taken away, but the torch's own light stays at radius 1.
    lantern.flags3 = lantern.known_flags3 = ITEM3_LITE;
    lantern.ident = IDENT_KNOWN;
    run_to_wait([&] { show_item_information(lantern); });
    EXPECT_EQ(at(2, 15), "It provides light (radius 1) when fueled.");
    // The option is a global, so it is switched off again for the tests that follow.
    set_option(opt::ironman_drusk, false);
}

// An object that knows n stat, ability and slay sentences, n up to 21: the
// first word's bits from the lowest, past its two spare bits.
Item with_sentences(int n) {
    Item item{};
    item.tval = TV_SHOT;
    item.ident = IDENT_KNOWN;
    for (int bit = 0; n > 0; ++bit) {
        // Skipped bits do not use up n: for 20 sentences the bits are 0 to 5 and 8 to 21, and the
        // 21st adds bit 22.
        if (bit == 6 || bit == 7) continue;
        item.known_flags1 |= 1u << bit;
        --n;
    }
    return item;
}

TEST_F(ItemInformation, TwentySentencesToAPage) {
    Item twenty = with_sentences(20);
    run_to_wait([&] { show_item_information(twenty); });
    // Twenty sentences fill rows 2 to 21, and the prompt takes row 22.
    EXPECT_EQ(at(21, 15), "It is especially deadly against natural creatures.");
    EXPECT_EQ(at(22, 15), "[Press any key to continue]");

    restart();
    Item more = with_sentences(21);
    run_to_wait([&] { show_item_information(more); });
    // Sentences are not written in bit order: the one added by the last bit comes before the one
    // on natural creatures, which moves to the second page.
    EXPECT_EQ(at(21, 15), "It fights against evil with holy fury.");
    EXPECT_EQ(at(22, 15), "-- more --");

    restart();
    // The space answers "-- more --", so the run stops at the second page's prompt.
    harness->type(" ");
    run_to_wait([&] { show_item_information(more); });
    EXPECT_EQ(at(2, 15), "It is especially deadly against natural creatures.");
    EXPECT_EQ(at(3, 15), "[Press any key to continue]");
    // The second page is shorter, so anything left from the first would show in these rows.
    for (int y = 4; y <= 22; ++y) EXPECT_EQ(at(y, 15), "") << y;
}

TEST_F(ItemInformation, UnknownKindPairIsReported) {
    // Starts at -1 so that the expected 0 must come from the call.
    int16_t kind = -1;
    run_to_end([&] { kind = find_kind(7, 200); });
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(row(0), "No object (7,200)");
}

}  // namespace

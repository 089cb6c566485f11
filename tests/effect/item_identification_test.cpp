// Identification: the testers, what identifying learns and records, the
// dialogue's report for each place an object may be, the black aura's
// curse, and stripping an object to its plain kind.
#include "effect/item_identification.h"

#include <gtest/gtest.h>

#include <string>

#include "data/artifact_file.h"
#include "effect/item_magic_fixture.h"
#include "object/inventory.h"
#include "player/virtues.h"

namespace {

using Identifying = ItemMagicTest;

// Each row sets three fields of the kind and the ident of one object, then asks both testers. A
// flavoured kind not yet learnt keeps its object unidentified even when the object carries
// IDENT_KNOWN and IDENT_FULLY_KNOWN, while an unflavoured one needs only IDENT_KNOWN or a learnt
// easy-know kind. Being fully known takes both the flag and an identified object.
TEST_F(Identifying, TheTestersLookAtTheFlavourTheKindAndTheObject) {
    struct Case {
        const char* what;
        int kind;
        uint8_t flavour, aware, easy_know, ident;
        bool unidentified, not_fully_known;
    };
    const Case cases[] = {
        {"plain, unknown", DAGGER, 0, 0, 0, 0, true, true},
        {"plain, known", DAGGER, 0, 0, 0, IDENT_KNOWN, false, true},
        {"plain, fully known", DAGGER, 0, 0, 0, IDENT_KNOWN | IDENT_FULLY_KNOWN, false, false},
        {"easy-know kind learnt", DAGGER, 0, 1, 1, 0, false, true},
        {"easy-know kind not learnt", DAGGER, 0, 0, 1, 0, true, true},
        {"flavoured, kind unknown, object known", FIRE_RESISTANCE_RING, 3, 0, 0,
         IDENT_KNOWN | IDENT_FULLY_KNOWN, true, true},
        {"flavoured, kind learnt, object fully known", FIRE_RESISTANCE_RING, 3, 1, 0,
         IDENT_KNOWN | IDENT_FULLY_KNOWN, false, false},
        {"a potion is never fully known", CURE_LIGHT_WOUNDS, 3, 1, 0, IDENT_KNOWN | IDENT_FULLY_KNOWN, false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ItemKind& kind = fixture_kind(c.kind);
        // The kind is a reference into a table that later rows use again: without this copy, put
        // back at the end of the row, the dagger would carry one row's flavour and awareness into
        // the next.
        const ItemKind saved = kind;
        kind.flavour = c.flavour;
        kind.aware = c.aware;
        kind.easy_know = c.easy_know;
        Item item = make_item(c.kind);
        item.ident = c.ident;
        EXPECT_EQ(tester_unidentified(item), c.unidentified);
        EXPECT_EQ(tester_not_fully_known(item), c.not_fully_known);
        kind = saved;
    }
}

// The keys answer the scroll's question: the scroll itself takes slot 0, so the pack dagger is
// "b", "/" turns to the equipment, and "-" takes the floor.
TEST_F(Identifying, ReadingReportsWhereTheObjectIs) {
    struct Case {
        const char* what;
        int slot;  // -1 for the floor
        const char* keys;
    };
    const Case cases[] = {
        {"pack", 1, "b"},
        {"equipment", INVEN_WIELD, "/a"},
        {"floor", -1, "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_inventory();
        clear_floor();
        const int floor_index = c.slot < 0 ? put_floor(make_item(DAGGER)) : 0;
        if (c.slot >= 0) hold(c.slot, make_item(DAGGER));
        read_with(12, c.keys);
        // Reading uses the scroll up, so the pack dagger moves from slot 1 to slot 0. The message
        // still says "(b)", the letter it had when it was chosen.
        const Item& dagger = c.slot < 0 ? item_list[floor_index] : inventory[c.slot == 1 ? 0 : c.slot];
        ASSERT_EQ(dagger.kind, DAGGER);
        EXPECT_TRUE(dagger.ident & IDENT_KNOWN);
        EXPECT_FALSE(dagger.ident & IDENT_FULLY_KNOWN);
        const std::string name = name_of(dagger);
        std::string expected;
        if (c.slot < 0) expected = "On the ground: " + name + ".";
        else if (c.slot == 1) expected = "In your pack: " + name + " (b).";
        else {
            expected = std::string(equip_slot_phrase(INVEN_WIELD)) + ": " + name + " (a).";
            // The report opens with a capital. The cast to unsigned char is needed because toupper
            // is undefined for a negative char.
            expected[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(expected[0])));
        }
        EXPECT_TRUE(said(expected)) << expected;
        EXPECT_NE(inventory[0].kind, LIGHT_SCROLL);
    }
    // Nothing left to learn: the scroll stays.
    clear_inventory();
    Item known = make_item(DAGGER);
    known.ident |= IDENT_KNOWN;
    hold(1, known);
    carry_one(LIGHT_SCROLL, TV_SCROLL, 12);
    // The scroll lies in the pack too and would itself be something to identify, so its kind is
    // made aware and easy to know.
    fixture_kind(LIGHT_SCROLL).aware = 1;
    fixture_kind(LIGHT_SCROLL).easy_know = 1;
    use(read_scroll, 0);
    EXPECT_TRUE(said("You have nothing to identify."));
    EXPECT_EQ(inventory[0].kind, LIGHT_SCROLL);
    fixture_kind(LIGHT_SCROLL).easy_know = 0;
}

TEST_F(Identifying, FullIdentificationLearnsTheOwnFlagsAndShowsThem) {
    clear_inventory();
    Item ring = make_item(FIRE_RESISTANCE_RING);
    // One flag is set on the ring itself, so that the comparison of known_flags2 with flags2 below
    // cannot pass on two zeros.
    ring.flags2 |= 0x1;
    hold(1, ring);
    // The information screen waits for a key.
    read_with(13, "b\x1b");
    const Item& learnt = inventory[0];
    ASSERT_EQ(learnt.kind, FIRE_RESISTANCE_RING);
    EXPECT_TRUE(learnt.ident & IDENT_FULLY_KNOWN);
    EXPECT_EQ(learnt.known_flags2, learnt.flags2);
    EXPECT_TRUE(kind_aware(FIRE_RESISTANCE_RING));
}

TEST_F(Identifying, AFixedArtifactIsRecordedFoundOnceAndKnowledgeGrows) {
    const size_t saved_count = artifacts.count;
    ArtifactRecord* saved_records = artifacts.records;
    // The global table points at this local array until the end of the test. Its pointer and count
    // must both be put back before the array goes out of scope.
    ArtifactRecord records[3]{};
    artifacts.records = records;
    artifacts.count = 3;
    // Knowledge is given the first virtue slot, so its gains can be read from virtue_values[0]: 3
    // after the first artifact, 6 after the second look, still 6 once fully known, and 7 after the
    // plain dagger.
    player->virtue_ids[0] = VIRTUE_KNOWLEDGE;
    player->virtue_values[0] = 0;
    Item item = make_item(DAGGER);
    item.flags3 |= ITEM3_INSTA_ART;
    // The offset from ACTIVATE_FIXED_ARTIFACT is the index into the table: + 2 marks records[2]
    // and leaves records[1] alone.
    item.activate = ACTIVATE_FIXED_ARTIFACT + 2;
    act([&] { identify_item(item); });
    EXPECT_EQ(records[2].created, 2);
    EXPECT_EQ(records[1].created, 0);
    EXPECT_EQ(player->virtue_values[0], 3);
    // Not yet fully known: it counts again; once fully known it does not.
    act([&] { identify_item(item); });
    EXPECT_EQ(player->virtue_values[0], 6);
    mark_item_fully_known(item);
    act([&] { identify_item(item); });
    EXPECT_EQ(player->virtue_values[0], 6);
    // A plain object counts one; an activation beyond the table is no harm.
    Item plain = make_item(DAGGER);
    plain.activate = ACTIVATE_FIXED_ARTIFACT + 100;
    act([&] { identify_item(plain); });
    EXPECT_EQ(player->virtue_values[0], 7);
    artifacts.records = saved_records;
    artifacts.count = saved_count;
}

TEST_F(Identifying, TheBlackAuraCursesSomeWearablesItLearns) {
    // The third word holds mutations 64 to 95, so mutation 92 is bit 28 of it.
    player->mutations[2] |= 1u << (92 - 64);
    int cursed = 0, tries = 0;
    for (int i = 0; i < 1300; ++i) {
        Item dagger = make_item(DAGGER);
        dagger.to_h = 3;
        dagger.y = 5;
        dagger.next_item = 9;
        act([&] { identify_item(dagger); });
        EXPECT_EQ(dagger.kind, DAGGER);
        EXPECT_EQ(dagger.next_item, 9);  // its place in a pile stays
        cursed += (dagger.ident & IDENT_CURSED) ? 1 : 0;
        ++tries;
    }
    // One chance in 13 over 1300 daggers gives about 100 curses. The spread is near 10, so the
    // band from 60 to 140 is about four deviations each way.
    EXPECT_GE(cursed, tries / 13 - 40);
    EXPECT_LE(cursed, tries / 13 + 40);
    // Not wearable: never.
    for (int i = 0; i < 300; ++i) {
        Item scroll = make_item(LIGHT_SCROLL);
        act([&] { identify_item(scroll); });
        EXPECT_FALSE(scroll.ident & IDENT_CURSED);
    }
    player->mutations[2] = 0;
}

TEST_F(Identifying, StrippingLeavesThePlainKindAndKeepsTheWeightRight) {
    clear_inventory();
    // Two daggers, so that a weight correction made for one piece instead of the whole stack would
    // show in the count at the end.
    Item dagger = make_item(DAGGER, 2);
    dagger.to_h = 7;
    dagger.to_d = -2;
    dagger.wgt = 40;
    dagger.name = intern_string("of Testing");
    dagger.flags1 = 0x10;
    dagger.inscription = intern_string("keep");
    dagger.ident = IDENT_KNOWN | IDENT_CURSED;
    dagger.activate = 5;
    hold(1, dagger);
    read_with(23, "b");
    EXPECT_TRUE(said("There is a bright flash of light!"));
    // The scroll has been used up, so the daggers chosen as "b" now lie in slot 0.
    const Item& plain = inventory[0];
    ASSERT_EQ(plain.kind, DAGGER);
    EXPECT_EQ(plain.to_h, 0);
    EXPECT_EQ(plain.to_d, 0);
    EXPECT_EQ(plain.wgt, fixture_kind(DAGGER).weight);
    EXPECT_EQ(plain.name, 0);
    EXPECT_EQ(plain.flags1, 0u);
    EXPECT_EQ(plain.inscription, 0);
    EXPECT_EQ(plain.activate, 0);
    // Stripping takes away the knowledge together with the curse: the daggers must be identified
    // anew.
    EXPECT_EQ(plain.ident & (IDENT_KNOWN | IDENT_CURSED), 0);
    // The carried weight follows the lighter daggers.
    expect_counts_exact();
}

}  // namespace

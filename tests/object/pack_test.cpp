// The pack: pack order, carrying, taking off, dropping, quantities and their
// reports, combining, artifact feelings, the kind window and the weight.
#include "object/pack.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/spell_names.h"
#include "object/item_knowledge.h"
#include "object/pack_fixture.h"
#include "player/bonuses.h"
#include "player/player_tables.h"
#include "terminal/terminal.h"

namespace {

// Makes sorcery the first realm and death the second, which the book cases of pack order rely on,
// and starts each test with an empty message log.
class Pack : public PackTest {
protected:
    void SetUp() override {
        PackTest::SetUp();
        player->realm1 = REALM_SORCERY;
        player->realm2 = REALM_DEATH;
        restart_messages();
    }
    void restart_messages() {
        clear_message_log();
        message_line_busy = 0;
    }

    // Books of the two realms are of two kinds, so that they never stack.
    static Item book(int realm, int sval = 0) {
        // The kind is just a carrier: class and sub-class are overwritten on the object, while the
        // kind record keeps its own.
        Item item = make_item(realm == REALM_SORCERY ? BROKEN_STICK : FIGURINE);
        item.tval = book_class_of_realm(realm);
        item.sval = static_cast<uint8_t>(sval);
        return item;
    }
    // Works on a copy, so a test can wrap make_item in it or keep the unknown original for
    // comparison.
    static Item known(Item item) {
        item.ident |= IDENT_KNOWN;
        return item;
    }
    // Different notes also keep otherwise equal objects from stacking, which several tests use to
    // fill slots.
    static Item with(Item item, int16_t pval, int16_t timeout, const char* note) {
        item.pval = pval;
        item.timeout = timeout;
        return inscribed(item, note);
    }
    // Slots 0 to 22 by kind, class, pval, fuel and damage bonus, for comparing two packs.
    static std::vector<std::string> pack_picture() {
        // Stops at the first empty slot, so two pictures are equal only if the packs have the same
        // length as well. Fuel tells the two torches apart, and the damage bonus the two daggers.
        std::vector<std::string> picture;
        for (int slot = 0; slot < pack_slot_count; ++slot) {
            const Item& item = inventory[static_cast<size_t>(slot)];
            if (item.kind == 0) break;
            picture.push_back(std::to_string(item.kind) + "/" + std::to_string(item.tval) + "/" +
                              std::to_string(item.pval) + "/" + std::to_string(item.timeout) + "/" +
                              std::to_string(item.to_d));
        }
        return picture;
    }
};

TEST_F(Pack, OrderOfAPairCarriedOneAfterTheOther) {
    fixture_kind(RATION).aware = 1;
    // Two food kinds with one sub-class, for the easy-know rule alone.
    struct Case {
        const char* what;
        // Functions rather than finished objects, because some cases change the kind's awareness
        // just before making the object, and that must not happen until their turn.
        std::function<Item()> first, then;
        int slot;  // where the second goes
    };
    // The expected slot is 0 when the second object goes ahead of the first and 1 when it goes
    // behind.
    const Case cases[] = {
        {"first-realm book before all", [] { return make_item(CURE_LIGHT_WOUNDS); }, [] { return book(REALM_SORCERY); }, 0},
        {"nothing before a first-realm book", [] { return book(REALM_SORCERY); }, [] { return make_item(BROAD_AXE); }, 1},
        {"the first realm before the second", [] { return book(REALM_SORCERY); }, [] { return book(REALM_DEATH); }, 1},
        {"the second realm after the first", [] { return book(REALM_DEATH); }, [] { return book(REALM_SORCERY); }, 0},
        {"second-realm book before others", [] { return make_item(CURE_LIGHT_WOUNDS); }, [] { return book(REALM_DEATH); }, 0},
        {"higher class first", [] { return make_item(DAGGER); }, [] { return make_item(CURE_LIGHT_WOUNDS); }, 0},
        {"lower class after", [] { return make_item(CURE_LIGHT_WOUNDS); }, [] { return make_item(DAGGER); }, 1},
        {"aware kind before the unaware one", [] { return make_item(RATION); },
         [] {
             // While unaware it goes behind the ration, although its lower sub-class would put it
             // ahead, as the next case shows. Awareness is thus compared before the sub-class.
             fixture_kind(PALE_ACHE).aware = 0;
             return make_item(PALE_ACHE);
         },
         1},
        {"lower sub-class first", [] { return make_item(RATION); },
         [] {
             // Set again because the case before left the kind unaware.
             fixture_kind(PALE_ACHE).aware = 1;
             return make_item(PALE_ACHE);
         },
         0},
        {"known first", [] { return make_item(MAGIC_MISSILE_WAND); }, [] { return known(make_item(MAGIC_MISSILE_WAND)); }, 0},
        {"unknown after", [] { return known(make_item(MAGIC_MISSILE_WAND)); }, [] { return make_item(MAGIC_MISSILE_WAND); }, 1},
        {"rods by the lower charging time", [] { return with(make_item(TREASURE_ROD), 10, 0, "a"); },
         [] { return with(make_item(TREASURE_ROD), 5, 0, "b"); }, 0},
        {"lights by the higher fuel", [] { return with(make_item(TORCH), 0, 1000, ""); },
         [] { return with(make_item(TORCH), 0, 3000, ""); }, 0},
        {"higher worth first", [] { return known(make_item(DAGGER)); },
         [] {
             Item better = known(make_item(DAGGER));
             // The bonus raises the worth of an otherwise equal dagger, so this one goes ahead.
             better.to_d = 3;
             return better;
         },
         0},
        {"equal worth: after", [] { return known(make_item(DAGGER)); }, [] { return known(make_item(DAGGER)); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_inventory();
        ASSERT_EQ(add_to_pack(c.first()), 0);
        EXPECT_EQ(add_to_pack(c.then()), c.slot);
        // Two stacks must remain. A pair that merged would also report slot 0 and could pass for
        // one that went first.
        EXPECT_EQ(player->pack_count, 2);
    }

    // Rule five reads the easy-know kind without asking for awareness.
    SCOPED_TRACE("easy-know kind counts as known");
    clear_inventory();
    // With class, sub-class and awareness made equal, the easy-know flag is the difference left to
    // decide the order.
    fixture_kind(PALE_ACHE).sval = fixture_kind(RATION).sval;
    fixture_kind(PALE_ACHE).aware = fixture_kind(RATION).aware = 0;
    fixture_kind(PALE_ACHE).flags[2] |= ITEM3_EASY_KNOW;
    fixture_kind(RATION).tval = fixture_kind(PALE_ACHE).tval = TV_JUNK + 1;  // a class not easy-know by itself
    Item plain = make_item(RATION);
    Item easy = make_item(PALE_ACHE);
    // Asked in both directions, so that an answer of true for any pair would not pass.
    EXPECT_TRUE(item_goes_before(easy, plain, true));
    EXPECT_FALSE(item_goes_before(plain, easy, true));
}

// Uses two routes to the same order: carrying the objects one by one gives the reference picture,
// and the same objects laid down shuffled are then sorted. The two torches are the one expected
// difference.
TEST_F(Pack, SortingAShuffledPackGivesPackOrderAndLeavesTheOverflowSlot) {
    fixture_kind(CURE_LIGHT_WOUNDS).aware = 1;
    Item better = known(make_item(DAGGER));
    better.to_d = 3;
    const std::vector<Item> objects = {
        book(REALM_DEATH),
        make_item(ARROW, 5),
        with(make_item(TORCH), 0, 1000, ""),
        better,
        known(make_item(DAGGER)),
        make_item(CURE_LIGHT_WOUNDS, 2),
        with(make_item(TREASURE_ROD), 5, 0, "b"),
        book(REALM_SORCERY),
        with(make_item(TREASURE_ROD), 10, 0, "a"),
        make_item(RATION, 3),
        with(make_item(TORCH), 0, 3000, ""),
    };
    // Carried in reverse, the torch of less fuel first: sorting must not
    // put the fuller one ahead again.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) add_to_pack(*it);
    std::vector<std::string> carried = pack_picture();

    clear_inventory();
    // Each index from 0 to 10 appears once. The 1000 torch, index 2, lands in slot 1 and the 3000
    // torch, index 10, in slot 5.
    const int shuffle[] = {9, 2, 5, 0, 7, 10, 3, 1, 8, 4, 6};
    int slot = 0;
    // hold writes straight into the slot; add_to_pack would place the objects in order and undo
    // the shuffle.
    for (int k : shuffle) hold(slot++, objects[static_cast<size_t>(k)]);
    // Pack order would send a first-realm book to the front, so finding it still here shows that
    // sorting leaves this slot out.
    hold(INVEN_OVERFLOW, book(REALM_SORCERY, 1));
    // The shuffle puts the 1000 torch ahead of the 3000 one; sorting keeps that.
    std::vector<std::string> expected = carried;
    for (std::string& entry : expected) {
        // Swaps the two torch entries. The else keeps an entry that was just rewritten from being
        // turned back.
        if (entry == std::to_string(TORCH) + "/39/0/3000/0") entry = std::to_string(TORCH) + "/39/0/1000/0";
        else if (entry == std::to_string(TORCH) + "/39/0/1000/0") entry = std::to_string(TORCH) + "/39/0/3000/0";
    }
    sort_pack();
    std::vector<std::string> sorted = pack_picture();
    EXPECT_EQ(inventory[INVEN_OVERFLOW].tval, book_class_of_realm(REALM_SORCERY)) << "slot 23 never moves";
    EXPECT_EQ(sorted, expected);
    EXPECT_EQ(last_message(), "You reorder some items in your pack.");
    expect_counts_exact();

    restart_messages();
    sort_pack();
    EXPECT_EQ(count_messages(), 0) << "nothing moved, nothing said";
}

TEST_F(Pack, CarryingStacksFillsAndOverflows) {
    for (int k = 0; k < 3; ++k) hold(k, inscribed(make_item(ARROW), std::to_string(k).c_str()));
    // Replaces the third arrow stack, and hold takes the old one out of the counts, so the pack
    // still holds three stacks.
    hold(2, make_item(CURE_LIGHT_WOUNDS, 2));
    player->window = 0;
    const int weight = player->pack_weight;
    // Three join the two in slot 2 and make 5. The weight grows by the three new ones alone, and
    // no slot is added.
    EXPECT_EQ(carry(CURE_LIGHT_WOUNDS, 3), 2);
    EXPECT_EQ(inventory[2].number, 5);
    EXPECT_EQ(player->pack_weight, weight + 3 * fixture_kind(CURE_LIGHT_WOUNDS).weight);
    EXPECT_TRUE(player->window & WINDOW_PACK);
    EXPECT_EQ(player->pack_count, 3);

    clear_inventory();
    // Different inscriptions give each arrow its own slot, from 0 to 22.
    for (int k = 0; k < pack_slot_count; ++k) {
        if (k == 22) {
            EXPECT_TRUE(pack_has_room(make_item(DAGGER))) << "22 held";
        }
        EXPECT_EQ(add_to_pack(inscribed(make_item(ARROW), std::to_string(k).c_str())), k);
    }
    // With 23 slots taken a new stack finds no room, but an arrow inscribed 5 still does, because
    // it can join the stack in slot 5.
    EXPECT_FALSE(pack_has_room(make_item(DAGGER)));
    EXPECT_TRUE(pack_has_room(inscribed(make_item(ARROW), "5")));
    // A book that would go first goes to the overflow slot as it comes.
    Item stray = book(REALM_SORCERY);
    // Gives the fields that place an object on the floor or with a holder values other than zero,
    // so that the check below can see them cleared.
    stray.marked = 1;
    stray.next_item = 7;
    stray.held_by = 3;
    stray.y = 4;
    stray.x = 9;
    EXPECT_EQ(add_to_pack(stray), INVEN_OVERFLOW);
    EXPECT_EQ(player->pack_count, 24);
    const Item& stored = inventory[INVEN_OVERFLOW];
    // The values set above are all positive, so a single one left behind would make the sum differ
    // from 0.
    EXPECT_EQ(stored.marked + stored.next_item + stored.held_by + stored.y + stored.x, 0);

    // A full copy of all slots, so that the refused object can be shown to have changed no byte of
    // any of them.
    const auto before = inventory;
    const int weight_before = player->pack_weight;
    EXPECT_EQ(carry(DAGGER), -1);
    EXPECT_EQ(std::memcmp(before.data(), inventory.data(), sizeof before), 0) << "a 25th changes nothing";
    EXPECT_EQ(player->pack_weight, weight_before);
    // Even with the overflow slot taken, a matching stack accepts more: 1 and 2 make 3.
    EXPECT_EQ(add_to_pack(inscribed(make_item(ARROW, 2), "5")), 5);
    EXPECT_EQ(inventory[5].number, 3);
    expect_counts_exact();
}

// The same dagger is put in each slot, which shows that the verb comes from the slot and not from
// the object.
TEST_F(Pack, TakingOffNamesTheSlotsVerbAndTheNewLetter) {
    struct Case {
        int slot;
        const char* verb;
    };
    const Case cases[] = {
        {INVEN_WIELD, "You were wielding"}, {INVEN_ARM, "You were wielding"},   {INVEN_BOW, "You were holding"},
        {INVEN_LITE, "You were holding"},   {INVEN_BODY, "You were wearing"},   {INVEN_LEFT, "You were wearing"},
        {INVEN_NECK, "You were wearing"},   {INVEN_FEET, "You were wearing"},
    };
    fixture_kind(CURE_LIGHT_WOUNDS).aware = 1;
    const std::string dagger = name_of(make_item(DAGGER));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        clear_inventory();
        restart_messages();
        // The potion outranks the dagger in pack order, so the dagger arrives in slot 1 and the
        // message shows letter b.
        hold(0, make_item(CURE_LIGHT_WOUNDS));
        hold(c.slot, make_item(DAGGER));
        // Cleared after hold and before the call, so the flags checked below come from taking off.
        player->update = player->window = 0;
        EXPECT_EQ(take_off_item(c.slot, 0), -1);
        EXPECT_EQ(player->equip_count, 1) << "amount 0 changes nothing";
        // An amount above the count is cut to the one dagger held, and the return value is its new
        // pack slot.
        EXPECT_EQ(take_off_item(c.slot, 5), 1);
        EXPECT_EQ(last_message(), std::string(c.verb) + " " + dagger + " (b).");
        EXPECT_EQ(inventory[static_cast<size_t>(c.slot)].kind, 0);
        EXPECT_EQ(inventory[1].kind, DAGGER);
        EXPECT_EQ(player->equip_count, 0);
        EXPECT_EQ(player->update & (UPDATE_BONUS | UPDATE_LIGHT | UPDATE_MANA), UPDATE_BONUS | UPDATE_LIGHT | UPDATE_MANA);
        EXPECT_TRUE(player->window & WINDOW_EQUIPMENT);
        expect_counts_exact();
    }
}

TEST_F(Pack, TakingOffIntoAFullPackLeavesTheObjectAtTheFeet) {
    // Fills the overflow slot as well, 24 stacks in all, so that nothing taken off can be stored.
    for (int k = 0; k <= INVEN_OVERFLOW; ++k) hold(k, inscribed(make_item(ARROW), std::to_string(k).c_str()));
    hold(INVEN_WIELD, make_item(DAGGER));
    hold(INVEN_BODY, make_item(SOFT_LEATHER));
    const auto before = inventory;
    // Here -1 means that the object has no pack slot, not that nothing happened: it left the
    // equipment, and its message carries no letter.
    EXPECT_EQ(take_off_item(INVEN_WIELD, 1), -1);
    EXPECT_EQ(last_message(), "You were wielding " + name_of(make_item(DAGGER)) + ".");
    EXPECT_EQ(floor_number_of(DAGGER), 1);
    for (int slot = 0; slot < inventory_slot_count; ++slot)
        if (slot != INVEN_WIELD) {
            // Compares the remaining slots byte for byte, so a stack that was shifted or changed
            // on the way would show.
            EXPECT_EQ(std::memcmp(&before[static_cast<size_t>(slot)], &inventory[static_cast<size_t>(slot)], sizeof(Item)), 0)
                << slot;
        }
    expect_counts_exact();

    // Dropping a worn object into the same full pack ends with it on the floor too.
    drop_from_pack(INVEN_BODY, 1);
    EXPECT_EQ(inventory[INVEN_BODY].kind, 0);
    EXPECT_EQ(floor_number_of(SOFT_LEATHER), 1);
    EXPECT_EQ(player->pack_count, 24);
    expect_counts_exact();
}

// For each case the expected lines are built from the names of the dropped part and of the rest,
// then compared with the whole log, so an extra message fails as well.
TEST_F(Pack, DroppingReportsWhatIsLeft) {
    fixture_kind(CURE_LIGHT_WOUNDS).aware = 1;
    const std::string dagger = name_of(make_item(DAGGER));
    struct Case {
        int kind, number, amount;
        std::vector<std::string> said;  // {dropped} names the dropped part, {rest} what is left
    };
    // The rest is reported even when 5 of 5 go and nothing is left, while a single arrow gets no
    // such line. Amount 0 says nothing.
    const Case cases[] = {
        {ARROW, 5, 5, {"You drop {dropped} (b).", "You have {rest}."}},
        {ARROW, 5, 2, {"You drop {dropped} (b).", "You have {rest}."}},
        {ARROW, 5, 9, {"You drop {dropped} (b).", "You have {rest}."}},
        {ARROW, 5, 1, {"You drop {dropped} (b).", "You have {rest}."}},
        {ARROW, 1, 1, {"You drop {dropped} (b)."}},
        {ARROW, 5, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.number << " less " << c.amount);
        clear_inventory();
        clear_floor();
        restart_messages();
        hold(0, make_item(CURE_LIGHT_WOUNDS));
        hold(1, make_item(c.kind, c.number));
        // Asking for 9 of 5 takes 5.
        const int taken = std::min(c.amount, c.number);
        const std::string dropped = name_of(make_item(c.kind, taken));
        const std::string rest = name_of(make_item(c.kind, c.number - taken));
        drop_from_pack(1, c.amount);
        std::vector<std::string> expected;
        for (std::string line : c.said) {
            // Works on a copy of the line, so the table stays as it is; 9 and 6 are the lengths of
            // the two placeholders.
            if (auto at = line.find("{dropped}"); at != std::string::npos) line.replace(at, 9, dropped);
            if (auto at = line.find("{rest}"); at != std::string::npos) line.replace(at, 6, rest);
            expected.push_back(line);
        }
        EXPECT_EQ(messages(), expected);
        // The floor was cleared for this case, so the head of the pile under the player can only
        // be what was dropped now.
        const int16_t floor = at(player->y, player->x).object_head;
        if (taken > 0) {
            ASSERT_NE(floor, 0);
            EXPECT_EQ(item_list[floor].number, taken);
        } else {
            EXPECT_EQ(floor, 0);
        }
        // An emptied slot no longer has this kind and counts as 0.
        EXPECT_EQ(inventory[1].kind == c.kind ? inventory[1].number : 0, c.number - taken);
        expect_counts_exact();
    }

    // A worn object is taken off first, and its message comes first.
    clear_inventory();
    restart_messages();
    hold(INVEN_WIELD, make_item(DAGGER));
    drop_from_pack(INVEN_WIELD, 1);
    // The pack is empty, so the dagger passes through slot 0 and both lines show letter a.
    EXPECT_EQ(messages(), (std::vector<std::string>{"You were wielding " + dagger + " (a).", "You drop " + dagger + " (a)."}));
    expect_counts_exact();
}

TEST_F(Pack, DroppingPartOfAWandStackSharesItsCharges) {
    // Ten charges over five wands are two each: the two dropped take 4 and the three kept hold 6.
    Item wands = known(make_item(MAGIC_MISSILE_WAND, 5));
    wands.pval = 10;
    hold(0, wands);
    drop_from_pack(0, 2);
    const int16_t floor = at(player->y, player->x).object_head;
    ASSERT_NE(floor, 0);
    EXPECT_EQ(item_list[floor].number, 2);
    EXPECT_EQ(item_list[floor].pval, 4);
    EXPECT_EQ(inventory[0].number, 3);
    EXPECT_EQ(inventory[0].pval, 6);
    EXPECT_EQ(inventory[0].ac, 0);
}

TEST_F(Pack, QuantitiesClampAndRemovalsCloseUp) {
    struct Case {
        int number, delta, expected;
    };
    // Results are held between 0 and 255: 5 less 9 gives 0, and 250 plus 10 gives 255.
    const Case cases[] = {{5, -2, 3}, {5, -9, 0}, {250, 10, 255}, {5, 0, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.number << " + " << c.delta);
        clear_inventory();
        hold(0, make_item(ARROW, c.number));
        // Cleared after hold, so that a change of 0 can be seen to request no work at all.
        player->update = player->window = player->notice = 0;
        change_pack_quantity(0, c.delta);
        EXPECT_EQ(inventory[0].number, c.expected);
        expect_counts_exact();
        if (c.expected == c.number) {
            EXPECT_EQ(player->update | player->window | player->notice, 0u);
        } else {
            EXPECT_TRUE(player->window & WINDOW_PACK);
        }

        const int index = put_floor(make_item(ARROW, c.number));
        change_floor_quantity(index, c.delta);
        EXPECT_EQ(item_list[index].number, c.expected);
        // Called in each case, though just the one that reached 0 may lose its object.
        remove_empty_floor_item(index);
        EXPECT_EQ(item_list[index].kind != 0, c.expected != 0);
        clear_floor();
    }

    // Only an emptied slot goes; the later ones close up to the overflow slot.
    clear_inventory();
    for (int k = 0; k <= INVEN_OVERFLOW; ++k) hold(k, inscribed(make_item(ARROW), std::to_string(k).c_str()));
    hold(INVEN_BODY, make_item(SOFT_LEATHER));
    remove_empty_pack_slot(3);
    EXPECT_EQ(player->pack_count, 24) << "not empty, not removed";
    // Leaves slot 3 in place with a count of 0; taking it out is a separate call.
    change_pack_quantity(3, -1);
    player->window = 0;
    remove_empty_pack_slot(3);
    // The stacks after the gap each move up one, so number 4 is now in slot 3 and number 23 has
    // come from the overflow slot into slot 22.
    EXPECT_STREQ(interned_string_text(inventory[3].inscription), "4");
    EXPECT_STREQ(interned_string_text(inventory[22].inscription), "23");
    EXPECT_EQ(inventory[INVEN_OVERFLOW].kind, 0);
    EXPECT_EQ(player->window & (WINDOW_PACK | WINDOW_SPELLS), WINDOW_PACK | WINDOW_SPELLS);
    // An emptied equipment slot is cleared where it is, without moving others, and asks for
    // bonuses, light and mana to be worked out again.
    change_pack_quantity(INVEN_BODY, -1);
    player->update = player->window = 0;
    remove_empty_pack_slot(INVEN_BODY);
    EXPECT_EQ(inventory[INVEN_BODY].kind, 0);
    EXPECT_EQ(player->update & (UPDATE_BONUS | UPDATE_LIGHT | UPDATE_MANA), UPDATE_BONUS | UPDATE_LIGHT | UPDATE_MANA);
    EXPECT_EQ(player->window & (WINDOW_EQUIPMENT | WINDOW_SPELLS), WINDOW_EQUIPMENT | WINDOW_SPELLS);
    expect_counts_exact();
}

TEST_F(Pack, ChargeAndNameReports) {
    struct Case {
        int kind;
        bool known;
        int16_t pval;
        const char* pack;
        const char* floor;
    };
    // Only 1 takes the singular; 0 is worded like 2. The unknown wand and the rod report nothing,
    // which the null texts stand for.
    const Case cases[] = {
        {MAGIC_MISSILE_WAND, true, 1, "You have 1 charge remaining.", "There is 1 charge remaining."},
        {MAGIC_MISSILE_WAND, true, 2, "You have 2 charges remaining.", "There are 2 charges remaining."},
        {DETECT_EVIL_STAFF, true, 0, "You have 0 charges remaining.", "There are 0 charges remaining."},
        {MAGIC_MISSILE_WAND, false, 2, nullptr, nullptr},
        {TREASURE_ROD, true, 2, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.pval);
        clear_inventory();
        restart_messages();
        Item item = make_item(c.kind);
        if (c.known) item = known(item);
        item.pval = c.pval;
        hold(0, item);
        // The same object lies in the pack and on the floor, so both reports of a case work from
        // equal charges.
        const int index = put_floor(item);
        report_pack_charges(0);
        report_floor_charges(index);
        const std::vector<std::string> expected =
            c.pack ? std::vector<std::string>{c.pack, c.floor} : std::vector<std::string>{};
        EXPECT_EQ(messages(), expected);
        clear_floor();
    }
    clear_inventory();
    restart_messages();
    hold(0, make_item(ARROW, 3));
    const int index = put_floor(make_item(DAGGER));
    report_pack_item(0);
    report_floor_item(index);
    EXPECT_EQ(messages(), (std::vector<std::string>{"You have " + name_of(make_item(ARROW, 3)) + ".",
                                                    "You see " + name_of(make_item(DAGGER)) + "."}));
}

TEST_F(Pack, TheNoticeWorkCombinesOnceBothAreKnown) {
    hold(0, make_item(CURE_LIGHT_WOUNDS));
    hold(1, known(make_item(MAGIC_MISSILE_WAND)));
    hold(2, make_item(MAGIC_MISSILE_WAND));
    hold(3, make_item(ARROW, 4));
    hold(4, make_item(RATION));
    // Requests the work by hand. The two wands differ in being known, so this first pass must
    // leave all five stacks and say nothing.
    player->notice = NOTICE_COMBINE;
    run_pending_notices();
    EXPECT_EQ(player->pack_count, 5);
    EXPECT_EQ(count_messages(), 0);
    mark_item_known(inventory[2]);
    // Set again explicitly, so the second pass combines whether or not learning the wand asked for
    // it.
    player->notice |= NOTICE_COMBINE;
    run_pending_notices();
    EXPECT_EQ(last_message(), "You combine some items in your pack.");
    // The wands merge into slot 1 with number 2, and the arrows and the ration each move up a
    // slot.
    EXPECT_EQ(player->pack_count, 4);
    EXPECT_EQ(inventory[1].number, 2);
    EXPECT_EQ(inventory[2].kind, ARROW);
    EXPECT_EQ(inventory[3].kind, RATION);
    EXPECT_EQ(inventory[4].kind, 0);
    expect_counts_exact();

    // The overflow slot joins a stack it matches.
    for (int k = 4; k < INVEN_OVERFLOW; ++k) hold(k, inscribed(make_item(ARROW), std::to_string(k).c_str()));
    // Slots 4 to 22 were filled with inscribed arrows, so the ration in slot 3 is the stack these
    // two can join: 1 and 2 make 3.
    hold(INVEN_OVERFLOW, make_item(RATION, 2));
    ASSERT_EQ(inventory[3].kind, RATION);
    merge_pack_stacks();
    EXPECT_EQ(inventory[3].number, 3);
    EXPECT_EQ(inventory[INVEN_OVERFLOW].kind, 0);
    expect_counts_exact();
}

// The feeling depends on the curse: 9 for the sound artifact, 2 for the cursed one. The return
// value is 0 for both and 1 for a plain object, which must not be altered at all.
TEST_F(Pack, ArtifactFeelings) {
    Item artifact = make_item(DAGGER);
    artifact.flags3 |= ITEM3_INSTA_ART;
    artifact.activate = ACTIVATE_FIXED_ARTIFACT + 1;
    EXPECT_EQ(mark_artifact_feeling(artifact), 0);
    EXPECT_EQ(artifact.feeling, 9);
    EXPECT_TRUE(artifact.ident & IDENT_SENSED);

    Item cursed = make_item(DAGGER);
    cursed.flags3 |= ITEM3_INSTA_ART;
    cursed.ident |= IDENT_CURSED;
    EXPECT_EQ(mark_artifact_feeling(cursed), 0);
    EXPECT_EQ(cursed.feeling, 2);
    const std::string name = name_of(cursed);
    // The feeling shows at the end of the name; the braces and the word are 10 characters.
    EXPECT_EQ(name.substr(name.size() - 10), "{terrible}") << name;

    Item plain = make_item(DAGGER);
    const Item before = plain;
    EXPECT_EQ(mark_artifact_feeling(plain), 1);
    EXPECT_EQ(std::memcmp(&before, &plain, sizeof plain), 0);
}

TEST_F(Pack, TheKindWindow) {
    // Drawing goes to the current terminal, so a small one of 40 by 6 takes that place for the
    // test and the main one is put back at the end.
    Terminal side{};
    terminal_setup(&side, 40, 6, 16);
    Terminal* main_window = current_terminal;
    terminal_make_current(&side);
    auto side_row = [&side](int y) {
        std::string text(side.working->char_rows[y], static_cast<size_t>(side.width));
        // On a blank row the search finds nothing, and adding 1 to that result wraps to 0, which
        // gives an empty string.
        return text.substr(0, text.find_last_not_of(' ') + 1);
    };
    // Text on all rows first, so that blank rows afterwards prove that the window was wiped.
    for (int y = 0; y < 6; ++y) terminal_emit_text_at(0, y, -1, 3, "left over");
    show_kind_window(0);
    for (int y = 0; y < 6; ++y) EXPECT_EQ(side_row(y), "") << y;

    show_kind_window(DAGGER);
    char name[item_name_length + 1];
    describe_item_fully_known(name, sizeof name, make_item(DAGGER), false, 0);
    EXPECT_EQ(side_row(0), name);
    EXPECT_EQ(side.working->attr_rows[0][0], 1);

    // A book of the player's realms lists its spells under the header at row 2.
    player->class_id = CLASS_MAGE;
    player->level = 1;
    fixture_kind(BROKEN_STICK).tval = book_class_of_realm(REALM_SORCERY);
    // Sub-class 2 is the book whose mask covers eight spells from number 16 on, so its first line
    // must name spell 16.
    fixture_kind(BROKEN_STICK).sval = 2;
    show_kind_window(BROKEN_STICK);
    EXPECT_EQ(side_row(2).substr(0, 9), "     Name");
    // Five characters of label, the name and one space after it make up the compared length.
    EXPECT_EQ(side_row(3).substr(0, 6 + std::strlen(realm_spell_name(REALM_SORCERY, 16))),
              std::string("  a) ") + realm_spell_name(REALM_SORCERY, 16) + " ");
    EXPECT_EQ(side_row(5).substr(0, 5), "  c) ");
    EXPECT_EQ(book_spell_mask(2), 0xFFu << 16);

    // Life is neither of the player's realms, so the spell table must vanish, its header included.
    fixture_kind(BROKEN_STICK).tval = book_class_of_realm(REALM_LIFE);
    show_kind_window(BROKEN_STICK);
    EXPECT_EQ(side_row(2), "") << "not a book of the player's realms";
    // Switched back before the release, so that the current terminal doesn't point at a released
    // one.
    terminal_make_current(main_window);
    terminal_release(&side);
}

// 23 stacks of 99 at weight 250 make 23 x 99 x 250 = 569250. One stack weighs 24750, so a 16-bit
// total would already overflow at the third.
TEST_F(Pack, TheWeightOfAFullHeavyPackDoesNotWrap) {
    for (int k = 0; k < pack_slot_count; ++k) {
        // The notes keep the stacks apart, one to a slot.
        Item heavy = inscribed(make_item(SOFT_LEATHER, 99), std::to_string(k).c_str());
        heavy.wgt = 250;
        EXPECT_EQ(add_to_pack(heavy), k);
    }
    EXPECT_EQ(player->pack_weight, 569250);
    expect_counts_exact();
}

}  // namespace

// The item commands: the lists, wearing and wielding, taking off, dropping,
// destroying, examining, inscribing and refuelling.
#include "game/item_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "data/item_kind_file.h"
#include "object/item_selector.h"
#include "object/item_value.h"
#include "object/pack_fixture.h"
#include "player/bonuses.h"
#include "player/player_tables.h"
#include "player/virtues.h"

namespace {

// The fixture for tests that script a command's keystrokes and then check messages, energy, pack,
// worn slots and floor. Its static makers build items from a few fixture kinds and then change
// fields on the item, so a shield is still of the SOFT_LEATHER kind and a launcher still of the
// BROAD_AXE kind. Flags set on a kind therefore reach items made from it earlier as well as later
// ones.
class ItemCommand : public PackTest {
protected:
    // The base setup has to come first, since the race, class and kind changes below are made on
    // top of what it prepares.
    void SetUp() override {
        PackTest::SetUp();
        player->race_id = RACE_HUMAN;
        player->class_id = CLASS_WARRIOR;
        // A lantern and a flask of oil of our own.
        fixture_kind(PALE_ACHE).tval = TV_LITE;
        // The lamp tests depend on this pair of tval and sval; one of them later overrides the
        // sval on a single item to get a lamp that refuses oil.
        fixture_kind(PALE_ACHE).sval = SV_LANTERN;
        fixture_kind(BROKEN_STICK).tval = TV_FLASK;
        fixture_kind(BROKEN_STICK).sval = 0;
    }
    // Runs the command with the keys, from a fresh message log, with no
    // energy used yet.
    void run(void (*command)(), const std::string& keys = "") {
        // The log is emptied so that last_message() and messages() speak of this command alone. A
        // test that expects an empty last message relies on it to prove that the command was
        // silent.
        clear_message_log();
        message_line_busy = 0;
        // A yes-no question turns the "-more-" prompts back on.
        player->skip_more = 1;
        player->energy_used = 0;
        harness->type(keys, 1);
        run_to_end(command);
        // Leftover keys mean the command ended before a prompt the test expected. This turns the
        // key string into a check on the number of questions asked: "ay" passes when both the
        // selector and the yes-no question took a key.
        EXPECT_EQ(harness->port().keys_left(), 0u) << "keys left over: " << keys;
    }
    // Looks for a whole line equal to the text anywhere in the log since it was cleared. It suits
    // messages that are followed by others, where last_message() would see just the final one.
    bool said(const std::string& text) {
        for (const std::string& line : messages())
            if (line == text) return true;
        return false;
    }
    // The call must name PackTest, because this one-argument version hides the base's two-argument
    // one and an unqualified call would not compile.
    static std::string name_of(const Item& item) { return PackTest::name_of(item, 3); }
    // Takes the item by value and returns the changed copy, so calls can be nested inside hold()
    // or a table row without touching the caller's item. The same holds for cursed() below.
    // Torches and lanterns both keep their fuel in timeout, while a flask carries its oil in pval.
    static Item with_fuel(Item item, int16_t fuel) {
        item.timeout = fuel;
        return item;
    }
    // Gives the name as it stands after "The" in the curse messages. It also lacks the "{cursed}"
    // note, which the confirmation test adds by hand when it builds the expected question. The
    // buffer has one byte more than item_name_length for the terminating zero.
    static std::string bare_name(const Item& item) {
        char text[item_name_length + 1];
        describe_item(text, sizeof text, item, false, 0);
        return text;
    }
    // Sets the curse without IDENT_SENSED, so the game has the curse but the character has not
    // noticed it. Tests that need a noticed curse add the second flag themselves.
    static Item cursed(Item item) {
        item.ident |= IDENT_CURSED;
        return item;
    }
    // A dagger told apart from the others by its damage bonus.
    static Item dagger(int to_d, int16_t weight = 12) {
        // Different to_d values also keep two daggers from merging into one stack, which lets a
        // test follow each through the slots. Weights are in tenths of a pound, so the default 12
        // is 1.2 pounds.
        Item item = make_item(DAGGER);
        item.to_d = static_cast<int16_t>(to_d);
        item.wgt = weight;
        return item;
    }
    static Item launcher(int sval) {
        // The kind stays BROAD_AXE, so the test of the word for a launcher switches the gun flag
        // on that kind and not on the item.
        Item bow = make_item(BROAD_AXE);
        bow.tval = TV_BOW;
        bow.sval = static_cast<uint8_t>(sval);
        return bow;
    }
    static Item shield() {
        Item item = make_item(SOFT_LEATHER);
        item.tval = TV_SHIELD;
        return item;
    }
    // The command refuses with the text: no energy, the inventory and the
    // floor as they were, field for field.
    void expect_refused(void (*command)(), const std::string& keys, const std::string& text) {
        // The copy is taken before the command runs and compared byte by byte afterwards, so even
        // a change to a field no test names, such as a flag or an inscription, fails. The live
        // item count is compared too, because an object created and left off this grid's list
        // would not show in the head index.
        const auto before = inventory;
        const int16_t head = at(player->y, player->x).object_head;
        const int live = item_live_count;
        run(command, keys);
        // An empty text asks for no message at all, as run() has just cleared the log.
        EXPECT_EQ(last_message(), text);
        EXPECT_EQ(player->energy_used, 0);
        EXPECT_EQ(std::memcmp(before.data(), inventory.data(), sizeof before), 0);
        EXPECT_EQ(at(player->y, player->x).object_head, head);
        EXPECT_EQ(item_live_count, live);
    }
    // Daggers go with another weapon, broad axes need both hands.
    static void weapon_hands(bool dagger_half_hand) {
        // Both hand flags are cleared before one is set, so a case does not inherit the setting of
        // the case before it. The axe's two-handed flag is set here but never cleared, and a test
        // that wants a one-handed axe must clear it after this call.
        fixture_kind(DAGGER).flags[1] &= ~(ITEM2_HALF_HAND | ITEM2_TWO_HAND);
        if (dagger_half_hand) fixture_kind(DAGGER).flags[1] |= ITEM2_HALF_HAND;
        fixture_kind(BROAD_AXE).flags[1] |= ITEM2_TWO_HAND;
    }
    static Item lantern(int16_t fuel, int number = 1) {
        // A number above 1 makes one stack with a single shared timeout. Emptying one lantern of
        // such a stack means splitting it first, which the refuelling tests check.
        Item item = make_item(PALE_ACHE, number);
        item.timeout = fuel;
        return item;
    }
};

// Each row arranges the inventory, runs one command and expects nothing but a message. Rows with
// an empty key string also show that the command gives up before it opens a selector, since there
// is no key to answer one.
TEST_F(ItemCommand, RefusalsUseNoEnergyAndChangeNothing) {
    struct Case {
        const char* what;
        std::function<void()> set;
        void (*command)();
        const char* keys;
        // A null text stands for a message whose wording depends on the object's name. Such a row
        // checks merely that something was said, and the exact words are checked separately.
        const char* text;
    };
    const auto cursed_body = [] {
        Item armour = make_item(SOFT_LEATHER);
        armour.ident |= IDENT_CURSED;
        hold(INVEN_BODY, armour);
    };
    const Case cases[] = {
        {"nothing to wear", [] { hold(0, make_item(RATION)); }, wear_wield_command, "",
         "You have nothing you can wear or wield."},
        {"nothing worn", [] {}, take_off_command, "", "You are not wearing anything to take off."},
        {"nothing to drop", [] {}, drop_command, "", "You have nothing to drop."},
        {"cursed take off", cursed_body, take_off_command, "h", "Hmmm, it seems to be cursed."},
        {"cursed drop", cursed_body, drop_command, "/h", "Hmmm, it seems to be cursed."},
        {"a cursed body armour in the way",
         [cursed_body] {
             cursed_body();
             hold(0, make_item(SOFT_LEATHER));
         },
         wear_wield_command, "a", nullptr},
        {"a Draconian and hard armour",
         [] {
             player->race_id = RACE_DRACONIAN;
             Item mail = make_item(SOFT_LEATHER);
             mail.tval = TV_HARD_ARMOR;
             hold(0, mail);
         },
         wear_wield_command, "a", nullptr},
        {"no light", [] {}, refill_light_command, "", "You are not carrying a light."},
        {"no oil", [] { hold(INVEN_LITE, lantern(100)); }, refill_light_command, "", "You have no sources of oil."},
        {"no torches", [] { hold(INVEN_LITE, make_item(TORCH)); }, refill_light_command, "",
         "You have no extra torches."},
        {"nothing to destroy", [] {}, destroy_item_command, "", "You have nothing to destroy."},
        {"no weapons", [] {}, swap_weapons_command, "", "You are not wielding any weapons!"},
        {"one weapon", [] { hold(INVEN_WIELD, make_item(DAGGER)); }, swap_weapons_command, "",
         "You are wielding only one weapon."},
        {"no inscription", [] { hold(0, make_item(RATION)); }, uninscribe_command, "a",
         "That item had no inscription to remove."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_inventory();
        clear_floor();
        // The Draconian row changes the race, so it is put back before each row's own setup runs.
        player->race_id = RACE_HUMAN;
        c.set();
        // The copy has to follow c.set(), or the row's own preparation would count as a change
        // made by the command.
        const auto before = inventory;
        run(c.command, c.keys);
        EXPECT_EQ(player->energy_used, 0);
        if (c.text) {
            EXPECT_EQ(last_message(), c.text);
        } else {
            EXPECT_NE(last_message(), "");
        }
        EXPECT_EQ(std::memcmp(before.data(), inventory.data(), sizeof before), 0);
        // No row puts anything on the floor, so a head index of 0 shows that nothing was dropped
        // there.
        EXPECT_EQ(at(player->y, player->x).object_head, 0);
    }
    // The texts that name the object.
    clear_inventory();
    Item cursed = make_item(SOFT_LEATHER);
    cursed.ident |= IDENT_CURSED;
    hold(INVEN_BODY, cursed);
    hold(0, make_item(SOFT_LEATHER));
    run(wear_wield_command, "a");
    EXPECT_EQ(last_message(), "The " + bare_name(cursed) + " you are wearing on your body appears to be cursed.");
}

// The steps share one inventory. The armour is worn from slot a, which moves the rations up to a;
// taking it off puts it behind them at b; the drop then picks the rations at a. Wearing costs 100
// energy, while taking off and dropping cost 50 each.
TEST_F(ItemCommand, WearingTakingOffAndDroppingTakeTheirTurns) {
    hold(0, make_item(SOFT_LEATHER));
    hold(1, make_item(RATION, 5));
    run(wear_wield_command, "a");
    EXPECT_EQ(player->energy_used, 100);
    EXPECT_EQ(inventory[INVEN_BODY].kind, SOFT_LEATHER);
    EXPECT_EQ(last_message(), "You are wearing " + name_of(inventory[INVEN_BODY]) + " (h).");
    EXPECT_EQ(inventory[0].kind, RATION);
    expect_counts_exact();

    run(take_off_command, "h");
    EXPECT_EQ(player->energy_used, 50);
    EXPECT_EQ(inventory[INVEN_BODY].kind, 0);
    // The rations' higher class keeps them first.
    EXPECT_EQ(last_message(), "You were wearing " + name_of(inventory[1]) + " (b).");
    expect_counts_exact();

    // Two of the five rations; the quantity prompt takes the keys.
    run(drop_command, "a2\r");
    EXPECT_EQ(player->energy_used, 50);
    // Two of five leave 3 in the pack and put 2 on the floor, so the stack was split and not moved
    // whole.
    EXPECT_EQ(inventory[0].number, 3);
    EXPECT_EQ(floor_number_of(RATION), 2);
    expect_counts_exact();

    // The ring asks which hand.
    struct Ring {
        const char* keys;
        int slot;
        bool left_taken;
    };
    // The hand letter works in either case. Escape at the hand question does not cancel the
    // wearing: the ring goes to the left hand if that is free and otherwise to the right, and the
    // full 100 energy is spent both times.
    const Ring rings[] = {{"aL", INVEN_LEFT, false}, {"al", INVEN_LEFT, false}, {"ar", INVEN_RIGHT, false},
                          {"aR", INVEN_RIGHT, false}, {"a\x1b", INVEN_LEFT, false}, {"a\x1b", INVEN_RIGHT, true}};
    for (const Ring& r : rings) {
        SCOPED_TRACE(r.keys);
        clear_inventory();
        hold(0, make_item(FIRE_RESISTANCE_RING));
        if (r.left_taken) hold(INVEN_LEFT, make_item(FIRE_RESISTANCE_RING));
        run(wear_wield_command, r.keys);
        EXPECT_EQ(inventory[static_cast<size_t>(r.slot)].kind, FIRE_RESISTANCE_RING);
        EXPECT_EQ(player->energy_used, 100);
    }
}

// The same conflict is met from both sides, and the message depends on which object is already in
// place. The shield is refused because of the weapon, and the weapon is refused because of the
// shield.
TEST_F(ItemCommand, ShieldsAndTwoHandedWeapons) {
    fixture_kind(BROAD_AXE).flags[1] |= ITEM2_TWO_HAND;
    Item shield = make_item(SOFT_LEATHER);
    shield.tval = TV_SHIELD;
    hold(INVEN_WIELD, make_item(BROAD_AXE));
    hold(0, shield);
    run(wear_wield_command, "a");
    EXPECT_EQ(last_message(), "Your shield arm is otherwise occupied.");
    EXPECT_EQ(player->energy_used, 0);

    clear_inventory();
    hold(INVEN_SHIELD, shield);
    hold(0, make_item(BROAD_AXE));
    run(wear_wield_command, "a");
    EXPECT_EQ(last_message(), "You must remove your shield first.");
    EXPECT_EQ(player->energy_used, 0);
}

TEST_F(ItemCommand, SecondWeapons) {
    // Daggers need this flag before one can be wielded beside another.
    fixture_kind(DAGGER).flags[1] |= ITEM2_HALF_HAND;
    Item light = make_item(DAGGER);
    light.wgt = 10;
    Item heavy = make_item(DAGGER);
    heavy.wgt = 20;
    heavy.to_d = 2;  // so the two never stack
    hold(INVEN_WIELD, light);
    hold(0, heavy);
    // Return passes the "-more-" of the first message before the question.
    harness->type("a\ry", 1);
    clear_message_log();
    player->energy_used = 0;
    run_to_end(wear_wield_command);
    // The already-wielding line is not the last message, as the question and the wielding follow
    // it, so the whole log is searched.
    EXPECT_TRUE(said("You are already wielding " + name_of(light) + "."));
    // Half again as heavy: it becomes the primary.
    EXPECT_EQ(inventory[INVEN_WIELD].wgt, 20);
    // The weights show where each dagger went: the new one of 20 took the primary slot and the old
    // one of 10 moved to the second.
    EXPECT_EQ(inventory[INVEN_ARM].wgt, 10);
    EXPECT_EQ(player->equip_count, 2);
    expect_counts_exact();

    // Taking off the primary brings the second weapon forward.
    run(take_off_command, "a");
    // The second slot must not stay filled while the primary is empty, so the dagger of weight 10
    // moves from INVEN_ARM to INVEN_WIELD. The heavy one is now in the pack at a, where the bow
    // check below picks it up.
    EXPECT_EQ(inventory[INVEN_WIELD].wgt, 10);
    EXPECT_EQ(inventory[INVEN_ARM].kind, 0);
    expect_counts_exact();

    // A bow in the way of a second weapon.
    Item bow = make_item(BROAD_AXE);
    bow.tval = TV_BOW;
    bow.sval = 12;
    hold(INVEN_BOW, bow);
    run(wear_wield_command, "a\ry");
    EXPECT_EQ(last_message(), "You cannot carry two weapons and a bow!");
    EXPECT_EQ(player->energy_used, 0);

    // The swap command, and its refusal by weight.
    clear_inventory();
    // The first swap puts 20 over 10. The second is then refused, because 20 is at least one and a
    // half times 10, which is 15.
    hold(INVEN_WIELD, light);
    hold(INVEN_ARM, heavy);
    run(swap_weapons_command);
    EXPECT_EQ(messages(), (std::vector<std::string>{"You swap your weapons.",
                                                    "Your primary weapon is " + name_of(heavy) + "."}));
    run(swap_weapons_command);
    EXPECT_EQ(last_message(), "You cannot switch weapons now.");
}

TEST_F(ItemCommand, Destroying) {
    Item artifact = make_item(DAGGER);
    // The flag is set on the item itself and is enough to make it indestructible.
    artifact.flags3 |= ITEM3_INSTA_ART;
    hold(0, artifact);
    const std::string artifact_name = name_of(artifact);
    // Both keys are used up, so the artifact is refused after the player has answered yes and not
    // at the selector.
    run(destroy_item_command, "ay");
    EXPECT_EQ(last_message(), "You cannot destroy " + artifact_name + ".");
    EXPECT_EQ(player->energy_used, 0);
    EXPECT_EQ(inventory[0].kind, DAGGER);

    clear_inventory();
    hold(0, make_item(ARROW, 5));
    run(destroy_item_command, "a2\rn");
    EXPECT_EQ(inventory[0].number, 5) << "no destroys nothing";
    run(destroy_item_command, "a2\ry");
    EXPECT_EQ(player->energy_used, 100);
    EXPECT_EQ(inventory[0].number, 3);
    EXPECT_EQ(messages(), (std::vector<std::string>{"You destroy " + name_of(make_item(ARROW, 2)) + ".",
                                                    "You have " + name_of(make_item(ARROW, 3)) + "."}));
    expect_counts_exact();

    // High books give a Warrior experience by copy, capped per copy.
    struct Book {
        int sval, quantity;
        int32_t max_exp, gain;
    };
    // A single book of sval 3 gives 5000 at a max_exp of 100000 in the class and realm test, a
    // twentieth. The same share of 400000 would be 20000 a copy, or 60000 for three, so the
    // expected 30000 shows a cap of 10000 each. The sval 2 book gives 1250, a quarter of what sval
    // 3 gives at the same max_exp.
    const Book books[] = {{3, 3, 400000, 30000}, {2, 1, 100000, 1250}};
    for (const Book& b : books) {
        SCOPED_TRACE(b.sval);
        clear_inventory();
        Item book = make_item(FIGURINE, b.quantity);
        book.tval = TV_SORCERY_BOOK;
        book.sval = static_cast<uint8_t>(b.sval);
        hold(0, book);
        // The reward is real experience and may raise the level, so level, max_exp and exp are set
        // again for each book and the gain can be read straight from exp.
        player->level = player->max_level = 1;
        player->exp_factor = 100;
        player->max_exp = b.max_exp;
        player->exp = 0;
        Item& held = inventory[0];
        player->energy_used = 0;
        clear_message_log();
        player->skip_more = 1;
        bool destroyed = false;
        // destroy_item is called directly, without the selector or the question, so that its
        // return value can be checked. The log and the prompt setting that run() would prepare are
        // therefore set by hand above.
        run_to_end([&] { destroyed = destroy_item(held, b.quantity); });
        EXPECT_TRUE(destroyed);
        EXPECT_EQ(player->exp, b.gain);
        EXPECT_TRUE(said("You feel more experienced."));
    }
}

TEST_F(ItemCommand, TheListsAndTheKeyAfterThem) {
    player->stat_index[STAT_STR] = 10;
    Item heavy = make_item(SOFT_LEATHER);
    heavy.wgt = 1234;
    hold(0, heavy);
    // A key that is not Escape closes the list and is handed on through command_queued as the next
    // command. command_see tells that command to show its list at once, and command_wrk says
    // whether the pack or the equipment was on view.
    harness->type("w", 1);
    run_to_end(show_inventory_command);
    EXPECT_EQ(player->command_queued, 'w');
    EXPECT_EQ(player->command_see, 1);
    EXPECT_EQ(player->command_wrk, USE_PACK);
    // These must be cleared, or the Escape check below would see the values left by the first list
    // instead of its own.
    player->command_queued = player->command_see = 0;
    harness->type("\x1b", 1);
    run_to_end(show_equipment_command);
    EXPECT_EQ(player->command_queued, 0);
    EXPECT_EQ(player->command_see, 0);
    EXPECT_EQ(player->command_wrk, USE_EQUIPMENT);

    harness->type("", 1);
    // The header is visible only while the list is open, so the run stops at the prompt instead of
    // going to the end.
    run_to_wait(show_inventory_command);
    // The percentage is taken of half the weight limit, and both divisions drop the remainder, so
    // the test has to divide in the same order to match the screen.
    const int percent = 1234 * 100 / (weight_limit() / 2);
    EXPECT_EQ(row(0), "Inventory: carrying 123.4 pounds (" + std::to_string(percent) + "% of capacity). Command:");
}

TEST_F(ItemCommand, Refuelling) {
    struct Case {
        const char* what;
        Item worn;
        Item source;
        int16_t fuel;
        std::vector<std::string> said;
    };
    Item flask = make_item(BROKEN_STICK);
    // The oil in a flask. The full lamp row pours it into 14000, which makes 21500 and is cut to
    // 15000.
    flask.pval = 7500;
    // Lantern fuel is plainly added: 1000 and 3000 make 4000. Torches gain 5 more when combined,
    // so 1000 and 1000 make 2005, and 4000 with 2000 would make 6005 but stops at 5000. Reaching
    // the limit also changes the second message.
    const Case cases[] = {
        {"a full lamp", lantern(14000), flask, 15000, {"You fuel your lamp.", "Your lamp is full."}},
        {"from a lantern", lantern(1000), lantern(3000), 4000, {"You fuel your lamp."}},
        {"a torch filled up", with_fuel(make_item(TORCH), 4000), with_fuel(make_item(TORCH), 2000), 5000,
         {"You combine the torches.", "Your torch is fully fueled."}},
        {"a torch brighter", with_fuel(make_item(TORCH), 1000), with_fuel(make_item(TORCH), 1000), 2005,
         {"You combine the torches.", "Your torch glows more brightly."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_inventory();
        clear_floor();
        hold(INVEN_LITE, c.worn);
        hold(0, c.source);
        run(refill_light_command, "a");
        EXPECT_EQ(player->energy_used, 50);
        EXPECT_EQ(inventory[INVEN_LITE].timeout, c.fuel);
        std::vector<std::string> shown = messages();
        // Keeps just the leading messages, since a line about what is left of the source may
        // follow. The min stops resize from padding a short log with empty strings.
        shown.resize(std::min(shown.size(), c.said.size()));
        EXPECT_EQ(shown, c.said);
        expect_counts_exact();
    }
    // A lantern source is left empty.
    clear_inventory();
    hold(INVEN_LITE, lantern(1000));
    hold(0, lantern(3000));
    run(refill_light_command, "a");
    // Unlike a flask or a torch, which is used up, a lantern stays in the pack at zero fuel.
    EXPECT_EQ(inventory[0].timeout, 0);

    // From a stack of two lanterns one is emptied and the other keeps its oil.
    clear_inventory();
    hold(INVEN_LITE, lantern(1000));
    hold(0, lantern(3000, 2));
    run(refill_light_command, "a");
    EXPECT_EQ(inventory[INVEN_LITE].timeout, 4000);
    int full = 0, empty = 0;
    // The loop covers the pack slots and not the worn lamp, whose 4000 would otherwise be counted
    // as an empty lantern.
    for (int slot = 0; slot < pack_slot_count; ++slot) {
        const Item& item = inventory[static_cast<size_t>(slot)];
        if (item.kind != PALE_ACHE) continue;
        (item.timeout == 3000 ? full : empty) += item.number;
    }
    // One at 3000 and one at 0 show that the stack was split. Had the whole stack been set to
    // zero, both would count as empty and the oil of one would have vanished.
    EXPECT_EQ(full, 1);
    EXPECT_EQ(empty, 1);
    expect_counts_exact();

    clear_inventory();
    Item everburning = lantern(100);
    everburning.sval = SV_EVERBURNING_LAMP;
    hold(INVEN_LITE, everburning);
    run(refill_light_command);
    EXPECT_EQ(last_message(), "Your light cannot be refilled.");
}

// Inscribing and removing an inscription take no energy. The item holds a handle to interned text
// and not the text itself, and 0 means it has none.
TEST_F(ItemCommand, Inscriptions) {
    hold(0, make_item(RATION, 3));
    run(inscribe_command, "a@E1\r");
    EXPECT_TRUE(said("Inscribing " + name_of(make_item(RATION, 3)) + "."));
    EXPECT_STREQ(interned_string_text(inventory[0].inscription), "@E1");
    EXPECT_EQ(player->energy_used, 0);
    run(uninscribe_command, "a");
    EXPECT_EQ(last_message(), "Inscription removed.");
    EXPECT_EQ(inventory[0].inscription, 0);

    // An empty text is no inscription: the note still shows.
    clear_inventory();
    Item armour = make_item(SOFT_LEATHER);
    armour.ident |= IDENT_CURSED | IDENT_SENSED;
    hold(0, armour);
    const std::string noted = name_of(inventory[0]);
    // Guards the premise: without the note in the name beforehand, the comparison at the end would
    // pass without proving anything.
    ASSERT_NE(noted.find("{cursed}"), std::string::npos) << noted;
    run(inscribe_command, "a\r");
    EXPECT_EQ(inventory[0].inscription, 0);
    EXPECT_EQ(name_of(inventory[0]), noted);
}

TEST_F(ItemCommand, WearingAndRefuellingFromTheFloor) {
    // One torch of the pile's two is worn; the other stays where it lay.
    put_floor(with_fuel(make_item(TORCH, 2), 1000));
    // The minus key at the selector switches to the floor. The stack of two is split, one torch
    // going to the light slot and one staying, so a single live floor object remains.
    run(wear_wield_command, "-");
    EXPECT_EQ(player->energy_used, 100);
    EXPECT_EQ(inventory[INVEN_LITE].kind, TORCH);
    EXPECT_EQ(inventory[INVEN_LITE].number, 1);
    EXPECT_EQ(floor_number_of(TORCH), 1);
    EXPECT_EQ(item_live_count, 1);
    expect_counts_exact();

    // The other refuels it and is gone from the floor.
    run(refill_light_command, "-");
    EXPECT_EQ(player->energy_used, 50);
    // Both torches held 1000 from the same stack, and the combining bonus of 5 gives 2005.
    EXPECT_EQ(inventory[INVEN_LITE].timeout, 2005);
    EXPECT_EQ(floor_number_of(TORCH), 0);
    EXPECT_EQ(at(player->y, player->x).object_head, 0);
    // The used torch must be released as an object as well as unlinked from the grid; the head
    // index alone would not show one that was still alive.
    EXPECT_EQ(item_live_count, 0);

    // A flask from the floor fills a lamp.
    clear_inventory();
    Item flask = make_item(BROKEN_STICK, 2);
    flask.pval = 7500;
    put_floor(flask);
    hold(INVEN_LITE, lantern(1000));
    run(refill_light_command, "-");
    // 1000 and the 7500 of one flask make 8500, so the second flask is left unused on the floor.
    EXPECT_EQ(inventory[INVEN_LITE].timeout, 8500);
    EXPECT_EQ(floor_number_of(BROKEN_STICK), 1);
    // A search with rfind from position 0 can match only at the start, so this tests for a prefix.
    // The same idiom is used below for other messages whose ending varies.
    EXPECT_EQ(last_message().rfind("You see ", 0), 0u) << last_message();
    expect_counts_exact();

    // A floor stack of two lanterns: the emptied one is dropped beside the
    // other, which keeps its oil.
    clear_inventory();
    clear_floor();
    put_floor(lantern(3000, 2));
    hold(INVEN_LITE, lantern(1000));
    run(refill_light_command, "-");
    EXPECT_EQ(inventory[INVEN_LITE].timeout, 4000);
    int full = 0, empty = 0;
    for (int i = 1; i < item_high_water; ++i) {
        const Item& item = item_list[i];
        // Walks the whole object list and not one grid, because the emptied lantern may have
        // landed on a neighbouring square.
        if (item.kind != PALE_ACHE || item.held_by != 0) continue;
        (item.timeout == 3000 ? full : empty) += item.number;
        // The count above takes any fuel other than 3000 as empty, so this check is needed to
        // catch a lantern that was only partly drained.
        EXPECT_TRUE(item.timeout == 3000 || item.timeout == 0) << item.timeout;
    }
    EXPECT_EQ(full, 1);
    EXPECT_EQ(empty, 1);
    // Oil taken from a floor stack must not bring the emptied lantern into the pack.
    EXPECT_EQ(player->pack_count, 0);
}

// One inventory serves every row: food at a, armour at b and a torch at c, with a torch and armour
// worn. Each command thus finds something to offer and reaches its prompt, where otherwise it
// would refuse with a message first.
TEST_F(ItemCommand, ACancelledPromptEndsTheCommandSilently) {
    struct Case {
        const char* what;
        void (*command)();
        const char* keys;
    };
    const Case cases[] = {
        {"wear, at the selector", wear_wield_command, "\x1b"},
        {"take off, at the selector", take_off_command, "\x1b"},
        {"drop, at the quantity", drop_command, "a\x1b"},
        {"drop, none of them", drop_command, "a0\r"},
        {"destroy, at the quantity", destroy_item_command, "a\x1b"},
        {"destroy, at the question", destroy_item_command, "a\r\x1b"},
        {"examine, at the selector", examine_item_command, "\x1b"},
        {"refuel, at the selector", refill_light_command, "\x1b"},
        {"un-inscribe, at the selector", uninscribe_command, "\x1b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_inventory();
        hold(0, make_item(RATION, 5));
        hold(1, make_item(SOFT_LEATHER));
        hold(2, make_item(TORCH));
        hold(INVEN_LITE, make_item(TORCH));
        hold(INVEN_BODY, make_item(SOFT_LEATHER));
        expect_refused(c.command, c.keys, "");
    }
    // The old inscription stays when the new text is cancelled.
    clear_inventory();
    hold(0, inscribed(make_item(RATION, 5), "old"));
    // The line naming the object is printed before the text prompt opens, so it is the one message
    // a cancelled inscription leaves behind.
    expect_refused(inscribe_command, "a\x1b", "Inscribing " + name_of(inventory[0]) + ".");
    EXPECT_STREQ(interned_string_text(inventory[0].inscription), "old");
}

// Each row puts a cursed object where the new one would have to go. With half-handed daggers one
// cursed weapon can stay and the new one takes the other slot; a refusal needs a two-handed
// newcomer, daggers without that flag, or curses on both weapons.
TEST_F(ItemCommand, CursesInTheWayOfTheSlot) {
    struct Case {
        const char* what;
        bool dagger_half_hand;
        std::function<void()> set;
        const char* keys;
        // A function and not a string, because the expected text names an object that is in the
        // inventory only after set() has run.
        std::function<std::string()> text;
    };
    // Captures the slot number alone and reads the slot when the inner function is called. Reading
    // it here would give the name of whatever was there while the table was being built.
    const auto holding = [](int slot) {
        return [slot] { return "The " + bare_name(inventory[static_cast<size_t>(slot)]) + " you are holding appears to be cursed."; };
    };
    const Case cases[] = {
        {"a cursed ring on the right hand", true,
         [] {
             hold(INVEN_RIGHT, cursed(make_item(FIRE_RESISTANCE_RING)));
             hold(0, make_item(FIRE_RESISTANCE_RING));
         },
         "ar",
         [] {
             return "The " + bare_name(inventory[INVEN_RIGHT]) + " you are wearing on your right hand appears to be cursed.";
         }},
        {"a cursed primary and a two-handed weapon", true,
         [] {
             hold(INVEN_WIELD, cursed(dagger(0)));
             hold(0, make_item(BROAD_AXE));
         },
         "a", holding(INVEN_WIELD)},
        {"a cursed primary and no half-handed weapon", false,
         [] {
             hold(INVEN_WIELD, cursed(dagger(0)));
             hold(0, dagger(1));
         },
         "a", holding(INVEN_WIELD)},
        {"both weapons cursed", true,
         [] {
             hold(INVEN_WIELD, cursed(dagger(0)));
             hold(INVEN_ARM, cursed(dagger(1)));
             hold(0, dagger(2));
         },
         "a", [] { return std::string("Both of your weapons seem to be cursed."); }},
        {"a cursed second weapon and a two-handed weapon", true,
         [] {
             hold(INVEN_WIELD, dagger(0));
             hold(INVEN_ARM, cursed(dagger(1)));
             hold(0, make_item(BROAD_AXE));
         },
         "a", holding(INVEN_ARM)},
        {"a cursed second weapon and no half-handed weapon", false,
         [] {
             hold(INVEN_WIELD, dagger(0));
             hold(INVEN_ARM, cursed(dagger(1)));
             hold(0, dagger(2));
         },
         "a", holding(INVEN_ARM)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_inventory();
        weapon_hands(c.dagger_half_hand);
        c.set();
        // The text is worked out as an argument, before the command runs, so it describes the
        // inventory as it was arranged.
        expect_refused(wear_wield_command, c.keys, c.text());
    }
}

// With one weapon cursed there is no choice to offer, so the usual question about a second weapon
// is not asked and a single key finishes the command.
TEST_F(ItemCommand, AHalfHandedWeaponJoinsACursedOne) {
    weapon_hands(true);
    // The cursed primary stays; the new weapon becomes the second.
    hold(INVEN_WIELD, cursed(dagger(0)));
    hold(0, dagger(1));
    const std::string primary = bare_name(inventory[INVEN_WIELD]);
    run(wear_wield_command, "a");
    EXPECT_EQ(player->energy_used, 100);
    // The bonuses identify the daggers: the cursed one with 0 has not moved, and the new one with
    // 1 is in the second slot.
    EXPECT_EQ(inventory[INVEN_WIELD].to_d, 0);
    EXPECT_EQ(inventory[INVEN_ARM].to_d, 1);
    EXPECT_TRUE(said("You are still holding the cursed " + primary + "."));
    EXPECT_EQ(last_message(), "You are wielding " + name_of(inventory[INVEN_ARM]) + " (b).");
    EXPECT_FALSE(said("You are already wielding " + name_of(inventory[INVEN_WIELD]) + "."));
    expect_counts_exact();

    // A cursed second weapon stays while the primary is changed.
    clear_inventory();
    hold(INVEN_WIELD, dagger(0));
    hold(INVEN_ARM, cursed(dagger(1)));
    hold(0, dagger(2));
    const std::string second = bare_name(inventory[INVEN_ARM]);
    run(wear_wield_command, "a");
    EXPECT_TRUE(said("You are still holding the cursed " + second + "."));
    // The new dagger with 2 replaces the primary with 0, while the cursed one with 1 keeps its
    // place.
    EXPECT_EQ(inventory[INVEN_WIELD].to_d, 2);
    EXPECT_EQ(inventory[INVEN_ARM].to_d, 1);
    EXPECT_EQ(inventory[0].to_d, 0) << "the old primary went into the pack";
    expect_counts_exact();
}

TEST_F(ItemCommand, ACursedObjectWornFeelsCold) {
    // Puts harmony in the first virtue slot, so its change can be read from virtue_values[0].
    player->virtue_ids[0] = VIRTUE_HARMONY;
    struct Case {
        const char* what;
        bool confirm, sensed;
        const char* keys;
        bool asked, worn;
    };
    // The question needs both the option and a curse the character has noticed. The space in "ay "
    // passes the prompt between the two messages, which the yes-no question has turned back on.
    const Case cases[] = {
        {"a known curse, refused", true, true, "an", true, false},
        {"a known curse, accepted", true, true, "ay ", true, true},
        {"a curse that cannot be known", true, false, "a", false, true},
        {"no confirmation wanted", false, true, "a", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_inventory();
        set_option(opt::confirm_wear, c.confirm);
        player->virtue_values[0] = 0;
        Item armour = cursed(make_item(SOFT_LEATHER));
        if (c.sensed) armour.ident |= IDENT_SENSED;
        hold(0, armour);
        const std::string question = "Really use the " + bare_name(armour) + " {cursed}? [y/n]";
        if (c.asked) {
            harness->type("a", 1);
            // Stops while the question is on the screen to check its exact words. The inventory is
            // then laid out again, so the full run starts from the beginning and not from this
            // half-finished one.
            run_to_wait(wear_wield_command);
            EXPECT_EQ(row(0), question);
            clear_inventory();
            hold(0, armour);
        }
        if (!c.worn) {
            expect_refused(wear_wield_command, c.keys, "");
            continue;
        }
        run(wear_wield_command, c.keys);
        EXPECT_EQ(player->energy_used, 100);
        const Item& worn = inventory[INVEN_BODY];
        ASSERT_EQ(worn.kind, SOFT_LEATHER);
        // The name comes from the armour as it was before being worn. An unsensed curse therefore
        // does not appear in the wearing line, although the object is marked as sensed by the time
        // the command ends.
        EXPECT_EQ(messages(), (std::vector<std::string>{"You are wearing " + name_of(armour) + " (h).",
                                                        "Oops! It feels deathly cold!"}));
        EXPECT_NE(worn.ident & IDENT_SENSED, 0);
        EXPECT_EQ(player->virtue_values[0], -1);
    }
    set_option(opt::confirm_wear, false);
}

TEST_F(ItemCommand, ArmsAndBodyInTheWay) {
    struct Case {
        const char* what;
        std::function<void()> set;
        const char* keys;
        std::function<std::string()> text;
    };
    // Wraps a constant text in a function, so that it fits the same field as texts built from the
    // inventory.
    const auto fixed = [](const char* text) { return [text] { return std::string(text); }; };
    const Case cases[] = {
        {"a shield over two weapons",
         [] {
             hold(INVEN_WIELD, dagger(0));
             hold(INVEN_ARM, dagger(1));
             hold(0, shield());
         },
         "a", fixed("You'll have to drop one of your weapons first.")},
        {"a launcher over two weapons",
         [] {
             hold(INVEN_WIELD, dagger(0));
             hold(INVEN_ARM, dagger(1));
             hold(0, launcher(12));
         },
         "a", fixed("You'll have to drop one of your weapons first.")},
        {"a second weapon beside a shield",
         [] {
             hold(INVEN_WIELD, dagger(0));
             hold(INVEN_SHIELD, shield());
             hold(0, dagger(1));
         },
         "a\ry", fixed("You must remove your shield first.")},
        {"a Draconian and hard armour",
         [] {
             player->race_id = RACE_DRACONIAN;
             Item mail = make_item(SOFT_LEATHER);
             mail.tval = TV_HARD_ARMOR;
             hold(0, mail);
         },
         "a", [] { return "The " + bare_name(inventory[0]) + " doesn't fit on your body."; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_inventory();
        weapon_hands(true);
        player->race_id = RACE_HUMAN;
        c.set();
        expect_refused(wear_wield_command, c.keys, c.text());
    }

    // The launcher's word: its sval, then its kind's gun flag.
    struct Launcher {
        int sval;
        bool gun;
        const char* word;
    };
    // The sling's sval is looked at first: a sling whose kind has the gun flag is still called a
    // sling, while the same flag turns sval 12 from a bow into a gun.
    const Launcher launchers[] = {{12, false, "bow"}, {SV_SLING, false, "sling"}, {12, true, "gun"}, {SV_SLING, true, "sling"}};
    for (const Launcher& l : launchers) {
        SCOPED_TRACE(l.word);
        clear_inventory();
        fixture_kind(BROAD_AXE).flags[2] = l.gun ? ITEM3_GUN : 0;
        hold(INVEN_WIELD, dagger(0));
        hold(INVEN_BOW, launcher(l.sval));
        hold(0, dagger(1));
        // Return passes the already-wielding message and y accepts the dagger as a second weapon.
        // The launcher is checked after that answer, so the refusal comes late and must still
        // leave everything in place.
        expect_refused(wear_wield_command, "a\ry", std::string("You cannot carry two weapons and a ") + l.word + "!");
    }
    // The flag belongs to the shared kind, so it is taken off again when the loop is done.
    fixture_kind(BROAD_AXE).flags[2] = 0;
}

TEST_F(ItemCommand, SecondWeaponsStayOrGo) {
    weapon_hands(true);
    // Must follow weapon_hands, which has just made the axe two-handed.
    fixture_kind(BROAD_AXE).flags[1] &= ~ITEM2_TWO_HAND;
    // A one-handed weapon for the primary's slot takes both weapons off.
    hold(INVEN_WIELD, dagger(0));
    hold(INVEN_ARM, dagger(1));
    hold(0, make_item(BROAD_AXE));
    // The n declines a second weapon, so the axe replaces the primary; the Returns around it pass
    // the prompts between messages.
    run(wear_wield_command, "a\rn\r\r");
    EXPECT_EQ(player->energy_used, 100);
    EXPECT_EQ(inventory[INVEN_WIELD].kind, BROAD_AXE);
    EXPECT_EQ(inventory[INVEN_ARM].kind, 0);
    // The two daggers have different bonuses and take a slot each, while the axe has left the
    // pack.
    EXPECT_EQ(player->pack_count, 2);
    EXPECT_EQ(last_message(), "You are wielding " + name_of(inventory[INVEN_WIELD]) + " (a).");
    expect_counts_exact();

    // A lighter second weapon stays second.
    clear_inventory();
    hold(INVEN_WIELD, dagger(0, 20));
    hold(0, dagger(1, 13));
    run(wear_wield_command, "a\ry");
    EXPECT_EQ(inventory[INVEN_WIELD].to_d, 0);
    EXPECT_EQ(inventory[INVEN_ARM].to_d, 1);
    EXPECT_EQ(last_message(), "You are wielding " + name_of(inventory[INVEN_ARM]) + " (b).");
    expect_counts_exact();

    // The swap by weight: refused from one and a half times the second's
    // weight, and the records exchanged whole.
    struct Swap {
        int16_t primary, second;
        bool swapped;
    };
    // The bound for a second weapon of 20 is 30, so 30 is refused and 29 is swapped. For a second
    // of 1 it is 1.5, which a primary of 2 exceeds.
    const Swap swaps[] = {{30, 20, false}, {29, 20, true}, {10, 20, true}, {2, 1, false}, {1, 2, true}};
    for (const Swap& w : swaps) {
        SCOPED_TRACE(std::to_string(w.primary) + " over " + std::to_string(w.second));
        clear_inventory();
        // Both are copies and not references to the slots, because the swap overwrites the slots
        // they are compared with. The inscription makes the records differ in a field beyond bonus
        // and weight.
        const Item first = hold(INVEN_WIELD, inscribed(dagger(0, w.primary), "first"));
        const Item other = hold(INVEN_ARM, dagger(1, w.second));
        EXPECT_EQ(swap_weapons(), w.swapped);
        const Item& now_primary = w.swapped ? other : first;
        const Item& now_second = w.swapped ? first : other;
        EXPECT_EQ(std::memcmp(&inventory[INVEN_WIELD], &now_primary, sizeof(Item)), 0);
        EXPECT_EQ(std::memcmp(&inventory[INVEN_ARM], &now_second, sizeof(Item)), 0);
    }
    clear_inventory();
    hold(INVEN_WIELD, dagger(0));
    EXPECT_FALSE(swap_weapons()) << "no second weapon";
    EXPECT_EQ(inventory[INVEN_WIELD].to_d, 0);
}

TEST_F(ItemCommand, WornArmourAndLightCountAfterTheUpdate) {
    hold(0, make_item(SOFT_LEATHER));
    hold(1, with_fuel(make_item(TORCH), 1000));
    // Commands leave armour and light totals to a later update, so the updates are run before each
    // reading, including this first one that sets the base line.
    run_pending_updates();
    const int16_t bare_ac = player->known_base_ac;
    run(wear_wield_command, "a");
    run_pending_updates();
    EXPECT_EQ(player->known_base_ac, bare_ac + inventory[INVEN_BODY].ac);
    EXPECT_EQ(player->light_radius, 0);
    // The armour has left the pack, so the torch has moved up from b and is now also chosen with
    // a.
    run(wear_wield_command, "a");
    run_pending_updates();
    EXPECT_EQ(inventory[INVEN_LITE].kind, TORCH);
    EXPECT_EQ(player->light_radius, 1);
    run(take_off_command, "h");
    run_pending_updates();
    EXPECT_EQ(player->known_base_ac, bare_ac);
}

TEST_F(ItemCommand, DestroyedBooksRewardByClassAndRealm) {
    struct Case {
        const char* what;
        int class_id, realm1, tval;
        int32_t exp;
        int32_t gain;
    };
    // A Warrior is rewarded for a book of whatever realm the rows try. A Paladin is rewarded for
    // books opposed to his own side: the Life one for a Death book, the Death one for a Life book.
    // The Mage gets nothing, and neither does a Warrior whose experience is already 99999999.
    const Case cases[] = {
        {"a Warrior", CLASS_WARRIOR, 0, TV_LIFE_BOOK, 0, 5000},
        {"a Paladin of Life, a Life book", CLASS_PALADIN, REALM_LIFE, TV_LIFE_BOOK, 0, 0},
        {"a Paladin of Life, another book", CLASS_PALADIN, REALM_LIFE, TV_DEATH_BOOK, 0, 5000},
        {"a Paladin of Death, a Life book", CLASS_PALADIN, REALM_DEATH, TV_LIFE_BOOK, 0, 5000},
        {"a Paladin of Death, a Death book", CLASS_PALADIN, REALM_DEATH, TV_DEATH_BOOK, 0, 0},
        {"a Mage", CLASS_MAGE, REALM_LIFE, TV_DEATH_BOOK, 0, 0},
        {"a Warrior at the top", CLASS_WARRIOR, 0, TV_SORCERY_BOOK, 99999999, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_inventory();
        player->class_id = static_cast<uint8_t>(c.class_id);
        player->realm1 = static_cast<uint8_t>(c.realm1);
        player->level = player->max_level = 1;
        player->exp_factor = 100;
        player->max_exp = 100000;
        player->exp = c.exp;
        Item book = make_item(FIGURINE);
        book.tval = static_cast<uint8_t>(c.tval);
        book.sval = 3;
        Item& held = hold(0, book);
        clear_message_log();
        bool destroyed = false;
        run_to_end([&] { destroyed = destroy_item(held, 1); });
        EXPECT_TRUE(destroyed);
        EXPECT_EQ(player->exp, c.exp + c.gain);
        // The message must appear exactly when experience was gained, so a row without gain also
        // checks that it is missing.
        EXPECT_EQ(said("You feel more experienced."), c.gain > 0);
    }
    player->class_id = CLASS_WARRIOR;
    player->realm1 = 0;
}

TEST_F(ItemCommand, DestroyingMovesVirtues) {
    // Virtue i of this list goes into slot i, in the same order as the change columns of the
    // table.
    const int held[] = {VIRTUE_UNLIFE, VIRTUE_VITALITY, VIRTUE_MYSTICISM, VIRTUE_SACRIFICE, VIRTUE_HARMONY};
    for (size_t i = 0; i < std::size(held); ++i) player->virtue_ids[i] = static_cast<int16_t>(held[i]);
    // The Mage gets no experience for books, which keeps rewards and level changes out of this
    // test.
    player->class_id = CLASS_MAGE;
    struct Case {
        const char* what;
        int tval, sval;
        int16_t to_h, to_a;
        int32_t cost;
        int change[5];  // unlife, vitality, mysticism, sacrifice, harmony
    };
    // Sacrifice depends on the cost: 40000 gives 2, 20000 gives 1 and exactly 10000 gives nothing.
    // The low Life book at 40000 changes nothing, so a high sval is needed as well, and the armour
    // at the same cost shows that price alone does not count outside books. A bonus to hit or to
    // armour raises harmony.
    const Case cases[] = {
        {"a Life book", TV_LIFE_BOOK, 2, 0, 0, 100, {1, -1, 0, 0, 0}},
        {"an enchanted Death book", TV_DEATH_BOOK, 2, 1, 0, 100, {-1, 1, -1, 0, 1}},
        {"a precious book", TV_SORCERY_BOOK, 3, 0, 0, 40000, {0, 0, 0, 2, 0}},
        {"a costly book", TV_SORCERY_BOOK, 3, 0, 0, 20000, {0, 0, 0, 1, 0}},
        {"a book worth just 10,000", TV_SORCERY_BOOK, 3, 0, 0, 10000, {0, 0, 0, 0, 0}},
        {"a low Life book", TV_LIFE_BOOK, 1, 0, 0, 40000, {0, 0, 0, 0, 0}},
        {"enchanted armour", TV_SOFT_ARMOR, 1, 0, 2, 40000, {0, 0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_inventory();
        // Changes add up, so the values go back to zero before each item is destroyed.
        std::fill(std::begin(player->virtue_values), std::end(player->virtue_values), 0);
        Item item = make_item(FIGURINE);
        item.tval = static_cast<uint8_t>(c.tval);
        item.sval = static_cast<uint8_t>(c.sval);
        item.to_h = c.to_h;
        item.to_a = c.to_a;
        item.cost = c.cost;
        Item& it = hold(0, item);
        run_to_end([&] { destroy_item(it, 1); });
        for (size_t i = 0; i < std::size(held); ++i)
            EXPECT_EQ(player->virtue_values[i], c.change[i]) << virtue_names[held[i]];
    }
    player->class_id = CLASS_WARRIOR;
}

TEST_F(ItemCommand, DestroyReportsWhatIsLeft) {
    // The pack reports when more than one went or some are left.
    struct Case {
        int number, quantity;
        const char* keys;
        bool reported;
    };
    // A single arrow has no quantity prompt, hence "ay". With three, a bare Return takes the
    // default of one.
    const Case cases[] = {{1, 1, "ay", false}, {3, 1, "a\ry", true}, {3, 3, "a3\ry", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.quantity) + " of " + std::to_string(c.number));
        clear_inventory();
        hold(0, make_item(ARROW, c.number));
        run(destroy_item_command, c.keys);
        EXPECT_EQ(player->energy_used, 100);
        const std::vector<std::string> shown = messages();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown[0], "You destroy " + name_of(make_item(ARROW, c.quantity)) + ".");
        EXPECT_EQ(shown.size(), c.reported ? 2u : 1u);
        if (c.reported && shown.size() > 1) {
            EXPECT_EQ(shown[1].rfind("You have ", 0), 0u) << shown[1];
        }
        // When the whole stack is gone the slot no longer holds arrows, so its number is read only
        // if the kind still matches.
        EXPECT_EQ(inventory[0].kind == ARROW ? inventory[0].number : 0, c.number - c.quantity);
        expect_counts_exact();
    }

    // The floor always reports.
    clear_inventory();
    put_floor(make_item(ARROW, 5));
    run(destroy_item_command, "-2\ry");
    EXPECT_EQ(messages(), (std::vector<std::string>{"You destroy " + name_of(make_item(ARROW, 2)) + ".",
                                                    "You see " + name_of(make_item(ARROW, 3)) + "."}));
    EXPECT_EQ(floor_number_of(ARROW), 3);
    run(destroy_item_command, "-3\ry");
    EXPECT_EQ(floor_number_of(ARROW), 0);
    EXPECT_EQ(at(player->y, player->x).object_head, 0);
    EXPECT_EQ(last_message().rfind("You see no more ", 0), 0u) << last_message();

    // Two of five wands take their share of the charges.
    Item wands = make_item(MAGIC_MISSILE_WAND, 5);
    // Ten charges over five wands: two wands take 10 * 2 / 5 = 4 with them, and the remaining
    // three keep 6.
    wands.pval = 10;
    hold(0, wands);
    run(destroy_item_command, "a2\ry");
    EXPECT_EQ(inventory[0].number, 3);
    EXPECT_EQ(inventory[0].pval, 6);
}

TEST_F(ItemCommand, DestroyAsksUnlessCountedOrWorthless) {
    // A pending count answers the quantity and skips the question.
    hold(0, make_item(ARROW, 5));
    player->command_count = 2;
    run(destroy_item_command, "a");
    EXPECT_EQ(inventory[0].number, 3);
    // The count has to be used up, or it would answer the quantity prompt of the next command too.
    EXPECT_EQ(player->command_count, 0);
    EXPECT_EQ(player->energy_used, 100);

    // With auto_destroy only the worthless go unasked.
    set_option(opt::auto_destroy, true);
    clear_inventory();
    hold(0, make_item(BROKEN_STICK));
    // Checks the premise that the stick is worthless. If the fixture gave it a value, the command
    // would ask and the test would fail for a misleading reason.
    ASSERT_LE(item_value(inventory[0]), 0);
    run(destroy_item_command, "a");
    EXPECT_EQ(inventory[0].kind, 0);
    clear_inventory();
    hold(0, make_item(ARROW));
    ASSERT_GT(item_value(inventory[0]), 0);
    run(destroy_item_command, "an");
    EXPECT_EQ(inventory[0].kind, ARROW);
    EXPECT_EQ(player->energy_used, 0);
    set_option(opt::auto_destroy, false);
}

TEST_F(ItemCommand, Examining) {
    // A known Word of Recall tells the recall depth first.
    player->max_depth = 5;
    fixture_kind(LIGHT_SCROLL).sval = 11;
    Item recall = make_item(LIGHT_SCROLL);
    recall.ident |= IDENT_KNOWN;
    // The stored depth is 5 levels, shown as 250 feet at 50 feet a level or as the level number,
    // depending on the option.
    const std::pair<bool, const char*> depths[] = {{true, "Recall depth: 250 feet."}, {false, "Recall depth: Level 5."}};
    for (const auto& [feet, text] : depths) {
        SCOPED_TRACE(text);
        clear_inventory();
        set_option(opt::depth_in_feet, feet);
        hold(0, recall);
        run(examine_item_command, "a");
        EXPECT_EQ(messages(), (std::vector<std::string>{text, "You have no special knowledge about that item."}));
        EXPECT_EQ(player->energy_used, 0);
    }
    set_option(opt::depth_in_feet, false);
    clear_inventory();
    // Dropping IDENT_KNOWN makes the scroll unknown again, though its kind still has the recall
    // sval.
    recall.ident = 0;
    hold(0, recall);
    run(examine_item_command, "a");
    EXPECT_EQ(messages(), std::vector<std::string>{"You have no special knowledge about that item."})
        << "an unknown scroll tells no depth";

    // A ring, unknown or known, has nothing to tell while none of its own
    // flags is known, whatever its kind gives; then the screen opens.
    clear_inventory();
    hold(INVEN_LEFT, make_item(FIRE_RESISTANCE_RING));
    const std::string left(1, inventory_slot_letter(INVEN_LEFT));
    run(examine_item_command, left);
    EXPECT_EQ(last_message(), "You have no special knowledge about that item.");
    inventory[INVEN_LEFT].ident |= IDENT_KNOWN;
    run(examine_item_command, left);
    EXPECT_EQ(last_message(), "You have no special knowledge about that item.");
    // A copy, since the inventory is cleared several times before the ring is needed again at the
    // end.
    const Item ring = inventory[INVEN_LEFT];

    // A light always opens the screen, which a key closes.
    clear_inventory();
    hold(0, make_item(TORCH, 3));
    run(examine_item_command, "a ");
    EXPECT_EQ(messages(), std::vector<std::string>{"Examining " + name_of(make_item(TORCH, 3)) + "..."});

    // A potion is always examined, whatever is known of it: its mixtures
    // wait for a key.
    clear_inventory();
    hold(0, make_item(CURE_LIGHT_WOUNDS));
    run(examine_item_command, "a ");
    EXPECT_EQ(last_message().rfind("Examining ", 0), 0u) << last_message();

    // Fully known, with nothing to say.
    clear_inventory();
    Item armour = make_item(SOFT_LEATHER);
    armour.ident |= IDENT_KNOWN | IDENT_FULLY_KNOWN;
    hold(0, armour);
    run(examine_item_command, "a");
    EXPECT_EQ(messages(), (std::vector<std::string>{"Examining " + name_of(armour) + "...", "You see nothing special."}));
    EXPECT_EQ(player->energy_used, 0);

    // The known ring with one of its own flags known shows it.
    clear_inventory();
    // hold returns the slot itself, so the flag is set on the ring in the inventory and not on the
    // saved copy.
    hold(INVEN_LEFT, ring).known_flags2 = ITEM2_RES_FIRE;
    harness->type(left, 1);
    run_to_wait(examine_item_command);
    // The text of this screen begins at column 13, so the part of the row to its left is skipped.
    EXPECT_EQ(row(1).substr(13), "       Item Attributes:");
    EXPECT_EQ(row(2).substr(13), "  It provides resistance to fire.");
}

}  // namespace

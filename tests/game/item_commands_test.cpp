// The item commands: the lists, wearing and wielding, taking off, dropping,
// destroying, examining, inscribing and refuelling.
#include "game/item_commands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/item_kind_file.h"
#include "object/item_selector.h"
#include "object/pack_fixture.h"
#include "player/bonuses.h"
#include "player/player_tables.h"
#include "player/virtues.h"

namespace {

class ItemCommand : public PackTest {
protected:
    void SetUp() override {
        PackTest::SetUp();
        player->race_id = RACE_HUMAN;
        player->class_id = CLASS_WARRIOR;
        // A lantern and a flask of oil of our own.
        fixture_kind(PALE_ACHE).tval = TV_LITE;
        fixture_kind(PALE_ACHE).sval = SV_LANTERN;
        fixture_kind(BROKEN_STICK).tval = TV_FLASK;
        fixture_kind(BROKEN_STICK).sval = 0;
    }
    // Runs the command with the keys, from a fresh message log, with no
    // energy used yet.
    void run(void (*command)(), const std::string& keys = "") {
        clear_message_log();
        message_line_busy = 0;
        player->energy_used = 0;
        harness->type(keys, 1);
        run_to_end(command);
    }
    bool said(const std::string& text) {
        for (const std::string& line : messages())
            if (line == text) return true;
        return false;
    }
    static std::string name_of(const Item& item) { return PackTest::name_of(item, 3); }
    static Item with_fuel(Item item, int16_t fuel) {
        item.timeout = fuel;
        return item;
    }
    static std::string bare_name(const Item& item) {
        char text[item_name_length + 1];
        describe_item(text, sizeof text, item, false, 0);
        return text;
    }
    static Item lantern(int16_t fuel, int number = 1) {
        Item item = make_item(PALE_ACHE, number);
        item.timeout = fuel;
        return item;
    }
};

TEST_F(ItemCommand, RefusalsUseNoEnergyAndChangeNothing) {
    struct Case {
        const char* what;
        std::function<void()> set;
        void (*command)();
        const char* keys;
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
        player->race_id = RACE_HUMAN;
        c.set();
        const auto before = inventory;
        run(c.command, c.keys);
        EXPECT_EQ(player->energy_used, 0);
        if (c.text) {
            EXPECT_EQ(last_message(), c.text);
        } else {
            EXPECT_NE(last_message(), "");
        }
        EXPECT_EQ(std::memcmp(before.data(), inventory.data(), sizeof before), 0);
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
    EXPECT_EQ(inventory[0].number, 3);
    EXPECT_EQ(floor_number_of(RATION), 2);
    expect_counts_exact();

    // The ring asks which hand.
    struct Ring {
        const char* keys;
        int slot;
        bool left_taken;
    };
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
    EXPECT_TRUE(said("You are already wielding " + name_of(light) + "."));
    // Half again as heavy: it becomes the primary.
    EXPECT_EQ(inventory[INVEN_WIELD].wgt, 20);
    EXPECT_EQ(inventory[INVEN_ARM].wgt, 10);
    EXPECT_EQ(player->equip_count, 2);
    expect_counts_exact();

    // Taking off the primary brings the second weapon forward.
    run(take_off_command, "a");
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
    artifact.flags3 |= ITEM3_INSTA_ART;
    hold(0, artifact);
    const std::string artifact_name = name_of(artifact);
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
    const Book books[] = {{3, 3, 400000, 30000}, {2, 1, 100000, 1250}};
    for (const Book& b : books) {
        SCOPED_TRACE(b.sval);
        clear_inventory();
        Item book = make_item(FIGURINE, b.quantity);
        book.tval = TV_SORCERY_BOOK;
        book.sval = static_cast<uint8_t>(b.sval);
        hold(0, book);
        player->level = player->max_level = 1;
        player->exp_factor = 100;
        player->max_exp = b.max_exp;
        player->exp = 0;
        Item& held = inventory[0];
        player->energy_used = 0;
        clear_message_log();
        player->skip_more = 1;
        bool destroyed = false;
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
    harness->type("w", 1);
    run_to_end(show_inventory_command);
    EXPECT_EQ(player->command_queued, 'w');
    EXPECT_EQ(player->command_see, 1);
    EXPECT_EQ(player->command_wrk, USE_PACK);
    player->command_queued = player->command_see = 0;
    harness->type("\x1b", 1);
    run_to_end(show_equipment_command);
    EXPECT_EQ(player->command_queued, 0);
    EXPECT_EQ(player->command_see, 0);
    EXPECT_EQ(player->command_wrk, USE_EQUIPMENT);

    harness->type("", 1);
    run_to_wait(show_inventory_command);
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
    flask.pval = 7500;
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
        shown.resize(std::min(shown.size(), c.said.size()));
        EXPECT_EQ(shown, c.said);
        expect_counts_exact();
    }
    // A lantern source is left empty.
    clear_inventory();
    hold(INVEN_LITE, lantern(1000));
    hold(0, lantern(3000));
    run(refill_light_command, "a");
    EXPECT_EQ(inventory[0].timeout, 0);

    // From a stack of two lanterns one is emptied and the other keeps its oil.
    clear_inventory();
    hold(INVEN_LITE, lantern(1000));
    hold(0, lantern(3000, 2));
    run(refill_light_command, "a");
    EXPECT_EQ(inventory[INVEN_LITE].timeout, 4000);
    int full = 0, empty = 0;
    for (int slot = 0; slot < pack_slot_count; ++slot) {
        const Item& item = inventory[static_cast<size_t>(slot)];
        if (item.kind != PALE_ACHE) continue;
        (item.timeout == 3000 ? full : empty) += item.number;
    }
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

TEST_F(ItemCommand, Inscriptions) {
    hold(0, make_item(RATION, 3));
    run(inscribe_command, "a@E1\r");
    EXPECT_TRUE(said("Inscribing " + name_of(make_item(RATION, 3)) + "."));
    EXPECT_STREQ(interned_string_text(inventory[0].inscription), "@E1");
    EXPECT_EQ(player->energy_used, 0);
    run(uninscribe_command, "a");
    EXPECT_EQ(last_message(), "Inscription removed.");
    EXPECT_EQ(inventory[0].inscription, 0);
}

}  // namespace

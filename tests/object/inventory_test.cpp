/*
 * Checks the rules that tie objects to pack and equipment slots: letters, slot choice, wording,
 * hidden slots, charging and the filters used when picking an object. The tests fill the global
 * inventory, player and item_tester_ variables directly and then call the query functions, which
 * read the same globals. The fixture resets this state on both sides of a test. Tests that depend
 * on kind data allocate item_kinds themselves and release it before they end, since other tests
 * expect kind 1 to bring no special flags.
 */
#include "object/inventory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/item_kind_file.h"
#include "player/player_record.h"
#include "player/player_tables.h"

namespace {

// Builds a single object of a class. Kind 1 makes it count as a real object, as kind 0 means an
// empty slot, and the weight is in tenths of a pound, so the default 10 is one pound.
Item object_of(uint8_t tval, int16_t weight = 10) {
    Item item{};
    item.kind = 1;
    item.tval = tval;
    item.number = 1;
    item.wgt = weight;
    return item;
}

class InventoryTest : public testing::Test {
protected:
    // The three tester variables are globals that change what item_passes_tester accepts, so a
    // leftover from one test would alter the next. A null hook, class 0 and show_all 0 mean that
    // no filter is set.
    void SetUp() override {
        wipe_player_record();
        item_tester_hook = nullptr;
        item_tester_class = 0;
        item_tester_show_all = 0;
    }
    // The same reset runs afterwards, so tests of other fixtures in this program do not inherit a
    // hook or a filled inventory.
    void TearDown() override { SetUp(); }
};

TEST_F(InventoryTest, SlotLetters) {
    EXPECT_EQ(inventory_slot_letter(0), 'a');
    // Letters count from 'a' in each list, so pack slot 22 is 'w' and the overflow slot follows as
    // 'x'.
    EXPECT_EQ(inventory_slot_letter(22), 'w');
    EXPECT_EQ(inventory_slot_letter(INVEN_OVERFLOW), 'x');
    // The equipment starts again at 'a'. INVEN_LITE is six slots after INVEN_WIELD and gives 'g';
    // INVEN_FEET is twelve after it and gives 'm', the last equipment letter.
    EXPECT_EQ(inventory_slot_letter(INVEN_WIELD), 'a');
    EXPECT_EQ(inventory_slot_letter(INVEN_LITE), 'g');
    EXPECT_EQ(inventory_slot_letter(INVEN_FEET), 'm');
}

TEST_F(InventoryTest, LettersSelectOnlyOccupiedSlots) {
    // One object at each end of both lists, so the cases below meet the first and last valid
    // letters as well as empty slots between them.
    inventory[0] = object_of(TV_FOOD);
    inventory[INVEN_OVERFLOW] = object_of(TV_FOOD);
    inventory[INVEN_WIELD] = object_of(TV_SWORD);
    inventory[INVEN_FEET] = object_of(TV_BOOTS);
    struct Case {
        char letter;
        int pack, equip;
    };
    // The same letter is looked up in each list on its own: 'a' finds an object in both, while 'x'
    // is valid for the pack alone and 'm' here for the equipment alone. -1 means that nothing is
    // selected.
    const Case cases[] = {
        {'a', 0, INVEN_WIELD},
        {'b', -1, -1},              // empty in both lists
        {'x', INVEN_OVERFLOW, -1},  // the overflow slot, when it holds something
        {'m', -1, INVEN_FEET},
        {'n', -1, -1},              // past the equipment
        {'y', -1, -1},
        {'z', -1, -1},
        {'A', -1, -1},              // upper case never selects
        {'M', -1, -1},
        {'`', -1, -1},
        {'{', -1, -1},
    };
    for (const Case& c : cases) {
        // Both expectations print just slot numbers, so the trace adds the letter that failed.
        SCOPED_TRACE(std::string(1, c.letter));
        EXPECT_EQ(pack_slot_from_letter(c.letter), c.pack);
        EXPECT_EQ(equip_slot_from_letter(c.letter), c.equip);
    }
}

TEST_F(InventoryTest, EquipmentSlotByClass) {
    struct Case {
        uint8_t tval;
        int slot;
    };
    // Several classes share a slot, such as helms and crowns on the head. Classes that are not
    // worn or wielded give -1, and callers must check for that before using the result as an
    // index.
    const Case cases[] = {
        {TV_BOW, INVEN_BOW},          {TV_DIGGING, INVEN_WIELD},    {TV_HAFTED, INVEN_WIELD},
        {TV_POLEARM, INVEN_WIELD},    {TV_SWORD, INVEN_WIELD},      {TV_BOOTS, INVEN_FEET},
        {TV_GLOVES, INVEN_HANDS},     {TV_HELM, INVEN_HEAD},        {TV_CROWN, INVEN_HEAD},
        {TV_SHIELD, INVEN_SHIELD},    {TV_CLOAK, INVEN_OUTER},      {TV_SOFT_ARMOR, INVEN_BODY},
        {TV_HARD_ARMOR, INVEN_BODY},  {TV_DRAG_ARMOR, INVEN_BODY},  {TV_LITE, INVEN_LITE},
        {TV_AMULET, INVEN_NECK},      {TV_SHOT, -1},                {TV_POTION, -1},
        {TV_SORCERY_BOOK, -1},        {TV_GOLD, -1},                {TV_CHEST, -1},
    };
    // The class is a uint8_t, which a stream would print as a character; int() makes the failure
    // show its number.
    for (const Case& c : cases) EXPECT_EQ(equip_slot_for_item(object_of(c.tval)), c.slot) << int(c.tval);
}

TEST_F(InventoryTest, RingsGoRightHandFirst) {
    // The answer for a ring depends on what the inventory holds at the time of the call, so the
    // same ring is asked about again after each hand is filled.
    const Item ring = object_of(TV_RING);
    EXPECT_EQ(equip_slot_for_item(ring), INVEN_RIGHT);
    inventory[INVEN_RIGHT] = ring;
    EXPECT_EQ(equip_slot_for_item(ring), INVEN_LEFT);
    // With both hands taken the left hand is still proposed.
    inventory[INVEN_LEFT] = ring;
    EXPECT_EQ(equip_slot_for_item(ring), INVEN_LEFT);
}

TEST_F(InventoryTest, SlotTitlesAndPhrases) {
    struct Case {
        int slot;
        const char* title;
        const char* phrase;
    };
    // All slots are empty here, so these are the ordinary words with no weight involved. Both
    // weapon slots share the same words, and the bow slot has its own title but the same "holding"
    // phrase.
    const Case cases[] = {
        {0, "In pack", "carrying in your pack"},
        {INVEN_OVERFLOW, "In pack", "carrying in your pack"},
        {INVEN_WIELD, "Wielding", "holding"},
        {INVEN_ARM, "Wielding", "holding"},
        {INVEN_BOW, "Shooting", "holding"},
        {INVEN_LEFT, "On left hand", "wearing on your left hand"},
        {INVEN_RIGHT, "On right hand", "wearing on your right hand"},
        {INVEN_NECK, "Around neck", "wearing around your neck"},
        {INVEN_LITE, "Light source", "using to light the way"},
        {INVEN_BODY, "On body", "wearing on your body"},
        {INVEN_OUTER, "About body", "wearing on your back"},
        {INVEN_SHIELD, "On arm", "wearing on your arm"},
        {INVEN_HEAD, "On head", "wearing on your head"},
        {INVEN_HANDS, "On hands", "wearing on your hands"},
        {INVEN_FEET, "On feet", "wearing on your feet"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(equip_slot_title(c.slot), c.title) << c.slot;
        EXPECT_STREQ(equip_slot_phrase(c.slot), c.phrase) << c.slot;
    }
}

TEST_F(InventoryTest, HeavyWeaponsAndLaunchersChangeTheirWords) {
    // Strength 3: the limit is 4 pounds.
    player->stat_index[STAT_STR] = 0;
    // Weight is turned into whole pounds before the comparison: 49 / 10 gives 4, which is not
    // above the limit of 4, while 50 / 10 gives 5, which is.
    inventory[INVEN_WIELD] = object_of(TV_SWORD, 49);  // 4.9 lb counts as 4: not too heavy
    inventory[INVEN_ARM] = object_of(TV_SWORD, 50);    // 5 lb: too heavy
    // A launcher of 12 pounds is also over the limit but has its own words, "Just holding" instead
    // of "Barely lifting".
    inventory[INVEN_BOW] = object_of(TV_BOW, 120);
    inventory[INVEN_BODY] = object_of(TV_HARD_ARMOR, 600);
    EXPECT_STREQ(equip_slot_title(INVEN_WIELD), "Wielding");
    EXPECT_STREQ(equip_slot_title(INVEN_ARM), "Barely lifting");
    EXPECT_STREQ(equip_slot_phrase(INVEN_ARM), "barely lifting");
    EXPECT_STREQ(equip_slot_title(INVEN_BOW), "Just holding");
    EXPECT_STREQ(equip_slot_phrase(INVEN_BOW), "just holding");
    EXPECT_STREQ(equip_slot_phrase(INVEN_BODY), "wearing on your body");  // armour weight never matters here
    // 18/100 lifts 80 pounds.
    player->stat_index[STAT_STR] = 25;
    // The objects have not changed, so the words are worked out from the present strength at each
    // call: 5 and 12 pounds are both within 80.
    EXPECT_STREQ(equip_slot_title(INVEN_ARM), "Wielding");
    EXPECT_STREQ(equip_slot_phrase(INVEN_BOW), "holding");
}

TEST_F(InventoryTest, SlotsHiddenByWhatIsWorn) {
    // With nothing worn no slot is hidden. This is also the base line to which the test returns by
    // clearing each object before the next case.
    EXPECT_FALSE(second_weapon_slot_hidden());
    EXPECT_FALSE(shield_slot_hidden());
    EXPECT_FALSE(launcher_slot_hidden());

    inventory[INVEN_SHIELD] = object_of(TV_SHIELD);
    // A shield or a launcher leaves no room for a second weapon, so either one alone hides that
    // slot.
    EXPECT_TRUE(second_weapon_slot_hidden());
    EXPECT_FALSE(shield_slot_hidden());  // its own slot is filled, so it shows
    clear_item(inventory[INVEN_SHIELD]);

    inventory[INVEN_BOW] = object_of(TV_BOW);
    EXPECT_TRUE(second_weapon_slot_hidden());
    clear_item(inventory[INVEN_BOW]);

    inventory[INVEN_ARM] = object_of(TV_SWORD);
    // A filled slot is shown whatever else is worn; the second weapon in turn hides the empty
    // shield and launcher slots.
    EXPECT_FALSE(second_weapon_slot_hidden());
    EXPECT_TRUE(shield_slot_hidden());
    EXPECT_TRUE(launcher_slot_hidden());
    clear_item(inventory[INVEN_ARM]);

    // A two-handed main weapon hides both the second weapon and the shield.
    item_kinds.allocate(3);
    // flags[1] is the kind's second flag word, where the ITEM2_ bits live. Record 2 gets the flag
    // while record 1 stays plain, so changing the kind index is enough to switch the effect on.
    item_kinds.records[2].flags[1] = ITEM2_TWO_HAND;
    inventory[INVEN_WIELD] = object_of(TV_POLEARM);
    EXPECT_FALSE(second_weapon_slot_hidden());
    // The object's own flags stay empty, which shows that the two-handed property is taken from
    // the kind.
    inventory[INVEN_WIELD].kind = 2;
    EXPECT_TRUE(second_weapon_slot_hidden());
    EXPECT_TRUE(shield_slot_hidden());
    EXPECT_FALSE(launcher_slot_hidden());
    // A kind index beyond the kind array counts as no kind.
    inventory[INVEN_WIELD].kind = 300;
    EXPECT_FALSE(shield_slot_hidden());
    item_kinds.release();
}

TEST_F(InventoryTest, ChargingObjects) {
    Item wand = object_of(TV_WAND);
    EXPECT_FALSE(item_is_charging(wand));
    // For a wand, a timeout above zero is enough to count as charging.
    wand.timeout = 3;
    EXPECT_TRUE(item_is_charging(wand));

    // A plain light's timeout is fuel; an artifact light recharges.
    Item torch = object_of(TV_LITE);
    torch.timeout = 2500;
    EXPECT_FALSE(item_is_charging(torch));
    // The artifact mark is the one thing that differs from the check before; the timeout of 2500
    // is unchanged.
    torch.flags3 = ITEM3_INSTA_ART;
    EXPECT_TRUE(item_is_charging(torch));

    // A rod stack charges while at least as many rods as it holds are charging.
    item_kinds.allocate(3);
    item_kinds.records[1].pval = 10;  // recharge time of one rod
    struct RodCase {
        int16_t timeout;
        uint8_t number;
        bool charging;
    };
    // The number of rods charging is the timeout divided by the recharge time, rounded up. With 10
    // per rod, 25 means 3 of 3 charging and 21 also 3, but 20 means 2 of 3, so one is ready. A
    // timeout of 9 on two rods also leaves one ready.
    const RodCase rods[] = {{25, 3, true}, {20, 3, false}, {21, 3, true}, {1, 1, true}, {0, 1, false}, {9, 2, false}};
    for (const RodCase& c : rods) {
        Item rod = object_of(TV_ROD);
        rod.number = c.number;
        rod.timeout = c.timeout;
        EXPECT_EQ(item_is_charging(rod), c.charging) << c.timeout << " x" << int(c.number);
    }
    item_kinds.records[1].pval = 0;  // a kind without recharge time never charges
    Item rod = object_of(TV_ROD);
    // The timeout is above zero, so the refusal comes from the recharge time of 0, by which the
    // usual division would be impossible.
    rod.timeout = 5;
    EXPECT_FALSE(item_is_charging(rod));
    item_kinds.release();
}

TEST_F(InventoryTest, TesterGate) {
    Item sword = object_of(TV_SWORD);
    Item gold = object_of(TV_GOLD);
    Item empty{};
    // With no filter set a normal object passes, while gold and the empty object, whose kind is 0,
    // are still refused.
    EXPECT_TRUE(item_passes_tester(sword));
    EXPECT_FALSE(item_passes_tester(gold));
    EXPECT_FALSE(item_passes_tester(empty));

    // show_all lets even gold and empty slots through. It has to be cleared again, or the refusals
    // below could not be seen.
    item_tester_show_all = 1;
    EXPECT_TRUE(item_passes_tester(empty));
    EXPECT_TRUE(item_passes_tester(gold));
    item_tester_show_all = 0;

    item_tester_hook = tester_armour;
    EXPECT_FALSE(item_passes_tester(sword));
    EXPECT_TRUE(item_passes_tester(object_of(TV_SHIELD)));

    item_tester_hook = tester_ammo_or_weapon;
    item_tester_class = TV_SWORD;
    // Both filters are active: the class must be equal and the hook must agree. An arrow satisfies
    // the hook but has another class, so it fails.
    EXPECT_TRUE(item_passes_tester(sword));
    EXPECT_FALSE(item_passes_tester(object_of(TV_ARROW)));  // the class must match before the hook
    item_tester_hook = nullptr;
    item_tester_class = 0;

    // A book class of the first five realms means any book of the player's realms.
    player->realm1 = REALM_NATURE;
    player->realm2 = REALM_ARCANE;
    // This hook refuses every book, so a book that passes must have been accepted before the hook
    // was asked.
    item_tester_hook = tester_melee_weapon;  // not consulted for the realm wildcard
    struct BookCase {
        uint8_t tester_class, tval;
        bool passes;
    };
    // The player's realms are nature and arcane. TV_LIFE_BOOK as the wanted class therefore
    // accepts a nature book but not a life book, as it is the object's realm that counts and not
    // the class asked for.
    const BookCase books[] = {
        {TV_LIFE_BOOK, TV_NATURE_BOOK, true},
        {TV_DEATH_BOOK, TV_ARCANE_BOOK, true},
        {TV_LIFE_BOOK, TV_LIFE_BOOK, false},
        {TV_SORCERY_BOOK, TV_SORCERY_BOOK, false},
        {TV_TRUMP_BOOK, TV_TRUMP_BOOK, false},    // 95 and 96 compare exactly, then ask the hook
        {TV_ARCANE_BOOK, TV_ARCANE_BOOK, false},
        {TV_ARCANE_BOOK, TV_NATURE_BOOK, false},
    };
    for (const BookCase& c : books) {
        item_tester_class = c.tester_class;
        EXPECT_EQ(item_passes_tester(object_of(c.tval)), c.passes) << int(c.tester_class) << " " << int(c.tval);
    }
    item_tester_hook = nullptr;
    item_tester_class = TV_ARCANE_BOOK;
    // The same exact match as in the table, now without a hook to refuse it, so the earlier
    // failure was the hook's doing.
    EXPECT_TRUE(item_passes_tester(object_of(TV_ARCANE_BOOK)));
}

TEST_F(InventoryTest, TestersByClass) {
    struct Tester {
        const char* name;
        ItemTester test;
        // The classes a tester must accept; every class not listed must be refused.
        std::vector<int> accepted;
    };
    // Some lists differ from what the names suggest. "enchantable" accepts 19 but leaves out 20,
    // which "melee_weapon" takes, and "wearable" has no ammunition (16 to 18).
    const Tester testers[] = {
        {"ammo_or_weapon", tester_ammo_or_weapon, {16, 17, 18, 19, 20, 21, 22, 23}},
        {"melee_weapon", tester_melee_weapon, {20, 21, 22, 23}},
        {"hafted_or_polearm", tester_hafted_or_polearm, {21, 22}},
        {"ammo", tester_ammo, {16, 17, 18}},
        {"ammo_or_launcher", tester_ammo_or_launcher, {16, 17, 18, 19}},
        {"armour", tester_armour, {30, 31, 32, 33, 34, 35, 36, 37, 38}},
        {"soft_armour_piece", tester_soft_armour_piece, {30, 31, 35, 36}},
        {"hard_armour_piece", tester_hard_armour_piece, {32, 33, 34, 37, 38}},
        {"headgear", tester_headgear, {32, 33}},
        {"hard_body_armour", tester_hard_body_armour, {37, 38}},
        {"enchantable", tester_enchantable_armour_or_weapon, {19, 21, 22, 23, 30, 31, 32, 33, 34, 35, 36, 37, 38}},
        {"wearable", tester_wearable, {19, 20, 21, 22, 23, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 45}},
        {"magic_device", tester_magic_device, {55, 65, 66}},
        {"jewellery", tester_jewellery, {40, 45}},
        {"spell_book", tester_spell_book, {90, 91, 92, 93, 94, 95, 96}},
    };
    for (const Tester& t : testers) {
        // The counter is an int because a uint8_t would wrap from 255 to 0 and never end the loop.
        // Covering all 256 values also catches classes that no object uses.
        for (int tval = 0; tval <= 255; ++tval) {
            bool expected = std::find(t.accepted.begin(), t.accepted.end(), tval) != t.accepted.end();
            EXPECT_EQ(t.test(object_of(static_cast<uint8_t>(tval))), expected) << t.name << " " << tval;
        }
    }
}

TEST_F(InventoryTest, TestersOfStateAndTheTesterClass) {
    // tester_matches_tval compares with the global class, so it must be set before the call.
    item_tester_class = TV_POTION;
    EXPECT_TRUE(tester_matches_tval(object_of(TV_POTION)));
    EXPECT_FALSE(tester_matches_tval(object_of(TV_SCROLL)));

    Item blade = object_of(TV_SWORD);
    // Swords and polearms need a blessing to pass; other classes, such as hafted weapons, pass
    // without one.
    EXPECT_FALSE(tester_blessed_or_not_polearm_or_sword(blade));
    EXPECT_FALSE(tester_blessed_or_not_polearm_or_sword(object_of(TV_POLEARM)));
    EXPECT_TRUE(tester_blessed_or_not_polearm_or_sword(object_of(TV_HAFTED)));
    blade.flags3 = ITEM3_BLESSED;
    EXPECT_TRUE(tester_blessed_or_not_polearm_or_sword(blade));
    // A blessing of the kind counts as well.
    item_kinds.allocate(3);
    item_kinds.records[2].flags[2] = ITEM3_BLESSED;
    // The object itself carries no blessing, so the flag has to be found through kind 2.
    Item blessed_kind = object_of(TV_POLEARM);
    blessed_kind.kind = 2;
    EXPECT_TRUE(tester_blessed_or_not_polearm_or_sword(blessed_kind));
    item_kinds.release();

    struct GoodCase {
        int16_t name, to_h, to_d, to_a;
        uint8_t ident;
        bool good;
    };
    // Each row changes little from the plain first one. The to-hit and to-damage bonuses are
    // added: 3 - 2 leaves 1 and passes, 3 - 3 leaves 0 and fails. A name or an armour bonus is
    // enough alone, but the curse overrules all of them in the last row.
    const GoodCase cases[] = {
        {0, 0, 0, 0, 0, false},
        {4, 0, 0, 0, 0, true},              // an ego or artifact name
        {0, 0, 0, 1, 0, true},
        {0, 3, -2, 0, 0, true},
        {0, 3, -3, 0, 0, false},            // the sum must be above 0
        {0, 0, 0, 0, IDENT_SENSED, false},
        {4, 5, 5, 5, IDENT_CURSED, false},  // cursed is never good
    };
    for (const GoodCase& c : cases) {
        // A new object per row keeps values of the case before from leaking into this one.
        Item item = object_of(TV_SWORD);
        item.name = c.name;
        item.to_h = c.to_h;
        item.to_d = c.to_d;
        item.to_a = c.to_a;
        item.ident = c.ident;
        EXPECT_EQ(tester_good_item(item), c.good);
    }
}

}  // namespace

/*
 * Checks the text that describe_item builds for an object, from the bare name up to charges, notes
 * and inscriptions. Most tests make a fixture object, change some of its fields or its kind's, and
 * compare the result of name_of with a full string. Knowledge lies in two places: the kind's aware
 * and tried flags, which objects of the kind share, and the object's own ident bits. The low part
 * of the mode sets how much detail is added, and further flags can be joined to it. Length limits
 * are tested with long names and with a small buffer.
 */
#include "object/item_names.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "object/flavours.h"
#include "object/object_fixture.h"

namespace {

using ItemNames = ObjectTest;

// Returns the description as a string. The 200-character buffer is well above the longest name
// expected below, so a cut at 79 comes from describe_item and not from the buffer.
std::string name_of(const Item& item, int mode, bool article = true) {
    char text[200];
    describe_item(text, sizeof text, item, article, mode);
    return text;
}

// Compares just the end of a name, for wands, rods and staffs whose flavour word the test does not
// fix. The size test must come first, because the unsigned subtraction would wrap for a shorter
// text.
bool ends_with(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST_F(ItemNames, FlavouredKinds) {
    Item potions = make_item(CURE_LIGHT_WOUNDS, 3);
    // An unaware kind shows its flavour alone; awareness adds the real name behind it.
    fixture_kind(CURE_LIGHT_WOUNDS).aware = 0;
    EXPECT_EQ(name_of(potions, 0), "3 Clear Potions");
    fixture_kind(CURE_LIGHT_WOUNDS).aware = 1;
    EXPECT_EQ(name_of(potions, 0), "3 Clear Potions of Cure Light Wounds");
    // Without the article the count goes too, but the plural stays because it follows the number
    // of three.
    EXPECT_EQ(name_of(potions, 0, false), "Clear Potions of Cure Light Wounds");
    set_option(opt::plain_descriptions, true);
    EXPECT_EQ(name_of(potions, 0), "3 Potions of Cure Light Wounds");
    set_option(opt::plain_descriptions, false);
    potions.number = 0;
    EXPECT_EQ(name_of(potions, 0), "no more Clear Potions of Cure Light Wounds");
    potions.number = 1;
    // A shop's object drops the flavour word by itself; the plain descriptions option is off again
    // at this point.
    potions.ident = IDENT_STORE_BOUGHT;
    EXPECT_EQ(name_of(potions, 0), "a Potion of Cure Light Wounds");

    // A sub-class past the mushroom list has no flavour: the plain pattern.
    Item food = make_item(PALE_ACHE, 2);
    EXPECT_EQ(name_of(food, 0), "2 Mushrooms of Pale Ache");

    // The article follows the flavour word.
    bool seen_vowel = false;
    bool seen_consonant = false;
    Item amulet = make_item(SLOW_DIGESTION_AMULET);
    // Flavours depend on the seed, so seeds are tried until one amulet word starts with a vowel
    // and another with a consonant. Up to 39 are tried, and the check after the loop fails if one
    // sort did not turn up.
    for (uint32_t seed = 1; seed < 40 && !(seen_vowel && seen_consonant); ++seed) {
        flavour_seed = seed;
        shuffle_flavours();
        // Cleared after each shuffle, so that the name consists of the flavour word and the class
        // alone.
        fixture_kind(SLOW_DIGESTION_AMULET).aware = 0;
        const std::string word = kind_flavour_word(SLOW_DIGESTION_AMULET);
        const bool vowel = std::string("AEIOU").find(word[0]) != std::string::npos;
        (vowel ? seen_vowel : seen_consonant) = true;
        EXPECT_EQ(name_of(amulet, 0), std::string(vowel ? "an " : "a ") + word + " Amulet");
    }
    EXPECT_TRUE(seen_vowel && seen_consonant);

    Item ring = make_item(FIRE_RESISTANCE_RING);
    // Kind and ring both get sub-class 37, after the flavours were dealt out, and the unaware name
    // is still the fixed Plain Gold.
    fixture_kind(FIRE_RESISTANCE_RING).sval = 37;
    ring.sval = 37;
    fixture_kind(FIRE_RESISTANCE_RING).aware = 0;
    EXPECT_EQ(name_of(ring, 0), "a Plain Gold Ring");

    Item scroll = make_item(LIGHT_SCROLL, 2);
    fixture_kind(LIGHT_SCROLL).aware = 0;
    // The title depends on the seed as well, so the expected text is built from the title table.
    EXPECT_EQ(name_of(scroll, 0), std::string("2 Scrolls titled \"") + scroll_titles[0].data() + "\"");
}

// Detail 0 gives the name, 1 adds dice, armour and to-hit figures, 2 adds charges, light and
// timeouts, and 4 splits a stack's charges.
TEST_F(ItemNames, NumbersByDetail) {
    Item dagger = make_item(DAGGER);
    // Dice show on an unidentified weapon. The bonuses wait for IDENT_KNOWN and are then printed
    // even when both are zero.
    EXPECT_EQ(name_of(dagger, 1), "a Dagger (1d4)");
    dagger.ident = IDENT_KNOWN;
    EXPECT_EQ(name_of(dagger, 0), "a Dagger");
    EXPECT_EQ(name_of(dagger, 1), "a Dagger (1d4) (+0,+0)");
    dagger.to_h = 3;
    dagger.to_d = -2;
    EXPECT_EQ(name_of(dagger, 1), "a Dagger (1d4) (+3,-2)");

    Item artifact = make_item(DAGGER);
    artifact.ident = IDENT_KNOWN;
    // This flag turns the article into "the" and puts the object's own name behind the kind's.
    artifact.flags3 |= ITEM3_INSTA_ART;
    artifact.activate = 129;
    artifact.name = intern_string("of the Test");
    EXPECT_EQ(name_of(artifact, 1), "the Dagger of the Test (1d4) (+0,+0)");
    EXPECT_EQ(name_of(artifact, 1 | DESCRIBE_CAPITALISE), "The Dagger of the Test (1d4) (+0,+0)");

    Item armour = make_item(SOFT_LEATHER);
    // The base armour value of 8 is visible from the start; the bonus needs the object to be
    // known.
    EXPECT_EQ(name_of(armour, 1), "a Soft Leather Armour [8]");
    armour.ident = IDENT_KNOWN;
    armour.to_a = 2;
    EXPECT_EQ(name_of(armour, 1), "a Soft Leather Armour [8,+2]");

    // Zero is empty, -1 is disarmed and other negative values are unlocked. Positive values choose
    // a trap text. The pair 500 and -500 lies far outside that range and must fall back to the
    // plain locked and unlocked texts.
    struct Chest {
        int16_t pval;
        const char* end;
    } chests[] = {
        {0, " (empty)"},          {-1, " (disarmed)"},        {-6, " (unlocked)"},      {6, " (Locked)"},
        {2, " (Poison Needle)"},  {1, " (Gas Trap)"},         {25, " (Explosion Device)"},
        {15, " (Summoning Runes)"}, {12, " (Multiple Traps)"}, {500, " (Locked)"},     {-500, " (unlocked)"},
    };
    Item chest = make_item(SMALL_CHEST);
    chest.ident = IDENT_KNOWN;
    for (const Chest& c : chests) {
        chest.pval = c.pval;
        EXPECT_EQ(name_of(chest, 1), std::string("a Small wooden chest") + c.end) << c.pval;
    }

    Item wand = make_item(MAGIC_MISSILE_WAND);
    fixture_kind(MAGIC_MISSILE_WAND).aware = 1;
    wand.ident = IDENT_KNOWN;
    wand.pval = 1;
    EXPECT_TRUE(ends_with(name_of(wand, 2), " of Magic Missile (1 charge)")) << name_of(wand, 2);
    wand.pval = 2;
    EXPECT_TRUE(ends_with(name_of(wand, 2), " (2 charges)"));
    Item rods = make_item(TREASURE_ROD, 4);
    rods.timeout = 25;
    // One timeout is shared by the stack: 25 counts as three of the four rods still charging. A
    // single rod shows no number.
    EXPECT_TRUE(ends_with(name_of(rods, 2), " (3 charging)")) << name_of(rods, 2);
    rods.number = 1;
    EXPECT_TRUE(ends_with(name_of(rods, 2), " (charging)"));
    Item staffs = make_item(DETECT_EVIL_STAFF, 3);
    staffs.ident = IDENT_KNOWN;
    staffs.pval = 6;
    // The pval of a stack is its total: 6 / 3 = 2 for each staff at detail 4, while detail 2
    // prints the 6. With 3 in all each has one, and the word turns singular.
    EXPECT_TRUE(ends_with(name_of(staffs, 4), " (3x 2 charges)")) << name_of(staffs, 4);
    EXPECT_TRUE(ends_with(name_of(staffs, 2), " (6 charges)"));
    staffs.pval = 3;
    EXPECT_TRUE(ends_with(name_of(staffs, 4), " (3x 1 charge)"));

    Item torch = make_item(TORCH);
    torch.timeout = 900;
    EXPECT_EQ(name_of(torch, 2), "a Wooden Torch (with 900 turns of light)");

    // In spite of the variable's name this is a dagger, so dice and bonuses stand before the pval
    // note.
    Item boots = make_item(DAGGER);
    boots.ident = IDENT_KNOWN;
    // With speed and stealth both set, just one is named, and speed comes first.
    boots.flags1 = ITEM1_SPEED | ITEM1_STEALTH;
    boots.pval = 5;
    EXPECT_EQ(name_of(boots, 2), "a Dagger (1d4) (+0,+0) (+5 to speed)");
    boots.flags1 = ITEM1_BLOWS;
    boots.pval = 1;
    EXPECT_EQ(name_of(boots, 2), "a Dagger (1d4) (+0,+0) (+1 attack)");
    // The flag keeps the number but hides which ability it belongs to.
    boots.flags3 |= ITEM3_HIDE_TYPE;
    boots.pval = -2;
    EXPECT_EQ(name_of(boots, 2), "a Dagger (1d4) (+0,+0) (-2)");
    boots.flags3 &= ~ITEM3_HIDE_TYPE;
    // A timeout on something other than a rod also reads as charging, until the extra mode flag
    // turns the note off.
    boots.timeout = 3;
    EXPECT_EQ(name_of(boots, 2), "a Dagger (1d4) (+0,+0) (-2 attacks) (charging)");
    EXPECT_EQ(name_of(boots, 2 | DESCRIBE_NO_CHARGING), "a Dagger (1d4) (+0,+0) (-2 attacks)");
}

TEST_F(ItemNames, MissileEstimate) {
    inventory[INVEN_BOW] = make_item(DAGGER);  // any launcher will do
    player->ammo_tval = TV_ARROW;
    player->ammo_multiplier = 3;
    player->shots = 1;
    player->shot_energy = 100;
    Item arrows = make_item(ARROW, 5);
    // 1 x (4 + 1) x 100% x 3 = 1500: 1500 / 200 a shot, 2 x 1500 / 400 a turn.
    EXPECT_EQ(name_of(arrows, 1), "5 Arrows (1d4) (7/7)");
    // The figure for a turn depends on the energy and on the number of shots, so a zero in either
    // makes it 0. The figure for one shot uses neither and stays 7.
    player->shot_energy = 0;
    EXPECT_EQ(name_of(arrows, 1), "5 Arrows (1d4) (7/0)");
    player->shots = 0;
    player->shot_energy = 100;
    EXPECT_EQ(name_of(arrows, 1), "5 Arrows (1d4) (7/0)");
}

TEST_F(ItemNames, NotesAndLimits) {
    Item ego = make_item(DAGGER);
    ego.ident = IDENT_KNOWN;
    ego.name = intern_string("of Slaying");
    EXPECT_EQ(name_of(ego, 3), "a Dagger of Slaying (1d4) (+0,+0)");
    // The part after the # replaces the ego name in the description, and the part before it
    // remains as the note in braces.
    ego.inscription = intern_string("foo#Bar");
    EXPECT_EQ(name_of(ego, 3), "a Dagger Bar (1d4) (+0,+0) {foo}");

    struct Note {
        const char* what;
        std::function<void(Item&)> change;
        const char* note;
    } notes[] = {
        {"feeling", [](Item& i) { i.feeling = 7; }, " {good}"},
        {"feeling out of its table", [](Item& i) { i.feeling = 200; }, ""},
        {"sensed curse", [](Item& i) { i.ident = IDENT_CURSED | IDENT_SENSED; }, " {cursed}"},
        {"unsensed curse", [](Item& i) { i.ident = IDENT_CURSED; }, ""},
        {"empty", [](Item& i) { i.ident = IDENT_EMPTY; }, " {empty}"},
        {"discount", [](Item& i) { i.discount = 25; }, " {25% off}"},
    };
    // Each note starts from a fresh wand, so changes do not add up. An empty note is a real test
    // as well: the name must then end with "of Magic Missile" and nothing after it.
    for (const Note& n : notes) {
        Item wand = make_item(MAGIC_MISSILE_WAND);
        fixture_kind(MAGIC_MISSILE_WAND).aware = 1;
        n.change(wand);
        EXPECT_TRUE(ends_with(name_of(wand, 3), std::string(" of Magic Missile") + n.note)) << n.what << ": "
                                                                                              << name_of(wand, 3);
    }
    Item tried = make_item(MAGIC_MISSILE_WAND);
    fixture_kind(MAGIC_MISSILE_WAND).aware = 0;
    // The tried note belongs to the kind and is tested while the kind is still unaware.
    fixture_kind(MAGIC_MISSILE_WAND).tried = 1;
    EXPECT_TRUE(ends_with(name_of(tried, 3), " Wand {tried}")) << name_of(tried, 3);

    Item long_name = make_item(DAGGER);
    long_name.ident = IDENT_KNOWN;
    long_name.flags3 |= ITEM3_INSTA_ART;
    long_name.activate = 130;
    long_name.name = intern_string(std::string(100, 'x').c_str());
    // The name is cut at 79 characters although the buffer has room for more.
    EXPECT_EQ(name_of(long_name, 3).size(), 79u);

    Item inscribed = make_item(DAGGER);
    inscribed.ident = IDENT_KNOWN;
    inscribed.inscription = intern_string(std::string(80, 'n').c_str());
    const std::string cut = name_of(inscribed, 3);
    // The text up to the opening brace takes 24 characters, 53 of the 80 letters fit, and the
    // closing brace makes 78. The inscription is shortened, not the brace.
    EXPECT_EQ(cut.size(), 78u);
    EXPECT_EQ(cut, "a Dagger (1d4) (+0,+0) {" + std::string(53, 'n') + "}");

    // A name already past the note's limit takes no note, not a broken one.
    Item full = make_item(DAGGER);
    full.ident = IDENT_KNOWN;
    // 9 characters for "a Dagger ", 55 for the name and 14 for the figures make 78 before the note
    // is tried.
    full.name = intern_string(std::string(55, 'y').c_str());
    full.inscription = intern_string("abc");
    EXPECT_EQ(name_of(full, 3), "a Dagger " + std::string(55, 'y') + " (1d4) (+0,+0)");

    char small[10];
    // Ten bytes hold nine characters and the terminator, so the cut comes right after the blank.
    describe_item(small, sizeof small, inscribed, true, 3);
    EXPECT_STREQ(small, "a Dagger ");
}

TEST_F(ItemNames, FiguresGoldAndOddClasses) {
    Item figurine = make_item(FIGURINE);
    // The pval is the race of the figure. The article follows the race's name, and a unique has
    // none. Numbers outside the race table, too high or negative, leave the name empty but keep
    // the text before it.
    struct Case {
        int16_t race;
        const char* name;
    } cases[] = {{TEN_RACE, "a Figurine of a Cave Bear"},
                 {ORC_RACE, "a Figurine of an Orc Archer"},
                 {UNIQUE_RACE, "a Figurine of Grip the Hound"},
                 {999, "a Figurine of "},
                 {-4, "a Figurine of "}};
    for (const Case& c : cases) {
        figurine.pval = c.race;
        EXPECT_EQ(name_of(figurine, 0), c.name);
    }
    Item odd = make_item(DAGGER);
    odd.tval = 0;
    EXPECT_EQ(name_of(odd, 3), "(nothing)");
    odd.tval = TV_GOLD;
    // The kind's pattern comes back as it is stored, without the & turned into an article or the ~
    // into a plural.
    EXPECT_EQ(name_of(odd, 3), "& Dagger~") << "gold is its kind's name alone";
}

TEST_F(ItemNames, FullyKnownPutsTheKindBack) {
    Item potion = make_item(CURE_LIGHT_WOUNDS, 2);
    // A reference into the kind table, so the checks after the call see whatever the call left
    // there. The flavour is noted beforehand for the same comparison.
    ItemKind& kind = fixture_kind(CURE_LIGHT_WOUNDS);
    kind.aware = 0;
    const uint8_t flavour = kind.flavour;
    char text[100];
    describe_item_fully_known(text, sizeof text, potion, true, 3);
    EXPECT_STREQ(text, "2 Potions of Cure Light Wounds");
    EXPECT_EQ(kind.aware, 0);
    EXPECT_EQ(kind.flavour, flavour);
    // The description reads as if everything were known, yet the object itself must gain no
    // knowledge.
    EXPECT_EQ(potion.ident, 0);
}

}  // namespace

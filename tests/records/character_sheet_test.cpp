// The character sheet's modes on the memory screen, its skill ratings and
// the deadliness figure it shows.
#include "records/character_sheet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/melee_damage.h"
#include "object/inventory.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "records/player_name.h"
#include "data/item_kind_file.h"
#include "data/pref_file.h"
#include "records/sheet_fixture.h"
#include "support/option_snapshot.h"
#include "terminal/terminal.h"

namespace {

// Checks the ratings, figures, glyphs and colours of the sheet. The fixture tests write fields of
// the global player and inventory directly, draw a page with show_character_sheet() and read the
// memory screen back with row() and colour(). Mode 0 is the page of abilities, 1 the background
// and 2 the stat table with the flag grid. Derived values such as stat_use are set by hand, so
// each expected text follows from the numbers in the test itself. The plain tests call the
// calculating functions without drawing. Options, item kinds, glyph tables and the warning level
// outlive a test, so those that change them put them back.
TEST(SkillRating, WordsAndColoursByValuePerDivisor) {
    struct Case {
        int value, divisor;
        const char* word;
        int colour;
    };
    // The whole-number quotient picks the word: 19/10 is 1 and still "Bad", 20/10 is 2 and "Poor".
    // A negative value is caught before the division, since -1/10 would give 0. A divisor of 0
    // counts as 1. The number after "Amber" fits (quotient - 17) x 5 / 2, which gives 2 for 18 and
    // 32 for 30.
    const Case cases[] = {
        {-1, 10, "Very Bad", 8}, {0, 10, "Bad", 4},        {19, 10, "Bad", 4},       {20, 10, "Poor", 12},
        {49, 10, "Fair", 3},     {5, 1, "Good", 11},       {6, 1, "Very Good", 11}, {8, 1, "Excellent", 13},
        {13, 1, "Superb", 5},    {17, 1, "Chaos Rank", 6}, {180, 10, "Amber [2]", 10}, {30, 0, "Amber [32]", 10},
    };
    for (const Case& c : cases) {
        // The numbered words have to be put together at run time, so the rating may point into
        // this buffer and is used only while the buffer exists.
        char buffer[32];
        const SkillRating rating = rate_skill(c.value, c.divisor, buffer, sizeof buffer);
        EXPECT_STREQ(rating.word, c.word) << c.value << "/" << c.divisor;
        EXPECT_EQ(rating.colour, c.colour) << c.value << "/" << c.divisor;
    }
}

TEST(Deadliness, PercentByBonus) {
    // The percentage stays at 355 from a bonus of 101 upwards, also past 150, and reaches 0 at
    // -31. Both ends are tested on either side of the step.
    const std::pair<int, int> cases[] = {{0, 100}, {1, 105}, {10, 139}, {100, 353}, {101, 355}, {150, 355},
                                         {151, 355}, {-1, 95}, {-30, 1}, {-31, 0}};
    for (const auto& [bonus, percent] : cases) EXPECT_EQ(deadliness_percent(bonus), percent) << bonus;
}

TEST_F(CharacterSheet, AbilitiesModeShowsWhoHowAndWhatTheCharacterDoes) {
    // The current value alone makes the stat drained; the top is what it would be when restored,
    // and differs so that the two can be told apart.
    player->stat_cur[STAT_CON] = 12;  // drained
    player->stat_use[STAT_CON] = 12;
    player->stat_top[STAT_CON] = 15;
    // Below zero, so the rating has to be "Very Bad" in colour 8, as in the table of ratings
    // above.
    player->skill_stealth = -1;
    show_character_sheet(0);
    EXPECT_EQ(row(2).substr(0, 17), "Name     : Tester");
    EXPECT_EQ(row(5).substr(0, 18), "Class    : Warrior");
    EXPECT_EQ(row(2).substr(32, 18), "Age             20");
    EXPECT_EQ(row(2).substr(55, 10), "STR:     1");
    EXPECT_EQ(row(6).substr(55, 5), "Con: ") << "a drained stat in lower case, with its top";
    EXPECT_EQ(colour(67, 6), 13);
    EXPECT_EQ(row(9).substr(23, 23), "Level                10");
    EXPECT_EQ(row(10).substr(0, 18), "% Deadliness   100");
    EXPECT_EQ(row(15).substr(25), "(Miscellaneous Abilities)");
    EXPECT_EQ(row(19).substr(0, 22), "Stealth     : Very Bad");
    EXPECT_EQ(colour(14, 19), 8);
    EXPECT_EQ(row(16).substr(58), "Blows/Round : 2");
    EXPECT_EQ(row(17).substr(58), "Shots/Round : 0.50");
    EXPECT_EQ(row(18).substr(58), "Avg.Dam./Rnd: 2") << "bare hands of a class other than the Monk";
}

TEST_F(CharacterSheet, TopLevelExperienceAndTheMonksBareHands) {
    // The top level has no next one, so stars stand in place of the experience still needed.
    player->level = 50;
    player->class_id = CLASS_MONK;
    player->blows = 3;
    // The two mutation bits together give the "+2" behind the blows.
    player->mutations[1] = 1u << 6 | 1u << 16;
    show_character_sheet(0);
    EXPECT_EQ(row(12).substr(23, 23), "Exp to Adv.       *****");
    EXPECT_EQ(row(16).substr(58), "Blows/Round : 3+2");
    // 2811 is the damage of one blow in hundredths: 3 x 2811 / 100 = 84 after rounding down. The
    // two extra blows are shown but not counted here; five blows would give 140.
    EXPECT_EQ(row(18).substr(58), "Avg.Dam./Rnd: " + std::to_string(3 * 2811 / 100));
}

TEST_F(CharacterSheet, BackgroundModeAndTheStatTable) {
    std::strcpy(player->history[0], "Born under a grey moon.");
    show_character_sheet(1);
    EXPECT_EQ(row(15).substr(25), "(Character Background)");
    EXPECT_EQ(row(16).substr(10), "Born under a grey moon.");
    EXPECT_EQ(row(2).substr(0, 17), "Name     : Tester");

    player->stat_top[STAT_STR] = 38;  // 15 + an item's 5 steps: 18/20
    player->stat_use[STAT_STR] = 38;
    show_character_sheet(2);
    EXPECT_EQ(row(2).substr(24, 37), "Stat Intrnl Rce Cls Mod Actual Currnt");
    EXPECT_EQ(row(3).substr(24, 30), "STR:     15   0   5   5  18/20");
}

}  // namespace

namespace {

// The stat glyphs beside the stat table, by the worn item's known flags.
TEST_F(CharacterSheet, StatGlyphsOfWornItems) {
    struct Case {
        uint32_t f1, f2;
        int pval;
        bool colours;
        char glyph;
        int colour;
    };
    // A modifier above 9 does not fit one cell and shows as "*", with its sign told only by the
    // colour: 13 for plus, 4 for minus. A sustained stat is "s" when nothing modifies it; with a
    // modifier the digit wins and colour 5 marks the sustain. A cell without either is a dot, and
    // with colours off the glyph is in colour 1.
    const Case cases[] = {
        {ITEM1_STR, 0, 12, true, '*', 13},  {ITEM1_STR, 0, -12, true, '*', 4},
        {ITEM1_STR, 0, 3, true, '3', 13},   {0, ITEM2_SUST_STR, 0, true, 's', 5},
        {ITEM1_STR, ITEM2_SUST_STR, 2, true, '2', 5}, {ITEM1_STR, 0, 3, false, '3', 1},
        {0, 0, 0, true, '.', 2},
    };
    // A kind of no flags of its own, whatever kinds another test left loaded.
    ItemKind kinds[2] = {};
    // Copies the pointer and the count, not the records. The table then points at an array local
    // to this test, so it must be put back before the function ends.
    const InfoArray<ItemKind> saved_kinds = item_kinds;
    item_kinds.records = kinds;
    item_kinds.count = 2;
    for (const Case& c : cases) {
        clear_inventory();
        Item& ring = inventory[INVEN_LEFT];
        ring.kind = 1;
        // The item counts as identified, and its flags are given as known ones, because the glyphs
        // are drawn from what the player knows.
        ring.ident = IDENT_KNOWN;
        ring.known_flags1 = c.f1;
        ring.known_flags2 = c.f2;
        ring.pval = static_cast<int16_t>(c.pval);
        set_option(opt::use_color, c.colours);
        show_character_sheet(2);
        // The table has one column for each worn slot, starting with the wielded weapon at column
        // 63.
        const int column = 63 + INVEN_LEFT - INVEN_WIELD;
        EXPECT_EQ(row(3)[static_cast<size_t>(column)], c.glyph) << c.pval;
        EXPECT_EQ(colour(column, 3), c.colour) << c.pval;
    }
    set_option(opt::use_color, true);
    // Colours are switched on again just before, so the loss of colour comes from this option
    // alone.
    set_option(opt::ironman_drusk, true);
    show_character_sheet(2);
    EXPECT_EQ(colour(63 + INVEN_LEFT - INVEN_WIELD, 3), 1) << "the old days have no colour";
    set_option(opt::ironman_drusk, false);

    // The items go first, so that only the mutations can fill a cell. Theirs is column 76, right
    // after the 13 worn slots: 63 + 13.
    clear_inventory();
    player->mutations[2] = 1u << 0 | 1u << 9 | 1u << 10;  // +4 STR, -1 CHR hidden by the illusion
    show_character_sheet(2);
    EXPECT_EQ(row(3)[76], '4');
    EXPECT_EQ(colour(76, 3), 13);
    EXPECT_EQ(row(8)[76], '.');
    player->mutations[2] = 0;
    item_kinds = saved_kinds;
}

TEST_F(CharacterSheet, StatModificationFromMaximumAndTop) {
    struct Case {
        int maximum, top, maximize, shown;
    };
    // A Human Warrior's strength adjustments are 0 and 5.
    const Case cases[] = {{16, 18, 0, 2}, {16, 38, 0, 4}, {28, 48, 0, 2}, {38, 17, 0, -4}, {16, 18, 1, -3}};
    for (const Case& c : cases) {
        player->stat_max[STAT_STR] = static_cast<int16_t>(c.maximum);
        player->stat_top[STAT_STR] = static_cast<int16_t>(c.top);
        option_byte(opt::maximize_mode) = static_cast<uint8_t>(c.maximize);
        show_character_sheet(2);
        // The field is three columns wide and filled with blanks on the left, which std::stoi
        // skips, so signed and unsigned values are read alike.
        EXPECT_EQ(std::stoi(row(3).substr(44, 3)), c.shown) << c.maximum << " " << c.top;
    }
    option_byte(opt::maximize_mode) = 0;
}

TEST_F(CharacterSheet, FlagGridCellsOfItemsAndOfThePlayer) {
    Item& armour = inventory[INVEN_BODY];
    armour.kind = 1;
    armour.ident = IDENT_KNOWN;
    armour.known_flags2 = ITEM2_RES_FIRE | ITEM2_IM_COLD;
    player->race_id = RACE_YEEK;
    // One level short of the change. The page is drawn again at level 20 with nothing else
    // altered, so the different glyph can only come from the level.
    player->level = 19;
    show_character_sheet(2);
    // The grid's cells start at column 8 with the wielded weapon, one for each worn slot. The
    // player's own flags come after the 13 slots, in column 8 + 13.
    const size_t cell = 8 + INVEN_BODY - INVEN_WIELD;
    EXPECT_EQ(row(9)[cell], '+') << "fire";
    EXPECT_EQ(row(10)[cell], '*') << "cold";
    EXPECT_EQ(row(7)[8 + 13], '+') << "a young Yeek resists acid";
    player->level = 20;
    show_character_sheet(2);
    EXPECT_EQ(row(7)[8 + 13], '*') << "and is immune from level 20";
    EXPECT_EQ(row(13).substr(25, 9), "Speed   :");
    EXPECT_EQ(row(13).substr(52, 10), "Free Actn:");
}

TEST(IntrinsicFlags, ByRaceClassLevelAndMutations) {
    // A full copy of the record, since this test has no fixture to undo its changes of race,
    // class, level and mutations.
    const PlayerRecord saved = *player;
    const OptionSnapshot options = OptionSnapshot::take();
    option_byte(opt::ironman_drusk) = 0;  // it would take some of the flags away
    struct Case {
        int race, class_id, level;
        uint32_t mutations, heavy;
        int word;
        uint32_t bit;
        bool has;
    };
    // Most pairs of cases lie on either side of one condition: a level (4 and 5, 14 and 15, 9 and
    // 10), the class that adds slow digestion to a Half-Troll's regeneration, heavy armour that
    // takes a Monk's speed, or the mutation that takes an Amberite's regeneration.
    const Case cases[] = {
        {RACE_DRACONIAN, CLASS_MAGE, 4, 0, 0, 2, ITEM2_RES_FIRE, false},
        {RACE_DRACONIAN, CLASS_MAGE, 5, 0, 0, 2, ITEM2_RES_FIRE, true},
        {RACE_HALF_TROLL, CLASS_WARRIOR, 14, 0, 0, 3, ITEM3_REGEN, false},
        {RACE_HALF_TROLL, CLASS_WARRIOR, 15, 0, 0, 3, ITEM3_REGEN | ITEM3_SLOW_DIGEST, true},
        {RACE_HALF_TROLL, CLASS_MAGE, 15, 0, 0, 3, ITEM3_SLOW_DIGEST, false},
        {RACE_HALF_TROLL, CLASS_MAGE, 15, 0, 0, 3, ITEM3_REGEN, true},
        {RACE_HUMAN, CLASS_MONK, 10, 0, 0, 1, ITEM1_SPEED, true},
        {RACE_HUMAN, CLASS_MONK, 10, 0, 1, 1, ITEM1_SPEED, false},
        {RACE_HUMAN, CLASS_MONK, 9, 0, 0, 1, ITEM1_SPEED, false},
        {RACE_AMBERITE, CLASS_WARRIOR, 1, 0, 0, 3, ITEM3_REGEN, true},
        {RACE_AMBERITE, CLASS_WARRIOR, 1, 1u << 7, 0, 3, ITEM3_REGEN, false},
        {RACE_HUMAN, CLASS_WARRIOR, 1, 1u << 18, 0, 3, ITEM3_SH_FIRE | ITEM3_LITE, true},
        {RACE_SPECTRE, CLASS_MAGE, 35, 0, 0, 3, ITEM3_TELEPATHY, true},
    };
    for (const Case& c : cases) {
        player->race_id = static_cast<uint8_t>(c.race);
        player->class_id = static_cast<uint8_t>(c.class_id);
        player->level = static_cast<int16_t>(c.level);
        player->mutations[2] = c.mutations;
        player->martial_armour_heavy = static_cast<uint8_t>(c.heavy);
        // The words start at zero in each round, so a flag found in them was put there by this
        // call.
        uint32_t words[3] = {0, 0, 0};
        gather_player_intrinsic_flags(words[0], words[1], words[2]);
        // With several bits in a case, "has" asks for all of them and "has not" for none of them.
        // One bit out of two fails both ways.
        const bool has = c.has ? (words[c.word - 1] & c.bit) == c.bit : (words[c.word - 1] & c.bit) == 0;
        EXPECT_TRUE(has) << "race " << c.race << " class " << c.class_id << " level " << c.level;
    }
    *player = saved;
    options.restore();
}

// Kind 1 a flavoured ring, whose flavour the preference files draw as a
// light red "=", kind 2 a sword in its own light blue "|"; put back after.
class GlyphKinds {
public:
    GlyphKinds() {
        // The ring's own "?" in colour 1 must never be seen: its flavour number leads to entry 200
        // of the glyph tables, which holds the "=". The sword has no flavour and is drawn by its
        // own values.
        kinds[1].tval = TV_RING;
        kinds[1].display_colour = 1;
        kinds[1].display_symbol = '?';
        kinds[1].flavour = 200;
        kinds[2].tval = TV_SWORD;
        kinds[2].display_colour = 11;
        kinds[2].display_symbol = '|';
        // The global table now points into this object, which therefore has to outlive every
        // drawing that uses it. The old values are already kept, because the members are
        // initialised before this body runs.
        item_kinds.records = kinds;
        item_kinds.count = 3;
        misc_glyph_colours[200] = 12;
        misc_glyph_symbols[200] = '=';
    }
    ~GlyphKinds() {
        item_kinds = saved_kinds;
        misc_glyph_colours[200] = saved_colour;
        misc_glyph_symbols[200] = saved_symbol;
    }
    // A copy would restore the tables a second time when destroyed, perhaps while the other object
    // is still meant to be in force.
    GlyphKinds(const GlyphKinds&) = delete;
    GlyphKinds& operator=(const GlyphKinds&) = delete;

private:
    ItemKind kinds[3] = {};
    const InfoArray<ItemKind> saved_kinds = item_kinds;
    const uint8_t saved_colour = misc_glyph_colours[200];
    const uint8_t saved_symbol = misc_glyph_symbols[200];
};

TEST_F(CharacterSheet, EquipmentGlyphRowOnTheSidePanel) {
    const GlyphKinds glyphs;
    inventory[INVEN_LEFT].kind = 1;
    // The row draws only its own cells, so the screen is emptied first to make the whole line
    // comparable.
    terminal_blank_all();
    redraw_equipment_glyph_row();
    const int column = INVEN_LEFT - INVEN_WIELD;
    const std::string shown = row(7);
    const uint8_t ring_colour = colour(column, 7), empty_colour = colour(0, 7);
    // The cells before the ring are blanks, and the row as read back ends with its last glyph.
    EXPECT_EQ(shown, std::string(static_cast<size_t>(column), ' ') + "=");
    EXPECT_EQ(ring_colour, 12);
    EXPECT_EQ(empty_colour, 0) << "an empty slot";
}

TEST_F(CharacterSheet, EquipmentGlyphRowOverEveryWornSlot) {
    const GlyphKinds glyphs;
    inventory[INVEN_WIELD].kind = 2;
    inventory[INVEN_RIGHT].kind = 1;
    // The first and the last worn slot are both filled, so a row that starts or stops one cell off
    // would lose a glyph.
    inventory[inventory_slot_count - 1].kind = 2;
    struct Case {
        bool colours, drusk;
        uint8_t sword, ring;
    };
    const Case cases[] = {{true, false, 11, 12}, {false, false, 1, 1}, {true, true, 1, 1}};
    // The results of all three rounds are gathered first and compared after the options are back,
    // so the checks do not run under changed settings.
    std::string shown[3];
    uint8_t colours[3][13] = {};
    for (size_t i = 0; i < 3; ++i) {
        set_option(opt::use_color, cases[i].colours);
        set_option(opt::ironman_drusk, cases[i].drusk);
        terminal_blank_all();
        // Anywhere the caller puts it, one cell per slot from the column.
        show_equipment_glyph_row(5, 8);
        shown[i] = row(5);
        for (int cell = 0; cell < 13; ++cell) colours[i][cell] = colour(8 + cell, 5);
    }
    set_option(opt::use_color, true);
    set_option(opt::ironman_drusk, false);
    // The ring's offset is 4, which puts "=" three blanks after the sword in the expected row.
    const int ring = INVEN_RIGHT - INVEN_WIELD;
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shown[i], std::string(8, ' ') + "|   =       |");
        for (int cell = 0; cell < 13; ++cell) {
            // Without colour the screen shows every cell in white, blanks too.
            const uint8_t blank = cases[i].colours && !cases[i].drusk ? 0 : 1;
            const uint8_t expected = cell == 0 || cell == 12 ? cases[i].sword : cell == ring ? cases[i].ring : blank;
            EXPECT_EQ(colours[i][cell], expected) << "cell " << cell;
        }
    }
}

TEST_F(CharacterSheet, ShotsPerRoundByShotEnergy) {
    inventory[INVEN_BOW].kind = 1;
    player->shots = 1;
    // The figure is 100 times the shots divided by the energy: 100/50 is 2.0 and 100/120 is 0.83.
    // An energy of 0 is shown like 100, so it never becomes a divisor.
    const std::pair<int, const char*> cases[] = {{100, "1.0"}, {50, "2.0"}, {120, "0.83"}, {0, "1.0"}};
    for (const auto& [energy, shown] : cases) {
        player->shot_energy = static_cast<uint8_t>(energy);
        show_character_sheet(0);
        EXPECT_EQ(row(17).substr(58), std::string("Shots/Round : ") + shown) << energy;
    }
}

TEST_F(CharacterSheet, AverageDamageOfTheWeapon) {
    struct Case {
        int to_d;
        uint8_t ident, activate;
        uint32_t flags1;
        const char* shown;
    };
    // A 2d5 weapon, two blows: 100% x 2 x 6 x 2 / 200 = 12 at +0.
    const Case cases[] = {
        {0, IDENT_KNOWN, 0, 0, "12"},
        {5, 0, 0, 0, "12"},  // unknown bonuses add nothing
        {-31, IDENT_KNOWN, 0, 0, "nil!"},
        {0, IDENT_KNOWN | IDENT_FULLY_KNOWN, 220, 0, "18"},  // 12 x 786 / 500
        {0, IDENT_KNOWN, 0, ITEM1_VORPAL, "14"},            // 12 x 609 / 500
    };
    for (const Case& c : cases) {
        Item& weapon = inventory[INVEN_WIELD];
        // Starts from an empty item, so neither an activation nor a flag from the case before can
        // raise the damage.
        weapon = Item{};
        weapon.kind = 1;
        weapon.dd = 2;
        weapon.ds = 5;
        weapon.to_d = static_cast<int16_t>(c.to_d);
        weapon.ident = c.ident;
        weapon.activate = c.activate;
        weapon.flags1 = c.flags1;
        show_character_sheet(0);
        EXPECT_EQ(row(18).substr(58), std::string("Avg.Dam./Rnd: ") + c.shown) << c.to_d << " " << c.shown;
    }
}

TEST_F(CharacterSheet, PointsColouredByTheWarning) {
    const uint8_t saved_warning = hitpoint_warning;
    hitpoint_warning = 3;
    // The cases fit a maximum of 80 points: at or above it the colour is 13. A warning level of 3
    // sets the limit at three tenths, 80 x 3 / 10 = 24, and 24 itself already has the warning
    // colour while 25 does not.
    const std::pair<int, int> cases[] = {{80, 13}, {81, 13}, {25, 11}, {24, 4}};
    for (const auto& [hp, colour_shown] : cases) {
        player->hp = static_cast<int16_t>(hp);
        show_character_sheet(0);
        EXPECT_EQ(colour(70, 10), colour_shown) << hp;
    }
    hitpoint_warning = saved_warning;
}

}  // namespace

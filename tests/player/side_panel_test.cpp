// The side panel and the status line as the screen shows them, for a few
// characters, and the shared stat text and damage report.
#include "player/side_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "player/deferred_work.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "records/player_name.h"
#include "terminal/colours.h"
#include "terminal/format.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/prompts.h"
#include "terminal/screen_fixture.h"

namespace {

// A human warrior of level 10 in the dungeon, everything at rest.
class SidePanel : public ScreenTest {
protected:
    // Sets every value the painters read in these tests to a known resting state, since the player
    // record, the options, the warning level and the strip offset are globals. Tests then change
    // only what they are about.
    void SetUp() override {
        ScreenTest::SetUp();
        wipe_player_record();
        set_option(opt::depth_in_feet, false);
        set_option(opt::show_hp_attacks, false);
        saved_warning = hitpoint_warning;
        hitpoint_warning = 0;
        // The strip painter moves this along between calls, so a value from another test would
        // shift the letters.
        status_strip_offset = 0;
        format_into(player_name, sizeof player_name, "%s", "Aldo");
        player->race_id = RACE_HUMAN;
        player->class_id = CLASS_WARRIOR;
        set_current_race_and_class(RACE_HUMAN, CLASS_WARRIOR);
        player->level = player->max_level = 10;
        player->exp = player->max_exp = 1400;
        player->gold = 250;
        player->max_hp = player->hp = 100;
        player->food = 5000;
        player->speed = 110;
        player->depth = 5;
        for (int i = 0; i < stat_count; ++i) player->stat_max[i] = player->stat_cur[i] = player->stat_use[i] = 15;
    }
    void TearDown() override {
        hitpoint_warning = saved_warning;
        wipe_player_record();
        player_name[0] = '\0';
        ScreenTest::TearDown();
    }
    // The cells of a row from column x on, n wide.
    std::string cells(int y, int x, int n) {
        // Brings pending output to the screen before it is read. The result keeps its blanks, so a
        // test can tell a cleared column from one left alone.
        terminal_refresh();
        return harness->row(y).substr(static_cast<size_t>(x), static_cast<size_t>(n));
    }
    // Takes column then row, the reverse of cells(). The mask keeps the low four bits, which hold
    // the colour.
    uint8_t ink(int x, int y) { return colour(x, y) & 0x0f; }
    std::string bottom() { return row(23); }
    // A row holding the texts at their columns, as row() gives it.
    static std::string line(std::initializer_list<std::pair<int, std::string>> texts) {
        // Starts from 80 blanks and trims the end, as row() does. With no texts at all
        // find_last_not_of gives npos, and npos + 1 is 0, so the result is empty.
        std::string text(80, ' ');
        for (const auto& [column, word] : texts) text.replace(static_cast<size_t>(column), word.size(), word);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }

    uint8_t saved_warning = 0;
};

TEST(StatText, EveryRangeIsSixCharacters) {
    // Above 18 the text shows value - 18 after the slash: 19 gives 01, 117 gives 99 and 118 gives
    // 100. From 238, which would be 220, it gives asterisks.
    struct Case {
        int value;
        const char* text;
    } cases[] = {{3, "     3"}, {18, "    18"}, {19, " 18/01"}, {117, " 18/99"}, {118, "18/100"},
                 {237, "18/219"}, {238, "18/***"}, {400, "18/***"}};
    for (const Case& c : cases) {
        // Six characters and the terminating null.
        char out[7];
        format_stat_text(c.value, out, sizeof out);
        EXPECT_STREQ(out, c.text) << c.value;
    }
}

// The label depends on current against maximum, and the number comes from stat_use. INT at 12 of
// 16 gets a lower-case label and yellow digits.
TEST_F(SidePanel, StatRowsShowDrainAndTheMaximumMark) {
    // STR normal, INT drained, WIS maxed at exactly 18/100, DEX above it.
    player->stat_max[STAT_STR] = player->stat_cur[STAT_STR] = player->stat_use[STAT_STR] = 18;
    player->stat_max[STAT_INT] = 16;
    player->stat_cur[STAT_INT] = player->stat_use[STAT_INT] = 12;
    player->stat_max[STAT_WIS] = player->stat_cur[STAT_WIS] = player->stat_use[STAT_WIS] = 118;
    player->stat_max[STAT_DEX] = player->stat_cur[STAT_DEX] = 128;
    // 138 - 18 = 120, so the number shown includes what raises the stat above its own maximum of
    // 128.
    player->stat_use[STAT_DEX] = 138;
    print_stats();

    EXPECT_EQ(row(8), "STR:      18");
    EXPECT_EQ(ink(0, 8), colour_white);
    EXPECT_EQ(ink(11, 8), colour_light_green);
    EXPECT_EQ(row(9), "Int:      12");
    EXPECT_EQ(ink(11, 9), colour_yellow);
    EXPECT_EQ(row(10), "WIS!  18/100");
    EXPECT_EQ(ink(11, 10), colour_light_green);
    EXPECT_EQ(row(11), "DEX:  18/120") << "only exactly 18/100 carries the mark";
    EXPECT_EQ(row(13), "CHR:      15");
}

TEST_F(SidePanel, HitPointColoursFollowTheWarningLevel) {
    // The warning level counts tenths of the maximum: 3 of 100 puts the limit at 30, so 30 is red
    // and 31 is yellow. At level 0 the limit is 0, and 99 is merely yellow. Hit points above the
    // maximum keep the full colour, and negative ones are red.
    struct Case {
        int warning;
        int hp;
        uint8_t colour;
    } cases[] = {{3, 100, colour_light_green}, {3, 120, colour_light_green}, {3, 31, colour_yellow},
                 {3, 30, colour_red},          {3, -5, colour_red},          {0, 99, colour_yellow},
                 {0, 0, colour_red}};
    for (const Case& c : cases) {
        hitpoint_warning = static_cast<uint8_t>(c.warning);
        player->hp = static_cast<int16_t>(c.hp);
        print_hit_points();
        // The maximum is painted again on each pass and stays green whatever the current value is.
        EXPECT_EQ(row(16), "Max HP   100");
        EXPECT_EQ(ink(11, 16), colour_light_green);
        EXPECT_EQ(cells(17, 0, 7), "Cur HP ");
        EXPECT_EQ(ink(11, 17), c.colour) << "warning " << c.warning << ", hp " << c.hp;
    }
}

TEST_F(SidePanel, SpellPointsOnlyForCastingClasses) {
    // Marks both rows beforehand, so that a painter which blanks them for a warrior would be
    // noticed.
    put_text("keep", 18, 0);
    put_text("keep", 19, 0);
    print_spell_points();
    EXPECT_EQ(row(18), "keep") << "a warrior leaves the rows alone";
    EXPECT_EQ(row(19), "keep");

    player->class_id = CLASS_MAGE;
    player->max_mana = 20;
    player->mana = 7;
    // Half of 20 is 10, and 7 lies below it, so spell points obey the same warning level as hit
    // points.
    hitpoint_warning = 5;
    print_spell_points();
    EXPECT_EQ(row(18), "Max SP    20");
    EXPECT_EQ(row(19), "Cur SP     7");
    EXPECT_EQ(ink(11, 19), colour_red);
}

TEST_F(SidePanel, LevelExperienceGoldAndArmour) {
    // The panel shows the sum of the two known parts, 12 + 5 = 17.
    player->known_base_ac = 12;
    player->known_to_ac = 5;
    print_side_panel();
    EXPECT_EQ(row(1), "Aldo");
    EXPECT_EQ(ink(0, 1), colour_light_blue);
    EXPECT_EQ(row(2), "Human");
    EXPECT_EQ(row(3), player_title(CLASS_WARRIOR, 10, player->sex));
    EXPECT_EQ(row(4), "LEVEL     10");
    EXPECT_EQ(ink(11, 4), colour_light_green);
    EXPECT_EQ(row(5), "EXP     1400");
    EXPECT_EQ(ink(11, 5), colour_light_green);
    EXPECT_EQ(row(6), "AU       250");
    EXPECT_EQ(ink(0, 6), colour_white);
    EXPECT_EQ(ink(11, 6), colour_light_green);
    EXPECT_EQ(row(15), "Cur AC    17");
    EXPECT_EQ(row(20), "") << "no monster tracked";
    // The depth field is ten columns wide from column 68, with its text set to the right.
    EXPECT_EQ(bottom().substr(68), "   Level 5");

    // Below their maxima level and experience turn yellow with the lower-case labels.
    player->level = 8;
    player->exp = 900;
    print_level();
    print_experience();
    EXPECT_EQ(row(4), "Level      8");
    EXPECT_EQ(ink(11, 4), colour_yellow);
    EXPECT_EQ(row(5), "Exp      900");
    EXPECT_EQ(ink(11, 5), colour_yellow);
}

TEST_F(SidePanel, TitlesAndLongFieldsStayInThePanel) {
    // Covers the order of choice: wizard, then winner by flag or by a level above 50, then
    // "Citizen" for a character with no experience, then the title for the level.
    struct Case {
        uint8_t wizard;
        uint16_t won;
        int level;
        int32_t max_exp;
        std::string title;
    } cases[] = {{1, 0, 10, 100, "[=-WIZARD-=]"},
                 {0, 1, 10, 100, "***WINNER***"},
                 {0, 0, 51, 100, "***WINNER***"},
                 {0, 0, 10, 0, "Citizen"},
                 {0, 0, 1, 10, player_title(CLASS_WARRIOR, 1, player->sex)},
                 // A damaged level takes the first title instead of ending the game.
                 {0, 0, 0, 10, player_title(CLASS_WARRIOR, 1, player->sex)}};
    for (const Case& c : cases) {
        // Fills past the field, so the "#" in column 13 shows that the painter cleared exactly 13
        // columns. A shorter title must also wipe out the marks behind it.
        put_text("#############################", 3, 0);
        player->wizard = c.wizard;
        player->has_won = c.won;
        player->level = static_cast<int16_t>(c.level);
        player->max_exp = c.max_exp;
        print_title();
        // Thirteen blanks are enough to pad even an empty title to the full width before the cut.
        EXPECT_EQ(cells(3, 0, 14), (c.title + "             ").substr(0, 13) + "#") << c.title;
    }

    // The longest name is cut at the field's 13 columns; the map beside it is kept.
    put_text("##############################", 1, 0);
    format_into(player_name, sizeof player_name, "%s", "Fifteen-Letters");
    print_name_and_race();
    EXPECT_EQ(cells(1, 0, 15), "Fifteen-Lette##");
}

TEST_F(SidePanel, DepthInFeetLevelsTownsAndQuests) {
    // A level is 50 feet, so 5 gives 250 and 127 gives 6350. Depth 0 is named whatever the option
    // says, and a quest takes the place of the number.
    struct Case {
        int depth;
        bool feet;
        int quest;
        const char* text;
    } cases[] = {{5, false, 0, "   Level 5"}, {5, true, 0, "    250 ft"}, {127, true, 0, "   6350 ft"},
                 {0, true, 0, "Wilderness"}, {12, true, 3, "     Quest"}};
    for (const Case& c : cases) {
        // Sixteen marks fill columns 64 to 79. The four before the field must survive, while the
        // last two are expected blank: row() trims them, so the text ends the string.
        put_text("################", 23, 64);
        player->depth = static_cast<int16_t>(c.depth);
        player->quest_index = static_cast<int16_t>(c.quest);
        set_option(opt::depth_in_feet, c.feet);
        print_depth();
        EXPECT_EQ(bottom().substr(64), std::string("####") + c.text) << c.text;
        EXPECT_EQ(ink(77, 23), colour_white);
    }
}

TEST_F(SidePanel, StatusLineWords) {
    player->food = 400;
    player->blindness = 3;
    player->fear = 2;
    player->new_spells = 1;
    print_status_line();
    // Each word has its own column, so the gap between "Blind" and "Afraid" is where "Confused"
    // goes.
    EXPECT_EQ(bottom(), line({{0, "Weak"}, {7, "Blind"}, {22, "Afraid"}, {62, "Study"}}));
    EXPECT_EQ(ink(0, 23), colour_red);
    EXPECT_EQ(ink(7, 23), colour_orange);
    EXPECT_EQ(ink(22, 23), colour_orange);
    EXPECT_EQ(ink(62, 23), colour_white);

    // The second paint must remove the four earlier words as well as add two, since the whole line
    // is compared.
    player->food = 5000;
    player->blindness = player->fear = player->new_spells = 0;
    player->confusion = 1;
    player->poison = 1;
    print_status_line();
    EXPECT_EQ(bottom(), line({{13, "Confused"}, {29, "Poisoned"}}));

    struct Hunger {
        int food;
        const char* text;
        uint8_t colour;
    } hunger[] = {{499, "Weak", colour_red},          {500, "Weak", colour_orange},
                  {999, "Weak", colour_orange},       {1999, "Hungry", colour_yellow},
                  {9999, "", colour_white},           {10000, "Full", colour_light_green},
                  {14999, "Full", colour_light_green}, {15000, "Gorged", colour_green}};
    for (const Hunger& h : hunger) {
        player->food = static_cast<int16_t>(h.food);
        print_hunger();
        // Padded to six columns, so a longer word from the pass before must be wiped.
        EXPECT_EQ(cells(23, 0, 6), (std::string(h.text) + "      ").substr(0, 6)) << h.food;
        // Blank cells have no ink worth comparing.
        if (h.text[0]) {
            EXPECT_EQ(ink(0, 23), h.colour) << h.food;
        }
    }
}

TEST_F(SidePanel, StateField) {
    // The first row sets all four states at once and paralysis wins. Rest counts from 1000 up are
    // cut to whole hundreds, so 1234 reads 1200 while 999 stays exact. The codes -1 and -2 show
    // symbols, and -3 leaves the number blank.
    struct Case {
        int paralysis;
        int resting;
        int repeat;
        uint8_t searching;
        const char* text;
    } cases[] = {{5, 10, 10, 1, "Paralyzed!"}, {0, 32767, 0, 0, "Rest 32700"}, {0, 1234, 0, 0, "Rest  1200"},
                 {0, 999, 0, 0, "Rest   999"}, {0, -1, 0, 0, "Rest *****"}, {0, -2, 0, 0, "Rest &&&&&"},
                 {0, -3, 0, 0, "Rest      "}, {0, 0, 1500, 0, "Rep.  1500"}, {0, 0, 7, 0, "Repeat   7"},
                 {0, 0, -32768, 0, "Repeat -32"}, {0, 0, 0, 1, "Searching "}, {0, 0, 0, 0, "          "}};
    for (const Case& c : cases) {
        // The field covers columns 38 to 47, and this mark sits right after it. The repeat count
        // of -32768 would run over it, but is cut to "Repeat -32".
        put_text("#", 23, 48);
        player->paralysis = static_cast<int16_t>(c.paralysis);
        player->resting = static_cast<int16_t>(c.resting);
        player->command_repeat = static_cast<int16_t>(c.repeat);
        player->searching = c.searching;
        print_state();
        EXPECT_EQ(cells(23, 38, 11), std::string(c.text) + "#") << c.text;
        EXPECT_EQ(ink(38, 23), c.paralysis ? colour_red : colour_white);
    }
}

TEST_F(SidePanel, SpeedField) {
    // Normal speed is 110. Searching adds 10 back to what is shown, so 100 while searching counts
    // as normal and leaves the field blank, and 110 reads as +10.
    struct Case {
        int speed;
        uint8_t searching;
        const char* text;
        uint8_t colour;
    } cases[] = {{120, 0, "Fast (+10)  ", colour_light_green}, {100, 0, "Slow (-10)  ", colour_light_umber},
                 {100, 1, "            ", colour_white},       {110, 1, "Fast (+10)  ", colour_light_green},
                 // Cut at twelve columns so that "Study" beside it survives.
                 {32767, 0, "Fast (+32657", colour_light_green}};
    player->new_spells = 1;
    for (const Case& c : cases) {
        // Painted before the speed on each pass, so a speed text that ran past column 60 would
        // damage it.
        print_study();
        player->speed = static_cast<int16_t>(c.speed);
        player->searching = c.searching;
        print_speed();
        // Twelve columns of speed from column 49, one blank at 61, and "Study" at 62 make up the
        // 18 cells.
        EXPECT_EQ(cells(23, 49, 18), std::string(c.text) + " Study") << c.speed;
        EXPECT_EQ(ink(49, 23), c.colour) << c.speed;
    }
}

TEST_F(SidePanel, WoundAndStunGrades) {
    // One number drives both counters, though their grades change at different points: above 100
    // the stun is already at its worst, while the wound has two grades still to come at 201 and
    // 1001. A negative count is treated as the mildest grade, not as none. The row with 0 comes
    // last, so it must erase the words painted before it.
    struct Case {
        int level;
        const char* wound;
        uint8_t wound_colour;
        const char* stun;
        uint8_t stun_colour;
    } cases[] = {{1001, "Mortal wound", colour_light_red, "Knocked out", colour_red},
                 {201, "Deep gash", colour_red, "Knocked out", colour_red},
                 {101, "Severe cut", colour_red, "Knocked out", colour_red},
                 {100, "Nasty cut", colour_orange, "Heavy stun", colour_orange},
                 {26, "Bad cut", colour_orange, "Stun", colour_orange},
                 {11, "Light cut", colour_yellow, "Stun", colour_orange},
                 {1, "Graze", colour_yellow, "Stun", colour_orange},
                 {-5, "Graze", colour_yellow, "Stun", colour_orange},
                 {0, "", colour_white, "", colour_white}};
    for (const Case& c : cases) {
        player->bleeding = player->stun = static_cast<int16_t>(c.level);
        print_wound();
        print_stun();
        EXPECT_EQ(row(21), c.wound);
        EXPECT_EQ(row(22), c.stun);
        // With a count of 0 both rows are empty, so there is no colour to check.
        if (c.level) {
            EXPECT_EQ(ink(0, 21), c.wound_colour) << c.level;
            EXPECT_EQ(ink(0, 22), c.stun_colour) << c.level;
        }
    }
}

TEST_F(SidePanel, LetterStripInOrderAndScrolling) {
    player->hallucination = 1;
    player->haste = 1;
    player->recall_timer = 20;
    // Three letters fit the twelve columns, so the strip stays put and the offset is still 0 when
    // the longer strip begins.
    print_status_letters();
    EXPECT_EQ(row(14), "HSW");
    EXPECT_EQ(ink(0, 14), colour_violet);
    EXPECT_EQ(ink(1, 14), colour_green);
    EXPECT_EQ(ink(2, 14), colour_white);

    // Thirteen letters: the window moves one letter per repaint and comes back.
    player->haste = 0;
    for (int16_t* counter : {&player->hallucination, &player->blindness, &player->see_invisible, &player->telepathy,
                             &player->infravision, &player->paralysis, &player->confusion, &player->haste,
                             &player->slowness, &player->evil_ward, &player->invulnerability,
                             &player->wraith_form, &player->heroism})
        *counter = 1;
    player->recall_timer = 0;
    // One letter for each counter in the list above, in the same order. Several letters repeat, so
    // the order matters when reading a failure.
    const std::string letters = "HBIEIPCSSEIWH";
    for (int paint = 1; paint <= 13; ++paint) {
        print_status_letters();
        // The offset moves before the strip is drawn: the first paint starts at letter 1, and the
        // thirteenth is back at letter 0.
        int o = paint % 13;
        // The letters joined to themselves give the wrapped view. At offset 5 that is "PCSSEIWH"
        // followed by "HBIE".
        EXPECT_EQ(row(14), (letters.substr(static_cast<size_t>(o)) + letters).substr(0, 12)) << paint;
    }
    EXPECT_EQ(status_strip_offset, 0);

    // An offset left over from a longer strip wraps instead of reading past the letters.
    status_strip_offset = 20;
    print_status_letters();
    // 20 lies beyond the 13 letters, so the painter starts again from the first one.
    EXPECT_EQ(status_strip_offset, 0);
    EXPECT_EQ(row(14), letters.substr(0, 12));

    // No letters: the strip is blanked.
    for (int16_t* counter : {&player->hallucination, &player->blindness, &player->see_invisible, &player->telepathy,
                             &player->infravision, &player->paralysis, &player->confusion, &player->haste,
                             &player->slowness, &player->evil_ward, &player->invulnerability,
                             &player->wraith_form, &player->heroism})
        *counter = 0;
    print_status_letters();
    EXPECT_EQ(row(14), "");

    // Without colour every letter is white.
    player->slowness = 1;
    // Changed after the coloured checks; the letter stays and only its ink differs.
    set_option(opt::use_color, false);
    print_status_letters();
    EXPECT_EQ(row(14), "S");
    EXPECT_EQ(ink(0, 14), colour_white);
}

TEST_F(SidePanel, HealthBarLengthAndColour) {
    // The bar has percent / 10 + 1 stars, held to 10: 55 gives 6, 9 gives 1, and both 95 and 100
    // give 10. Health alone sets the colour unless one of the last three flags is on; with all
    // three set, white wins. Hit points below zero or a false first value give the empty white
    // bar.
    struct Case {
        MonsterHealth monster;
        const char* bar;
        uint8_t colour;
    } cases[] = {
        {{true, 95, 100, false, false, false, false}, "[**********]", colour_yellow},
        {{true, 100, 100, false, false, false, false}, "[**********]", colour_light_green},
        {{true, 55, 100, false, false, false, false}, "[******----]", colour_orange},
        {{true, 10, 100, false, false, false, false}, "[**--------]", colour_light_red},
        {{true, 9, 100, false, false, false, false}, "[*---------]", colour_red},
        {{true, 0, 100, false, false, false, false}, "[*---------]", colour_red},
        {{true, 50, 100, true, true, false, false}, "[******----]", colour_violet},
        {{true, 50, 100, true, false, true, false}, "[******----]", colour_blue},
        {{true, 50, 100, false, true, true, true}, "[******----]", colour_white},
        // A record without a maximum is shown, not divided by.
        {{true, 5, 0, false, false, false, false}, "[*---------]", colour_red},
        {{true, -1, 100, false, false, false, false}, "[----------]", colour_white},
        {{false, 50, 100, false, false, false, false}, "[----------]", colour_white},
    };
    for (const Case& c : cases) {
        paint_health_bar(&c.monster);
        EXPECT_EQ(row(20), c.bar) << c.monster.hit_points << "/" << c.monster.max_hit_points;
        // Column 1 is the first cell inside the bracket.
        EXPECT_EQ(ink(1, 20), c.colour) << c.monster.hit_points << "/" << c.monster.max_hit_points;
    }
    MonsterHealth seen{true, 50, 100, false, false, false, false};
    // Hallucination hides a monster that would otherwise show six stars, and a null pointer clears
    // the row entirely, brackets included.
    player->hallucination = 1;
    paint_health_bar(&seen);
    EXPECT_EQ(row(20), "[----------]");
    paint_health_bar(nullptr);
    EXPECT_EQ(row(20), "");
}

TEST(LeadingDigits, AllButTheLeadingDigitsAreZeroed) {
    // The digits after the first few become zeros, not rounded: 12345 kept to 2 gives 12000.
    // Numbers no longer than that come back unchanged, and the largest int kept to all 10 digits
    // must survive without overflow.
    struct Case {
        int value, digits, result;
    } cases[] = {{12345, 2, 12000}, {12345, 3, 12300}, {1234, 3, 1230}, {100, 2, 100}, {101, 2, 100},
                 {99, 2, 99},       {-500, 2, -500},   {2147483647, 3, 2140000000},   {2147483647, 10, 2147483647}};
    for (const Case& c : cases) EXPECT_EQ(keep_leading_digits(c.value, c.digits), c.result) << c.value;
}

TEST_F(SidePanel, DamageReport) {
    run_to_end([] { report_damage_dealt(1234, 5678); });
    EXPECT_EQ(row(0), "") << "nothing without the option";
    set_option(opt::show_hp_attacks, true);
    run_to_end([] { report_damage_dealt(1234, 5678); });
    // The damage keeps three leading digits and the total keeps two, so 1234 reads 1230 and 5678
    // reads 5600.
    EXPECT_EQ(row(0), "You do 1230 (out of 5600) damage.");

    // Starts the terminal afresh so that the earlier report cannot be what the last check reads.
    restart();
    player->wizard = 1;
    run_to_end([] { report_damage_dealt(1234, 5678); });
    EXPECT_EQ(row(0), "You do 1234 (out of 5678) damage.") << "the wizard sees the numbers whole";
}

// Goes through the deferred redraw flags instead of calling a painter directly, then samples a few
// rows to show that each flag reached its group.
TEST_F(SidePanel, RedrawWorkPaintsThroughThePainters) {
    character_in_play = 1;
    player->food = 20000;
    player->redraw = REDRAW_SIDE_PANEL | REDRAW_STATUS_LINE;
    run_pending_redraws();
    // A flag is cleared once its work is done, so nothing is left to be painted again.
    EXPECT_EQ(player->redraw, 0u);
    EXPECT_EQ(row(1), "Aldo");
    EXPECT_EQ(row(8), "STR:      15");
    // "Level 5" starts at column 71 because the ten-column field from 68 is set to the right. No
    // other condition is active, so the rest of the line is blank.
    EXPECT_EQ(bottom(), line({{0, "Gorged"}, {71, "Level 5"}}));
}

}  // namespace

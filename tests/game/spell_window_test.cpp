// The book screen, the spells sub-window and the failure chances they show.
#include "game/spell_window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "effect/spell_info.h"
#include "game/spell_names.h"
#include "player/casting_odds.h"
#include "player/deferred_work.h"
#include "player/mind_powers.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "player/sub_windows.h"
#include "terminal/message_log.h"
#include "terminal/prompts.h"
#include "terminal/screen_fixture.h"
#include "terminal/terminal.h"

namespace {

// A character of the class and level, its spell stat at the value, plenty of
// spell points, unstunned; an 80 x 32 window in slot 1 showing the spells.
class SpellWindow : public ScreenTest {
protected:
    // The player record and the window flags are globals, so both are copied before anything is
    // changed and put back in TearDown. The flags are then zeroed, which leaves slot 1 as the one
    // window that asks for the spells.
    void SetUp() override {
        ScreenTest::SetUp();
        saved_player = *player;
        std::memcpy(saved_flags, window_flags, sizeof saved_flags);
        std::memset(window_flags, 0, sizeof window_flags);
        terminal_setup(&window, 80, 32, 16);
        terminal_windows[1] = &window;
        window_flags[1] = WINDOW_SPELLS;
    }
    // The slot is emptied before the terminal is released, so the global table does not point at a
    // window that is gone. The base class is torn down last, mirroring SetUp.
    void TearDown() override {
        terminal_windows[1] = nullptr;
        terminal_release(&window);
        std::memcpy(window_flags, saved_flags, sizeof saved_flags);
        *player = saved_player;
        ScreenTest::TearDown();
    }
    // Sets neither realm1 nor realm2, so a test assigns them itself, and a second call in the same
    // test keeps the realms of the first. Anything the call resets, such as mana or the spell
    // masks, has to be changed after it.
    static void become(int class_id, int level, int stat_value) {
        player->class_id = static_cast<uint8_t>(class_id);
        player->level = static_cast<int16_t>(level);
        player->mana = 200;
        player->stun = 0;
        player->wizard = 0;
        player->uncomfortable_weapon = 0;
        for (int word = 0; word < 2; ++word)
            player->spells_learned[word] = player->spells_worked[word] = player->spells_forgotten[word] = 0;
        // The class decides which stat is written, and the other stats keep what they held. The
        // value uses the 18 + n notation above 18 and is stored as a table index, not as the value
        // itself.
        player->stat_index[class_magic(class_id).spell_stat] = static_cast<int16_t>(stat_index_for_value(stat_value));
    }
    // Reads the window's working rows and trims trailing blanks. On a blank row find_last_not_of
    // gives npos, which wraps to 0 when 1 is added, so the result is an empty string.
    std::string window_row(int y) {
        std::string text(window.working->char_rows[y], window.width);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
    uint8_t window_colour(int x, int y) { return window.working->attr_rows[y][x]; }
    // A caster's class and a realm whose spells it never learns.
    static bool find_realm_never_learned(int& class_id, int& realm) {
        // Spell 0 stands for its whole realm. The outputs are written only on a match, so callers
        // assert the result before using them.
        for (int c = 0; c < class_count; ++c)
            for (int r = 1; r <= realm_count; ++r)
                if (class_magic(c).book_type != 0 && c != CLASS_MINDCRAFTER &&
                    spell_info(c, r, 0).level >= never_learned_level) {
                    class_id = c;
                    realm = r;
                    return true;
                }
        return false;
    }

    PlayerRecord saved_player{};
    uint32_t saved_flags[8];
    Terminal window{};
};

TEST_F(SpellWindow, TheBookScreenSaysHowEachSpellStands) {
    become(CLASS_MAGE, 50, 18 + 100);
    player->realm1 = REALM_SORCERY;
    player->realm2 = REALM_CHAOS;
    // Spell 0 worked, 1 learned, 2 forgotten, 3 unknown; Chaos spell 8
    // learned and worked, so its own text shows.
    player->spells_learned[0] = 0x7;
    // Bit n of a word is spell n, and word 0 belongs to the first realm, word 1 to the second.
    // Spell 2 has both its learned and forgotten bits set and must show as forgotten.
    player->spells_worked[0] = 0x1;
    player->spells_forgotten[0] = 0x4;
    player->spells_learned[1] = player->spells_worked[1] = 1u << 8;
    const int spells[4] = {0, 1, 2, 3};
    // The heading takes row 1 and the four spells rows 2 to 5, so this text sits on row 6. Without
    // it the later check for a blank row 6 would pass even if nothing were cleared.
    put_text("under the list", 6, 20);
    // The realm is passed as a zero-based index, one less than its REALM_ constant, while
    // realm_spell_name and spell_info take the constant.
    print_spells(spells, 4, 1, 20, REALM_SORCERY - 1);
    // Column 20 plus the five characters of "  a) " puts Name at column 25. Its 4 letters and 26
    // blanks fill the 30-wide name field of the lines below.
    EXPECT_EQ(row(1), std::string(25, ' ') + "Name" + std::string(26, ' ') + "Lv Mana Fail Info");
    struct Line {
        int spell;
        const char* comment;
        uint8_t colour;
    };
    char info[32];
    describe_spell_info(info, sizeof info, 0, REALM_SORCERY - 1);
    // The line format has no blank between the percent sign and the comment, so each comment
    // carries its own leading one.
    const Line lines[] = {{0, info, 1}, {1, " untried", 13}, {2, " forgotten", 11}, {3, " unknown", 14}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const SpellInfo& s = spell_info(CLASS_MAGE, REALM_SORCERY, lines[i].spell);
        char expected[128];
        std::snprintf(expected, sizeof expected, "  %c) %-30s%2d %4d %3d%%%s", 'a' + i,
                      realm_spell_name(REALM_SORCERY, lines[i].spell), s.level, s.mana,
                      compute_spell_fail_chance(lines[i].spell, REALM_SORCERY - 1), lines[i].comment);
        EXPECT_EQ(row(2 + i), std::string(20, ' ') + expected);
        EXPECT_EQ(colour(20, 2 + i), lines[i].colour);
    }
    EXPECT_EQ(row(6), "") << "the row after the last spell is blanked";

    // The second realm's words; another realm is uncastable.
    const int chaos[1] = {8};
    print_spells(chaos, 1, 1, 20, REALM_CHAOS - 1);
    EXPECT_EQ(row(2).substr(row(2).size() - 7), " random");
    EXPECT_EQ(colour(20, 2), 1);
    // The character holds Sorcery and Chaos, so Life is neither of its realms.
    print_spells(spells, 1, 1, 20, REALM_LIFE - 1);
    EXPECT_EQ(row(2).substr(row(2).size() - 11), " uncastable");
    EXPECT_EQ(colour(20, 2), 2);

    // A spell the class never learns is illegible.
    int never_class = 0, never_realm = 0;
    ASSERT_TRUE(find_realm_never_learned(never_class, never_realm));
    const int never = 0;
    become(never_class, 50, 18 + 100);
    player->realm1 = static_cast<uint8_t>(never_realm);
    print_spells(&never, 1, 1, 20, never_realm - 1);
    EXPECT_EQ(row(2), std::string(20, ' ') + "  a) (illegible)");
    EXPECT_EQ(colour(22, 2), 8);
}

TEST_F(SpellWindow, ARealmOutsideTheTablesPrintsNoLine) {
    become(CLASS_MAGE, 10, 18);
    player->realm1 = REALM_SORCERY;
    const int spells[1] = {0};
    // A bad index draws nothing for anyone, but a wizard also gets a warning. Each wizard pass
    // expects a count of exactly 1, so the log has to start empty every time round, which is why
    // restart() is inside the loop.
    for (bool wizard : {false, true}) {
        for (int realm_index : {7, -1}) {
            SCOPED_TRACE(realm_index);
            restart();
            character_in_play = 1;
            player->wizard = wizard ? 1 : 0;
            print_spells(spells, 1, 1, 20, realm_index);
            EXPECT_EQ(row(1), "");
            EXPECT_EQ(row(2), "");
            EXPECT_EQ(count_messages(), wizard ? 1 : 0);
            character_in_play = 0;
            if (wizard) {
                EXPECT_EQ(std::string(message_text_by_age(0)), "Warning! print_spells called with null realm");
            }
        }
    }
}

TEST_F(SpellWindow, TheSubWindowListsBothRealmsByBookAndLetter) {
    become(CLASS_MAGE, 5, 18);
    player->realm1 = REALM_LIFE;
    player->realm2 = REALM_SORCERY;
    // Spells 0 to 3 of the first realm cover four states: learned and worked, learned but not
    // tried, forgotten, and no bit at all. Spell 0 of the second realm is learned but not worked.
    player->spells_learned[0] = 0x3;
    player->spells_worked[0] = 0x1;
    player->spells_forgotten[0] = 0x4;
    player->spells_learned[1] = 0x1;
    refresh_spell_windows();
    char expected[40];
    // The five characters of the label and a name cut or padded to 20 make the 25-wide left
    // column. The right column starts at 27, after a gap of two.
    std::snprintf(expected, sizeof expected, "a/a) %-20.20s", realm_spell_name(REALM_LIFE, 0));
    EXPECT_EQ(window_row(0).substr(0, 25), expected);
    std::snprintf(expected, sizeof expected, "a/a) %-20.20s", realm_spell_name(REALM_SORCERY, 0));
    // This name ends the row, where window_row has trimmed the padding, so the expected text is
    // trimmed as well.
    EXPECT_EQ(window_row(0).substr(27), std::string(expected).substr(0, std::string(expected).find_last_not_of(' ') + 1));
    // The row is the spell number, and the label is book and place with eight spells to a book: 31
    // is 3 * 8 + 7, hence d/h, and 9 is 8 + 1, hence b/b.
    EXPECT_EQ(window_row(31).substr(0, 5), "d/h) ");
    EXPECT_EQ(window_row(31).substr(27, 5), "d/h) ");
    EXPECT_EQ(window_row(9).substr(0, 5), "b/b) ");
    EXPECT_EQ(window_colour(0, 0), 1) << "worked";
    // These colours are not those of print_spells, where an untried spell is 13 and 11 means
    // forgotten.
    EXPECT_EQ(window_colour(0, 1), 11) << "not tried";
    EXPECT_EQ(window_colour(0, 2), 3) << "forgotten";
    EXPECT_EQ(window_colour(0, 3), 4) << "not learned";
    EXPECT_EQ(window_colour(27, 0), 11);

    // One realm fills the left column only; a realm the class never learns is
    // illegible.
    int never_class = 0, never_realm = 0;
    ASSERT_TRUE(find_realm_never_learned(never_class, never_realm));
    become(never_class, 5, 18);
    player->realm1 = static_cast<uint8_t>(never_realm);
    player->realm2 = 0;
    refresh_spell_windows();
    EXPECT_EQ(window_row(0), "a/a) (illegible)");
    EXPECT_EQ(window_colour(0, 0), 8);
    EXPECT_EQ(window_row(0).size(), 16u) << "nothing in the second column";

    // The window still holds the illegible list from the refresh before, so blank rows here show
    // that a refresh erases old text even when there is nothing to list.
    become(CLASS_WARRIOR, 30, 18);
    player->realm1 = player->realm2 = 0;
    refresh_spell_windows();
    for (int y = 0; y < 32; ++y) EXPECT_EQ(window_row(y), "") << y;
}

TEST_F(SpellWindow, AMindcraftersPowersFromRowTwo) {
    become(CLASS_MINDCRAFTER, 9, 68);
    // Enough for the first power, which costs 1, but one short of the 7 that Domination needs.
    player->mana = 6;
    refresh_spell_windows();
    EXPECT_EQ(window_row(0), "");
    EXPECT_EQ(window_row(1), "      Name                          Lv Mana Fail Info");
    const std::string blast = window_row(2);
    char info[32];
    format_mind_power_info(info, sizeof info, 0);
    char expected[96];
    std::snprintf(expected, sizeof expected, "  a) %-30s%2d %4d %3d%%%s", "Neural Blast", 1, 1, mind_power_fail_chance(0),
                  info);
    EXPECT_EQ(blast, expected);
    EXPECT_EQ(window_colour(2, 2), 1);
    EXPECT_EQ(window_row(6).substr(0, 15), "  e) Domination");
    EXPECT_EQ(window_colour(2, 6), 3) << "7 mana with 6 held";
    EXPECT_EQ(window_row(7), "") << "only what the level opens";
}

TEST_F(SpellWindow, FailureChances) {
    // The level-5 spell of base 25 at level 10, stat index 20 (reduction 4,
    // minimum 4): 25 - 15 - 9 = 1, raised to the minimum, or to 5 for a
    // class that is not a pure caster.
    int stat_value = 3;
    while (stat_index_for_value(stat_value) != 20) ++stat_value;
    EXPECT_EQ(stat_adjustment(STAT_TABLE_FAIL_REDUCTION, 20), 4);
    EXPECT_EQ(stat_adjustment(STAT_TABLE_MIN_FAIL, 20), 4);
    struct Case {
        int class_id;
        int floor;
        int expected;
    };
    for (const Case& c : {Case{CLASS_MAGE, 0, 4}, Case{CLASS_RANGER, 5, 5}}) {
        become(c.class_id, 10, stat_value);
        player->stat_index[class_magic(c.class_id).spell_stat] = 20;
        EXPECT_EQ(casting_fail_chance(25, 5, 1, c.floor, 0), c.expected) << c.class_id;
    }
    // Each spell point not held adds 5; nothing shows above 95.
    become(CLASS_MAGE, 10, stat_value);
    player->stat_index[class_magic(CLASS_MAGE).spell_stat] = 20;
    player->mana = 6;
    // Four points are missing, which adds 20. The sum is 21 and not 24, so the shortage is added
    // to the raw chance of 1 before the minimum of 4 is applied.
    EXPECT_EQ(casting_fail_chance(25, 5, 10, 0, 0), 1 + 20) << "above the minimum";
    // 90 - 9 + 20 is already 101 before the spell's higher level is counted, so the cap decides
    // the result.
    EXPECT_EQ(casting_fail_chance(90, 40, 10, 0, 0), 95);
    // A class without books, and a realm outside the tables.
    become(CLASS_WARRIOR, 10, stat_value);
    // 100 lies above the cap of 95, so it can't be mistaken for a computed chance. It is the
    // answer for a class without books, a bad realm index or a spell number past 31.
    EXPECT_EQ(compute_spell_fail_chance(0, REALM_LIFE - 1), 100);
    become(CLASS_MAGE, 10, stat_value);
    EXPECT_EQ(compute_spell_fail_chance(0, 7), 100);
    EXPECT_EQ(compute_spell_fail_chance(0, -1), 100);
    EXPECT_EQ(compute_spell_fail_chance(32, 0), 100);
}

TEST_F(SpellWindow, FailureFloorsAndPenaltiesByClass) {
    // At level 50 with the spell stat at its best every first spell sits on
    // the floor: the stat's own for the pure casters, 5 for the others.
    const int best = stat_index_for_value(18 + 220);
    const int floor = stat_adjustment(STAT_TABLE_MIN_FAIL, best);
    // With a floor of 5 or more the pure casters and the others could not be told apart.
    ASSERT_LT(floor, 5) << "the fixture needs a floor below 5";
    struct Case {
        int class_id;
        int realm;
        int chance;
    };
    const Case cases[] = {
        {CLASS_MAGE, REALM_SORCERY, floor},   {CLASS_HIGH_MAGE, REALM_SORCERY, floor},
        {CLASS_PRIEST, REALM_LIFE, floor},    {CLASS_WARRIOR_MAGE, REALM_SORCERY, 5},
        {CLASS_RANGER, REALM_NATURE, 5},      {CLASS_WARRIOR, REALM_LIFE, 100},
    };
    for (const Case& c : cases) {
        become(c.class_id, 50, 18 + 220);
        EXPECT_EQ(compute_spell_fail_chance(0, c.realm - 1), c.chance) << c.class_id;
    }
    // A spell above the level keeps the chance clear of floor and ceiling.
    become(CLASS_PRIEST, 1, 10);
    int spell = 0;
    // Looks for the first spell whose chance is above the minimum and at most 70. The upper limit
    // leaves room for the penalty: 70 + 25 is 95, just at the cap, so the full 25 shows.
    while (spell < realm_spell_count && (compute_spell_fail_chance(spell, REALM_LIFE - 1) <=
                                             stat_adjustment(STAT_TABLE_MIN_FAIL, stat_index_for_value(10)) ||
                                         compute_spell_fail_chance(spell, REALM_LIFE - 1) > 70))
        ++spell;
    // The search stops at the end of the realm if nothing fits, and the test must not go on with
    // that number.
    ASSERT_LT(spell, realm_spell_count);
    const int plain = compute_spell_fail_chance(spell, REALM_LIFE - 1);
    player->uncomfortable_weapon = 1;
    EXPECT_EQ(compute_spell_fail_chance(spell, REALM_LIFE - 1), plain + 25) << "the Priest's discomfort";
}

// A plain TEST, as the names depend on neither the player nor the screen.
TEST(SpellNames, EveryRealmNamesItsThirtyTwoSpells) {
    for (int realm = 1; realm <= realm_count; ++realm)
        for (int spell = 0; spell < realm_spell_count; ++spell)
            EXPECT_GT(std::strlen(realm_spell_name(realm, spell)), 2u) << realm << " " << spell;
    // One name from each end of the spell range would expose a table shifted by an entry.
    EXPECT_STREQ(realm_spell_name(REALM_CHAOS, 0), "Magic Missile");
    EXPECT_STREQ(realm_spell_name(REALM_ARCANE, 31), "Clairvoyance");
    EXPECT_STREQ(realm_spell_name(0, 0), "");
    EXPECT_STREQ(realm_spell_name(8, 0), "");
    EXPECT_STREQ(realm_spell_name(1, 32), "");
}

}  // namespace

// The spell sub-window and the failure chances it shows.
#include "game/spell_window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/spell_names.h"
#include "player/casting_odds.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "player/sub_windows.h"
#include "terminal/screen_fixture.h"
#include "terminal/terminal.h"

namespace {

// A character of the class and level, its spell stat at the value, plenty of
// spell points, unstunned; an 80 x 8 window in slot 1 showing the spells.
class SpellWindow : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        saved_player = *player;
        std::memcpy(saved_flags, window_flags, sizeof saved_flags);
        std::memset(window_flags, 0, sizeof window_flags);
        terminal_setup(&window, 80, 8, 16);
        terminal_windows[1] = &window;
        window_flags[1] = WINDOW_SPELLS;
    }
    void TearDown() override {
        terminal_release(&window);
        std::memcpy(window_flags, saved_flags, sizeof saved_flags);
        *player = saved_player;
        ScreenTest::TearDown();
    }
    static void become(int class_id, int level, int stat_value) {
        player->class_id = static_cast<uint8_t>(class_id);
        player->level = static_cast<int16_t>(level);
        player->mana = 200;
        player->stun = 0;
        player->uncomfortable_weapon = 0;
        player->spells_learned[0] = player->spells_learned[1] = 0;
        player->spells_forgotten[0] = player->spells_forgotten[1] = 0;
        player->stat_index[class_magic(class_id).spell_stat] = static_cast<int16_t>(stat_index_for_value(stat_value));
    }
    std::string row(int y) {
        std::string text(window.working->char_rows[y], window.width);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
    uint8_t colour(int x, int y) { return window.working->attr_rows[y][x]; }

    PlayerRecord saved_player{};
    uint32_t saved_flags[8];
    Terminal window{};
};

TEST_F(SpellWindow, EachRealmInAColumnWithItsSpellsAsTheyStand) {
    become(CLASS_MAGE, 5, 68);
    player->realm1 = REALM_LIFE;
    player->realm2 = REALM_SORCERY;
    player->spells_learned[0] = 1u << 0;
    player->spells_forgotten[0] = 1u << 1;
    player->spells_learned[1] = 1u << 0;
    refresh_spell_windows();

    EXPECT_EQ(row(0).substr(0, 4), "Life");
    EXPECT_EQ(row(0).substr(24, 12), "Lv Mana Fail");
    EXPECT_EQ(row(0).substr(40, 7), "Sorcery");
    for (int spell = 0; spell < 7; ++spell) {
        SCOPED_TRACE(spell);
        const SpellInfo& info = spell_info(CLASS_MAGE, REALM_LIFE, spell);
        char expected[64];
        std::snprintf(expected, sizeof expected, "%c) %-20.20s%3d %4d %3d%%", 'a' + spell,
                      realm_spell_name(REALM_LIFE, spell), info.level, info.mana,
                      compute_spell_fail_chance(spell, REALM_LIFE - 1));
        EXPECT_EQ(row(1 + spell).substr(0, 36), expected);
        const uint8_t shown = colour(0, 1 + spell);
        if (spell == 0) EXPECT_EQ(shown, 1) << "learned: white";
        else if (spell == 1) EXPECT_EQ(shown, 3) << "forgotten: orange";
        else if (info.level <= 5) EXPECT_EQ(shown, 14) << "learnable now: light blue";
        else EXPECT_EQ(shown, 2) << "beyond the level: slate";
    }
    EXPECT_EQ(row(1).substr(40, 17), "a) Detect Monster");
    EXPECT_EQ(colour(40, 1), 1);
}

TEST_F(SpellWindow, OneRealmTakesTheWholeWidthAndNoRealmShowsNothing) {
    become(CLASS_PRIEST, 1, 68);
    player->realm1 = REALM_DEATH;
    player->realm2 = 0;
    refresh_spell_windows();
    EXPECT_EQ(row(0).substr(0, 5), "Death");
    EXPECT_EQ(row(1).substr(0, 16), "a) Detect Unlife");

    become(CLASS_WARRIOR, 30, 68);
    player->realm1 = player->realm2 = 0;
    refresh_spell_windows();
    for (int y = 0; y < 8; ++y) EXPECT_EQ(row(y), "") << y;
}

TEST_F(SpellWindow, FailureFloorsAndPenaltiesByClass) {
    // At level 50 with the spell stat at its best every first spell sits on
    // the floor: the stat's own for the pure casters, 5 for the others.
    const int best = stat_index_for_value(18 + 220);
    const int floor = stat_adjustment(STAT_TABLE_MIN_FAIL, best);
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
    while (spell < realm_spell_count && (compute_spell_fail_chance(spell, REALM_LIFE - 1) <=
                                             stat_adjustment(STAT_TABLE_MIN_FAIL, stat_index_for_value(10)) ||
                                         compute_spell_fail_chance(spell, REALM_LIFE - 1) > 70))
        ++spell;
    ASSERT_LT(spell, realm_spell_count);
    const int plain = compute_spell_fail_chance(spell, REALM_LIFE - 1);
    player->uncomfortable_weapon = 1;
    EXPECT_EQ(compute_spell_fail_chance(spell, REALM_LIFE - 1), plain + 25) << "the Priest's discomfort";
}

TEST(SpellNames, EveryRealmNamesItsThirtyTwoSpells) {
    for (int realm = 1; realm <= realm_count; ++realm)
        for (int spell = 0; spell < realm_spell_count; ++spell)
            EXPECT_GT(std::strlen(realm_spell_name(realm, spell)), 2u) << realm << " " << spell;
    EXPECT_STREQ(realm_spell_name(REALM_CHAOS, 0), "Magic Missile");
    EXPECT_STREQ(realm_spell_name(REALM_ARCANE, 31), "Clairvoyance");
    EXPECT_STREQ(realm_spell_name(0, 0), "");
    EXPECT_STREQ(realm_spell_name(8, 0), "");
    EXPECT_STREQ(realm_spell_name(1, 32), "");
}

}  // namespace

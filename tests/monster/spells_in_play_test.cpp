// A monster's cast through the real game loop: the player rests with the
// default rogue-like keys in view of an awake breather.
#include <gtest/gtest.h>

#include <string>

#include "data/pref_file.h"
#include "game/game_loop.h"
#include "game/map_panel.h"
#include "level/grid.h"
#include "monster/monster_list.h"
#include "monster/monster_reactions.h"
#include "monster/spell_fixture.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "terminal/option_table.h"

namespace {

class SpellsInPlay : public SpellTest {
protected:
    void SetUp() override {
        SpellTest::SetUp();
        project_for_real();
        set_option(opt::rogue_like_commands, true);
        // The look at the drake reads the grids' terrain kinds.
        terrain.install();
    }
    void TearDown() override {
        terrain.restore();
        SpellTest::TearDown();
    }
    PlainTerrainTable terrain;
    // The screen's rows in one line, runs of blanks folded to one.
    std::string screen_text() {
        std::string folded;
        for (int y = 0; y < 24; ++y)
            for (char ch : row(y) + " ")
                if (ch != ' ' || folded.empty() || folded.back() != ' ') folded += ch;
        return folded;
    }
    // The number after the label on the side panel.
    std::string panel_number(const std::string& label) {
        for (int y = 0; y < 24; ++y) {
            const std::string text = row(y);
            const size_t at = text.find(label);
            if (at != std::string::npos) {
                const size_t start = text.find_first_not_of(' ', at + label.size());
                return text.substr(start, text.find(' ', start) - start);
            }
        }
        return "";
    }
    std::string current_hp() { return panel_number("Cur HP"); }
    // A fresh screen and player with the shipped key sets, the map panel
    // round the player and a full 305 hit points, which the loop's bonuses
    // keep, so that the rest heals nothing; fear keeps it going.
    void start_scene() {
        restart();
        ASSERT_EQ(load_pref_file_at_path(DREMOOR_SOURCE_DIR "/lib/pref/pref.prf"), 0);
        wipe_monster_list();
        reset_player();
        map_height = DUNGEON_ROWS;
        map_width = DUNGEON_COLUMNS;
        panel_row_min = map_height;
        panel_col_min = map_width;
        keep_player_in_panel();
        update_panel_bounds();
        character_in_play = 1;
        player->playing = 1;
        player->leaving = 0;
        player->hp_table[player->level - 1] = 300;
        player->max_hp = player->hp = 305;
        player->fear = 1000;
        player->hp_fraction = 0;
        // Fast, so that its next turn comes before the rest heals anything back.
        player->speed = 200;
        player->energy = 100;
    }
    // The character shown on the map at the grid; a row's trailing blanks are
    // left out of its text.
    char map_glyph(int y, int x) {
        const std::string text = row(y - panel_row_offset);
        const size_t column = static_cast<size_t>(x - panel_col_offset);
        return column < text.size() ? text[column] : ' ';
    }
    static bool logged_containing(const std::string& part) {
        for (const std::string& line : messages())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
};

TEST_F(SpellsInPlay, RestingNextToAnAwakeDrakeIsStoppedByItsBreath) {
    for (bool blind : {false, true}) {
        SCOPED_TRACE(blind ? "blind" : "seeing");
        start_scene();
        player->blindness = blind ? 1000 : 0;
        const int drake = caster("ash drake", player_y, player_x + 5);
        ASSERT_NE(drake, 0);
        monster(drake).energy = 95;
        MonsterRace& race = monster_races.records[monster(drake).race];
        race.lore_flags[3] = 0;
        race.lore_innate_casts = 0;
        harness->type("R&\r");
        run_to_wait(run_level_loop);
        // Blind, the drake is not seen and is named as such.
        EXPECT_EQ(row(0).rfind(blind ? "It breathes." : "The ash drake breathes fire.", 0), 0u) << screen_text();
        ASSERT_EQ(player->max_hp, 305);
        EXPECT_EQ(player->hp, 205);
        EXPECT_EQ(current_hp(), "205") << screen_text();
        EXPECT_EQ(player->resting, 0) << "the rest stopped";
        EXPECT_EQ(harness->port().cursor_row(), player->y - panel_row_offset) << "waiting with the cursor on the player";
        EXPECT_EQ(harness->port().cursor_column(), player->x - panel_col_offset);
        if (blind) {
            EXPECT_EQ(race.lore_flags[3] & MONSTER4_BR_FIRE, 0u) << "no breath learnt";
            continue;
        }
        // Looking, past the player's own grid to the drake, then its recall.
        harness->type("x+r");
        run_to_wait(run_level_loop);
        EXPECT_NE(screen_text().find("may breathe fire; about 1 time in 1."), std::string::npos) << screen_text();
    }
}

TEST_F(SpellsInPlay, APetDrakeBreathesAtAnOrcAndTheKillGivesThePlayerNothing) {
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "out of view" : "in view");
        start_scene();
        // Out of view: a wall between the player and the two, within 20 grids.
        if (hidden)
            for (int y = level_min_y; y < level_max_y; ++y) {
                grid_at(y, player_x + 2).feature = FEAT_GRANITE;
                for (int x = player_x + 3; x < level_max_x; ++x) grid_at(y, x).info &= static_cast<uint8_t>(~GRID_VIEW);
            }
        const int drake = caster("ash drake", player_y, player_x + 5);
        const int orc = caster("cave orc", player_y, player_x + 9);
        ASSERT_NE(drake, 0);
        ASSERT_NE(orc, 0);
        make_monster_pet(monster(drake));
        monster(drake).energy = 95;
        for (const int index : {drake, orc}) {
            MonsterRace& race = monster_races.records[monster(index).race];
            race.display_symbol = race.default_symbol;
        }
        // The view as the game works it out, the wall hiding what stands
        // behind it.
        player->update |= UPDATE_VIEW | UPDATE_MONSTERS;
        run_pending_work();
        ASSERT_EQ(monster(drake).visible == 0, hidden);
        ASSERT_EQ(monster(orc).visible == 0, hidden);
        const int32_t exp = player->exp;
        forget_messages();
        harness->type("R&\r");
        run_to_wait(run_level_loop);
        EXPECT_FALSE(monster_is_live(orc)) << "the orc is dead";
        ASSERT_TRUE(monster_is_live(drake));
        EXPECT_EQ(player->exp, exp) << "a pet's kill gives the player nothing";
        if (hidden) {
            EXPECT_FALSE(logged_containing("breathes")) << screen_text();
            EXPECT_TRUE(logged_containing("You hear noise.")) << screen_text();
            continue;
        }
        EXPECT_TRUE(logged_containing("Your ash drake breathes fire at the cave orc.")) << screen_text();
        EXPECT_EQ(player->resting, 0) << "the cast stopped the rest";
        // The orc is gone from the map, the drake still on it.
        EXPECT_NE(map_glyph(player_y, player_x + 9), 'o') << screen_text();
        EXPECT_EQ(map_glyph(monster(drake).y, monster(drake).x), 'd') << screen_text();
        EXPECT_EQ(panel_number("EXP"), std::to_string(exp)) << screen_text();
    }
}

}  // namespace

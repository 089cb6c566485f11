// A monster's cast through the real game loop: the player rests with the
// default rogue-like keys in view of an awake breather.
#include <gtest/gtest.h>

#include <string>

#include "data/pref_file.h"
#include "game/game_loop.h"
#include "game/map_panel.h"
#include "level/grid.h"
#include "monster/monster_list.h"
#include "monster/spell_fixture.h"
#include "player/player_record.h"
#include "terminal/option_table.h"

namespace {

class SpellsInPlay : public SpellTest {
protected:
    void SetUp() override {
        SpellTest::SetUp();
        project_for_real();
        set_option(opt::rogue_like_commands, true);
    }
    // The screen's rows in one line, runs of blanks folded to one.
    std::string screen_text() {
        std::string folded;
        for (int y = 0; y < 24; ++y)
            for (char ch : row(y) + " ")
                if (ch != ' ' || folded.empty() || folded.back() != ' ') folded += ch;
        return folded;
    }
    // The number after "Cur HP" on the side panel.
    std::string current_hp() {
        for (int y = 0; y < 24; ++y) {
            const std::string text = row(y);
            const size_t at = text.find("Cur HP");
            if (at != std::string::npos) {
                const size_t start = text.find_first_not_of(' ', at + 6);
                return text.substr(start, text.find(' ', start) - start);
            }
        }
        return "";
    }
};

TEST_F(SpellsInPlay, RestingNextToAnAwakeDrakeIsStoppedByItsBreath) {
    for (bool blind : {false, true}) {
        SCOPED_TRACE(blind ? "blind" : "seeing");
        restart();
        // The shipped key sets, rogue-like keys among them.
        ASSERT_EQ(load_pref_file_at_path(DREMOOR_SOURCE_DIR "/lib/pref/pref.prf"), 0);
        wipe_monster_list();
        reset_player();
        // The map panel round the player, so that the drake is on the screen.
        map_height = DUNGEON_ROWS;
        map_width = DUNGEON_COLUMNS;
        panel_row_min = map_height;
        panel_col_min = map_width;
        keep_player_in_panel();
        update_panel_bounds();
        character_in_play = 1;
        player->playing = 1;
        player->leaving = 0;
        // Full hit points, which the loop's bonuses make 305, so that the rest
        // heals nothing; fear or blindness keeps it going.
        player->hp_table[player->level - 1] = 300;
        player->max_hp = player->hp = 305;
        player->fear = 1000;
        player->hp_fraction = 0;
        // Fast, so that its next turn comes before the rest heals anything back.
        player->speed = 200;
        player->energy = 100;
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

}  // namespace

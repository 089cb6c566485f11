// A night at the inn under the nightmare option: the horrors of the dreams
// and the monster filter given back afterwards.
#include <gtest/gtest.h>

#include <string>

#include "data/monster_race_file.h"
#include "game/game_loop.h"
#include "monster/monster_fixture.h"
#include "monster/race_selection.h"
#include "player/horror.h"
#include "player/player_record.h"
#include "support/surface_snapshot.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "world/building_services.h"

namespace {

// Runs one night's sleep per test with the nightmare option on and reads the result from the
// message log. The option, the surface and the monster filter are global, so TearDown puts each of
// them back before the base class cleans up.
class InnNightmares : public MonsterTest {
protected:
    void SetUp() override {
        MonsterTest::SetUp();
        saved_surface = SurfaceSnapshot::take();
        allocate_wild_blocks(20);  // the night's rest lights the town
        set_option(opt::ironman_nightmare, true);
        player->level = 1;
        // One point of 30, so that a completed night shows as full hit points.
        player->hp = 1;
        player->max_hp = 30;
        game_turn = 150000;
    }
    void TearDown() override {
        set_option(opt::ironman_nightmare, false);
        // A filter left set would narrow the monster choice of whichever test runs next.
        prepare_monster_selection(nullptr, nullptr);
        saved_surface.restore();
        MonsterTest::TearDown();
    }
    SurfaceSnapshot saved_surface;
    // The lines of horrors faced: a dream, or a visage beheld.
    static int horrors_faced() {
        int faced = 0;
        // Each line adds 0 or 1: the dream text may stand anywhere in it, the visage text must
        // open it.
        for (const std::string& line : messages())
            faced += line.find(" chases you through your dreams.") != std::string::npos ||
                     line.rfind("You behold the ", 0) == 0;
        return faced;
    }
    static bool said(const std::string& text) {
        for (const std::string& line : messages())
            if (line == text) return true;
        return false;
    }
    bool sleep() {
        // Emptied first, so the counts above cover this night alone.
        clear_message_log();
        message_line_busy = 0;
        player->skip_more = 1;
        bool slept = false;
        // slept is written once the rental returns; until then it stays false.
        run_to_end([&slept] { slept = rent_inn_room(); });
        return slept;
    }
};

TEST_F(InnNightmares, TheSleeperFacesAtLeastOneHorrorAndTheFilterComesBack) {
    monster_races.records[race_named("fire drake")].flags[3] |= MONSTER4_ELDRITCH_HORROR;
    // The lambda captures nothing, so it converts to a plain function pointer that can be compared
    // with the hook afterwards.
    const MonsterRaceFilter filter = [](int race) { return race % 2 == 1; };
    prepare_monster_selection(filter, nullptr);
    EXPECT_TRUE(sleep());
    EXPECT_GE(horrors_faced(), 1);
    EXPECT_EQ(race_hook_first, filter);
    EXPECT_EQ(race_hook_second, nullptr);
    EXPECT_TRUE(said("Horrible visions flit through your mind as you sleep."));
    EXPECT_TRUE(said("You awake screaming."));
    EXPECT_FALSE(said("You awake refreshed for the new day."));
    EXPECT_EQ(game_turn, 200000);
    EXPECT_EQ(player->hp, 30);
}

TEST_F(InnNightmares, NoRaceThatFitsFacesNothingAndTheNightStillEnds) {
    prepare_monster_selection(nullptr, nullptr);
    // This test marks no race as a horror, so the dream finds none, yet the sleeper still wakes
    // screaming.
    EXPECT_TRUE(sleep());
    EXPECT_EQ(horrors_faced(), 0);
    EXPECT_TRUE(said("You awake screaming."));
    EXPECT_EQ(race_hook_first, nullptr);
}

}  // namespace

// The debug jump on a whole game of the savefile builder: with autosave on,
// the savefile is written while the player still stands on the old depth.
#include <gtest/gtest.h>

#include <filesystem>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "debug/debug_commands.h"
#include "records/player_name.h"
#include "records/save_load.h"
#include "records/savefile_game_fixture.h"
#include "terminal/option_table.h"
#include "support/savefile_path_kept.h"

namespace {

class DebugJumpSave : public SavefileGameTest {
protected:
    void SetUp() override {
        SavefileGameTest::SetUp();
        savefile.point_at(lib->path("save/Jumper"));
        build(67);
    }
    void TearDown() override {
        savefile.give_back();
        save_is_current = 0;
        character_loaded = false;
        SavefileGameTest::TearDown();
    }
    // The debug jump with a count on a fresh key script, every "-more-"
    // passed over.
    void jump(int depth) {
        clear_notes();
        player->command_count = static_cast<int16_t>(depth);
        player->skip_more = 1;
        harness->type("j\x1b\x1b\x1b\x1b");
        const RunOutcome outcome = harness->run(run_debug_command);
        ASSERT_EQ(outcome.end, RunEnd::Returned) << outcome.quit_text << " / " << row(0);
    }
    Bytes on_disk() const {
        std::ifstream in(savefile_path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    SavefilePathKept savefile;
};

TEST_F(DebugJumpSave, WithAutosaveOnTheSavefileHoldsTheDepthLeft) {
    const int16_t left = player->depth;
    const int16_t target = static_cast<int16_t>(left == 40 ? 41 : 40);
    autosave_l = 0;
    jump(target);
    EXPECT_EQ(player->depth, target);
    EXPECT_FALSE(std::filesystem::exists(savefile_path)) << "no autosave asked";

    player->depth = left;
    player->leaving = 0;
    autosave_l = 1;
    jump(target);
    EXPECT_EQ(player->depth, target);
    EXPECT_EQ(player->leaving, 1);
    ASSERT_TRUE(std::filesystem::exists(savefile_path));
    ASSERT_EQ(load(on_disk()), 0);
    EXPECT_EQ(player->depth, left) << "saved before the depth changed";
    EXPECT_EQ(player->leaving, 0);
}

}  // namespace

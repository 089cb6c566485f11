/*
 * Loads the shipped data once, then bears a character, puts it on a generated level and saves it,
 * or reads a savefile back into the same global state. Game code that may quit or ask for keys
 * goes through the harness's run(), so either ends that step and not the process. The constructor
 * keeps the globals it is about to change and the destructor gives them back after the game is
 * wiped.
 */
#include "support/game_in_process.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "data/field_kind_file.h"
#include "data/vault_file.h"
#include "data/wilderness_kind_file.h"
#include "game/game_loop.h"
#include "level/field_pool.h"
#include "level/geometry.h"
#include "level/grid.h"
#include "level/level_gen.h"
#include "monster/monster_list.h"
#include "player/birth.h"
#include "player/player_record.h"
#include "records/save_load.h"
#include "records/savefile_layout.h"
#include "records/savefile_stream.h"
#include "support/savefile_games.h"
#include "support/shipped_game_data.h"
#include "terminal/option_table.h"
#include "terminal/screen_fixture.h"
#include "world/wild_blocks.h"

GameInProcess::GameInProcess() {
    // Taken before anything is loaded, since the seeding and the start-up below overwrite what is
    // kept here.
    options_ = OptionSnapshot::take();
    paths_ = LibPathsSnapshot::take();
    saved_random_ = random_state;
    saved_limits_ = array_limits;
    // The level a game is written on comes from a seed of its own.
    random_state.rng_quick_mode = 0;
    rng_seed(2718);
    std::memcpy(saved_path_, savefile_path, sizeof saved_path_);
    std::memcpy(saved_name_, player_name, sizeof saved_name_);
    RunOutcome outcome{};
    data_.reset(load_shipped_game_data(&outcome));
    EXPECT_EQ(outcome.end, RunEnd::Returned) << outcome.quit_text;
    harness_ = std::make_unique<GameHarness>(data_->root());
    harness_->run([] {
        load_wilderness_types();
        load_field_kinds();
        load_vault_templates();
    });
}

GameInProcess::~GameInProcess() {
    wipe_savefile_game();
    game_turn = 0;
    harness_.reset();
    options_.restore();
    allocate_field_kinds(0);
    allocate_field_list(0);
    std::memcpy(savefile_path, saved_path_, sizeof saved_path_);
    std::memcpy(player_name, saved_name_, sizeof saved_name_);
    // A savefile read brings its game's generator and the start-up its
    // limits and lib paths: none outlives the game.
    random_state = saved_random_;
    array_limits = saved_limits_;
    paths_.restore();
    reset_terminal_modules();
}

int GameInProcess::write_living(const std::string& path, const std::string& birth_keys,
                                const std::function<void()>& change) {
    wipe_savefile_game();
    harness_->type(birth_keys, 1);
    const RunOutcome born = harness_->run(create_character);
    EXPECT_EQ(born.end, RunEnd::Returned) << born.quit_text << " / " << harness_->row(0);
    // What a new game does before its first level.
    game_turn = first_game_turn(player->race_id);
    // The depth is set before the bounds are switched and the level generated, so that a dungeon
    // level is made and not the surface.
    player->depth = 1;
    switch_level_bounds(1);
    harness_->run(generate_level);
    EXPECT_TRUE(level_ready);
    wipe_monster_list();
    if (change) change();
    int direction = 0;
    // Counting down leaves the lowest direction that fits: with bare floor at 8 and 2 the result
    // is 2. Direction 5 is the player's own grid and is passed over.
    for (int d = 9; d >= 1; --d) {
        const GridCell& cell = grid_at(player->y + keypad_row_step[static_cast<size_t>(d)],
                                       player->x + keypad_column_step[static_cast<size_t>(d)]);
        if (d != 5 && cell.feature == FEAT_FLOOR && cell.object_head == 0) direction = d;
    }
    EXPECT_NE(direction, 0) << "no bare floor beside the player";
    std::snprintf(savefile_path, sizeof savefile_path, "%s", path.c_str());
    bool saved = false;
    harness_->run([&saved] { saved = save_character_file(); });
    EXPECT_TRUE(saved);
    return saved ? direction : 0;
}

int GameInProcess::write_doomed(const std::string& path) {
    // The literal is split after the escape because D is a hexadecimal digit and would otherwise
    // be read as part of \x1b.
    return write_living(path, "baa0\r\x1b" "Doomed\r\x1b", [] {
        player->hp = 1;
        player->food = 0;
        player->not_scored = 0;
        option_byte(opt::take_notes) = 1;
    });
}

int GameInProcess::read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A file that cannot be opened gives no bytes either, so missing and empty both return -1 with
    // the game in memory left as it was. The same -1 comes back when the read quits before it
    // yields a code.
    if (bytes.empty()) return -1;
    wipe_savefile_game();
    int code = -1;
    harness_->run([&] {
        open_load_stream(bytes);
        code = read_savefile();
    });
    return code;
}

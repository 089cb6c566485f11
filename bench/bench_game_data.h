// The start every game-level benchmark shares: the shipped lib copied into a
// temporary directory removed at exit, the display on the memory port, and
// the game's data loaded from the copy; and for those that play a turn, a
// level made from a fixed seed with a character standing on it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "data/field_kind_file.h"
#include "data/lib_paths.h"
#include "data/vault_file.h"
#include "data/wilderness_kind_file.h"
#include "game/floor_hooks.h"
#include "game/map_panel.h"
#include "game/startup.h"
#include "level/grid.h"
#include "level/level_gen.h"
#include "platform/ibm_display.h"
#include "platform/port_memory.h"
#include "player/player_record.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"

// Once per program; tag names the temporary directory.
inline void start_on_a_lib_copy(const char* tag) {
    namespace fs = std::filesystem;
    install_floor_hooks();
    const std::string pattern = std::string("/tmp/dremoor-bench-") + tag + "-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    static const std::string root = std::string(mkdtemp(name.data())) + "/";
    fs::copy(std::string(DREMOOR_SOURCE_DIR) + "/lib", root, fs::copy_options::recursive);
    std::atexit([] { fs::remove_all(root); });
    build_lib_paths(root.c_str());
    static MemoryPort port;
    ibm_display_start_with(&port);
    init_game_data();
}

// Every data file loaded, and a character of 20 hit points at normal speed
// in play on a level of depth 5 made from a fixed seed; messages never wait
// for a key. Once per program.
inline void start_on_a_fixed_level(const char* tag) {
    start_on_a_lib_copy(tag);
    load_wilderness_types();
    load_field_kinds();
    load_vault_templates();

    wipe_player_record();
    player->hp = player->max_hp = 20;
    player->speed = 110;
    player->depth = 5;
    player->playing = 1;
    player->skip_more = 1;
    random_state = RandomState{};
    rng_seed(20261227);
    random_state.rng_quick_mode = 0;
    generate_level();
    character_in_play = 1;
    option_byte(opt::fresh_after) = 1;
    resize_map_buffers();
}

// The shipped lib with every option off and the whole dungeon grid an open
// floor, for the benchmarks that make objects or stock on it. Once per program.
inline void start_on_an_open_floor(const char* tag) {
    start_on_a_lib_copy(tag);
    load_field_kinds();
    for (int row = 0; row < option_row_count; ++row) option_byte(row) = 0;
    if (dungeon_rows[0] == nullptr) allocate_dungeon_grid();
    grid_at = grid_in_dungeon;
    level_min_y = level_min_x = 0;
    level_max_y = DUNGEON_ROWS;
    level_max_x = DUNGEON_COLUMNS;
    for (int y = 0; y < DUNGEON_ROWS; ++y)
        for (int x = 0; x < DUNGEON_COLUMNS; ++x) dungeon_rows[y][x] = GridCell{0, FEAT_FLOOR, 0, 0, 0, 0, 0};
}

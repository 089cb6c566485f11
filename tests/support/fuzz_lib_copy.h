// The start the fuzz targets that play the game share: a copy of the shipped
// lib in a temporary directory removed at exit, every write the game makes
// confined to it, the lib paths on it and the game's data loaded through a
// memory port, with quitting handed to `on_quit`.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "data/lib_paths.h"
#include "game/floor_hooks.h"
#include "game/startup.h"
#include "platform/ibm_display.h"
#include "platform/port_memory.h"
#include "player/player_record.h"
#include "terminal/file_io.h"
#include "terminal/option_table.h"
#include "terminal/quit.h"

inline void start_game_on_lib_copy(const char* name_prefix, void (*on_quit)(const char*)) {
    install_floor_hooks();
    std::string pattern = std::string("/tmp/") + name_prefix + "-XXXXXX";
    static const std::string root = std::string(mkdtemp(pattern.data())) + "/";
    std::filesystem::copy(std::string(DREMOOR_SOURCE_DIR) + "/lib", root,
                          std::filesystem::copy_options::recursive);
    std::atexit([] { std::filesystem::remove_all(root); });
    // Whatever name the input types at a prompt, the game writes only here.
    confine_file_writes(root.c_str());
    if (!program_name) program_name = "dremoor";
    build_lib_paths(root.c_str());
    static MemoryPort loader;
    ibm_display_start_with(&loader);
    set_quit_hook(on_quit);
    init_game_data();
}

// The options as the start left them: kept once after it and given back
// before each input, so that what one input sets does not reach the next.
struct StartOptions {
    std::array<OptionEntry, option_row_count> table{};
    uint8_t options[player_option_count]{};

    void keep() {
        table = option_table;
        std::memcpy(options, player->options, sizeof options);
    }
    void give_back() const {
        option_table = table;
        std::memcpy(player->options, options, sizeof options);
    }
};

// The start every game-level benchmark shares: the shipped lib copied into a
// temporary directory removed at exit, the display on the memory port, and
// the game's data loaded from the copy.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "data/lib_paths.h"
#include "game/floor_hooks.h"
#include "game/startup.h"
#include "platform/ibm_display.h"
#include "platform/port_memory.h"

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

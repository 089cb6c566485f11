// The preference-file reader with every command letter, conditions and
// includes: the first byte says whether a character is in play, the rest is
// the file, which may include itself or its user copy.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/item_kind_file.h"
#include "data/lib_paths.h"
#include "data/monster_race_file.h"
#include "data/pref_file.h"
#include "data/terrain_file.h"
#include "game/floor_hooks.h"
#include "terminal/file_io.h"
#include "terminal/message_log.h"
#include "terminal/quit.h"

static void quiet(const char*) {}

static std::string lib_root;

static void remove_lib() { std::filesystem::remove_all(lib_root); }

// Small record arrays, so that indexes at and past their ends are reached.
static std::string make_lib() {
    char name[] = "/tmp/dremoor-fuzz-pref-XXXXXX";
    lib_root = std::string(mkdtemp(name)) + "/";
    std::atexit(remove_lib);
    // Whatever name the input types at a prompt, the game writes only here.
    confine_file_writes(lib_root.c_str());
    for (const char* sub : {"pref", "user"}) mkdir((lib_root + sub).c_str(), 0755);
    install_floor_hooks();
    build_lib_paths(lib_root.c_str());
    monster_races.allocate(12);
    item_kinds.allocate(12);
    terrain_kinds.allocate(12);
    return lib_root + "pref/fuzz.prf";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = make_lib();
    if (size < 1) return 0;
    log_hook = quiet;
    character_in_play = data[0] & 1;

    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data + 1, 1, size - 1, file);
    std::fclose(file);
    load_pref_file("fuzz.prf");
    return 0;
}

// The edit-file processor with its conditions and includes: the first byte
// is the mode, the rest the file, which may include itself.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/array_limits.h"
#include "data/edit_file.h"
#include "data/lib_paths.h"
#include "data/quests.h"
#include "game/floor_hooks.h"
#include "terminal/file_io.h"
#include "terminal/quit.h"

static void quiet(const char*) {}

static std::string lib_root;

static void remove_lib() { std::filesystem::remove_all(lib_root); }

static std::string make_lib() {
    char name[] = "/tmp/dremoor-fuzz-edit-XXXXXX";
    lib_root = std::string(mkdtemp(name)) + "/";
    std::atexit(remove_lib);
    // Whatever name the input types at a prompt, the game writes only here.
    confine_file_writes(lib_root.c_str());
    const std::string& root = lib_root;
    std::string edit = root + "edit";
    mkdir(edit.c_str(), 0755);
    install_floor_hooks();
    build_lib_paths(root.c_str());
    return edit + "/fuzz.txt";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = make_lib();
    if (size < 1) return 0;
    log_hook = quiet;
    array_limits = ArrayLimits{};
    array_limits.quest_count = 89;
    array_limits.race_count = 10;
    array_limits.artifact_count = 10;
    allocate_quest_array();
    quest_text_lines = 0;

    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data + 1, 1, size - 1, file);
    std::fclose(file);
    process_edit_file("fuzz.txt", data[0] & 3);
    return 0;
}

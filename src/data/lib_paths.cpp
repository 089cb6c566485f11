/*
 * Keeps one owned string for the lib root and one per sub-directory, each released before it is
 * replaced. The root must already end in a separator because names are appended directly.
 */
#include "data/lib_paths.h"

#include <array>
#include <cstring>
#include <string>

#include "terminal/text_util.h"

static const char* root_path = nullptr;
static std::array<const char*, lib_dir_count> dir_paths{};

// Indexed by LibDir, so both orders must match.
static constexpr std::array<const char*, lib_dir_count> dir_names = {
    "apex", "bone", "data", "edit", "script", "file", "help", "info", "pref", "save", "user", "xtra"};

const char* lib_root_path() { return root_path; }

const char* lib_dir_path(LibDir dir) { return dir_paths[static_cast<size_t>(dir)]; }

void set_lib_dir_path(LibDir dir, const char* path) {
    const char*& slot = dir_paths[static_cast<size_t>(dir)];
    text_release(slot);
    slot = text_duplicate(path);
}

void build_lib_paths(const char* lib_path) {
    text_release(root_path);
    root_path = text_duplicate(lib_path);
    for (size_t i = 0; i < lib_dir_count; ++i) {
        // "lib/" plus "edit" gives "lib/edit".
        std::string path = std::string(lib_path) + dir_names[i];
        set_lib_dir_path(static_cast<LibDir>(i), path.c_str());
    }
}

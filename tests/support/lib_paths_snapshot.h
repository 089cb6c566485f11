// The lib paths as one value, so that a fixture that points them at a lib
// of its own can put back what it found.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "data/lib_paths.h"

struct LibPathsSnapshot {
    std::optional<std::string> root;
    std::array<std::string, lib_dir_count> dirs{};

    static LibPathsSnapshot take() {
        LibPathsSnapshot s;
        if (lib_root_path() == nullptr) return s;
        s.root = lib_root_path();
        for (size_t i = 0; i < lib_dir_count; ++i) s.dirs[i] = lib_dir_path(static_cast<LibDir>(i));
        return s;
    }
    // Paths that were never built stay as they are now: there is no unbuilt
    // state to go back to.
    void restore() const {
        if (!root) return;
        build_lib_paths(root->c_str());
        for (size_t i = 0; i < lib_dir_count; ++i) set_lib_dir_path(static_cast<LibDir>(i), dirs[i].c_str());
    }
};

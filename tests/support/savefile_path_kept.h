// A test's own savefile: the game's savefile name points at a file of the
// test's lib copy, which is removed before and after, and the name the game
// had is given back at the end.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "records/player_name.h"

class SavefilePathKept {
public:
    void point_at(const std::string& path) {
        kept_ = savefile_path;
        std::snprintf(savefile_path, sizeof savefile_path, "%s", path.c_str());
        std::filesystem::remove(savefile_path);
    }
    void give_back() {
        std::error_code ignored;
        std::filesystem::remove(savefile_path, ignored);
        std::snprintf(savefile_path, sizeof savefile_path, "%s", kept_.c_str());
    }

private:
    std::string kept_;
};

#include "data/temp_lib.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/lib_paths.h"
#include "support/test_temp_dir.h"

namespace fs = std::filesystem;

TempLib::TempLib() {
    root_ = make_test_temp_dir("lib") + "/";
    for (const char* sub : {"apex", "bone", "data", "edit", "script", "file", "help", "info", "pref", "save",
                            "user", "xtra"})
        fs::create_directory(root_ + sub);
    build_lib_paths(root_.c_str());
}

TempLib::~TempLib() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

void TempLib::write(const std::string& relative, const std::string& contents) const {
    std::ofstream out(path(relative), std::ios::binary | std::ios::trunc);
    out << contents;
}

std::string TempLib::read(const std::string& relative) const {
    std::ifstream in(path(relative), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool TempLib::exists(const std::string& relative) const { return fs::exists(path(relative)); }

void TempLib::copy_fixture(const std::string& fixture, const std::string& sub) const {
    fs::path from = fs::path(DREMOOR_SOURCE_DIR) / "tests/fixtures" / fixture;
    fs::copy(from, root_ + sub, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

namespace {

// The shipped tree as a fresh clone has it once `make play` made it ready:
// what a game played from the source tree wrote there (caches, scores,
// saves, user files) stays behind, so that no test sees another run's
// leftovers, and the high-score file is there, empty.
void copy_shipped_tree(const fs::path& to) {
    fs::copy(fs::path(DREMOOR_SOURCE_DIR) / "lib", to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    std::error_code ignored;
    for (const char* file : {"apex/scores.raw", "apex/scores.lck"}) fs::remove(to / file, ignored);
    for (const char* sub : {"data", "save", "user", "apex"}) {
        for (const auto& entry : fs::directory_iterator(to / sub, ignored)) {
            const std::string name = entry.path().filename().string();
            const bool generated = sub == std::string("data") ? entry.path().extension() == ".raw"
                                   : sub == std::string("apex") ? name.rfind(".dremoor-", 0) == 0
                                                                : name != ".gitkeep";
            if (generated) fs::remove_all(entry.path(), ignored);
        }
    }
    std::ofstream(to / "apex/scores.raw", std::ios::binary);
}

}  // namespace

void TempLib::copy_shipped_lib() const { copy_shipped_tree(root_); }

const std::string& shipped_lib_copy() {
    static const pid_t owner = getpid();
    // Never destroyed, so that the removal at exit still knows the name.
    static const std::string* const root = [] {
        auto* dir = new std::string(make_test_temp_dir("shipped"));
        copy_shipped_tree(*dir);
        // Death tests fork: only the process that made the copy removes it.
        std::atexit([] {
            std::error_code ignored;
            if (getpid() == owner) fs::remove_all(*root, ignored);
        });
        return dir;
    }();
    return *root;
}

void TempLib::age(const std::string& relative, int seconds) const {
    fs::path p = path(relative);
    fs::last_write_time(p, fs::last_write_time(p) + std::chrono::seconds(seconds));
}

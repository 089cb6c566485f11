#include "data/temp_lib.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/lib_paths.h"

namespace fs = std::filesystem;

TempLib::TempLib() {
    char name[] = "/tmp/dremoor-lib-XXXXXX";
    root_ = std::string(mkdtemp(name)) + "/";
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

void TempLib::copy_shipped_lib() const {
    fs::copy(fs::path(DREMOOR_SOURCE_DIR) / "lib", root_, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

const std::string& shipped_lib_copy() {
    static const pid_t owner = getpid();
    // Never destroyed, so that the removal at exit still knows the name.
    static const std::string* const root = [] {
        char name[] = "/tmp/dremoor-shipped-XXXXXX";
        auto* dir = new std::string(mkdtemp(name));
        fs::copy(fs::path(DREMOOR_SOURCE_DIR) / "lib", *dir, fs::copy_options::recursive);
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

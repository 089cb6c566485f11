#include "support/test_temp_dir.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "terminal/file_io.h"

namespace fs = std::filesystem;

const std::string& test_temp_root() {
    // Never destroyed, so that the removal at exit still knows the name.
    static const std::string* const root = [] {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/dremoor-tests-XXXXXX";
        if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary directory for the tests");
        auto* made = new std::string(pattern);
        static const pid_t owner = getpid();
        // Death tests fork: only the process that made the directory removes it.
        std::atexit([] {
            std::error_code ignored;
            if (getpid() == owner) fs::remove_all(*root, ignored);
        });
        return made;
    }();
    return *root;
}

std::string make_test_temp_dir(const std::string& tag) {
    std::string pattern = test_temp_root() + "/" + tag + "-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary directory for " + tag);
    return pattern;
}

namespace {

// Before the first test: the temporary files of the game and of the programs
// the tests start (the game in a terminal, tmux) go there too.
struct ConfinedWrites : testing::Environment {
    void SetUp() override {
        setenv("TMPDIR", test_temp_root().c_str(), 1);
        confine_file_writes(test_temp_root().c_str());
    }
};

[[maybe_unused]] testing::Environment* const confined_writes = testing::AddGlobalTestEnvironment(new ConfinedWrites);

}  // namespace

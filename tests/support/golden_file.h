// Compares a text with its stored golden file below tests/golden, or, with
// DREMOOR_REGEN_GOLDEN set (tools/regen-golden), rewrites the file.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

inline void expect_golden_file(const std::string& relative, const std::string& text) {
    const std::string path = std::string(DREMOOR_SOURCE_DIR) + "/tests/golden/" + relative;
    if (std::getenv("DREMOOR_REGEN_GOLDEN") != nullptr) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "missing " << path << "; run tools/regen-golden";
    std::ostringstream stored;
    stored << in.rdbuf();
    EXPECT_EQ(text, stored.str());
}

// A file of a shared lib copy moved out of the way for one test, and put
// back however the test ends, so that the tests after it find the lib whole.
#pragma once

#include <filesystem>
#include <string>
#include <utility>

class HiddenFile {
public:
    explicit HiddenFile(std::string path) : path_(std::move(path)) { std::filesystem::rename(path_, away()); }
    ~HiddenFile() { std::filesystem::rename(away(), path_); }
    HiddenFile(const HiddenFile&) = delete;
    HiddenFile& operator=(const HiddenFile&) = delete;

private:
    std::string away() const { return path_ + ".away"; }
    std::string path_;
};

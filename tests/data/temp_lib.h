// A throw-away lib directory for start-up tests: sub-directories made,
// lib paths pointing at it, files written and read by relative name.
#pragma once

#include <string>

// A copy of the shipped lib tree, made once per test process and removed when
// it ends, for tests that start the game as it ships: the caches, scores and
// dumps the game writes go into the copy, never into lib/. No trailing "/".
const std::string& shipped_lib_copy();

class TempLib {
public:
    TempLib();
    ~TempLib();
    TempLib(const TempLib&) = delete;
    TempLib& operator=(const TempLib&) = delete;

    const std::string& root() const { return root_; }
    std::string path(const std::string& relative) const { return root_ + relative; }
    void write(const std::string& relative, const std::string& contents) const;
    std::string read(const std::string& relative) const;
    bool exists(const std::string& relative) const;
    // Copies every file of a fixture directory below tests/fixtures into sub.
    void copy_fixture(const std::string& fixture, const std::string& sub) const;
    // Copies the shipped lib tree into the root.
    void copy_shipped_lib() const;
    // Moves a file's modification time by seconds.
    void age(const std::string& relative, int seconds) const;

private:
    std::string root_;  // ends in "/"
};

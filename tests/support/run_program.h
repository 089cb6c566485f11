// Runs the built game binary as a child process and captures what it prints.
#pragma once

#include <string>
#include <vector>

struct ProgramRun {
    int exit_status = -1;  // -1 when killed by a signal
    std::string out;
    std::string err;
};

// Runs the game with the given arguments (argv[0] is the binary path) and the
// extra environment assignments ("NAME=value"); standard input is /dev/null.
ProgramRun run_program(const std::vector<std::string>& args,
                       const std::vector<std::string>& env = {});

// Path of the built binary, which the child's argv[0] and diagnostics carry.
std::string program_path();
// Path of a file or directory below the source tree.
std::string source_path(const std::string& relative);

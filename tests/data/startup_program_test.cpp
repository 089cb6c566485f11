// The missing-lib diagnostics of the real binary, run under a terminal since
// the display refuses to start without one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "data/temp_lib.h"
#include "support/run_program.h"

namespace {

// Wraps text in single quotes so a shell takes it literally. An inner quote closes the string,
// adds an escaped quote and reopens it: it's becomes 'it'\''s'.
std::string shell_quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Gives an empty string when the file cannot be opened; run_in_terminal relies on this to tell a
// missing exit status from a written one.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the binary in an 80x24 tmux session: exit status and standard error.
ProgramRun run_in_terminal(const std::vector<std::string>& args, const std::string& lib_path) {
    char dir_name[] = "/tmp/dremoor-tty-XXXXXX";
    std::string dir = mkdtemp(dir_name);
    // The first word appended below joins straight onto the equals sign, so env receives the lib
    // path as the variable's value and the next word as the program to run.
    std::string command = "env DREMOOR_PATH=";
    for (const std::string& word : {shell_quoted(lib_path), shell_quoted(program_path())}) command.append(word).append(" ");
    for (const std::string& a : args) command.append(shell_quoted(a)).append(" ");
    command.append("2>").append(shell_quoted(dir + "/err"));
    command.append("; echo $? >").append(shell_quoted(dir + "/rc.tmp"));
    // The status is written under another name and then renamed, so the polling loop cannot find
    // rc before its contents are complete.
    command.append("; mv ").append(shell_quoted(dir + "/rc.tmp")).append(" ").append(shell_quoted(dir + "/rc"));
    // A socket named after the process id gives this test process its own tmux server, so
    // kill-server below leaves other sessions alone.
    std::string socket = "dremoor-startup-" + std::to_string(getpid());
    // The command is quoted a second time because the shell started by std::system strips one
    // layer before tmux gets it.
    std::string tmux = "tmux -L " + socket + " new-session -d -x 80 -y 24 " + shell_quoted(command);
    ProgramRun run;
    if (std::system(tmux.c_str()) != 0) return run;
    // Waits at most 200 times 50 ms, about ten seconds. After that rc is still missing and
    // exit_status keeps its default.
    for (int i = 0; i < 200 && !std::filesystem::exists(dir + "/rc"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::system(("tmux -L " + socket + " kill-server 2>/dev/null").c_str());
    std::string rc = read_file(dir + "/rc");
    if (!rc.empty()) run.exit_status = std::atoi(rc.c_str());
    run.err = read_file(dir + "/err");
    std::filesystem::remove_all(dir);
    return run;
}

std::string lib_missing(const std::string& first) {
    std::string p = program_path() + ": ";
    return p + first + "\n" + p + "The 'lib' directory is probably missing or broken.\n" + p +
           "Perhaps the archive was not extracted correctly.\n" + p + "See the 'README' file for more information.\n" +
           p + "Fatal Error.\n";
}

TEST(StartupProgram, NoLibDirectory) {
    ProgramRun run = run_in_terminal({}, "/nonexistent");
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.err, lib_missing("Cannot access the '/nonexistent/file/news.txt' file!"));
}

TEST(StartupProgram, LongLibPathIsCutBeforeTheSeparator) {
    // The path is 600 characters long; the expected message keeps the first 511, the slash and 510
    // letters, and still has the whole "/file/news.txt" after them.
    std::string long_path = "/" + std::string(599, 'a');
    ProgramRun run = run_in_terminal({}, long_path);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.err, lib_missing("Cannot access the '" + long_path.substr(0, 511) + "/file/news.txt' file!"));
}

TEST(StartupProgram, FileDirectoryOption) {
    // Both orders of the options must give the same message, with the directory from -df replacing
    // the one below the lib path.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-df=/tmp/x", "-n"}, std::vector<std::string>{"-n", "-df=/tmp/x"}}) {
        ProgramRun run = run_in_terminal(args, "/nonexistent");
        EXPECT_EQ(run.exit_status, 1);
        EXPECT_EQ(run.err, lib_missing("Cannot access the '/tmp/x/news.txt' file!"));
    }
}

TEST(StartupProgram, ScoreFileThatCannotBeCreated) {
    TempLib lib;
    lib.copy_fixture("startup_lib", "");
    // A plain file stands where the score directory should be, so scores.raw cannot be created
    // below it.
    lib.write("not-a-dir", "");
    ProgramRun run = run_in_terminal({"-da=" + lib.path("not-a-dir")}, lib.root());
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.err, lib_missing("Cannot create the '" + lib.path("not-a-dir") + "/scores.raw' file!"));
}

}  // namespace

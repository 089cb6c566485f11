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
#include "support/test_temp_dir.h"

namespace {

// Makes one shell word of any text. Within single quotes only the quote itself is special, so each
// one closes the quoting, adds an escaped quote and opens it again: a'b becomes 'a'\''b'. Empty
// text becomes '', which still counts as a word.
std::string shell_quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// A file that cannot be opened reads as empty text; run_in_terminal relies on this when no status
// was written.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the binary in an 80x24 tmux session: exit status and standard error.
ProgramRun run_in_terminal(const std::vector<std::string>& args, const std::string& lib_path) {
    const std::string dir = make_test_temp_dir("tty");
    std::string command = "env DREMOOR_PATH=";
    for (const std::string& word : {shell_quoted(lib_path), shell_quoted(program_path())}) command.append(word).append(" ");
    for (const std::string& a : args) command.append(shell_quoted(a)).append(" ");
    // Only standard error goes to a file. Standard output stays on the terminal, which the display
    // needs.
    command.append("2>").append(shell_quoted(dir + "/err"));
    // The redirection creates its file before echo has filled it. Writing to rc.tmp and renaming
    // it means that rc, once it exists, is complete, so the wait below cannot read half a result.
    command.append("; echo $? >").append(shell_quoted(dir + "/rc.tmp"));
    command.append("; mv ").append(shell_quoted(dir + "/rc.tmp")).append(" ").append(shell_quoted(dir + "/rc"));
    // A socket named after the process gives the test a tmux server of its own. Killing that
    // server later leaves other sessions alone.
    std::string socket = "dremoor-startup-" + std::to_string(getpid());
    // The command is quoted a second time as a whole, since tmux takes it as one argument and
    // passes it to a shell, which then undoes the inner quoting.
    std::string tmux = "tmux -L " + socket + " new-session -d -x 80 -y 24 " + shell_quoted(command);
    ProgramRun run;
    if (std::system(tmux.c_str()) != 0) return run;
    // Waits for at most 200 steps of 50 ms, ten seconds in all. If the program still runs then,
    // killing the server ends its terminal.
    for (int i = 0; i < 200 && !std::filesystem::exists(dir + "/rc"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::system(("tmux -L " + socket + " kill-server 2>/dev/null").c_str());
    std::string rc = read_file(dir + "/rc");
    // Without a status the field keeps the value it was constructed with. atoi stops at the
    // newline that echo wrote.
    if (!rc.empty()) run.exit_status = std::atoi(rc.c_str());
    run.err = read_file(dir + "/err");
    std::filesystem::remove_all(dir);
    return run;
}

// Starts the binary in an 80x24 tmux session on lib_path and returns the
// screen once it waits for its first key (empty when it never does).
std::vector<std::string> screen_at_first_key(const std::string& lib_path) {
    std::string socket = "dremoor-screen-" + std::to_string(getpid());
    std::string command = "env DREMOOR_PATH=";
    command.append(shell_quoted(lib_path)).append(" ").append(shell_quoted(program_path())).append(" 2>/dev/null");
    std::string tmux = "tmux -L " + socket + " new-session -d -x 80 -y 24 " + shell_quoted(command);
    std::vector<std::string> rows;
    if (std::system(tmux.c_str()) != 0) return rows;
    std::string capture_name = test_temp_root() + "/" + socket + ".txt";
    std::string capture = "tmux -L " + socket + " capture-pane -p >" + shell_quoted(capture_name);
    for (int i = 0; i < 200 && rows.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // A failed capture only costs one step of the wait; the next round tries again.
        if (std::system(capture.c_str()) != 0) continue;
        std::string screen = read_file(capture_name);
        // The screen counts only once the prompt is on it, so a half-drawn start is never
        // returned.
        if (screen.find("[Press any key to continue]") == std::string::npos) continue;
        std::istringstream lines(screen);
        for (std::string line; std::getline(lines, line);) rows.push_back(line);
    }
    std::system(("tmux -L " + socket + " kill-server 2>/dev/null").c_str());
    std::filesystem::remove(capture_name);
    return rows;
}

// Builds the whole expected error output: the line that differs, then the fixed advice, each line
// headed by the program's path.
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
    std::string long_path = "/" + std::string(599, 'a');
    ProgramRun run = run_in_terminal({}, long_path);
    EXPECT_EQ(run.exit_status, 1);
    // The path has 600 characters, the slash and 599 letters. Its first 511 are kept, the slash
    // and 510 letters, and the file's name then follows uncut.
    EXPECT_EQ(run.err, lib_missing("Cannot access the '" + long_path.substr(0, 511) + "/file/news.txt' file!"));
}

TEST(StartupProgram, FileDirectoryOption) {
    // The option must work both before and after another one. It replaces the file directory
    // itself, so news.txt is looked for right below /tmp/x.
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
    // A plain file stands where the directory should be, so nothing can be created below it. The
    // rest of the lib is in place to get start-up as far as the score file.
    lib.write("not-a-dir", "");
    ProgramRun run = run_in_terminal({"-da=" + lib.path("not-a-dir")}, lib.root());
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.err, lib_missing("Cannot create the '" + lib.path("not-a-dir") + "/scores.raw' file!"));
}

TEST(StartupProgram, ShippedLibStartsAndWritesItsCaches) {
    TempLib lib;
    lib.copy_shipped_lib();
    std::vector<std::string> rows = screen_at_first_key(lib.root());
    ASSERT_EQ(rows.size(), 24u);
    std::string news_first_line = lib.read("file/news.txt").substr(0, lib.read("file/news.txt").find('\n'));
    // Captured rows come without trailing blanks, so the line from the file is trimmed to match.
    EXPECT_EQ(rows[0], news_first_line.substr(0, news_first_line.find_last_not_of(' ') + 1));
    EXPECT_EQ(rows[23], std::string(23, ' ') + "[Press any key to continue]");
    for (const char* raw : {"f_info", "k_info", "a_info", "e_info", "r_info"}) {
        std::string bytes = lib.read(std::string("data/") + raw + ".raw");
        // The length is given because the last of the four bytes is zero, which would end a plain
        // C string early.
        EXPECT_EQ(bytes.substr(0, 4), std::string("\x02\x08\x01\x00", 4)) << raw;
    }
    EXPECT_TRUE(lib.exists("apex/scores.raw"));
}

}  // namespace

/*
 * Runs a shell command in a private tmux server and polls its screen and files until an expected
 * text appears or time runs out. The game's session goes in a fixed order: the shell notes the
 * terminal modes and waits, recording is attached, then a signal lets the game start. Control
 * returns to the same shell afterwards, which notes the modes again. Both sides meet through
 * marker texts on the screen and files in the session's directory.
 */
#include "support/tmux_session.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "data/temp_lib.h"
#include "support/run_program.h"
#include "support/test_temp_dir.h"

// Inside single quotes the shell reads every character literally except the quote itself, so that
// one closes, escapes and reopens: it's becomes 'it'\''s'.
std::string shell_quoted(const std::string& text) {
    std::string q = "'";
    for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string command_output(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
    return out;
}

// A missing file reads as empty text, so callers can poll for a file before it exists.
std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool tmux_available() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string game_command(const std::string& lib_dir, const std::string& arguments, uint32_t seed) {
    // The game writes its caches and scores: into a copy, never into lib/.
    const std::string lib = lib_dir.empty() ? shipped_lib_copy() + "/" : lib_dir;
    // The assignments apply to this one command. The arguments go in unquoted, so the shell splits
    // them and the caller must quote where needed.
    std::string command = "DREMOOR_PATH=" + shell_quoted(lib) + " DREMOOR_SEED=" + std::to_string(seed) + " " +
                          shell_quoted(program_path());
    if (!arguments.empty()) command += " " + arguments;
    return command;
}

TmuxSession::TmuxSession(int columns, int rows, const std::string& shell_command) {
    static int sessions = 0;
    socket_ = "dremoor-e2e-" + std::to_string(getpid()) + "-" + std::to_string(++sessions);
    dir_ = test_temp_root() + "/" + socket_;
    std::filesystem::create_directories(dir_);
    std::string command = shell_command;
    // Each search starts again from the front, so the directory must not contain the marker
    // itself.
    for (size_t at; (at = command.find("@DIR@")) != std::string::npos;) command.replace(at, 5, dir_);
    for (size_t at; (at = command.find("@SOCKET@")) != std::string::npos;) command.replace(at, 8, socket_);
    tmux("new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) + " " +
         shell_quoted(command));
}

TmuxSession::~TmuxSession() {
    // The server goes first, since its shell may still be writing into the directory.
    tmux("kill-server");
    std::filesystem::remove_all(dir_);
}

std::string TmuxSession::tmux(const std::string& arguments) const {
    return command_output("TERM=${TERM:-xterm} tmux -f /dev/null -L " + socket_ + " " + arguments + " 2>&1");
}

std::string TmuxSession::file(const std::string& name) const { return file_text(dir_ + "/" + name); }

// Only the sleeps count towards the timeout, so 8000 ms means 160 looks, plus the time tmux itself
// takes.
bool TmuxSession::wait_for(const std::string& text, int timeout_ms) const {
    for (int waited = 0; waited < timeout_ms; waited += 50) {
        if (screen().find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// The INT trap keeps the shell alive when an interrupt ends the game, and the final sleep keeps
// the pane open for reading.
GameInTmux::GameInTmux(const std::string& lib_dir, const std::string& arguments, uint32_t seed)
    : tmux_(80, 24,
            std::string("trap : INT; stty -g > @DIR@/before; echo E2E-BEFORE; tmux -L @SOCKET@ wait-for go; ") +
                "COLORTERM=truecolor " + game_command(lib_dir, arguments, seed) +
                "; echo E2E-STATUS=$?; stty -g > @DIR@/after; echo E2E-DONE; sleep 60") {}

bool GameInTmux::start() {
    if (!tmux_.wait_for("E2E-BEFORE")) return false;
    tmux_.tmux("pipe-pane -o " + shell_quoted("cat >> " + tmux_.dir() + "/raw"));
    // The recording must be attached before this signal, or the first bytes would be lost.
    tmux_.tmux("wait-for -S go");
    return true;
}

bool GameInTmux::wait_for_news() {
    const std::vector<std::string> news = lines_of(file_text(source_path("lib/file/news.txt")));
    // Row 6 tells that the news is drawn; were it blank, an empty screen would match too.
    if (news.size() < 7 || news[6].empty()) return false;
    for (int waited = 0; waited < 8000; waited += 50) {
        std::vector<std::string> rows = lines_of(tmux_.screen());
        if (rows.size() > 6 && rows[6] == news[6]) {
            for (size_t y = 0; y < news.size() && y < 22 && y < rows.size(); ++y) EXPECT_EQ(rows[y], news[y]) << y;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

void GameInTmux::expect_terminal_given_back() {
    ASSERT_TRUE(tmux_.wait_for("E2E-DONE")) << tmux_.screen();
    EXPECT_NE(tmux_.screen().find("E2E-BEFORE"), std::string::npos) << "the main screen is back";
    EXPECT_EQ(tmux_.tmux("display -p '#{alternate_on} #{cursor_flag}'"), "0 1\n") << "main screen, cursor shown";
    // Two missing files would compare equal, so one is first shown to have content.
    EXPECT_FALSE(tmux_.file("before").empty());
    EXPECT_EQ(tmux_.file("before"), tmux_.file("after")) << "the terminal's modes are as they were";
}

std::string GameInTmux::output() const {
    std::string raw;
    for (int waited = 0; waited < 2000; waited += 50) {
        raw = tmux_.file("raw");
        // This sequence leaves the alternate screen. The recording arrives through a separate
        // process, hence the polling; after two seconds whatever came is returned.
        if (raw.find("\x1b[?1049l") != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return raw;
}

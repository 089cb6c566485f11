// The built game in a real terminal: tmux runs it, the test reads the screen.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/run_program.h"

namespace {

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

std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool tmux_available() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

// One tmux server of its own, killed when the test ends whatever happens.
class TmuxSession {
public:
    TmuxSession(int columns, int rows, const std::string& shell_command) {
        static int sessions = 0;
        socket_ = "dremoor-e2e-" + std::to_string(getpid()) + "-" + std::to_string(++sessions);
        dir_ = std::filesystem::temp_directory_path() / socket_;
        std::filesystem::create_directories(dir_);
        std::string command = shell_command;
        for (size_t at; (at = command.find("@DIR@")) != std::string::npos;) command.replace(at, 5, dir_.string());
        for (size_t at; (at = command.find("@SOCKET@")) != std::string::npos;) command.replace(at, 8, socket_);
        tmux("new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) + " " +
             shell_quoted(command));
    }
    ~TmuxSession() {
        tmux("kill-server");
        std::filesystem::remove_all(dir_);
    }
    std::string tmux(const std::string& arguments) const {
        return command_output("TERM=${TERM:-xterm} tmux -f /dev/null -L " + socket_ + " " + arguments + " 2>&1");
    }
    std::string screen() const { return tmux("capture-pane -p -J"); }
    std::string file(const std::string& name) const { return file_text((dir_ / name).string()); }
    std::string dir() const { return dir_.string(); }

    // Polls the screen until it shows the text; false after the timeout.
    bool wait_for(const std::string& text, int timeout_ms = 8000) const {
        for (int waited = 0; waited < timeout_ms; waited += 50) {
            if (screen().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

private:
    std::string socket_;
    std::filesystem::path dir_;
};

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string game_command() {
    return "DREMOOR_PATH=" + shell_quoted(source_path("lib") + "/") + " " + shell_quoted(program_path());
}

// The game in an 80x24 tmux pane under a shell that notes the terminal's
// modes before and after it. The game waits for the go-ahead so that its
// output is recorded from the first byte.
class GameInTmux {
public:
    GameInTmux()
        : tmux_(80, 24,
                std::string("trap : INT; stty -g > @DIR@/before; echo E2E-BEFORE; tmux -L @SOCKET@ wait-for go; ") +
                    "COLORTERM=truecolor " + game_command() +
                    "; echo E2E-STATUS=$?; stty -g > @DIR@/after; echo E2E-DONE; sleep 60") {}

    bool start() {
        if (!tmux_.wait_for("E2E-BEFORE")) return false;
        tmux_.tmux("pipe-pane -o " + shell_quoted("cat >> " + tmux_.dir() + "/raw"));
        tmux_.tmux("wait-for -S go");
        return true;
    }

    // Waits for the news screen; true when it shows the news file from row 0.
    bool wait_for_news() {
        const std::vector<std::string> news = lines_of(file_text(source_path("lib/file/news.txt")));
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

    // Once the game has ended: the main screen with what stood on it before,
    // the cursor on, the same terminal modes, and nothing of the game left behind.
    void expect_terminal_given_back() {
        ASSERT_TRUE(tmux_.wait_for("E2E-DONE")) << tmux_.screen();
        EXPECT_NE(tmux_.screen().find("E2E-BEFORE"), std::string::npos) << "the main screen is back";
        EXPECT_EQ(tmux_.tmux("display -p '#{alternate_on} #{cursor_flag}'"), "0 1\n") << "main screen, cursor shown";
        EXPECT_FALSE(tmux_.file("before").empty());
        EXPECT_EQ(tmux_.file("before"), tmux_.file("after")) << "the terminal's modes are as they were";
    }

    // Everything the game wrote, once it has given the alternate screen back.
    std::string output() const {
        std::string raw;
        for (int waited = 0; waited < 2000; waited += 50) {
            raw = tmux_.file("raw");
            if (raw.find("\x1b[?1049l") != std::string::npos) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return raw;
    }

    TmuxSession& tmux() { return tmux_; }

private:
    TmuxSession tmux_;
};

TEST(TerminalSession, NewsScreenInTheColourTableThenTheTerminalAsItWas) {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    GameInTmux game;
    ASSERT_TRUE(game.start()) << game.tmux().screen();
    ASSERT_TRUE(game.wait_for_news()) << game.tmux().screen();
    // White is the colour table's 255, 255, 255 on a terminal that takes 24-bit colour.
    std::vector<std::string> coloured = lines_of(game.tmux().tmux("capture-pane -p -e"));
    ASSERT_GT(coloured.size(), 6u);
    EXPECT_NE(coloured[6].find("\x1b[38;2;255;255;255m"), std::string::npos) << coloured[6];
    game.tmux().tmux("send-keys Enter");
    // A new character is born next; Ctrl-X there leaves the game.
    ASSERT_TRUE(game.tmux().wait_for("Please select your character")) << game.tmux().screen();
    game.tmux().tmux("send-keys C-x");
    game.expect_terminal_given_back();

    std::string raw = game.output();
    size_t opened = raw.find("\x1b[?1049h");
    ASSERT_NE(opened, std::string::npos) << "the game took the alternate screen";
    EXPECT_NE(raw.find("\x1b[?1049l", opened), std::string::npos) << "and gave it back";
    EXPECT_EQ(raw.find('\0'), std::string::npos) << "no NUL ever reaches the terminal";
}

TEST(TerminalSession, InterruptAtTheNewsScreenStillGivesTheTerminalBack) {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    GameInTmux game;
    ASSERT_TRUE(game.start()) << game.tmux().screen();
    ASSERT_TRUE(game.wait_for_news()) << game.tmux().screen();
    game.tmux().tmux("send-keys C-c");
    game.expect_terminal_given_back();
}

TEST(TerminalSession, TooSmallATerminalIsRefusedWithTheDisplayMessage) {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    TmuxSession tmux(60, 20, "stty -g > @DIR@/before; " + game_command() +
                                 "; echo E2E-STATUS=$?; stty -g > @DIR@/after; echo E2E-DONE; sleep 60");
    ASSERT_TRUE(tmux.wait_for("E2E-DONE")) << tmux.screen();
    std::string screen = tmux.screen();
    const std::string pane = tmux.tmux("display-message -p '#{pane_width}x#{pane_height}'");
    const size_t lack = screen.find("the terminal is " + pane.substr(0, pane.find('\n')) +
                                    "; the game needs at least 80x24");
    const size_t refusal = screen.find(program_path() + ": Unable to prepare any 'display module'!");
    EXPECT_NE(lack, std::string::npos) << screen;
    EXPECT_NE(refusal, std::string::npos) << screen;
    EXPECT_LT(lack, refusal) << "what the terminal lacks comes first";
    EXPECT_NE(screen.find("E2E-STATUS=1"), std::string::npos) << screen;
    EXPECT_EQ(tmux.file("before"), tmux.file("after"));
}

}  // namespace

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

TEST(TerminalSession, GameStartsDrawsAndGivesTheTerminalBackAsItWas) {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    // The game waits for the go-ahead so that its output is recorded from the first byte.
    TmuxSession tmux(80, 24, std::string("stty -g > @DIR@/before; echo E2E-BEFORE; tmux -L @SOCKET@ wait-for go; ") +
                                 "COLORTERM=truecolor " + game_command() + "; echo E2E-STATUS=$?; stty -g > @DIR@/after; echo E2E-DONE; " +
                                 "sleep 60");
    ASSERT_TRUE(tmux.wait_for("E2E-BEFORE")) << tmux.screen();
    tmux.tmux("pipe-pane -o " + shell_quoted("cat >> " + tmux.dir() + "/raw"));
    tmux.tmux("wait-for -S go");

    const std::vector<std::string> news = lines_of(file_text(source_path("lib/file/news.txt")));
    bool news_seen = false;
    for (int waited = 0; waited < 8000 && tmux.screen().find("E2E-DONE") == std::string::npos; waited += 50) {
        std::vector<std::string> rows = lines_of(tmux.screen());
        // The news file stands from row 0 down.
        if (!news_seen && rows.size() > 6 && !news.empty() && news.size() > 6 && rows[6] == news[6] && !rows[6].empty()) {
            news_seen = true;
            for (size_t y = 0; y < news.size() && y < 22 && y < rows.size(); ++y) EXPECT_EQ(rows[y], news[y]) << y;
            // In White, the colour table's 255, 255, 255 on a terminal that takes 24-bit colour.
            std::vector<std::string> coloured = lines_of(tmux.tmux("capture-pane -p -e"));
            ASSERT_GT(coloured.size(), 6u);
            EXPECT_NE(coloured[6].find("\x1b[38;2;255;255;255m"), std::string::npos) << coloured[6];
            tmux.tmux("send-keys Enter");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::string screen = tmux.screen();
    ASSERT_NE(screen.find("E2E-DONE"), std::string::npos) << screen;
    EXPECT_TRUE(news_seen) << "the start-up shows the news file and waits for a key";
    EXPECT_NE(screen.find("E2E-BEFORE"), std::string::npos) << "the main screen is back";
    EXPECT_EQ(tmux.tmux("display -p '#{alternate_on} #{cursor_flag}'"), "0 1\n") << "main screen, cursor shown";
    EXPECT_EQ(tmux.file("before"), tmux.file("after")) << "the terminal's modes are as they were";
    EXPECT_FALSE(tmux.file("before").empty());

    std::string raw;
    for (int waited = 0; waited < 2000; waited += 50) {
        raw = tmux.file("raw");
        if (raw.find("\x1b[?1049l") != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    size_t opened = raw.find("\x1b[?1049h");
    ASSERT_NE(opened, std::string::npos) << "the game took the alternate screen";
    EXPECT_NE(raw.find("\x1b[2J", opened), std::string::npos) << "and drew on it";
    EXPECT_NE(raw.find("\x1b[?1049l", opened), std::string::npos) << "and gave it back";
    EXPECT_EQ(raw.find('\0'), std::string::npos);
}

TEST(TerminalSession, TooSmallATerminalIsRefusedWithTheDisplayMessage) {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    TmuxSession tmux(60, 20, "stty -g > @DIR@/before; " + game_command() +
                                 "; echo E2E-STATUS=$?; stty -g > @DIR@/after; echo E2E-DONE; sleep 60");
    ASSERT_TRUE(tmux.wait_for("E2E-DONE")) << tmux.screen();
    std::string screen = tmux.screen();
    EXPECT_NE(screen.find(program_path() + ": Unable to prepare any 'display module'!"), std::string::npos) << screen;
    EXPECT_NE(screen.find("E2E-STATUS=1"), std::string::npos) << screen;
    EXPECT_EQ(tmux.file("before"), tmux.file("after"));
}

}  // namespace

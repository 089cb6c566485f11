// The built game in a real terminal: a tmux server of its own runs it, the
// tests read the screen, the cursor and the bytes it wrote.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

std::string shell_quoted(const std::string& text);
std::string command_output(const std::string& command);
std::string file_text(const std::string& path);
bool tmux_available();
std::vector<std::string> lines_of(const std::string& text);
// The seed every session's game starts from unless it asks for another: the
// game then draws the same character, levels and monsters each run, so that a
// session's screens are the same every time.
inline constexpr uint32_t session_seed = 23;
// The game binary under DREMOOR_PATH=lib_dir (the shipped lib when empty),
// with its generator seeded by the seed, and the arguments given.
std::string game_command(const std::string& lib_dir = "", const std::string& arguments = "",
                         uint32_t seed = session_seed);

// One tmux server of its own, killed when the test ends whatever happens.
class TmuxSession {
public:
    TmuxSession(int columns, int rows, const std::string& shell_command);
    ~TmuxSession();
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;
    std::string tmux(const std::string& arguments) const;
    std::string screen() const { return tmux("capture-pane -p -J"); }
    std::string file(const std::string& name) const;
    std::string dir() const { return dir_; }
    // Polls the screen until it shows the text; false after the timeout.
    bool wait_for(const std::string& text, int timeout_ms = 8000) const;

private:
    std::string socket_;
    std::string dir_;
};

// The game in an 80x24 tmux pane under a shell that notes the terminal's
// modes before and after it. The game waits for the go-ahead so that its
// output is recorded from the first byte.
class GameInTmux {
public:
    explicit GameInTmux(const std::string& lib_dir = "", const std::string& arguments = "",
                        uint32_t seed = session_seed);
    bool start();
    // Waits for the news screen; true when it shows the news file from row 0.
    bool wait_for_news();
    // Once the game has ended: the main screen with what stood on it before,
    // the cursor on, the same terminal modes, and nothing of the game left behind.
    void expect_terminal_given_back();
    // Everything the game wrote, once it has given the alternate screen back.
    std::string output() const;
    TmuxSession& tmux() { return tmux_; }

private:
    TmuxSession tmux_;
};

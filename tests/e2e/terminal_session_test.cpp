// The built game in a real terminal: tmux runs it, the test reads the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/tmux_session.h"

namespace {

// Runs the built game inside tmux and checks how it treats the terminal: the colours and control
// sequences it sends, and the settings it leaves behind after a normal end, an interrupt or a
// refusal to start. The first two tests let GameInTmux do the set-up and the comparison; the last
// builds its own shell command, because it needs a smaller window.
TEST(TerminalSession, NewsScreenInTheColourTableThenTheTerminalAsItWas) {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    GameInTmux game;
    ASSERT_TRUE(game.start()) << game.tmux().screen();
    ASSERT_TRUE(game.wait_for_news()) << game.tmux().screen();
    // White is the colour table's 255, 255, 255 on a terminal that takes 24-bit colour.
    std::vector<std::string> coloured = lines_of(game.tmux().tmux("capture-pane -p -e"));
    ASSERT_GT(coloured.size(), 6u);
    // The -e option makes tmux keep the colour sequences in the captured text; a plain capture
    // would drop them.
    EXPECT_NE(coloured[6].find("\x1b[38;2;255;255;255m"), std::string::npos) << coloured[6];
    game.tmux().tmux("send-keys Enter");
    // No savefile yet: its note, then a new character is born; Ctrl-X there
    // leaves the game.
    ASSERT_TRUE(game.tmux().wait_for("Savefile does not exist.")) << game.tmux().screen();
    game.tmux().tmux("send-keys Enter");
    ASSERT_TRUE(game.tmux().wait_for("Please select your character")) << game.tmux().screen();
    game.tmux().tmux("send-keys C-x");
    game.expect_terminal_given_back();

    std::string raw = game.output();
    size_t opened = raw.find("\x1b[?1049h");
    ASSERT_NE(opened, std::string::npos) << "the game took the alternate screen";
    // Searched from where the alternate screen was opened, so a leave sequence sent earlier does
    // not count.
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
    // Semicolons let the second stty run although the game fails, and the final sleep keeps the
    // pane open for reading.
    TmuxSession tmux(60, 20, "stty -g > @DIR@/before; " + game_command() +
                                 "; echo E2E-STATUS=$?; stty -g > @DIR@/after; echo E2E-DONE; sleep 60");
    ASSERT_TRUE(tmux.wait_for("E2E-DONE")) << tmux.screen();
    std::string screen = tmux.screen();
    // The size is asked of tmux because the pane can be smaller than the window requested, and the
    // message must name the real one.
    const std::string pane = tmux.tmux("display-message -p '#{pane_width}x#{pane_height}'");
    const size_t lack = screen.find("the terminal is " + pane.substr(0, pane.find('\n')) +
                                    "; the game needs at least 80x24");
    const size_t refusal = screen.find(program_path() + ": Unable to prepare any 'display module'!");
    EXPECT_NE(lack, std::string::npos) << screen;
    EXPECT_NE(refusal, std::string::npos) << screen;
    EXPECT_LT(lack, refusal) << "what the terminal lacks comes first";
    EXPECT_NE(screen.find("E2E-STATUS=1"), std::string::npos) << screen;
    // Equal stty dumps mean that the refused start left the terminal modes unchanged.
    EXPECT_EQ(tmux.file("before"), tmux.file("after"));
}

}  // namespace

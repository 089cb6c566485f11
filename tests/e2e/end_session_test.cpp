// The end of a game in a real terminal: suicide with every screen of the
// death menu, five interrupts, and the panic save of a termination.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "e2e/play_session.h"
#include "records/score_fixture.h"

namespace {

class EndSession : public PlaySession {
protected:
    // Three records in the score file, written the game's way.
    std::string write_three_scores() {
        std::string bytes;
        {
            ScoreState state;
            bytes = ScoreState::file_of(3);
        }
        lib->write("apex/scores.raw", bytes);
        return bytes;
    }
    bool shows(const std::string& text) { return game->tmux().wait_for(text); }
    std::string row(int y) const {
        const Screen s = screen();
        return y < static_cast<int>(s.rows.size()) ? s.rows[static_cast<size_t>(y)] : "";
    }
    bool ended_with(int status) { return game->tmux().wait_for("E2E-STATUS=" + std::to_string(status), 15000); }
    std::string game_pid() {
        const std::string shell = game->tmux().tmux("display -p '#{pane_pid}'");
        std::string pid = command_output("pgrep -P " + shell.substr(0, shell.find_first_of("\n")));
        return pid.substr(0, pid.find_first_of("\n"));
    }
};

TEST_F(EndSession, SuicideShowsTheTombstoneAndEveryLetterOfTheMenuWorks) {
    start();
    if (HasFatalFailure()) return;
    const std::string scores = write_three_scores();
    clear_top();
    send("Q");
    ASSERT_TRUE(shows("Do you really want to commit suicide? [y/n]")) << game->tmux().screen();
    send("n");
    ASSERT_TRUE(wait_for_player()) << game->tmux().screen();
    send("Q");
    send("y");
    ASSERT_TRUE(shows("Please verify SUICIDE by typing the '@' sign:")) << game->tmux().screen();
    send("x");
    ASSERT_TRUE(wait_until([](const Screen& s) { return s.awaiting_command() && s.top().empty(); }))
        << game->tmux().screen();
    send("Q");
    send("y");
    ASSERT_TRUE(shows("Please verify SUICIDE")) << game->tmux().screen();
    send("@");
    ASSERT_TRUE(shows("Score not registered due to quitting.")) << game->tmux().screen();
    send("Enter");
    const std::string menu = "(D) Dump char record  (C) Show char info  (T) Show top scores  (ESC) Exit";
    ASSERT_TRUE(shows(menu)) << game->tmux().screen();
    EXPECT_EQ(row(22).substr(0, menu.size()), menu);
    EXPECT_NE(row(15).find("by Quitting."), std::string::npos) << row(15);
    EXPECT_NE(row(11).find("Level: 1"), std::string::npos) << row(11);
    EXPECT_NE(row(10).find("Warrior"), std::string::npos) << row(10);

    send("T");
    ASSERT_TRUE(shows("Hall of Fame")) << game->tmux().screen();
    EXPECT_TRUE(shows("A0 the")) << game->tmux().screen();
    send("Escape");
    ASSERT_TRUE(shows(menu)) << game->tmux().screen();

    send("C");
    ASSERT_TRUE(shows("Hit any key to see more information (ESC to abort):")) << game->tmux().screen();
    send("Enter");
    ASSERT_TRUE(shows("You are carrying: -more-")) << game->tmux().screen();
    send("Enter");
    ASSERT_TRUE(shows(menu)) << game->tmux().screen();

    send("D");
    ASSERT_TRUE(shows("Filename:")) << game->tmux().screen();
    send("last.txt");
    send("Enter");
    ASSERT_TRUE(shows("Character dump successful.")) << game->tmux().screen();
    send("Enter");
    ASSERT_TRUE(shows(menu)) << game->tmux().screen();
    for (int waited = 0; waited < 50 && !lib->exists("user/last.txt"); ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(lib->exists("user/last.txt"));

    send("Escape");
    ASSERT_TRUE(shows("Do you really want to exit? [y/n]")) << game->tmux().screen();
    send("n");
    send("Escape");
    ASSERT_TRUE(shows("Do you really want to exit? [y/n]")) << game->tmux().screen();
    send("y");
    ASSERT_TRUE(ended_with(0)) << game->tmux().screen();
    game->expect_terminal_given_back();
    EXPECT_EQ(lib->read("apex/scores.raw"), scores) << "a suicide is not recorded";
}

TEST_F(EndSession, TheFifthInterruptEndsTheGameWithStatusOne) {
    start();
    if (HasFatalFailure()) return;
    clear_top();
    for (int i = 0; i < 4; ++i) send("C-c");
    ASSERT_TRUE(shows("Contemplating suicide!")) << game->tmux().screen();
    send("C-c");
    ASSERT_TRUE(shows("Score not registered due to interruption.")) << game->tmux().screen();
    send("Enter");
    ASSERT_TRUE(shows("by Interrupting.")) << game->tmux().screen();
    send("C-c");
    send("Escape");
    ASSERT_TRUE(shows("Do you really want to exit? [y/n]")) << game->tmux().screen();
    send("y");
    ASSERT_TRUE(ended_with(1)) << game->tmux().screen();
    game->expect_terminal_given_back();
    EXPECT_NE(game->tmux().screen().find(": interrupt"), std::string::npos) << game->tmux().screen();
    const std::string output = game->output();
    EXPECT_GE(std::count(output.begin(), output.end(), '\a'), 3) << "the bells of the second to fourth";
}

TEST_F(EndSession, ATerminationPanicSavesAndTheGameGoesOn) {
    start();
    if (HasFatalFailure()) return;
    clear_top();
    const std::string pid = game_pid();
    ASSERT_FALSE(pid.empty());
    command_output("kill -TERM " + pid);
    ASSERT_TRUE(ended_with(1)) << game->tmux().screen();
    game->expect_terminal_given_back();
    EXPECT_NE(game->tmux().screen().find(": software bug"), std::string::npos) << game->tmux().screen();
    const std::string output = game->output();
    EXPECT_NE(output.find("A gruesome software bug LEAPS out at you!"), std::string::npos);
    EXPECT_NE(output.find("succeeded!"), std::string::npos);
    EXPECT_TRUE(lib->exists("save/PLAYER")) << "the panic save";
}

}  // namespace

// A Beastman's first turn in a real terminal: the mutation it is born into
// the game with is announced, and the character dump lists it.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "e2e/play_session.h"
#include "player/mutations.h"

namespace {

class MutationSession : public PlaySession {};

TEST_F(MutationSession, ABeastmanMutatesOnItsFirstTurnAndTheDumpListsIt) {
    birth_race = "D";
    start();
    // The message lines up to the first command, each "-more-" passed with a key.
    std::string said;
    Screen s;
    for (int line = 0; line < 8; ++line) {
        ASSERT_TRUE(wait_until([](const Screen& now) { return now.more() || now.awaiting_command(); }, &s))
            << game->tmux().screen();
        said += s.top() + "\n";
        if (!s.more()) break;
        send("Space");
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    EXPECT_EQ(said.rfind("You feel different! You mutate!", 0), 0u) << said;
    int row = -1;
    for (int r = 0; r < mutation_row_count; ++r)
        if (said.find(mutation_record(r).description) != std::string::npos) row = r;
    ASSERT_GE(row, 0) << said;
    EXPECT_NE(said.find(mutation_record(row).gain_text), std::string::npos) << said;
    ASSERT_TRUE(wait_for_player()) << game->tmux().screen();

    send("C");
    send("f");
    send("Tester.txt");
    send("Enter");
    ASSERT_TRUE(wait_until([](const Screen& now) {
        return now.top().find("Character dump successful.") != std::string::npos;
    })) << game->tmux().screen();
    for (int waited = 0; waited < 50 && !lib->exists("user/Tester.txt"); ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::string dump = lib->read("user/Tester.txt");
    EXPECT_NE(dump.find(std::string("  [Mutations]\n\n") + mutation_record(row).description + "\n"), std::string::npos)
        << dump;
}

}  // namespace

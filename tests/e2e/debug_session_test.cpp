// The debug command in a real terminal, in both key sets: the confirmation
// that the game will not be scored, the terrain query of 'W', and the keys
// the debug set does not know.
#include <gtest/gtest.h>

#include <string>

#include "e2e/play_session.h"

namespace {

class DebugSession : public PlaySession {
protected:
    // Each text in turn at the start of the message line (the capture drops
    // a prompt's last space), then the key that answers it.
    void expect_top(const std::string& text, const std::string& key) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(wait_until([&text](const Screen& s) { return s.top().rfind(text, 0) == 0; })) << game->tmux().screen();
        send(key);
    }
};

TEST_F(DebugSession, TheTerrainQueryAnswersWithTheKindOfThePoint) {
    for (const char* arguments : {"", "-o"}) {
        SCOPED_TRACE(arguments);
        start(arguments);
        if (HasFatalFailure()) return;
        clear_top();
        send("C-a");
        expect_top("The debug commands are for debugging and experimenting. -more-", "Enter");
        expect_top("The game will not be scored if you use debug commands. -more-", "Enter");
        expect_top("Are you sure you want to use debug commands?", "y");
        expect_top("Debug Command:", "W");
        // The shipped kind 4 is the only box that holds height 10,
        // population 50 and law 200.
        for (const char* number : {"10", "50", "200"}) {
            ASSERT_TRUE(wait_until([](const Screen& s) { return s.more(); })) << game->tmux().screen();
            send("Enter");
            expect_top("Quantity (1-255):", number);
            send("Enter");
        }
        expect_top("Type returned: 4 .", "C-a");
        expect_top("Debug Command:", "q");
        expect_top("That is not a valid debug command.", "C-a");
        expect_top("Debug Command:", "Escape");
        ASSERT_TRUE(wait_for_player()) << game->tmux().screen();
        EXPECT_EQ(screen().top(), "");
        quit();
    }
}

}  // namespace

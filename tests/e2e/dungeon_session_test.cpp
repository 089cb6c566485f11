// The dungeon commands in a real terminal, in both key sets: what they say
// where there is nothing to act on, searching and resting in the state
// field, look and target on the player's grid, and running.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "e2e/play_session.h"

namespace {

const std::string direction_prompt = "Direction (Escape to cancel)?";
// Its first level starts the player in a lit room by its wall: floor and a
// wall beside it, and no monster that comes near.
constexpr uint32_t room_start_seed = 7;

class DungeonSession : public PlaySession {
protected:
    void start_in_room(const std::string& arguments) {
        start(arguments, room_start_seed);
        if (HasFatalFailure()) return;
        const Screen s = clear_top();
        ASSERT_NE(direction_showing(s, "."), 0) << game->tmux().screen();
        ASSERT_NE(direction_showing(s, "#"), 0) << game->tmux().screen();
    }

    // The first direction, in keypad order, whose neighbour shows one of the
    // characters; 0 when none does.
    static int direction_showing(const Screen& s, const std::string& shown) {
        for (int d = 1; d <= 9; ++d)
            if (d != 5 && shown.find(s.at(s.y + direction_dy[d], s.x + direction_dx[d])) != std::string::npos)
                return d;
        return 0;
    }
    // A direction whose neighbour is plain floor or wall, none of the given.
    static int direction_not_showing(const Screen& s, const std::string& avoided) {
        for (const char* plain : {".", "#"})
            for (int d = 1; d <= 9; ++d) {
                const char c = s.at(s.y + direction_dy[d], s.x + direction_dx[d]);
                if (d != 5 && c == plain[0] && avoided.find(c) == std::string::npos) return d;
            }
        return 0;
    }

    // The command asks for a direction on the message line; the direction
    // given, its answer is the text alone, with no "-more-".
    void expect_refusal(const std::string& command, int direction, const std::string& text) {
        SCOPED_TRACE(command + " towards " + std::to_string(direction));
        ASSERT_NE(direction, 0) << "no neighbour fits\n" << game->tmux().screen();
        const Screen before = clear_top();
        const Screen asked = answer(command, before);
        EXPECT_EQ(asked.top(), direction_prompt);
        EXPECT_EQ(asked.y, 0);
        send(std::to_string(direction));
        EXPECT_TRUE(wait_until([&text](const Screen& s) { return s.awaiting_command() && s.top() == text; }))
            << game->tmux().screen();
        ASSERT_TRUE(wait_for_player()) << game->tmux().screen();
        const Screen after = screen();
        EXPECT_EQ(after.top(), text);
        EXPECT_EQ(after.x, before.x);
        EXPECT_EQ(after.y, before.y);
    }

    // The key gives its answer on the message line, with no direction asked.
    void expect_message(const std::string& key, const std::string& text) {
        SCOPED_TRACE(key);
        const Screen before = clear_top();
        send(key);
        EXPECT_TRUE(wait_until([&text](const Screen& s) { return s.awaiting_command() && s.top() == text; }))
            << game->tmux().screen();
    }

    // Escape at the direction prompt ends the command with nothing done.
    void expect_cancelled(const std::string& command) {
        SCOPED_TRACE(command);
        const Screen before = clear_top();
        EXPECT_EQ(answer(command, before).top(), direction_prompt);
        send("Escape");
        Screen after;
        EXPECT_TRUE(wait_until([](const Screen& s) { return s.awaiting_command() && s.top().empty(); }, &after))
            << game->tmux().screen();
        ASSERT_TRUE(wait_for_player());
        after = screen();
        EXPECT_EQ(after.top(), "");
        EXPECT_EQ(after.x, before.x);
        EXPECT_EQ(after.y, before.y);
    }

    // The refusals of both key sets; tunnelling and the blow need floor
    // beside the player, running a wall.
    void expect_refusals(bool spike) {
        expect_message("'<'", "I see no up staircase here.");
        expect_message("'>'", "I see no down staircase here.");
        Screen s = clear_top();
        expect_refusal("o", direction_not_showing(s, "+"), "You see nothing there to open.");
        expect_refusal("c", direction_not_showing(s, "'"), "You see nothing there to close.");
        expect_refusal("D", direction_not_showing(s, "^"), "You see nothing there to disarm.");
        expect_refusal("T", direction_showing(s, "."), "You cannot tunnel through air.");
        if (spike) expect_refusal("j", direction_not_showing(s, "+"), "You see nothing there to spike.");
        expect_refusal("+", direction_showing(clear_top(), "."), "You attack the empty air.");
        expect_refusal(".", direction_showing(clear_top(), "#"), "You cannot run in that direction.");
        for (const char* command : {"o", "c", "D", "T", "+", "."}) expect_cancelled(command);
        if (spike) expect_cancelled("j");
    }

    // The look or target key describes the player's grid with the key help,
    // the cursor on the player; Escape ends it with the given text on the
    // message line.
    void expect_grid_described(const std::string& key, const std::string& help, const std::string& ending) {
        SCOPED_TRACE(key);
        const Screen before = clear_top();
        send(key);
        Screen shown;
        EXPECT_TRUE(wait_until([&help](const Screen& s) { return s.top() == "You are on floor " + help; }, &shown))
            << shown.top();
        EXPECT_EQ(shown.x, before.x) << "the cursor on the player";
        EXPECT_EQ(shown.y, before.y);
        send("Escape");
        EXPECT_TRUE(wait_until([&](const Screen& s) { return s.awaiting_command() && s.top() == ending; }, &shown))
            << shown.top();
    }

    // A run towards floor beside the player moves it that way at least one
    // grid, in one command, and then it stays until the next key.
    void expect_run(const std::vector<std::string>& keys_of_direction, const std::string& prefix = "") {
        for (int d = 1; d <= 9; ++d) {
            if (keys_of_direction[static_cast<size_t>(d)].empty()) continue;
            const Screen before = clear_top();
            if (before.at(before.y + direction_dy[d], before.x + direction_dx[d]) != '.') continue;
            SCOPED_TRACE(prefix + keys_of_direction[static_cast<size_t>(d)]);
            if (!prefix.empty()) {
                EXPECT_EQ(answer(prefix, before).top(), direction_prompt);
            }
            send(keys_of_direction[static_cast<size_t>(d)]);
            EXPECT_TRUE(wait_until([&](const Screen& s) { return s.awaiting_command() && moved_towards(before, s, d); }))
                << game->tmux().screen();
            const Screen stopped = still_screen();
            EXPECT_TRUE(moved_towards(before, stopped, d)) << game->tmux().screen();
            std::this_thread::sleep_for(std::chrono::milliseconds(600));
            const Screen later = screen();
            EXPECT_EQ(later.x, stopped.x) << "the run has ended";
            EXPECT_EQ(later.y, stopped.y);
            return;
        }
        ADD_FAILURE() << "no floor beside the player\n" << game->tmux().screen();
    }
    // The screen once it has stood still for half a second with the game
    // waiting for a command: on a loaded machine a run may pause between its
    // steps for longer than two captures take.
    Screen still_screen() {
        Screen last;
        auto since = std::chrono::steady_clock::now();
        Screen still;
        const bool settled = wait_until(
            [&last, &since](const Screen& s) {
                const auto now = std::chrono::steady_clock::now();
                if (!s.awaiting_command() || !s.same_as(last)) {
                    last = s;
                    since = now;
                    return false;
                }
                return now - since >= std::chrono::milliseconds(500);
            },
            &still);
        EXPECT_TRUE(settled) << "the screen never stands still\n" << game->tmux().screen();
        return still;
    }
    // The '@' moved k >= 1 grids in the direction, the panel perhaps
    // scrolled by half a screen on the way.
    static bool moved_towards(const Screen& before, const Screen& after, int d) {
        for (int k = 1; k < 200; ++k)
            for (int sy = -22; sy <= 22; sy += 11)
                for (int sx = -66; sx <= 66; sx += 33) {
                    const bool scrolled = sy != 0 || sx != 0;
                    if (scrolled && after.rows == before.rows) continue;
                    if (after.y == before.y + k * direction_dy[d] + sy && after.x == before.x + k * direction_dx[d] + sx)
                        return true;
                }
        return false;
    }
};

TEST_F(DungeonSession, TheStandardKeysRefuseWhatIsNotThereAndEscapeCancels) {
    start_in_room("-o");
    if (HasFatalFailure()) return;
    expect_refusals(true);
    quit();
}

TEST_F(DungeonSession, TheRogueLikeKeysRefuseTheSame) {
    start_in_room("");
    if (HasFatalFailure()) return;
    expect_refusals(false);
    quit();
}

TEST_F(DungeonSession, SearchingAndRestingShowInTheStateField) {
    start("-o");
    const auto state_field = [](const Screen& s) { return s.rows.size() > 23 ? s.rows[23].substr(38, 10) : ""; };
    Screen s = clear_top();
    send("S");
    EXPECT_TRUE(wait_until([&](const Screen& t) { return t.rows.size() > 23 && t.rows[23].find("Searching") == 38; }))
        << game->tmux().screen();
    send("S");
    EXPECT_TRUE(wait_until([&](const Screen& t) { return t.awaiting_command() && state_field(t).find_first_not_of(' ') == std::string::npos; }))
        << game->tmux().screen();

    s = clear_top();
    EXPECT_EQ(answer("R", s).top(), "Rest (0-9999, '*' for HP/SP, '&' as needed): &");
    send("Escape");
    EXPECT_TRUE(wait_until([](const Screen& t) { return t.awaiting_command() && t.top().empty(); }))
        << game->tmux().screen();
    ASSERT_TRUE(wait_for_player());
    EXPECT_EQ(screen().x, s.x);
    EXPECT_EQ(screen().y, s.y);

    // At full hit points resting as needed ends at once.
    EXPECT_EQ(answer("R", clear_top()).top(), "Rest (0-9999, '*' for HP/SP, '&' as needed): &");
    send("Enter");
    EXPECT_TRUE(wait_until([](const Screen& t) { return t.awaiting_command() && t.top().empty(); }))
        << game->tmux().screen();
    ASSERT_TRUE(wait_for_player());
    EXPECT_EQ(state_field(screen()).find_first_not_of(' '), std::string::npos) << screen().rows[23];
    quit();
}

TEST_F(DungeonSession, LookAndTargetDescribeThePlayersGrid) {
    for (const char* arguments : {"-o", ""}) {
        SCOPED_TRACE(arguments);
        start(arguments, room_start_seed);
        expect_grid_described(std::string(arguments) == "-o" ? "l" : "x", "[q,p,o,+,-,<dir>]", "");
        // With no monster in view targeting starts on the player's grid.
        Screen s = clear_top();
        send("'*'");
        Screen shown;
        ASSERT_TRUE(wait_until([](const Screen& t) { return t.top().rfind("You ", 0) == 0; }, &shown))
            << game->tmux().screen();
        EXPECT_EQ(shown.top(), "You are on floor [q,t,p,m,+,-,<dir>]");
        send("Escape");
        EXPECT_TRUE(wait_until([](const Screen& t) { return t.awaiting_command() && t.top() == "Target Aborted."; }))
            << game->tmux().screen();
        s = clear_top();
        send("'*'");
        ASSERT_TRUE(wait_until([](const Screen& t) { return t.top().rfind("You ", 0) == 0; })) << game->tmux().screen();
        send("t");
        EXPECT_TRUE(wait_until([](const Screen& t) { return t.awaiting_command() && t.top() == "Target Selected."; }))
            << game->tmux().screen();
        quit();
    }
}

TEST_F(DungeonSession, RunsGoAlongInOneCommandAndStop) {
    start_in_room("-o");
    if (HasFatalFailure()) return;
    expect_run({"", "1", "2", "3", "4", "", "6", "7", "8", "9"}, ".");
    expect_run({"", "", "S-Down", "", "S-Left", "", "S-Right", "", "S-Up", ""});
    quit();
    start_in_room("");
    if (HasFatalFailure()) return;
    expect_run({"", "B", "J", "N", "H", "", "L", "Y", "K", "U"});
    expect_run({"", "", "S-Down", "", "S-Left", "", "S-Right", "", "S-Up", ""});
    quit();
}

}  // namespace

// The debug commands typed into the built game in a terminal, as the checks
// of deep play use them: going to a depth, lighting the level, a monster of
// a chosen race next to the player. The keys are the same in both key sets.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "e2e/play_session.h"

class DebugPlay : public PlaySession {
protected:
    // A new game asks again before its first debug command.
    void start(const std::string& arguments = "", uint32_t seed = session_seed,
               const std::function<void(TempLib&)>& change_lib = nullptr) {
        debug_confirmed = false;
        PlaySession::start(arguments, seed, change_lib);
    }

    // Waits for the text at the start of the message line (the capture drops
    // a prompt's last space), then sends the key that answers it.
    void expect_top(const std::string& text, const std::string& key) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(wait_until([&text](const Screen& s) { return begins(s.top(), text); })) << game->tmux().screen();
        send(key);
    }

    // The first ^A: its two notes, "y" to the question, and Escape at the
    // debug prompt, back to the map with nothing said.
    void confirm_debug_commands() {
        clear_top();
        if (died) return;
        send("C-a");
        expect_top("The debug commands are for debugging and experimenting. -more-", "Enter");
        expect_top("The game will not be scored if you use debug commands. -more-", "Enter");
        expect_top("Are you sure you want to use debug commands?", "y");
        expect_top("Debug Command:", "Escape");
        ASSERT_TRUE(wait_for_player()) << game->tmux().screen();
        EXPECT_EQ(screen().top(), "");
        debug_confirmed = true;
    }

    // The count typed before ^A ("0" and its digits; none when 0) and ^A, on
    // an empty message line: the screen of the "Debug Command: " prompt.
    Screen open_debug_prompt(int count = 0) {
        if (!debug_confirmed) confirm_debug_commands();
        if (died) return screen();
        clear_top();
        if (count > 0) {
            send("0");
            for (const char digit : std::to_string(count)) send(std::string(1, digit));
            const std::string counted = "Count: " + std::to_string(count);
            EXPECT_TRUE(wait_until([&counted](const Screen& s) { return s.top() == counted; }))
                << game->tmux().screen();
        }
        send("C-a");
        Screen asked;
        EXPECT_TRUE(wait_until([](const Screen& s) { return begins(s.top(), "Debug Command:"); }, &asked))
            << game->tmux().screen();
        return asked;
    }

    // The debug key after the count and ^A: the screen once the game has
    // answered it and settled, on a "-more-", a prompt or the map.
    Screen debug_command(const std::string& key, int count = 0) {
        const Screen asked = open_debug_prompt(count);
        if (died) return asked;
        send(key);
        Screen after;
        Screen last;
        EXPECT_TRUE(wait_until(
            [&asked, &last](const Screen& s) {
                const bool settled = !s.same_as(asked) && s.same_as(last) &&
                                     (s.more() || s.awaiting_command() || s.death_offered() || s.y == 0);
                last = s;
                return settled;
            },
            &after))
            << key << " has no answer\n"
            << game->tmux().screen();
        return after;
    }

    // What the side panel's last row shows for a depth.
    static std::string depth_shown(int depth) { return std::to_string(depth * 50) + " ft"; }

    // From a "-more-" of the jump to the new level waiting for a command with
    // its depth on row 23, past what the arrival says; false when the
    // character died on the way.
    bool arrive_at(int depth, Screen s) {
        const std::string shown = depth_shown(depth);
        const auto arrived = [&shown](const Screen& t) {
            return t.rows.size() > 23 && ends(t.rows[23], shown) && t.awaiting_command();
        };
        for (int passed = 0; passed < 10 && s.more(); ++passed) {
            send("Escape");
            EXPECT_TRUE(wait_until([&arrived](const Screen& t) { return arrived(t) || t.more() || t.death_offered(); },
                                   &s))
                << game->tmux().screen();
        }
        return wait_for_player() && arrived(screen());
    }

    // A jump with the depth as the count, 1 to 127 ("0" and its digits before
    // ^A and "j"): "You jump to dungeon level N." and the new level, the
    // character alive on it.
    void go_to_depth(int depth) {
        ASSERT_TRUE(depth >= 1 && depth <= 127) << depth;
        ASSERT_FALSE(died) << game->tmux().screen();
        const Screen s = debug_command("j", depth);
        EXPECT_NE(s.top().find("You jump to dungeon level " + std::to_string(depth) + "."), std::string::npos)
            << game->tmux().screen();
        ASSERT_TRUE(arrive_at(depth, s)) << (died ? "the character died\n" : "") << game->tmux().screen();
    }

    // "u": every grid of the level lit and remembered; the map then.
    Screen light_level() {
        if (died) return screen();
        debug_command("u");
        EXPECT_TRUE(wait_for_player()) << game->tmux().screen();
        return screen();
    }

    // "n" with the race as the count: the offset (dy, dx) of the first cell
    // of the eight around '@' (in reading order) that shows something new;
    // none when no cell does. A race that comes with its group may fill more.
    std::optional<std::pair<int, int>> monster_beside_player(int race) {
        const Screen before = clear_top();
        if (died) return std::nullopt;
        debug_command("n", race);
        EXPECT_TRUE(wait_for_player()) << game->tmux().screen();
        const Screen after = screen();
        std::optional<std::pair<int, int>> changed;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                if (changed || (dy == 0 && dx == 0) ||
                    before.at(before.y + dy, before.x + dx) == after.at(after.y + dy, after.x + dx))
                    continue;
                changed = std::make_pair(dy, dx);
            }
        return changed;
    }

    bool debug_confirmed = false;
};

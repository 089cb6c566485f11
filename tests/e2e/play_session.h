// The built game in a real terminal on a fresh copy of the shipped lib,
// through birth to the first level, and what the tests read of its screen.
// The game plays the seed it is given, so the same keys meet the same screens
// every run; every wait is still for a condition on the screen with a
// timeout, as on a loaded machine the game may answer a key late.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "data/temp_lib.h"
#include "support/tmux_session.h"

struct Screen {
    std::vector<std::string> rows;
    int x = -1;
    int y = -1;
    char at(int row, int column) const {
        if (row < 0 || row >= static_cast<int>(rows.size()) || column < 0) return ' ';
        const std::string& text = rows[static_cast<size_t>(row)];
        return column < static_cast<int>(text.size()) ? text[static_cast<size_t>(column)] : ' ';
    }
    std::string top() const { return rows.empty() ? "" : rows[0]; }
    // The game waits for a command with the cursor on the '@' of the map.
    bool awaiting_command() const { return y >= 1 && y <= 22 && x >= 13 && x <= 79 && at(y, x) == '@'; }
    bool more() const { return top().find("-more-") != std::string::npos; }
    // The character died: the game offers the screen dump.
    bool death_offered() const { return top().find("Dump the screen? ") != std::string::npos; }
    bool same_as(const Screen& other) const { return rows == other.rows && x == other.x && y == other.y; }
};

// Keypad steps of the directions 1 to 9.
inline constexpr int direction_dy[10] = {0, 1, 1, 1, 0, 0, 0, -1, -1, -1};
inline constexpr int direction_dx[10] = {0, -1, 0, 1, -1, 0, 1, -1, 0, 1};

class PlaySession : public testing::Test {
protected:
    // The menu letters of the race and class the next start gives birth to.
    std::string birth_race = "a";
    std::string birth_class = "a";

    // A new character on the first level of the game the seed draws; the lib
    // copy may be changed before the game starts.
    void start(const std::string& arguments = "", uint32_t seed = session_seed,
               const std::function<void(TempLib&)>& change_lib = nullptr) {
        if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
        game.reset();
        died = false;
        lib = std::make_unique<TempLib>();
        lib->copy_shipped_lib();
        // The first level puts no staircase under the arrival, so that the
        // sessions start on plain floor, as they always have.
        if (descend_after_birth) lib->write("user/Tester.prf", "X:dungeon_stair\n");
        if (change_lib) change_lib(*lib);
        game = std::make_unique<GameInTmux>(lib->root(), arguments, seed);
        ASSERT_TRUE(game->start());
        ASSERT_TRUE(game->wait_for_news()) << game->tmux().screen();
        send("Enter");
        // A fresh lib holds no savefile; its note waits for a key.
        ASSERT_TRUE(game->tmux().wait_for("Savefile does not exist.")) << game->tmux().screen();
        send("Enter");
        ASSERT_TRUE(game->tmux().wait_for("Please select your character")) << game->tmux().screen();
        // The roll throws away keys typed ahead of it: each key after it
        // waits for its screen.
        for (const std::string& key : {std::string("b"), birth_race, birth_class}) send(key);
        for (const char* key : {"0", "Enter"}) send(key);
        ASSERT_TRUE(game->tmux().wait_for("['r' to reroll")) << game->tmux().screen();
        send("Escape");
        ASSERT_TRUE(game->tmux().wait_for("Enter a name for your character:")) << game->tmux().screen();
        send("-l Tester");
        send("Enter");
        ASSERT_TRUE(game->tmux().wait_for("or ESC to continue]")) << game->tmux().screen();
        send("Escape");
        // A monster may strike, or even kill, before the first command: the
        // session goes on from its messages.
        ASSERT_TRUE(wait_for_player() || screen().more() || screen().death_offered()) << game->tmux().screen();
        if (!descend_after_birth || died || !screen().awaiting_command()) return;
        // The character is born on the start town's stairs: down them to the
        // first level, past what the town's monsters and the arrival say.
        send("'>'");
        const auto below = [](const Screen& s) {
            return s.rows.size() > 23 && s.rows[23].find("50 ft") != std::string::npos && s.awaiting_command();
        };
        for (int passed = 0; passed < 5; ++passed) {
            Screen s;
            ASSERT_TRUE(wait_until([&below](const Screen& t) { return below(t) || t.more() || t.death_offered(); }, &s))
                << game->tmux().screen();
            if (!s.more()) break;
            send("Escape");
        }
        ASSERT_TRUE(wait_for_player() || screen().more() || screen().death_offered()) << game->tmux().screen();
    }

    // The number of a side panel row ("Cur SP", "Cur HP"...).
    static int panel_value(const Screen& s, const std::string& label) {
        for (const std::string& row : s.rows)
            if (row.rfind(label, 0) == 0) return std::stoi(row.substr(label.size(), 12 - label.size()));
        ADD_FAILURE() << "no " << label << " on the panel";
        return -1;
    }

    // Whether start takes the town's stairs down to the first level.
    bool descend_after_birth = true;

    void send(const std::string& key) {
        game->tmux().tmux("send-keys " + key);
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }

    Screen screen() const {
        Screen s;
        s.rows = lines_of(game->tmux().tmux("capture-pane -p"));
        const std::string cursor = game->tmux().tmux("display -p '#{cursor_x} #{cursor_y}'");
        std::sscanf(cursor.c_str(), "%d %d", &s.x, &s.y);
        return s;
    }

    // Polls until the screen meets the condition; the screen is the last one seen.
    bool wait_until(const std::function<bool(const Screen&)>& done, Screen* seen = nullptr,
                    int timeout_ms = 15000) const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        for (;;) {
            Screen s = screen();
            const bool met = done(s);
            if (seen != nullptr) *seen = s;
            if (met) return true;
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        }
    }

    // Waits until the cursor rests on the '@' and two captures agree, so that
    // a screen is not read half-drawn. Only for moments when no key is
    // pending: before a key is answered the old screen is just as still.
    // False at once when the character has died instead.
    bool wait_for_player(int timeout_ms = 15000) {
        Screen last;
        bool dead = false;
        const bool settled = wait_until(
            [&last, &dead](const Screen& s) {
                dead = s.death_offered();
                const bool still = s.awaiting_command() && s.same_as(last);
                last = s.awaiting_command() ? s : Screen{};
                return still || dead;
            },
            nullptr, timeout_ms);
        if (dead) end_dead_game();
        return settled && !dead;
    }

    // The character died: no screen dump, and out of the tombstone's menu at
    // once, so that the session ends rather than waiting there for whatever
    // the test would have done next.
    void end_dead_game() {
        if (died) return;
        died = true;
        send("n");
        leave_death_menu();
    }

    // Escape passes any "-more-" and clears the message line, so that the
    // next key's answer shows there as new text.
    Screen clear_top() {
        Screen s;
        if (died) return screen();
        for (int tries = 0; tries < 5; ++tries) {
            if (screen().death_offered()) {
                end_dead_game();
                return screen();
            }
            send("Escape");
            if (wait_until([](const Screen& t) { return t.awaiting_command() && t.top().empty(); }, &s, 5000) &&
                wait_for_player())
                return screen();
        }
        ADD_FAILURE() << "the message line stays\n" << game->tmux().screen();
        return s;
    }

    // Sends the key to a game waiting with an empty message line (or at a
    // prompt), and waits for its answer: a message, a new prompt or the
    // player moved.
    Screen answer(const std::string& key, const Screen& before) {
        send(key);
        Screen after;
        Screen last;
        const bool answered = wait_until(
            [&before, &last](const Screen& s) {
                if (s.more() || s.death_offered()) return true;
                if (s.awaiting_command()) return s.x != before.x || s.y != before.y || !s.top().empty();
                // A prompt: the cursor waits on the message line.
                const bool prompt = s.y == 0 && !s.top().empty() && s.same_as(last) && !s.same_as(before);
                last = s;
                return prompt;
            },
            &after);
        EXPECT_TRUE(answered) << key << " has no answer\n" << game->tmux().screen();
        return after;
    }

    // Escape until the game waits for a command again, with the screen then.
    Screen pass_monster_messages() {
        Screen s;
        for (int tries = 0; tries < 20; ++tries) {
            if (screen().death_offered()) {
                end_dead_game();
                return screen();
            }
            send("Escape");
            if (wait_until([](const Screen& t) { return t.awaiting_command() && !t.more(); }, &s, 2000) &&
                wait_for_player())
                return screen();
        }
        ADD_FAILURE() << "the -more- prompts do not end\n" << game->tmux().screen();
        return s;
    }

    // Sends a walking key and checks that the step, a scroll of the panel or
    // a refusal shows: on the session's level no monster and no object is in
    // the way. What the step brings about, as a death, is passed first.
    void expect_walk(const std::string& key, int dy, int dx) {
        static const std::vector<std::string> blocked_messages = {
            "There is a wall blocking your way.",        "You feel something blocking your way.",
            "There is a closed door blocking your way.", "You feel a closed door blocking your way.",
            "There is rubble blocking your way.",        "There is a pillar blocking your way.",
        };
        if (died) return;
        const Screen before = clear_top();
        if (died) return;
        const char neighbour = before.at(before.y + dy, before.x + dx);
        Screen after = answer(key, before);
        SCOPED_TRACE(key);
        if (after.more() || after.death_offered()) after = pass_monster_messages();
        if (died) return;
        if (after.x == before.x + dx && after.y == before.y + dy) return;
        const bool scrolled = after.x - before.x - dx == 33 || before.x + dx - after.x == 33 ||
                              after.y - before.y - dy == 11 || before.y + dy - after.y == 11;
        if (scrolled) return;
        EXPECT_NE(neighbour, '.') << "a step onto floor always moves";
        EXPECT_EQ(after.x, before.x);
        EXPECT_EQ(after.y, before.y);
        bool refused = false;
        for (const std::string& text : blocked_messages) refused |= after.top().find(text) != std::string::npos;
        EXPECT_TRUE(refused) << after.top();
    }

    void walk_everywhere(const std::vector<std::pair<std::string, int>>& keys) {
        for (const auto& [key, direction] : keys) expect_walk(key, direction_dy[direction], direction_dx[direction]);
    }

    // Past any "-more-" to the tombstone's menu, and out of it.
    void leave_death_menu() {
        for (int tries = 0; tries < 10 && !game->tmux().wait_for("(ESC) Exit", 1500); ++tries)
            if (screen().more()) send("Escape");
        ASSERT_TRUE(game->tmux().wait_for("(ESC) Exit")) << game->tmux().screen();
        send("Escape");
        ASSERT_TRUE(game->tmux().wait_for("Do you really want to exit?")) << game->tmux().screen();
        send("y");
    }

    // A character that died has ended its game already.
    void quit() {
        if (!died) {
            send("C-x");
            ASSERT_TRUE(game->tmux().wait_for("Press Return (or Escape).")) << game->tmux().screen();
            send("Escape");
        }
        game->expect_terminal_given_back();
        EXPECT_NE(game->tmux().screen().find("E2E-STATUS=0"), std::string::npos) << game->tmux().screen();
        // ^X saved under the name a start without -u uses, and left no
        // temporary file; besides it only the notes file, when notes are taken.
        EXPECT_TRUE(lib->exists("save/PLAYER"));
        for (const auto& entry : std::filesystem::directory_iterator(lib->path("save"))) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == ".gitkeep" || name == "PLAYER" || entry.path().extension() == ".txt") << name;
        }
    }

    // The command's prompt, the game waiting on the message line for an answer.
    Screen prompt(const std::string& key) { return press(key, clear_top()); }

    // Sends the key and waits for a screen other than the one before it that
    // has settled: a "-more-", the game waiting for a command, or a prompt.
    // Unlike answer, the screen before may itself show a "-more-".
    Screen press(const std::string& key, const Screen& before) {
        send(key);
        Screen after;
        Screen last;
        const bool changed = wait_until(
            [&before, &last](const Screen& s) {
                const bool settled = !s.same_as(before) && s.same_as(last) &&
                                     (s.more() || s.awaiting_command() || s.death_offered() || s.y == 0);
                last = s;
                return settled;
            },
            &after);
        EXPECT_TRUE(changed) << key << " changes nothing\n" << game->tmux().screen();
        return after;
    }

    // The label of the list row that names the object; 0 when no row does.
    static char list_letter(const Screen& s, const std::string& name) {
        for (int row = 1; row <= 22; ++row) {
            const std::string text = row_text(s, row);
            const size_t at = text.find(name);
            if (at == std::string::npos) continue;
            const size_t label = text.rfind(") ", at);
            if (label != std::string::npos && label > 0) return text[label - 1];
        }
        return 0;
    }

    // At the command's prompt, the list shown with '*' when it is not yet,
    // the letter of the named object read from it and given: the answer.
    Screen choose(const std::string& command, const std::string& name) {
        Screen s = prompt(command);
        if (s.top().find("* to see,") != std::string::npos) s = press("'*'", s);
        const char letter = list_letter(s, name);
        EXPECT_NE(letter, 0) << name << " is not listed\n" << game->tmux().screen();
        return press(std::string(1, letter), s);
    }

    // The message line once the game waits for a command again, every
    // "-more-" passed with a key: the messages joined by a blank.
    std::string messages_until_command(Screen s) {
        std::string said;
        for (int tries = 0; tries < 10 && s.more(); ++tries) {
            std::string line = s.top();
            line = line.substr(0, line.find(" -more-"));
            said += (said.empty() ? "" : " ") + line;
            send("Space");
            wait_until([&s](const Screen& t) { return !t.same_as(s) && (t.more() || t.awaiting_command()); }, &s);
        }
        if (!s.top().empty()) said += (said.empty() ? "" : " ") + s.top();
        return said;
    }

    static bool begins(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }
    static bool ends(const std::string& text, const std::string& end) {
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    }
    // The screens show the same rows from the given one down.
    static bool rows_agree(const Screen& a, const Screen& b, int from) {
        for (int row = from; row < 24; ++row)
            if (row_text(a, row) != row_text(b, row)) return false;
        return true;
    }
    // A row of the screen, "" past its end.
    static std::string row_text(const Screen& s, int row) {
        return s.rows.size() > static_cast<size_t>(row) ? s.rows[static_cast<size_t>(row)] : "";
    }

    std::unique_ptr<TempLib> lib = std::make_unique<TempLib>();
    std::unique_ptr<GameInTmux> game;
    bool died = false;
};

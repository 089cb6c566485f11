// The end of a game in a real terminal: suicide with every screen of the
// death menu, a death by starvation, five interrupts, the quiet ends, the
// panic save of a termination, a fault and a hang-up, and save and quit.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <regex>
#include <string>
#include <thread>

#include "data/field_kind_file.h"
#include "data/vault_file.h"
#include "data/wilderness_kind_file.h"
#include "e2e/play_session.h"
#include "game/game_loop.h"
#include "level/field_pool.h"
#include "data/array_limits.h"
#include "level/grid.h"
#include "level/level_gen.h"
#include "monster/monster_list.h"
#include "player/birth.h"
#include "player/player_record.h"
#include "records/player_name.h"
#include "records/save_load.h"
#include "records/savefile_layout.h"
#include "records/savefile_stream.h"
#include "records/score_fixture.h"
#include "support/lib_paths_snapshot.h"
#include "support/option_snapshot.h"
#include "support/run_program.h"
#include "support/game_in_process.h"
#include "support/savefile_games.h"
#include "support/shipped_game_data.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"
#include "world/wild_blocks.h"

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
    // The suicide's questions and the tombstone's menu throw away keys typed
    // ahead of them: each key waits for the screen that asks for it.
    bool shows(const std::string& text) { return game->tmux().wait_for(text); }
    bool gone(const std::string& text) {
        return wait_until([&text](const Screen& s) {
            for (const std::string& row : s.rows)
                if (row.find(text) != std::string::npos) return false;
            return true;
        });
    }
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
    void kill_game(const std::string& signal_name) {
        const std::string pid = game_pid();
        ASSERT_FALSE(pid.empty()) << game->tmux().screen();
        command_output("kill -" + signal_name + " " + pid);
    }

    // The game's standard error goes to a file of the session, apart from the screen.
    static constexpr const char* stderr_apart = "2>@DIR@/err";
    std::string err() const { return game->tmux().file("err"); }
    // The game on the lib as it stands, past the news screen.
    void launch(const std::string& arguments) {
        game = std::make_unique<GameInTmux>(lib->root(), arguments);
        ASSERT_TRUE(game->start());
        ASSERT_TRUE(game->wait_for_news()) << game->tmux().screen();
        send("Enter");
    }
    // A fresh lib, and a new game on it up to the first menu of birth.
    void launch_birth() {
        if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
        lib = std::make_unique<TempLib>();
        lib->copy_shipped_lib();
        launch(stderr_apart);
        ASSERT_TRUE(game->tmux().wait_for("Savefile does not exist.")) << game->tmux().screen();
        send("Enter");
        ASSERT_TRUE(shows("Please select your character")) << game->tmux().screen();
    }
    // The exit status the shell noted, once the game has ended; -1 if it does not.
    int status() {
        if (!game->tmux().wait_for("E2E-STATUS=", 15000)) return -1;
        const std::string screen = game->tmux().screen();
        return std::stoi(screen.substr(screen.find("E2E-STATUS=") + 11));
    }
    // Each "-more-" passed with Return until the screen shows the text.
    bool past_more_to(const std::string& text) {
        const auto holds = [&text](const Screen& s) {
            for (const std::string& line : s.rows)
                if (line.find(text) != std::string::npos) return true;
            return false;
        };
        for (int tries = 0; tries < 10; ++tries) {
            Screen s;
            wait_until([&holds](const Screen& t) { return holds(t) || t.more(); }, &s);
            if (holds(s)) return true;
            if (!s.more()) return false;
            send("Enter");
            // The next look waits for the Enter's answer: read at once, the
            // same "-more-" is answered again and the tries run out early.
            wait_until([&s](const Screen& t) { return !t.same_as(s); }, nullptr, 2000);
        }
        return false;
    }
    void expect_software_bug() { EXPECT_EQ(err(), program_path() + ": software bug\n"); }

    // Wears or wields the pack's object whose name holds the text.
    void wear(const std::string& name) {
        send("w");
        ASSERT_TRUE(shows("Wear/Wield which item?")) << game->tmux().screen();
        send("'*'");  // quoted for the shell that runs tmux
        Screen list;
        ASSERT_TRUE(wait_until([&name](const Screen& s) {
            for (const std::string& line : s.rows)
                if (line.find(name) != std::string::npos) return true;
            return false;
        }, &list)) << game->tmux().screen();
        for (size_t y = 1; y < list.rows.size(); ++y) {
            const size_t at = list.rows[y].find(name);
            if (at == std::string::npos || at < 7) continue;
            // The letter and ")" stand five columns before the name: "x) ~ name".
            const size_t label = list.rows[y].rfind(") ", at);
            ASSERT_NE(label, std::string::npos) << list.rows[y];
            send(std::string(1, list.rows[y][label - 1]));
            break;
        }
        ASSERT_TRUE(wait_until([](const Screen& s) { return s.top().rfind("You", 0) == 0 || s.more(); }))
            << game->tmux().screen();
        clear_top();
    }
    // One step onto floor beside the player, the torch lit first when none is
    // in sight. The screen after it.
    Screen step_onto_floor() {
        Screen s = clear_top();
        int direction = floor_beside(s);
        if (direction == 0) {
            wear("Wooden Torch");
            s = clear_top();
            direction = floor_beside(s);
        }
        EXPECT_NE(direction, 0) << "no floor in sight\n" << game->tmux().screen();
        if (direction == 0) return s;
        expect_walk(std::to_string(direction), direction_dy[direction], direction_dx[direction]);
        EXPECT_TRUE(wait_for_player()) << game->tmux().screen();
        return screen();
    }
    static int floor_beside(const Screen& s) {
        for (int d = 1; d <= 9; ++d)
            if (d != 5 && s.at(s.y + direction_dy[d], s.x + direction_dx[d]) == '.') return d;
        return 0;
    }
    // Once the game has ended: the next start under the same name puts the
    // player on the grid it stood on. The arrival centres the map again, so
    // the walls and floor around the '@' are compared, wherever they show.
    void expect_next_start_at(const Screen& before, const std::string& arguments = "") {
        launch(arguments);
        ASSERT_TRUE(wait_for_player()) << game->tmux().screen();
        const Screen after = screen();
        const int dy = after.y - before.y, dx = after.x - before.x;
        int compared = 0, differing = 0;
        for (int y = std::max(1, 1 - dy); y <= std::min(21, 21 - dy); ++y)
            for (int x = std::max(13, 13 - dx); x <= std::min(79, 79 - dx); ++x) {
                const char was = before.at(y, x), now = after.at(y + dy, x + dx);
                if (std::string("#.").find(was) == std::string::npos) continue;
                ++compared;
                differing += was != now;
            }
        EXPECT_GE(compared, 8) << game->tmux().screen();
        EXPECT_EQ(differing, 0) << "the map around the '@' as it was\n" << game->tmux().screen();
        send("C-x");
        ASSERT_TRUE(shows("Press Return (or Escape).")) << game->tmux().screen();
        send("Escape");
        EXPECT_EQ(status(), 0);
    }
    // What the game wrote, with the colour code that stood before the text.
    static std::string colour_before(const std::string& output, const std::string& text) {
        const size_t at = output.find(text);
        if (at == std::string::npos) return "(not written)";
        const size_t code = output.rfind("\x1b[38;", at);
        if (code == std::string::npos) return "(no colour)";
        return output.substr(code, output.find('m', code) - code + 1);
    }
};

constexpr const char* red = "\x1b[38;2;195;0;0m";  // through the six bits of the palette
constexpr const char* yellow = "\x1b[38;2;255;255;0m";
constexpr const char* light_green = "\x1b[38;2;0;255;0m";

TEST_F(EndSession, SuicideShowsTheTombstoneAndEveryLetterOfTheMenuWorks) {
    start();
    if (HasFatalFailure()) return;
    const std::string scores = write_three_scores();
    clear_top();
    wear("Long Sword");
    wear("Chain Mail");
    send("Q");
    ASSERT_TRUE(shows("Do you really want to commit suicide? [y/n]")) << game->tmux().screen();
    send("n");
    ASSERT_TRUE(wait_for_player()) << game->tmux().screen();
    clear_top();
    send("Q");
    ASSERT_TRUE(shows("Do you really want to commit suicide? [y/n]")) << game->tmux().screen();
    send("y");
    ASSERT_TRUE(shows("Please verify SUICIDE by typing the '@' sign:")) << game->tmux().screen();
    send("x");
    ASSERT_TRUE(wait_until([](const Screen& s) { return s.awaiting_command() && s.top().empty(); }))
        << game->tmux().screen();
    send("Q");
    ASSERT_TRUE(shows("Do you really want to commit suicide? [y/n]")) << game->tmux().screen();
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
    ASSERT_TRUE(shows("You are using: -more-")) << game->tmux().screen();
    EXPECT_EQ(row(0), "You are using: -more-");
    for (const char* worn : {"a Long Sword (2d5) (+0,+0)", "a Chain Mail (-2) [32,+0]", "(nothing)"})
        EXPECT_TRUE(shows(worn)) << worn << "\n" << game->tmux().screen();
    send("Enter");
    ASSERT_TRUE(shows("You are carrying: -more-")) << game->tmux().screen();
    EXPECT_EQ(row(0), "You are carrying: -more-");
    for (const char* carried : {"Rations of Food", "a Ring of Courage", "Wooden Torch"})
        EXPECT_TRUE(shows(carried)) << carried << "\n" << game->tmux().screen();
    EXPECT_EQ(game->tmux().screen().find("Long Sword"), std::string::npos) << "worn, not carried";
    send("Enter");
    ASSERT_TRUE(shows(menu)) << game->tmux().screen();
    // Escape ends the pages wherever it is pressed.
    for (int pages = 0; pages < 3; ++pages) {
        send("C");
        ASSERT_TRUE(shows("Hit any key to see more information")) << game->tmux().screen();
        for (int page = 0; page < pages; ++page) send("Enter");
        ASSERT_TRUE(shows(pages == 0 ? "Hit any key" : pages == 1 ? "You are using:" : "You are carrying:"))
            << game->tmux().screen();
        send("Escape");
        ASSERT_TRUE(shows(menu)) << pages << "\n" << game->tmux().screen();
    }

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
    ASSERT_TRUE(gone("Do you really want to exit?")) << game->tmux().screen();
    send("Escape");
    ASSERT_TRUE(shows("Do you really want to exit? [y/n]")) << game->tmux().screen();
    send("y");
    ASSERT_TRUE(ended_with(0)) << game->tmux().screen();
    game->expect_terminal_given_back();
    EXPECT_EQ(lib->read("apex/scores.raw"), scores) << "a suicide is not recorded";

    game = std::make_unique<GameInTmux>(lib->root(), "-s");
    ASSERT_TRUE(game->start());
    for (const char* name : {"A0 the", "B1 the", "C2 the"}) EXPECT_TRUE(shows(name)) << name;
    EXPECT_EQ(game->tmux().screen().find("Tester"), std::string::npos);
    send("Escape");
    EXPECT_EQ(status(), 0);
    // The dead character's file starts a new one, offered the old one's make.
    launch(stderr_apart);
    ASSERT_TRUE(shows("Auto-start a character based on your previous game?")) << game->tmux().screen();
    send("C-c");
    EXPECT_EQ(status(), 0);
}

TEST_F(EndSession, ACharacterNotScoredCommitsSuicideWithoutTheAtSign) {
    start("-o");
    if (HasFatalFailure()) return;
    send("C-w");
    for (const char* step : {"Wizard mode is for debugging", "The game will not be scored"}) {
        ASSERT_TRUE(shows(step)) << game->tmux().screen();
        send("Space");
    }
    ASSERT_TRUE(shows("Are you sure you want to enter wizard mode? [y/n]")) << game->tmux().screen();
    send("y");
    ASSERT_TRUE(shows("Wizard mode on.")) << game->tmux().screen();
    clear_top();
    send("Q");
    ASSERT_TRUE(shows("Do you really want to commit suicide? [y/n]")) << game->tmux().screen();
    send("y");
    ASSERT_TRUE(past_more_to("(ESC) Exit")) << game->tmux().screen();
    EXPECT_EQ(game->output().find("Please verify SUICIDE"), std::string::npos);
    EXPECT_NE(row(15).find("by Quitting."), std::string::npos) << row(15);
    send("Escape");
    ASSERT_TRUE(shows("Do you really want to exit? [y/n]")) << game->tmux().screen();
    send("y");
    EXPECT_EQ(status(), 0);
}

TEST_F(EndSession, TheFifthInterruptEndsTheGameWithStatusOne) {
    start();
    if (HasFatalFailure()) return;
    clear_top();
    for (int i = 0; i < 4; ++i) send("C-c");
    ASSERT_TRUE(shows("Contemplating suicide!")) << game->tmux().screen();
    // A key between forgives them: three more only ring, a fourth warns again.
    send("]");
    clear_top();
    for (int i = 0; i < 3; ++i) send("C-c");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(game->tmux().screen().find("Contemplating suicide!"), std::string::npos) << game->tmux().screen();
    send("C-c");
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
    EXPECT_GE(std::count(output.begin(), output.end(), '\a'), 6) << "the bells of the second to fourth, twice";
    // The interrupted character was saved dead: the next start makes a new one.
    launch("");
    ASSERT_TRUE(shows("Auto-start a character based on your previous game?")) << game->tmux().screen();
    send("C-c");
    EXPECT_EQ(status(), 0);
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

TEST_F(EndSession, AStarvingCharacterDiesAtItsFirstStepAndIsRecorded) {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    lib = std::make_unique<TempLib>();
    lib->copy_shipped_lib();
    const std::string scores = write_three_scores();
    int direction = 0;
    {
        GameInProcess writer;
        direction = writer.write_doomed(lib->path("save/Doomed"));
    }
    ASSERT_NE(direction, 0);
    launch("-uDoomed " + std::string(stderr_apart));
    ASSERT_TRUE(wait_for_player()) << game->tmux().screen();
    send(std::to_string(direction));
    ASSERT_TRUE(past_more_to("Dump the screen?")) << game->tmux().screen();
    EXPECT_TRUE(screen().death_offered()) << game->tmux().screen();
    send("n");
    const std::string menu = "(D) Dump char record  (C) Show char info  (T) Show top scores  (ESC) Exit";
    ASSERT_TRUE(past_more_to(menu)) << game->tmux().screen();
    EXPECT_NE(row(15).find("by starvation."), std::string::npos) << row(15);
    EXPECT_NE(row(6).find("Doomed"), std::string::npos) << row(6);

    send("T");
    ASSERT_TRUE(shows("Doomed the")) << game->tmux().screen();
    std::string doomed_row, first_row;
    for (const std::string& line : lines_of(game->tmux().tmux("capture-pane -p -e"))) {
        if (line.find("Doomed the") != std::string::npos) doomed_row = line;
        if (line.find("A0 the") != std::string::npos) first_row = line;
    }
    EXPECT_NE(doomed_row.find(yellow), std::string::npos) << "the new entry stands out: " << doomed_row;
    EXPECT_EQ(first_row.find(yellow), std::string::npos) << first_row;
    for (const char* name : {"A0 the", "B1 the", "C2 the"}) EXPECT_TRUE(shows(name)) << name;
    send("Escape");
    ASSERT_TRUE(shows(menu)) << game->tmux().screen();
    send("Escape");
    ASSERT_TRUE(shows("Do you really want to exit? [y/n]")) << game->tmux().screen();
    send("y");
    EXPECT_EQ(status(), 0);
    game->expect_terminal_given_back();
    EXPECT_EQ(err(), "");
    EXPECT_EQ(lib->read("apex/scores.raw").size(), scores.size() * 4 / 3) << "the death is recorded once";

    game = std::make_unique<GameInTmux>(lib->root(), "-s");
    ASSERT_TRUE(game->start());
    EXPECT_TRUE(shows("Killed by starvation on Dungeon Level 1")) << game->tmux().screen();
    send("Escape");
    EXPECT_EQ(status(), 0);
    const std::string notes = lib->read("save/Doomed.txt");
    EXPECT_TRUE(std::regex_search(notes, std::regex("(^|\n)\nDoomed was killed by starvation on "
                                                    "[0-9]{4}-[0-9]{2}-[0-9]{2} at [0-9]{2}:[0-9]{2}:[0-9]{2}\n$")))
        << notes;
}

// A session whose character dies under it ends the game at once, out of the
// tombstone's menu, rather than waiting there until its timeouts run out.
TEST_F(EndSession, TheSessionEndsADeathItMeets) {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    lib = std::make_unique<TempLib>();
    lib->copy_shipped_lib();
    int direction = 0;
    {
        GameInProcess writer;
        direction = writer.write_doomed(lib->path("save/Doomed"));
    }
    ASSERT_NE(direction, 0);
    launch("-uDoomed");
    ASSERT_TRUE(wait_for_player()) << game->tmux().screen();
    expect_walk(std::to_string(direction), direction_dy[direction], direction_dx[direction]);
    EXPECT_TRUE(died);
    EXPECT_EQ(status(), 0);
    game->expect_terminal_given_back();
}

// Nothing is left unsaved before a character exists or right after a save:
// an interrupt or a termination then ends the program at once and says
// nothing, and a fault says what it was.
TEST_F(EndSession, SignalsWithNothingUnsavedEndAtOnce) {
    struct Case {
        const char* when;
        bool saved_first;  // else during birth
        const char* signal;
        int status;
    };
    const Case cases[] = {
        {"an interrupt during birth", false, "INT", 0},
        {"a fault during birth", false, "SEGV", 1},
        {"an interrupt right after ^S", true, "INT", 0},
        {"a termination right after ^S", true, "TERM", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        std::string saved;
        if (c.saved_first) {
            start(stderr_apart);
            if (HasFatalFailure()) return;
            clear_top();
            send("C-s");
            for (int waited = 0; waited < 10000 && !lib->exists("save/PLAYER"); waited += 50)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ASSERT_TRUE(wait_for_player()) << game->tmux().screen();
            saved = lib->read("save/PLAYER");
            ASSERT_FALSE(saved.empty());
        } else {
            launch_birth();
            if (HasFatalFailure() || IsSkipped()) return;
        }
        if (std::string(c.signal) == "INT") {
            send("C-c");
        } else {
            kill_game(c.signal);
        }
        EXPECT_EQ(status(), c.status);
        game->expect_terminal_given_back();
        if (c.status == 0) {
            EXPECT_EQ(err(), "");
        } else {
            expect_software_bug();
        }
        if (c.saved_first) {
            EXPECT_EQ(lib->read("save/PLAYER"), saved) << "the save stands as it was made";
        } else {
            EXPECT_FALSE(lib->exists("save/PLAYER")) << "no character, no save";
        }
    }
}

// A termination and a fault in play: the panic save, and the next start goes
// on where the game was.
TEST_F(EndSession, APanicSaveKeepsTheStepAndTheGameGoesOn) {
    for (const char* signal : {"TERM", "SEGV"}) {
        SCOPED_TRACE(signal);
        start(stderr_apart);
        if (HasFatalFailure()) return;
        const Screen stepped = step_onto_floor();
        if (HasFatalFailure() || died) return;
        kill_game(signal);
        EXPECT_EQ(status(), 1);
        game->expect_terminal_given_back();
        expect_software_bug();
        const std::string output = game->output();
        EXPECT_EQ(colour_before(output, "A gruesome software bug LEAPS out at you!"), red);
        const size_t trying = output.find("Panic save...");
        EXPECT_NE(trying, std::string::npos);
        // Only what changed is written: "succeeded!" over the dots.
        EXPECT_NE(output.find("succeeded!", trying), std::string::npos);
        {
            GameInProcess reader;
            ASSERT_EQ(reader.read(lib->path("save/PLAYER")), 0);
            EXPECT_EQ(player->panic_saved, 1);
            EXPECT_EQ(player->is_dead, 0);
        }
        expect_next_start_at(stepped);
    }
}

// A closed terminal is a hang-up: the game saves as for a termination and
// ends, rather than spinning on an input that is gone.
TEST_F(EndSession, AHangUpSavesAndEnds) {
    start(stderr_apart);
    if (HasFatalFailure()) return;
    const Screen stepped = step_onto_floor();
    if (HasFatalFailure() || died) return;
    const std::string pid = game_pid();
    ASSERT_FALSE(pid.empty());
    game->tmux().tmux("kill-session");
    bool ended = false;
    for (int waited = 0; waited < 5000 && !ended; waited += 50) {
        const std::string state = command_output("ps -o stat= -p " + pid);
        ended = state.empty() || state[0] == 'Z';
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(ended) << "the game still runs";
    {
        GameInProcess reader;
        ASSERT_EQ(reader.read(lib->path("save/PLAYER")), 0);
        EXPECT_EQ(player->panic_saved, 1);
    }
    expect_next_start_at(stepped);
}

TEST_F(EndSession, SaveAndQuitOffersThePreview) {
    start(stderr_apart);
    if (HasFatalFailure()) return;
    const std::string scores = write_three_scores();
    clear_top();
    send("C-x");
    ASSERT_TRUE(shows("Press Return (or Escape).")) << game->tmux().screen();
    EXPECT_EQ(row(0).substr(40), "Press Return (or Escape).");
    // Only what changes is written: "done." after the dots.
    const std::string saving = game->tmux().file("raw");
    const size_t at = saving.find("Saving game...");
    EXPECT_NE(at, std::string::npos);
    EXPECT_NE(saving.find("done.", at), std::string::npos) << "the save said so on the top line";
    send("Enter");
    ASSERT_TRUE(shows("nobody (yet!)")) << game->tmux().screen();
    std::string preview_row;
    for (const std::string& line : lines_of(game->tmux().tmux("capture-pane -p -e")))
        if (line.find("nobody (yet!)") != std::string::npos) preview_row = line;
    EXPECT_NE(preview_row.find(light_green), std::string::npos) << preview_row;
    EXPECT_NE(game->tmux().screen().find("TODAY"), std::string::npos) << game->tmux().screen();
    for (int pages = 0; pages < 5 && !game->tmux().wait_for("E2E-STATUS=", 1000); ++pages) send("Enter");
    EXPECT_EQ(status(), 0);
    game->expect_terminal_given_back();
    EXPECT_EQ(err(), "");
    EXPECT_EQ(lib->read("apex/scores.raw"), scores) << "a living character is not recorded";
}

// A save that cannot be written: save and quit says so and ends with status
// 1, and so does the panic save.
TEST_F(EndSession, ASaveDirectoryThatTakesNothingFailsTheSavesWithStatusOne) {
    struct Case {
        const char* how;
        const char* says;  // and "failed!" after it, written over what followed
    };
    const Case cases[] = {{"C-x", "Saving game..."}, {"TERM", "Panic save..."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        start(stderr_apart);
        if (HasFatalFailure()) return;
        clear_top();
        // Root writes into a read-only directory, so save/ becomes a place
        // where no file can be made by anyone: a process's own /proc entry.
        std::filesystem::rename(lib->path("save"), lib->path("save-kept"));
        std::filesystem::create_directory_symlink("/proc/self", lib->path("save"));
        if (std::string(c.how) == "C-x") {
            send("C-x");
            ASSERT_TRUE(shows("Press Return (or Escape).")) << game->tmux().screen();
            send("Escape");
        } else {
            kill_game(c.how);
        }
        EXPECT_EQ(status(), 1);
        game->expect_terminal_given_back();
        const std::string output = game->output();
        const size_t trying = output.find(c.says);
        EXPECT_NE(trying, std::string::npos) << c.says;
        EXPECT_NE(output.find("failed!", trying), std::string::npos);
        EXPECT_EQ(output.find("succeeded!", trying), std::string::npos);
        if (std::string(c.how) == "C-x") {
            EXPECT_EQ(err(), "");
        } else {
            expect_software_bug();
        }
        std::filesystem::remove(lib->path("save"));
        std::filesystem::rename(lib->path("save-kept"), lib->path("save"));
        EXPECT_FALSE(lib->exists("save/PLAYER")) << "nothing was saved";
    }
}

}  // namespace

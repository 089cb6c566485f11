// Playing the built game in a real terminal: birth, walking in both key
// sets, the unknown-key answer, wizard mode, the options and the overview.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "e2e/play_session.h"
#include "support/run_program.h"

namespace {

// Plays whole games through the terminal and judges them by the screen, the raw output and the
// files the game writes. A test gives keys with send, waits for their text, a moved cursor or a
// changed screen, and only then looks further. A game begins with start, which replaces both the
// lib copy and the running game, so files read through lib belong to the latest start; quit closes
// it and checks the exit and the save directory. The table here pairs tmux key names with keypad
// directions, which walk_everywhere turns into steps: "KP7" is direction 7, one row up and one
// column left. Direction 5 is no step and has no entry.
const std::vector<std::pair<std::string, int>> number_keys = {
    {"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}, {"6", 6}, {"7", 7}, {"8", 8}, {"9", 9},
    {"KP1", 1}, {"KP2", 2}, {"KP3", 3}, {"KP4", 4}, {"KP6", 6}, {"KP7", 7}, {"KP8", 8}, {"KP9", 9},
    {"Up", 8}, {"Down", 2}, {"Left", 4}, {"Right", 6},
};

TEST_F(PlaySession, ANewcomerReachesTheFirstLevelAndWalksWithTheRogueLikeKeys) {
    start();
    // The raw output keeps text that later drawing has wiped from the screen, so a notice shown
    // during the start can still be found here.
    const std::string raw = game->output();
    const size_t wait = raw.find("Please wait...");
    EXPECT_NE(wait, std::string::npos);
    EXPECT_EQ(game->tmux().screen().find("This build stops here"), std::string::npos);
    walk_everywhere({{"h", 4}, {"j", 2}, {"k", 8}, {"l", 6}, {"y", 7}, {"u", 9}, {"b", 1}, {"n", 3}});
    walk_everywhere(number_keys);
    quit();
}

TEST_F(PlaySession, TheSameSeedDrawsTheSameCharacterAndLevel) {
    // The screen is taken before any key beyond those of start, and quit ends the game before the
    // next one replaces its lib copy, so the seed is what differs between calls.
    const auto first_screen = [this](uint32_t seed) {
        start("", seed);
        const Screen s = screen();
        quit();
        return s;
    };
    const Screen once = first_screen(session_seed);
    const Screen again = first_screen(session_seed);
    EXPECT_TRUE(once.same_as(again)) << "the seed fixes the game";
    EXPECT_FALSE(once.same_as(first_screen(session_seed + 1))) << "another seed draws another";
}

TEST_F(PlaySession, TheStandardKeysWalkWithDigitsKeypadAndArrowsAndHIsUnknown) {
    start("-o");
    walk_everywhere(number_keys);
    // The message line must be empty first: answer takes any text there as the reply to the key.
    const Screen before = clear_top();
    const Screen after = answer("h", before);
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
    EXPECT_FALSE(after.top().empty()) << "an unknown key is answered";
    quit();
}

TEST_F(PlaySession, AnUnknownKeyGetsEitherAnswerAndNeverMovesThePlayer) {
    start();
    const std::vector<std::string> error_lines = lines_of(lib->read("file/error.txt"));
    std::set<std::string> kinds;
    // All twenty tries are held against this one position, so even a single step that is later
    // undone would show.
    const Screen first = clear_top();
    for (int i = 0; i < 20; ++i) {
        const Screen s = answer("]", clear_top());
        EXPECT_EQ(s.x, first.x);
        EXPECT_EQ(s.y, first.y);
        if (s.top() == "Type '?' for help.") {
            kinds.insert("help");
            continue;
        }
        bool from_table = false;
        // An empty line is skipped because it is a prefix of every text and would match any
        // answer.
        for (const std::string& line : error_lines) from_table |= !line.empty() && s.top().rfind(line, 0) == 0;
        EXPECT_TRUE(from_table) << s.top();
        if (from_table) kinds.insert("table");
    }
    EXPECT_EQ(kinds.size(), 2u) << "both answers appear in twenty tries";
    quit();
}

TEST_F(PlaySession, WizardModeAsksOnceAndThenToggles) {
    start("-o");
    send("C-w");
    // Space passes each "-more-" (Escape would pass all the rest at once).
    EXPECT_TRUE(game->tmux().wait_for("Wizard mode is for debugging and experimenting."));
    send("Space");
    EXPECT_TRUE(game->tmux().wait_for("The game will not be scored if you enter wizard mode."));
    send("Space");
    EXPECT_TRUE(game->tmux().wait_for("Are you sure you want to enter wizard mode? [y/n]"));
    send("y");
    EXPECT_TRUE(game->tmux().wait_for("Wizard mode on."));
    // Switching off first replaces the earlier "Wizard mode on.", so the next wait for those words
    // can't be met by the old message.
    send("C-w");
    EXPECT_TRUE(game->tmux().wait_for("Wizard mode off."));
    send("C-w");
    EXPECT_TRUE(game->tmux().wait_for("Wizard mode on."));
    EXPECT_EQ(game->tmux().screen().find("Are you sure"), std::string::npos);
    quit();
}

TEST_F(PlaySession, TheOptionsMenuDumpsTheKeySetAndTheOverviewComesBack) {
    for (const char* arguments : {"-o", "-o -r"}) {
        start(arguments);
        const Screen map = screen();
        send("=");
        ASSERT_TRUE(game->tmux().wait_for("(1) User Interface Options")) << game->tmux().screen();
        EXPECT_EQ(screen().rows[4].find("(1) User Interface Options"), 5u);
        send("'|'");
        EXPECT_TRUE(game->tmux().wait_for("Saved default options."));
        const std::vector<std::string> dump = lines_of(lib->read("user/pref-opt.prf"));
        ASSERT_GE(dump.size(), 5u);
        // The fifth line tells the key set: X with "-o" alone, Y when "-r" follows it.
        EXPECT_EQ(dump[4], std::string(arguments) == "-o" ? "X:rogue_like_commands" : "Y:rogue_like_commands");
        send("Escape");
        send("Escape");
        // Only the row the character stood on is compared, side panel and map together; the
        // message line may differ from the first screen.
        const auto map_back = [&map](const Screen& s) {
            return s.awaiting_command() && s.rows.size() > size_t(map.y) && s.rows[map.y] == map.rows[map.y];
        };
        EXPECT_TRUE(wait_until(map_back)) << "the map and the side panel are back\n" << game->tmux().screen();
        send("M");
        EXPECT_TRUE(wait_until([&map](const Screen& s) { return s.rows != map.rows; })) << "the overview shows";
        send("Escape");
        EXPECT_TRUE(wait_until(map_back)) << game->tmux().screen();
        quit();
        std::filesystem::remove(lib->path("user/pref-opt.prf"));
    }
}

TEST_F(PlaySession, TheCharacterSheetPagesWritesADumpAndTakesANewName) {
    start();
    const Screen map = screen();
    send("C");
    ASSERT_TRUE(game->tmux().wait_for("['c' to change name")) << game->tmux().screen();
    Screen sheet = screen();
    EXPECT_EQ(sheet.rows[2].substr(0, 17), "Name     : Tester");
    EXPECT_EQ(sheet.rows[2].substr(55, 5), "STR: ");
    EXPECT_EQ(sheet.rows[15].substr(25), "(Miscellaneous Abilities)");
    send("n");
    ASSERT_TRUE(game->tmux().wait_for("(Character Background)"));
    send("n");
    ASSERT_TRUE(game->tmux().wait_for("Modifications"));
    // Both ends of the header are awaited, so the row is not read half-drawn: thirteen letters
    // from column 63 fill up to 75, and '@' stands at 76.
    EXPECT_TRUE(wait_until([](const Screen& s) { return s.at(2, 63) == 'a' && s.at(2, 76) == '@'; }))
        << game->tmux().screen();
    EXPECT_EQ(screen().rows[2].substr(63, 14), "abcdefghijklm@");

    send("f");
    ASSERT_TRUE(game->tmux().wait_for("File name: Tester.txt")) << game->tmux().screen();
    send("Enter");
    ASSERT_TRUE(game->tmux().wait_for("Character dump successful."));
    send("Space");
    const std::vector<std::string> dump = lines_of(lib->read("user/Tester.txt"));
    ASSERT_GE(dump.size(), 3u);
    EXPECT_EQ(dump[0], "  [Pavrik 2.6.0 Character Dump]");
    EXPECT_EQ(dump[1], "");
    EXPECT_EQ(dump[2].substr(0, 17), "Name     : Tester");
    // Kept whole, to show further down that a refused replacement leaves the file as it was.
    const std::string whole = lib->read("user/Tester.txt");
    EXPECT_NE(whole.find("  [Character Inventory]\n\na) "), std::string::npos);

    // The same default name is taken again, and since the file now exists the game has to ask.
    send("f");
    send("Enter");
    ASSERT_TRUE(game->tmux().wait_for("Replace existing file")) << game->tmux().screen();
    send("n");
    ASSERT_TRUE(game->tmux().wait_for("Character dump failed!"));
    send("Space");
    EXPECT_EQ(lib->read("user/Tester.txt"), whole);

    // The question is closed, so this 'n' turns the page again: from the third page round to the
    // first.
    send("n");
    ASSERT_TRUE(game->tmux().wait_for("(Miscellaneous Abilities)"));
    send("c");
    ASSERT_TRUE(game->tmux().wait_for("[Enter your player's name above, or hit ESCAPE]"));
    sheet = screen();
    // The label "Name     : " is eleven characters wide, so the name starts at column 11.
    EXPECT_EQ(sheet.x, 11);
    EXPECT_EQ(sheet.y, 2);
    // One backspace for each letter of "Tester".
    for (int i = 0; i < 6; ++i) send("BSpace");
    send("Brak");
    send("Enter");
    ASSERT_TRUE(game->tmux().wait_for("Name     : Brak")) << game->tmux().screen();
    send("f");
    ASSERT_TRUE(game->tmux().wait_for("File name: Brak.txt")) << game->tmux().screen();
    // The first Escape leaves the file name prompt, the second the character sheet.
    send("Escape");
    send("Escape");
    EXPECT_TRUE(wait_until([&map](const Screen& s) {
        return s.awaiting_command() && s.rows.size() > size_t(map.y) && s.rows[map.y] == map.rows[map.y];
    })) << "the map and the side panel are back\n"
        << game->tmux().screen();
    quit();
}

}  // namespace

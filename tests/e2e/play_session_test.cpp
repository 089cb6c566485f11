// Playing the built game in a real terminal: birth, walking in both key
// sets, the unknown-key answer, wizard mode, the options and the overview.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "data/temp_lib.h"
#include "support/run_program.h"
#include "support/tmux_session.h"

namespace {

const std::vector<std::string> blocked_messages = {
    "There is a wall blocking your way.",        "You feel something blocking your way.",
    "There is a closed door blocking your way.", "You feel a closed door blocking your way.",
    "There is rubble blocking your way.",        "There is a pillar blocking your way.",
};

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
};

// A game on a fresh copy of the shipped lib, through birth to the first level.
class PlaySession : public testing::Test {
protected:
    void start(const std::string& arguments = "") {
        if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
        lib.copy_shipped_lib();
        game = std::make_unique<GameInTmux>(lib.root(), arguments);
        ASSERT_TRUE(game->start());
        ASSERT_TRUE(game->wait_for_news()) << game->tmux().screen();
        send("Enter");
        ASSERT_TRUE(game->tmux().wait_for("Please select your character")) << game->tmux().screen();
        for (const char* key : {"b", "a", "a", "0", "Enter", "Escape"}) send(key);
        send("-l Tester");
        send("Enter");
        send("Escape");
        ASSERT_TRUE(wait_for_player()) << game->tmux().screen();
    }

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

    // Waits until the cursor rests on the '@' on the map and the screen has
    // stopped changing: the game may still be painting rows when the cursor
    // first lands, and a test comparing screens must not catch it half-drawn.
    bool wait_for_player(int timeout_ms = 8000) {
        Screen last;
        for (int waited = 0; waited < timeout_ms; waited += 50) {
            Screen s = screen();
            const bool on_player = s.y >= 1 && s.y <= 22 && s.x >= 13 && s.x <= 78 && s.at(s.y, s.x) == '@';
            if (on_player && s.rows == last.rows && s.x == last.x && s.y == last.y) return true;
            last = on_player ? s : Screen{};
            // Levels hold objects: a step onto one asks about picking it up; leave it.
            if (!s.rows.empty() && s.rows[0].rfind("Pick up ", 0) == 0) send("n");
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // Sends a walking key and checks that the step, a scroll or a refusal shows.
    void expect_walk(const std::string& key, int dy, int dx) {
        const Screen before = screen();
        const char neighbour = before.at(before.y + dy, before.x + dx);
        send(key);
        ASSERT_TRUE(wait_for_player()) << key << "\n" << game->tmux().screen();
        const Screen after = screen();
        SCOPED_TRACE(key);
        if (after.x == before.x + dx && after.y == before.y + dy) return;
        const bool scrolled = after.x - before.x - dx == 33 || before.x + dx - after.x == 33 ||
                              after.y - before.y - dy == 11 || before.y + dy - after.y == 11;
        if (scrolled) return;
        // A monster standing there takes a blow instead of the step.
        if (std::isalpha(static_cast<unsigned char>(neighbour))) return;
        EXPECT_NE(neighbour, '.') << "a step onto floor always moves";
        EXPECT_EQ(after.x, before.x);
        EXPECT_EQ(after.y, before.y);
        bool refused = false;
        for (const std::string& text : blocked_messages) refused |= after.top().find(text) != std::string::npos;
        EXPECT_TRUE(refused) << after.top();
    }

    void walk_everywhere(const std::vector<std::pair<std::string, int>>& keys) {
        for (const auto& [key, direction] : keys) {
            static constexpr int dy[10] = {0, 1, 1, 1, 0, 0, 0, -1, -1, -1};
            static constexpr int dx[10] = {0, -1, 0, 1, -1, 0, 1, -1, 0, 1};
            expect_walk(key, dy[direction], dx[direction]);
        }
    }

    void quit() {
        send("C-x");
        game->expect_terminal_given_back();
        EXPECT_NE(game->tmux().screen().find("E2E-STATUS=0"), std::string::npos) << game->tmux().screen();
        // No savefile: only the notes file, when notes are taken, lies there.
        for (const auto& entry : std::filesystem::directory_iterator(lib.path("save"))) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == ".gitkeep" || entry.path().extension() == ".txt") << name;
        }
    }

    TempLib lib;
    std::unique_ptr<GameInTmux> game;
};

const std::vector<std::pair<std::string, int>> number_keys = {
    {"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}, {"6", 6}, {"7", 7}, {"8", 8}, {"9", 9},
    {"KP1", 1}, {"KP2", 2}, {"KP3", 3}, {"KP4", 4}, {"KP6", 6}, {"KP7", 7}, {"KP8", 8}, {"KP9", 9},
    {"Up", 8}, {"Down", 2}, {"Left", 4}, {"Right", 6},
};

TEST_F(PlaySession, ANewcomerReachesTheFirstLevelAndWalksWithTheRogueLikeKeys) {
    start();
    const std::string raw = game->output();
    const size_t wait = raw.find("Please wait...");
    EXPECT_NE(wait, std::string::npos);
    EXPECT_EQ(game->tmux().screen().find("This build stops here"), std::string::npos);
    walk_everywhere({{"h", 4}, {"j", 2}, {"k", 8}, {"l", 6}, {"y", 7}, {"u", 9}, {"b", 1}, {"n", 3}});
    walk_everywhere(number_keys);
    quit();
}

TEST_F(PlaySession, TheStandardKeysWalkWithDigitsKeypadAndArrowsAndHIsUnknown) {
    start("-o");
    walk_everywhere(number_keys);
    const Screen before = screen();
    send("h");
    const Screen after = screen();
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
    EXPECT_TRUE(after.top().find("Type '?' for help.") != std::string::npos || !after.top().empty());
    quit();
}

TEST_F(PlaySession, AnUnknownKeyGetsEitherAnswerAndNeverMovesThePlayer) {
    start();
    const std::vector<std::string> error_lines = lines_of(lib.read("file/error.txt"));
    std::set<std::string> kinds;
    const Screen first = screen();
    for (int i = 0; i < 20; ++i) {
        send("]");
        const Screen s = screen();
        EXPECT_EQ(s.x, first.x);
        EXPECT_EQ(s.y, first.y);
        if (s.top() == "Type '?' for help.") {
            kinds.insert("help");
            continue;
        }
        bool from_table = false;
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
        const std::vector<std::string> dump = lines_of(lib.read("user/pref-opt.prf"));
        ASSERT_GE(dump.size(), 5u);
        EXPECT_EQ(dump[4], std::string(arguments) == "-o" ? "X:rogue_like_commands" : "Y:rogue_like_commands");
        send("Escape");
        send("Escape");
        ASSERT_TRUE(wait_for_player()) << game->tmux().screen();
        EXPECT_EQ(screen().rows[map.y], map.rows[map.y]) << "the map and the side panel are back";
        send("M");
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_NE(screen().rows, map.rows) << "the overview shows";
        send("Escape");
        ASSERT_TRUE(wait_for_player());
        EXPECT_EQ(screen().rows[map.y], map.rows[map.y]);
        quit();
        std::filesystem::remove(lib.path("user/pref-opt.prf"));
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
    EXPECT_EQ(screen().rows[2].substr(63, 14), "abcdefghijklm@");

    send("f");
    ASSERT_TRUE(game->tmux().wait_for("File name: Tester.txt")) << game->tmux().screen();
    send("Enter");
    ASSERT_TRUE(game->tmux().wait_for("Character dump successful."));
    send("Space");
    const std::vector<std::string> dump = lines_of(lib.read("user/Tester.txt"));
    ASSERT_GE(dump.size(), 3u);
    EXPECT_EQ(dump[0], "  [Pavrik 2.6.0 Character Dump]");
    EXPECT_EQ(dump[1], "");
    EXPECT_EQ(dump[2].substr(0, 17), "Name     : Tester");
    const std::string whole = lib.read("user/Tester.txt");
    EXPECT_NE(whole.find("  [Character Inventory]\n\na) "), std::string::npos);

    send("f");
    send("Enter");
    ASSERT_TRUE(game->tmux().wait_for("Replace existing file")) << game->tmux().screen();
    send("n");
    ASSERT_TRUE(game->tmux().wait_for("Character dump failed!"));
    send("Space");
    EXPECT_EQ(lib.read("user/Tester.txt"), whole);

    send("n");
    ASSERT_TRUE(game->tmux().wait_for("(Miscellaneous Abilities)"));
    send("c");
    ASSERT_TRUE(game->tmux().wait_for("[Enter your player's name above, or hit ESCAPE]"));
    sheet = screen();
    EXPECT_EQ(sheet.x, 11);
    EXPECT_EQ(sheet.y, 2);
    for (int i = 0; i < 6; ++i) send("BSpace");
    send("Brak");
    send("Enter");
    ASSERT_TRUE(game->tmux().wait_for("Name     : Brak")) << game->tmux().screen();
    send("f");
    ASSERT_TRUE(game->tmux().wait_for("File name: Brak.txt")) << game->tmux().screen();
    send("Escape");
    send("Escape");
    ASSERT_TRUE(wait_for_player()) << game->tmux().screen();
    EXPECT_EQ(screen().rows[map.y], map.rows[map.y]) << "the map and the side panel are back";
    quit();
}

}  // namespace

// The debug command in a real terminal, in both key sets: the confirmation
// that the game will not be scored, the terrain query of 'W', the jump, the
// light, monsters made and removed, objects made and worked on, experience,
// the help page, the spoiler files, and the keys the debug set does not know.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/debug_play.h"

namespace {

class DebugSession : public DebugPlay {};

TEST_F(DebugSession, TheTerrainQueryAnswersWithTheKindOfThePoint) {
    for (const char* arguments : {"", "-o"}) {
        SCOPED_TRACE(arguments);
        start(arguments);
        if (HasFatalFailure()) return;
        confirm_debug_commands();
        if (HasFatalFailure()) return;
        open_debug_prompt();
        send("W");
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

namespace {

// The cells of the map panel (rows 1 to 22, columns 13 to 79) that show nothing.
int blank_map_cells(const Screen& s, int top, int left, int bottom, int right) {
    int blank = 0;
    for (int row = top; row <= bottom; ++row)
        for (int column = left; column <= right; ++column) blank += s.at(row, column) == ' ';
    return blank;
}

// The monsters the map panel shows: every letter but the '@', as no terrain,
// field or object of the shipped lib is drawn as a letter.
int monster_glyphs(const Screen& s) {
    int monsters = 0;
    for (int row = 1; row <= 22; ++row)
        for (int column = 13; column <= 79; ++column) monsters += std::isalpha(static_cast<unsigned char>(s.at(row, column))) != 0;
    return monsters;
}

// The shipped kinds of a class in kind order, as the creation menu names
// them: without the article mark, the plural marks and leading blanks.
std::vector<std::string> shipped_kind_names(int tval) {
    std::vector<std::string> names;
    std::string name;
    for (const std::string& line : lines_of(file_text(std::string(DREMOOR_SOURCE_DIR) + "/lib/edit/k_info.txt"))) {
        if (line.rfind("N:", 0) == 0) {
            name = line.substr(line.find(':', 2) + 1);
        } else if (line.rfind("I:", 0) == 0 && std::stoi(line.substr(2)) == tval) {
            std::string plain;
            for (const char c : name)
                if (c != '&' && c != '~') plain += c;
            names.push_back(plain.substr(plain.find_first_not_of(' ')));
        }
    }
    return names;
}

}  // namespace

TEST_F(DebugSession, AJumpGoesToTheCountedOrTheAnsweredDepth) {
    for (const char* arguments : {"", "-o"}) {
        SCOPED_TRACE(arguments);
        start(arguments);
        if (HasFatalFailure()) return;
        go_to_depth(30);
        if (HasFatalFailure()) return;

        // Without a count the question holds the current depth.
        Screen s = debug_command("j");
        EXPECT_EQ(s.top(), "Jump to level (0-127): 30");
        for (const char* key : {"BSpace", "BSpace", "5", "Enter"}) send(key);
        ASSERT_TRUE(wait_until([](const Screen& t) { return t.more() || t.awaiting_command(); }, &s))
            << game->tmux().screen();
        EXPECT_TRUE(begins(s.top(), "You jump to dungeon level 5.")) << s.top();
        ASSERT_TRUE(arrive_at(5, s)) << game->tmux().screen();

        // Escape at the question stays where the player is.
        const Screen level = clear_top();
        s = debug_command("j");
        EXPECT_EQ(s.top(), "Jump to level (0-127): 5");
        send("Escape");
        ASSERT_TRUE(wait_for_player()) << game->tmux().screen();
        s = screen();
        EXPECT_EQ(s.top(), "");
        EXPECT_TRUE(rows_agree(s, level, 1)) << game->tmux().screen();

        // A count past the deepest level goes there without a question.
        s = debug_command("j", 200);
        EXPECT_TRUE(begins(s.top(), "You jump to dungeon level 127.")) << s.top();
        ASSERT_TRUE(arrive_at(127, s)) << game->tmux().screen();
        quit();
    }
}

TEST_F(DebugSession, TheLightShowsTheWholeLevelWhereMonstersComeAndGo) {
    for (const char* arguments : {"", "-o"}) {
        SCOPED_TRACE(arguments);
        start(arguments);
        if (HasFatalFailure()) return;
        go_to_depth(30);
        if (HasFatalFailure()) return;

        const Screen dark = clear_top();
        EXPECT_GT(blank_map_cells(dark, 1, 13, 22, 79), 200) << game->tmux().screen();
        const Screen lit = light_level();
        // The level's cells are those inside the box of everything shown:
        // outside the level the panel stays blank.
        int top = 23, left = 80, bottom = 0, right = 0;
        for (int row = 1; row <= 22; ++row)
            for (int column = 13; column <= 79; ++column)
                if (lit.at(row, column) != ' ') {
                    top = std::min(top, row), bottom = std::max(bottom, row);
                    left = std::min(left, column), right = std::max(right, column);
                }
        ASSERT_LE(top, bottom) << game->tmux().screen();
        EXPECT_EQ(blank_map_cells(lit, top, left, bottom, right), 0) << game->tmux().screen();

        // Race 1 of the shipped monsters, the stray mongrel, beside '@'.
        const auto beside = monster_beside_player(1);
        ASSERT_TRUE(beside) << game->tmux().screen();
        Screen s = screen();
        const auto [dy, dx] = *beside;
        EXPECT_EQ(s.at(s.y + dy, s.x + dx), 'C') << game->tmux().screen();

        debug_command("z");
        ASSERT_TRUE(wait_for_player()) << game->tmux().screen();
        s = screen();
        EXPECT_EQ(s.at(s.y + dy, s.x + dx), '.') << game->tmux().screen();
        // The monsters further than the nearby ones are still shown.
        EXPECT_GT(monster_glyphs(s), 0) << game->tmux().screen();

        debug_command("Z");
        ASSERT_TRUE(wait_for_player()) << game->tmux().screen();
        EXPECT_EQ(monster_glyphs(screen()), 0) << game->tmux().screen();
        quit();
    }
}

TEST_F(DebugSession, ObjectsAreMadeAndWorkedOnAndTheOtherKeysAnswer) {
    for (const char* arguments : {"", "-o"}) {
        SCOPED_TRACE(arguments);
        start(arguments);
        if (HasFatalFailure()) return;

        // Creation: the class menu, the kinds of the class, the object.
        Screen s = debug_command("c");
        EXPECT_EQ(s.top(), "Get what type of object?");
        EXPECT_TRUE(begins(row_text(s, 6), "[4] Arrows")) << game->tmux().screen();
        s = press("4", s);
        EXPECT_EQ(s.top(), "What Kind of Arrows?");
        const std::vector<std::string> arrows = shipped_kind_names(17);
        ASSERT_FALSE(arrows.empty());
        for (size_t i = 0; i < arrows.size(); ++i)
            EXPECT_TRUE(begins(row_text(s, static_cast<int>(i) + 2), "[" + std::to_string(i) + "] " + arrows[i]))
                << game->tmux().screen();
        s = press("0", s);
        EXPECT_NE(s.top().find("Allocated."), std::string::npos) << game->tmux().screen();

        // The workshop on the first pack object, its name read from the list.
        s = debug_command("o");
        EXPECT_NE(s.top().find("Play with which object?"), std::string::npos) << s.top();
        if (s.top().find("* to see,") != std::string::npos) s = press("'*'", s);
        std::string first;
        for (int row = 1; row <= 22 && first.empty(); ++row) {
            const std::string text = row_text(s, row);
            const size_t at = text.find("a) ");
            if (at != std::string::npos) first = text.substr(at + 5, text.find("  ", at + 5) - at - 5);
        }
        ASSERT_FALSE(first.empty()) << game->tmux().screen();
        s = press("a", s);
        EXPECT_EQ(s.top(), "[a]ccept [s]tatistics [r]eroll [t]weak [q]uantity?");
        EXPECT_TRUE(begins(row_text(s, 2).substr(13), first)) << first << "\n" << game->tmux().screen();
        EXPECT_TRUE(begins(row_text(s, 4).substr(13), "kind = ")) << game->tmux().screen();

        // The rarity chart stands left of the object, where the side panel
        // was: a band's row holds its mark and its stars and nothing else.
        send("s");
        ASSERT_TRUE(wait_until([](const Screen& t) { return begins(t.top(), "Enter number of items to roll:"); }))
            << game->tmux().screen();
        for (const char* key : {"5", "0", "Enter"}) send(key);
        const std::string question = s.top();
        ASSERT_TRUE(wait_until([&question](const Screen& t) { return t.top() == question && t.at(2, 0) == '+'; }, &s))
            << game->tmux().screen();
        for (int row = 3; row <= 22; ++row) {
            const std::string band = (row_text(s, row) + std::string(11, ' ')).substr(0, 11);
            EXPECT_NE(std::string("|6ALOC").find(band[0]), std::string::npos) << row << "\n" << game->tmux().screen();
            const size_t stars_end = std::min(band.find_first_not_of('*', 1), band.size());
            EXPECT_EQ(band.find_first_not_of(' ', stars_end), std::string::npos) << row << "\n" << game->tmux().screen();
        }
        send("Escape");
        ASSERT_TRUE(wait_for_player()) << game->tmux().screen();
        EXPECT_EQ(screen().top(), "Changes ignored.");

        // Experience with a count: the level rises with its welcomes.
        const int level = panel_value(clear_top(), "LEVEL");
        s = debug_command("x", 2000);
        EXPECT_TRUE(begins(s.top(), "Welcome to level")) << game->tmux().screen();
        s = pass_monster_messages();
        EXPECT_GT(panel_value(s, "LEVEL"), level);

        // The help page, and back to the map as it was.
        const Screen map = clear_top();
        open_debug_prompt();
        send("'?'");
        ASSERT_TRUE(game->tmux().wait_for("Help file 'wizard.txt'")) << game->tmux().screen();
        EXPECT_NE(screen().top().find("Help file 'wizard.txt'"), std::string::npos) << game->tmux().screen();
        send("Escape");
        ASSERT_TRUE(wait_for_player()) << game->tmux().screen();
        EXPECT_TRUE(rows_agree(screen(), map, 1)) << game->tmux().screen();

        s = debug_command("q");
        EXPECT_EQ(s.top(), "That is not a valid debug command.");
        s = debug_command("Escape");
        EXPECT_EQ(s.top(), "");
        EXPECT_TRUE(s.awaiting_command());
        quit();
    }
}

namespace {

// The rows of the spoiler menu, as the screen shows them.
const std::vector<std::pair<int, std::string>> spoiler_menu_rows = {
    {2, "Create a spoiler file."},
    {5, "     (1) Brief Object Info (obj-desc.spo)"},
    {6, "     (2) Brief Artifact Info (artifact.spo)"},
    {7, "     (3) Brief Monster Info (mon-desc.spo)"},
    {8, "     (4) Full Monster Info (mon-info.spo)"},
    {9, "     (5) Brief Mutation Info (mutation.spo)"},
    {10, "     (6) Brief Racial Powers Info (rac-pow.spo)"},
    {12, "Command:"},
};

const std::vector<std::string> spoiler_names = {"obj-desc.spo", "mon-desc.spo", "artifact.spo",
                                                "mon-info.spo", "mutation.spo", "rac-pow.spo"};

// Every row of the menu in place, and nothing else below the message line.
bool shows_spoiler_menu(const Screen& s) {
    for (int row = 1; row < 24; ++row) {
        std::string wanted;
        for (const auto& [at, text] : spoiler_menu_rows)
            if (at == row) wanted = text;
        if ((s.rows.size() > static_cast<size_t>(row) ? s.rows[static_cast<size_t>(row)] : "") != wanted) return false;
    }
    return true;
}

std::vector<std::string> text_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

class SpoilerSession : public DebugPlay {
protected:
    // The menu waiting for its command, the message line empty.
    void expect_spoiler_menu() {
        EXPECT_TRUE(wait_until([](const Screen& s) { return s.top().empty() && shows_spoiler_menu(s); }, nullptr, 5000))
            << game->tmux().screen();
        const Screen s = screen();
        EXPECT_EQ(s.x, 9) << "after \"Command: \"";
        EXPECT_EQ(s.y, 12);
    }
    // From the map, through ^A and '"': the menu.
    void open_spoiler_menu() {
        const Screen asked = open_debug_prompt();
        if (died) return;
        EXPECT_EQ(asked.y, 0) << game->tmux().screen();
        send("'\"'");
        expect_spoiler_menu();
    }
    // The files of lib/user/ by name, with what they hold.
    std::map<std::string, std::string> user_files() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(lib->path("user"))) {
            const std::string name = entry.path().filename().string();
            files[name] = lib->read("user/" + name);
        }
        return files;
    }
};

TEST_F(SpoilerSession, EachKeyWritesItsFileAndTheMapComesBack) {
    for (const char* arguments : {"", "-o"}) {
        SCOPED_TRACE(arguments);
        start(arguments);
        if (HasFatalFailure()) return;
        // The two notes with their "-more-", the question, the prompt.
        confirm_debug_commands();
        if (HasFatalFailure()) return;
        const Screen map = clear_top();
        open_spoiler_menu();
        if (HasFatalFailure() || died) return;
        const std::map<std::string, std::string> before = user_files();

        for (const char key : std::string("123456")) {
            SCOPED_TRACE(key);
            send(std::string(1, key));
            Screen said;
            EXPECT_TRUE(wait_until([](const Screen& s) { return s.more(); }, &said)) << game->tmux().screen();
            EXPECT_EQ(said.top(), "Successfully created a spoiler file. -more-");
            EXPECT_TRUE(shows_spoiler_menu(said)) << game->tmux().screen();
            // Escape at the "-more-" as well as Enter: the next file's
            // message shows either way.
            send(key % 2 == 1 ? "Escape" : "Enter");
            expect_spoiler_menu();
        }
        std::map<std::string, std::string> written = user_files();
        for (const std::string& name : spoiler_names) EXPECT_EQ(written.count(name), 1u) << name;
        for (const auto& [name, text] : written) {
            EXPECT_FALSE(ends(name, ".new")) << name;
            if (before.count(name) != 0) {
                EXPECT_EQ(text, before.at(name)) << name;
            }
        }
        EXPECT_EQ(written.size(), before.size() + spoiler_names.size());
        EXPECT_TRUE(begins(written["obj-desc.spo"], "Spoiler File -- Basic Items (Pavrik 2.6.0)\n\n\nDescription "))
            << written["obj-desc.spo"].substr(0, 200);
        const std::vector<std::string> monsters = text_lines(written["mon-desc.spo"]);
        ASSERT_GT(monsters.size(), 1u);
        EXPECT_EQ(monsters[1], std::string(43, '-'));

        // Keys outside the menu ring and leave it as it was.
        for (const char* key : {"7", "x"}) send(key);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        expect_spoiler_menu();

        send("Escape");
        ASSERT_TRUE(wait_for_player()) << game->tmux().screen();
        const Screen back = screen();
        EXPECT_EQ(back.top(), "");
        EXPECT_TRUE(back.awaiting_command()) << "'@' under the cursor";
        EXPECT_TRUE(rows_agree(back, map, 1)) << game->tmux().screen();
        EXPECT_EQ(back.x, map.x);
        EXPECT_EQ(back.y, map.y);
        EXPECT_EQ(user_files(), written) << "'7' and 'x' wrote nothing";

        // Asked once: the next ^A goes straight to its prompt.
        const Screen asked = open_debug_prompt();
        EXPECT_EQ(asked.y, 0) << game->tmux().screen();
        send("Escape");
        ASSERT_TRUE(wait_for_player()) << game->tmux().screen();
        quit();
    }
}

TEST_F(SpoilerSession, AUserDirectoryThatIsAFileRefusesTheFileAndPlayGoesOn) {
    for (const char* arguments : {"", "-o"}) {
        SCOPED_TRACE(arguments);
        // A plain file stops everyone, root included, from making a file in it.
        start(arguments, session_seed, [](TempLib& copy) {
            std::filesystem::remove_all(copy.path("user"));
            copy.write("user", "not a directory\n");
        });
        if (HasFatalFailure()) return;
        if (died) continue;
        const Screen map = clear_top();
        open_spoiler_menu();
        if (HasFatalFailure() || died) return;
        send("1");
        Screen said;
        EXPECT_TRUE(wait_until([](const Screen& s) { return s.more(); }, &said)) << game->tmux().screen();
        EXPECT_EQ(said.top(), "Cannot create spoiler file. -more-");
        send("Enter");
        expect_spoiler_menu();
        send("Escape");
        ASSERT_TRUE(wait_for_player()) << game->tmux().screen();
        EXPECT_TRUE(rows_agree(screen(), map, 1)) << game->tmux().screen();
        EXPECT_EQ(lib->read("user"), "not a directory\n");
        // Play goes on: the character sheet, then the map, and a clean save.
        send("C");
        EXPECT_TRUE(wait_until([](const Screen& s) { return s.rows.size() > 2 && begins(s.rows[2], "Name     : Tester"); }))
            << game->tmux().screen();
        send("Escape");
        ASSERT_TRUE(wait_for_player()) << game->tmux().screen();
        quit();
    }
}

// The text-file viewer on the memory port, over the shipped help files and
// small fixtures: what each page shows and what its keys do.
#include "records/text_viewer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "data/temp_lib.h"
#include "terminal/prompts.h"
#include "terminal/screen_fixture.h"

namespace {

namespace fs = std::filesystem;

// Each view starts the viewer afresh over a temporary lib directory, plays the scripted keys and
// stops when one more is asked for; the tests then read the screen left behind. The fixture's text
// lines carry their own numbers, so a row's text can be checked against the position in the
// header.
class TextViewer : public ScreenTest {
protected:
    TextViewer() {
        lib.copy_fixture("help", "help");
        for (const char* shipped : {"help.hlp", "general.txt", "helpinfo.txt"})
            fs::copy_file(fs::path(DREMOOR_SOURCE_DIR) / "lib/help" / shipped, lib.path("help/") + shipped);
        // The game reads and writes under lib_dir, so the tests may remove help.hlp or the user
        // directory without touching the shipped files.
        lib_dir = lib.root();
    }

    // Runs the game code over the keys from a fresh screen.
    RunEnd run(const std::string& keys, const std::function<void()>& game) {
        restart();
        harness->type(keys, 1);
        return harness->run(game).end;
    }
    // The viewer over the keys; it must stop waiting for one more.
    void view(const std::string& keys, const char* name = "fixture.txt", int first_line = 0) {
        // A failed assertion leaves only this function, so the calling test still goes on to its
        // own checks with whatever screen there is.
        ASSERT_EQ(run(keys, [=] { browse_text_file(name, nullptr, first_line, 0); }), RunEnd::WaitingForKey) << keys;
    }

    static std::string header(const char* caption, int line, int size) {
        return "[Pavrik 2.6.0, " + std::string(caption) + ", Line " + std::to_string(line) + "/" + std::to_string(size) +
               "]";
    }
    static std::string fixture_header(int line) { return header("Help file 'fixture.txt'", line, 30); }

    TempLib lib;
};

TEST_F(TextViewer, HelpCommandShowsTheMenuAndItsTopics) {
    // Text put down before the help shows, once the command returns, whether the old screen was
    // brought back.
    auto help = [] {
        put_text("the screen before the help", 5, 3);
        help_command();
    };
    ASSERT_EQ(run("", help), RunEnd::WaitingForKey);
    EXPECT_EQ(row(0), "[Pavrik 2.6.0, Help file 'help.hlp', Line 0/11]");
    EXPECT_EQ(row(3), "                         Help for the moor and its mines");
    EXPECT_EQ(row(23), "[Press a Number, or ESC to exit.]");

    // Only the part up to the comma is compared, so the length of the shipped topic may change;
    // that of help.hlp is fixed at 11 here.
    ASSERT_EQ(run("1", help), RunEnd::WaitingForKey);
    EXPECT_EQ(row(0).substr(0, 39), "[Pavrik 2.6.0, Help file 'general.txt',");

    // "<" goes back one level; Escape in a topic closes the menu too.
    ASSERT_EQ(run("1<", help), RunEnd::WaitingForKey);
    EXPECT_EQ(row(0), "[Pavrik 2.6.0, Help file 'help.hlp', Line 0/11]");
    ASSERT_EQ(run("1<1\x1b", help), RunEnd::Returned);
    EXPECT_EQ(row(5), "   the screen before the help");
    EXPECT_EQ(row(0), "");
    // A depth of 0 shows that the Escape through two open files undid as many screen saves as were
    // made.
    EXPECT_EQ(screen_save_depth, 0);
}

TEST_F(TextViewer, OpensByCaptionHelpOrInfoAtTheWantedLine) {
    lib.write("info/facts.txt", "A fact.\n");
    const std::string loose = lib.path("help/short.txt");
    struct Case {
        std::string name;
        const char* caption;
        int first_line;
        std::string header;
    };
    // A known tag wins over the first line given: "#Top" with 9 opens at 0. An unknown one leaves
    // the given line, so "#Nowhere" stays at 9. facts.txt is written under info and is captioned
    // to match, and a full path works together with a caption of its own.
    const Case cases[] = {
        {"fixture.txt", nullptr, 0, fixture_header(0)},
        {"fixture.txt", nullptr, 7, fixture_header(7)},
        {"fixture.txt#Second", nullptr, 0, fixture_header(5)},
        {"fixture.txt#Top", nullptr, 9, fixture_header(0)},
        {"fixture.txt#Nowhere", nullptr, 9, fixture_header(9)},
        // A first line beyond the end shows the file from its start.
        {"fixture.txt", nullptr, 30, fixture_header(0)},
        {"facts.txt", nullptr, 0, header("Info file 'facts.txt'", 0, 1)},
        {loose, "Loose", 0, header("Loose", 0, 3)},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(run("", [&] { browse_text_file(c.name.c_str(), c.caption, c.first_line, 0); }),
                  RunEnd::WaitingForKey);
        EXPECT_EQ(row(0), c.header) << c.name;
    }
    view("", "fixture.txt#Second");
    EXPECT_EQ(row(2), "Line 5: the first line after the second tag.");
}

TEST_F(TextViewer, CannotOpenSaysSoAndReturnsOne) {
    int result = -1;
    ASSERT_EQ(run(" ", [&] { result = browse_text_file("nosuch.txt", nullptr, 0, 0); }), RunEnd::Returned);
    EXPECT_EQ(result, 1);

    // Without the main help file the help command comes back.
    fs::remove(lib.path("help/help.hlp"));
    ASSERT_EQ(run("", help_command), RunEnd::WaitingForKey);
    EXPECT_EQ(row(0), "Cannot open 'help.hlp'. -more-");
    ASSERT_EQ(run(" ", help_command), RunEnd::Returned);
}

TEST_F(TextViewer, PagesMoveByPageHalfPageAndLine) {
    view("");
    EXPECT_EQ(row(2), "Line 0: the first text line.");
    EXPECT_EQ(row(21), "Line 19");
    EXPECT_EQ(row(23), "[Press Return, Space, -, =, /, or ESC to exit.]");
    view(" ");
    EXPECT_EQ(row(0), fixture_header(20));
    EXPECT_EQ(row(2), "Line 20: one more HERON.");
    EXPECT_EQ(row(11), "Line 29: the last text line.");
    EXPECT_EQ(row(12), "");

    struct Case {
        const char* keys;
        int line;
    };
    const Case cases[] = {{" -", 10}, {" -+", 20}, {" -+\r", 21}, {" -+\n", 21}, {" -+\r ", 0}, {"--", 0}};
    for (const Case& c : cases) {
        view(c.keys);
        EXPECT_EQ(row(0), fixture_header(c.line)) << c.keys;
    }
}

TEST_F(TextViewer, BottomRowByLengthAndMenu) {
    struct Case {
        const char* name;
        const char* footer;
    };
    // The longer key list appears once a file is over one page, here 30 and 25 lines against 3 and
    // 11; the number is offered by files with menu entries.
    const Case cases[] = {
        {"fixture.txt", "[Press Return, Space, -, =, /, or ESC to exit.]"},
        {"menu.txt", "[Press a Number, Return, Space, -, =, /, or ESC to exit.]"},
        {"short.txt", "[Press ESC to exit.]"},
        {"help.hlp", "[Press a Number, or ESC to exit.]"},
    };
    for (const Case& c : cases) {
        view("", c.name);
        EXPECT_EQ(row(23), c.footer) << c.name;
    }
}

TEST_F(TextViewer, SearchFindsLightsUpAndRingsWhenNothingIsThere) {
    view("/");
    EXPECT_EQ(row(23), "Find:");

    view("/heron\r");
    EXPECT_EQ(row(0), fixture_header(12));
    ASSERT_EQ(row(2), "Line 12: a Heron stands in the reeds, and the heron waits.");
    // Both "Heron" (columns 11-15) and "heron" (46-50) lit, nothing around them.
    struct Cell {
        int x;
        uint8_t colour;
    };
    // Colour 11 is the highlight and 1 the plain text; the cells just outside each word show that
    // it does not spill over.
    for (Cell c : {Cell{10, 1}, {11, 11}, {15, 11}, {16, 1}, {45, 1}, {46, 11}, {50, 11}, {51, 1}})
        EXPECT_EQ(colour(c.x, 2), c.colour) << c.x;
    // The line found after 20 pages on: the search starts from the next line.
    view("#12\r/heron\r");
    EXPECT_EQ(row(0), fixture_header(20));
    EXPECT_EQ(colour(18, 2), 11);  // "HERON"

    view(" /bittern\r");
    EXPECT_EQ(bells(), 1);
    EXPECT_EQ(row(0), fixture_header(20));
    EXPECT_EQ(row(2), "Line 20: one more HERON.");
}

TEST_F(TextViewer, ShowLightsUpWithoutMoving) {
    view("=");
    EXPECT_EQ(row(23), "Show:");
    view("=HERON\r");
    EXPECT_EQ(row(0), fixture_header(0));
    EXPECT_EQ(colour(11, 14), 11);  // "Heron" of line 12, on row 14
    EXPECT_EQ(colour(10, 14), 1);
    EXPECT_EQ(colour(0, 2), 1);

    // An empty highlight lights nothing, and the viewer goes on.
    view("=\r ");
    EXPECT_EQ(row(0), fixture_header(20));
    // The line on row 2 is 24 characters long and holds "HERON", so the loop covers it whole.
    for (int x = 0; x < 24; ++x) EXPECT_EQ(colour(x, 2), 1) << x;
}

TEST_F(TextViewer, GotoLineAndGotoFile) {
    view("#");
    EXPECT_EQ(row(23), "Goto Line: 0");
    struct Case {
        const char* keys;
        int line;
    };
    // Only 15 lies within the 30 lines. A negative number, Escape at the prompt and a number too
    // large for an int all leave the page at 0.
    const Case cases[] = {{"#15\r", 15}, {"#-3\r", 0}, {"#\x1b", 0}, {"#99999999999999999999\r", 0}};
    for (const Case& c : cases) {
        view(c.keys);
        EXPECT_EQ(row(0), fixture_header(c.line)) << c.keys;
    }

    view("%");
    EXPECT_EQ(row(23), "Goto File: help.hlp");
    view("%\r");
    EXPECT_EQ(row(0), "[Pavrik 2.6.0, Help file 'help.hlp', Line 0/11]");
    view("%nosuch.txt\r");
    EXPECT_EQ(row(0), "Cannot open 'nosuch.txt'. -more-");
    view("%nosuch.txt\r ");
    EXPECT_EQ(row(0), fixture_header(0));
    // Escape at that "-more-" still lets the next failure be read.
    view("%nosuch.txt\r\x1b%other.txt\r");
    EXPECT_EQ(row(0), "Cannot open 'other.txt'. -more-");

    // Escape in the file gone to leaves both; "<" comes back.
    int result = -1;
    ASSERT_EQ(run("%short.txt\r\x1b", [&] { result = browse_text_file("fixture.txt", nullptr, 0, 0); }),
              RunEnd::Returned);
    // The result is 0 although the reader left by Escape: 1 is the answer for a file that could
    // not be opened.
    EXPECT_EQ(result, 0);
    view("%short.txt\r<");
    EXPECT_EQ(row(0), fixture_header(0));
}

TEST_F(TextViewer, MenuKeysOpenTheirEntries) {
    view("1", "menu.txt");
    EXPECT_EQ(row(0), header("Help file 'short.txt'", 0, 3));
    // Entry letters keep their case: "b" opens fixture.txt, while "B" below opens nothing.
    view("b", "menu.txt");
    EXPECT_EQ(row(0), fixture_header(0));
    // Keys without an entry open nothing.
    view("2B", "menu.txt");
    EXPECT_EQ(row(0), header("Help file 'menu.txt'", 0, 25));
}

TEST_F(TextViewer, HelpOnTheViewerComesBackToThePage) {
    view(" ?");
    EXPECT_EQ(row(0).substr(0, 40), "[Pavrik 2.6.0, Help file 'helpinfo.txt',");
    view(" ?\x1b");
    EXPECT_EQ(row(0), fixture_header(20));
    // Inside the viewer's own help, "?" does nothing.
    view("??", "helpinfo.txt");
    EXPECT_EQ(row(0).substr(0, 40), "[Pavrik 2.6.0, Help file 'helpinfo.txt',");
}

TEST_F(TextViewer, CopyWritesEveryLineCutIntoTheUserDirectory) {
    view("|");
    EXPECT_EQ(row(23), "File name:");
    view("|copy.txt\r");
    EXPECT_EQ(row(0), fixture_header(0));

    std::ifstream source(lib.path("help/fixture.txt"));
    // The expected text is built from the file itself, so tag lines are copied though the page
    // hides them, and long lines end at 79 characters.
    std::string expected, line;
    while (std::getline(source, line)) expected += line.substr(0, 79) + "\n";
    EXPECT_EQ(lib.read("user/copy.txt"), expected);
    EXPECT_NE(expected.find("***** <Second>\n"), std::string::npos);

    // Names that are empty or begin with a blank copy nothing.
    view("| blank\r");
    EXPECT_FALSE(lib.exists("user/ blank"));

    // A plain file where the user directory should be.
    fs::remove_all(lib.path("user"));
    // Opening user/copy.txt must fail whatever rights the tests run with, since user is no
    // directory.
    lib.write("user", "not a directory\n");
    view("|copy.txt\r");
    EXPECT_EQ(row(0), "Failed to open file. -more-");
    int result = -1;
    // After the failed copy, answering the "-more-" ends the viewer, and it still returns 0.
    ASSERT_EQ(run("|copy.txt\r ", [&] { result = browse_text_file("fixture.txt", nullptr, 0, 0); }),
              RunEnd::Returned);
    EXPECT_EQ(result, 0);
}

TEST_F(TextViewer, ShortOrEmptyMarkupLinesAddNothing) {
    view("", "broken.txt");
    EXPECT_EQ(row(0), header("Help file 'broken.txt'", 0, 2));
    EXPECT_EQ(row(2), "Text before the markup.");
    EXPECT_EQ(row(3), "Text after the markup.");
    // The footer shows the file still taken for a menu, though 1, 2 and x open nothing.
    EXPECT_EQ(row(23), "[Press a Number, or ESC to exit.]");
    view("12x", "broken.txt");
    EXPECT_EQ(row(0), header("Help file 'broken.txt'", 0, 2));
}

}  // namespace

/*
 * Tests pick_random_line over small table files written into a temporary lib directory. The
 * fixture saves the global random state, seeds it with a fixed value and puts it back afterwards.
 * The helper pick() makes one draw from a blank screen and gathers the result, the line and row 0.
 * The tests that draw thousands of times call the function directly and check how evenly the lines
 * come up and whether files are closed.
 */
#include "records/text_tables.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <map>
#include <set>
#include <string>

#include "data/temp_lib.h"
#include "terminal/rng.h"
#include "terminal/screen_fixture.h"

namespace {

class TextTables : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        saved_random = random_state;
        random_state.rng_quick_mode = 0;
        random_state.rng_index = 0;
        // A fixed seed makes the draws the same on every run, so the bounds in LinesAreDrawnEvenly
        // do not fail now and then.
        rng_seed(99);
        lib = std::make_unique<TempLib>();
    }
    void TearDown() override {
        lib.reset();
        random_state = saved_random;
        ScreenTest::TearDown();
    }

    // The result, the line and what row 0 shows, from a fresh message line.
    struct Pick {
        int result;
        std::string line;
        std::string message;
    };
    Pick pick(const char* file, int entry, size_t size = 1024) {
        message_line_busy = 0;
        message_column = 0;
        terminal_blank_all();
        // The filler shows up a missing terminator: the line would then come back at full size
        // with '#' at its end.
        std::string out(size, '#');
        Pick p;
        p.result = pick_random_line(file, entry, out.data(), size);
        p.line = p.result == 0 ? std::string(out.c_str()) : "";
        p.message = row(0);
        return p;
    }

    // Counts directory entries, so ".", ".." and the descriptor opendir itself holds are included;
    // only a difference between two calls means something.
    static int open_descriptors() {
        int n = 0;
        if (DIR* dir = opendir("/proc/self/fd")) {
            while (readdir(dir) != nullptr) ++n;
            closedir(dir);
        }
        return n;
    }

    std::unique_ptr<TempLib> lib;
    RandomState saved_random;
};

constexpr const char* eof = "Error - end of file.";

TEST_F(TextTables, EntriesAnswerByNumberOrAnyNumber) {
    struct Case {
        const char* what;
        const char* text;
        int entry;
        int result;
        std::set<std::string> lines;  // one of these, when found
        const char* message;
    };
    // An empty "N:" ends the search with the error although entry 5 follows, while "N:x" is passed
    // over. A count of 0 fails without a message. In the last case the count is far above the one
    // line there, so the draw runs off the end.
    const Case cases[] = {
        {"numbered entry", "N:1\n2\nno\nno\nN:3\n# a comment\n2\nfirst\nsecond\n", 3, 0, {"first", "second"}, ""},
        {"blanks and a sign before the number", "N: +3\n1\nthree\n", 3, 0, {"three"}, ""},
        {"asterisk answers anything", "N:2\n1\ntwo\nN:*\n1\nany\n", 517, 0, {"any"}, ""},
        {"count 0", "N:0\n0\nnever\n", 0, -1, {}, ""},
        {"empty header", "N:\n1\nx\nN:5\n1\nfive\n", 5, -1, {}, eof},
        {"blank header", "N:   \n1\nx\n", 5, -1, {}, eof},
        {"header that is no number", "N:x\n1\nx\nN:5\n1\nfive\n", 5, 0, {"five"}, ""},
        {"end before the count", "N:4\nwords\n", 4, -1, {}, eof},
        {"end inside the lines", "N:4\n3\n", 4, -1, {}, eof},
        {"last line without its newline", "N:4\n1\nlast", 4, -1, {}, eof},
        {"no such entry", "N:1\n1\none\n", 2, -1, {}, ""},
        {"huge numbers saturate", "N:99999999999999999999\n1\nbig\nN:7\n99999999999999999999\na\n", 7, -1, {}, eof},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lib->write("file/table.txt", c.text);
        const Pick p = pick("table.txt", c.entry);
        EXPECT_EQ(p.result, c.result);
        if (c.result == 0) {
            EXPECT_TRUE(c.lines.count(p.line)) << p.line;
        }
        EXPECT_EQ(p.message, c.message);
    }
    const Pick missing = pick("absent.txt", 0);
    EXPECT_EQ(missing.result, -1);
    EXPECT_EQ(missing.message, "");
}

TEST_F(TextTables, ALongLineIsCutToTheCallersBuffer) {
    lib->write("file/long.txt", "N:0\n1\n" + std::string(1000, 'a') + "\n");
    const Pick p = pick("long.txt", 0, 80);
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(p.line, std::string(79, 'a'));
}

TEST_F(TextTables, LinesAreDrawnEvenly) {
    lib->write("file/four.txt", "N:0\n4\nw\nx\ny\nz\n");
    std::map<std::string, int> drawn;
    char out[8];
    // With four lines, 2500 draws each are expected; the bounds leave 300 either way, about seven
    // standard deviations.
    for (int n = 0; n < 10000; ++n) {
        ASSERT_EQ(pick_random_line("four.txt", 0, out, sizeof out), 0);
        ++drawn[out];
    }
    ASSERT_EQ(drawn.size(), 4u);
    for (const auto& [line, times] : drawn) {
        EXPECT_GE(times, 2200) << line;
        EXPECT_LE(times, 2800) << line;
    }
}

TEST_F(TextTables, EveryPathClosesItsFile) {
    // Entry 1 is found, entry 2 has no lines, entry 3 promises five lines but the file ends after
    // one, and entry 4 does not exist.
    lib->write("file/paths.txt", "N:1\n1\none\nN:2\n0\nN:3\n5\nshort\n");
    const int before = open_descriptors();
    char out[16];
    for (int entry : {1, 2, 3, 4}) {
        for (int n = 0; n < 10000; ++n) {
            message_line_busy = 0;
            message_column = 0;
            pick_random_line("paths.txt", entry, out, sizeof out);
        }
    }
    EXPECT_EQ(open_descriptors(), before);
}

}  // namespace

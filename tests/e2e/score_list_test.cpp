// "dremoor -s" in a real terminal over score files the test writes with the
// game's own record builder: the Hall of Fame, its pages, damaged files and
// a missing one.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "data/temp_lib.h"
#include "records/score_fixture.h"
#include "support/run_program.h"
#include "support/test_temp_dir.h"
#include "support/tmux_session.h"

namespace {

// The listing under tmux, its standard error kept apart.
class ScoreListing {
public:
    // The shell line notes the terminal modes before and after the game and sends its standard
    // error to a file. E2E-DONE is printed after all of these files are written, which is what
    // status() relies on. The closing sleep keeps the session open while its screen is read.
    ScoreListing(const std::string& lib_dir, const std::string& arguments)
        : tmux_(80, 24,
                "stty -g > @DIR@/before; echo E2E-BEFORE; " + game_command(lib_dir, arguments) +
                    " 2> @DIR@/err; echo E2E-STATUS=$?; stty -g > @DIR@/after; echo E2E-DONE; sleep 60") {}
    bool wait_for(const std::string& text) const { return tmux_.wait_for(text); }
    std::vector<std::string> rows() const { return lines_of(tmux_.screen()); }
    // A row the screen does not have reads as empty, the same as a blank one.
    std::string row(size_t y) const {
        std::vector<std::string> all = rows();
        return y < all.size() ? all[y] : "";
    }
    void keys(const std::string& names) const { tmux_.tmux("send-keys " + names); }
    // Waits for the end: the exit status, with the terminal as it was.
    int status() const {
        // Waiting for the status line would be too early: the modes are written to the after file
        // between that line and this mark.
        EXPECT_TRUE(tmux_.wait_for("E2E-DONE")) << tmux_.screen();
        EXPECT_EQ(tmux_.file("before"), tmux_.file("after")) << "the terminal's modes are as they were";
        const std::string screen = tmux_.screen();
        const size_t at = screen.find("E2E-STATUS=");
        // The 11 skips the length of "E2E-STATUS=", and stoi stops at the first character that is
        // not a digit. Without a status line the result is -1, which no test here expects.
        return at == std::string::npos ? -1 : std::stoi(screen.substr(at + 11));
    }
    // Complete only once the game has ended, so the tests call status() first.
    std::string err() const { return tmux_.file("err"); }

private:
    TmuxSession tmux_;
};

class ScoreListTest : public testing::Test {
protected:
    void SetUp() override {
        if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
        lib.copy_shipped_lib();
    }
    // Drops the last character of the root, taken to be its closing slash.
    std::string lib_dir() const { return lib.root().substr(0, lib.root().size() - 1); }
    void write_scores(const std::string& bytes) const { lib.write("apex/scores.raw", bytes); }
    // One character as the 128 bytes of a record; a score file is such records laid end to end, so
    // tests build one by joining strings.
    static std::string record(ScoreCharacter c) { return ScoreState::bytes_of(ScoreState::record_of(c)); }

    TempLib lib;
    ScoreState state;
    const std::string prompt = std::string(17, ' ') + "[Press ESC to quit, any other key to continue.]";
};

TEST_F(ScoreListTest, WithoutAScoreFileItQuitsWithTheMessage) {
    // remove() does not mind an absent file, so the test holds whether or not the copied lib
    // brings one.
    std::filesystem::remove(lib.path("apex/scores.raw"));
    ScoreListing listing(lib_dir(), "-s");
    EXPECT_EQ(listing.status(), 1);
    EXPECT_EQ(listing.err(), program_path() + ": Score file unavailable.\n");
}

// A fresh clone has no score file; what `make play` does before the first
// game makes an empty one, which lists as an empty table, and leaves a
// table that is there alone.
TEST_F(ScoreListTest, AFreshCloneMadeReadyToPlayHasATable) {
    const std::string clone = make_test_temp_dir("clone");
    // The link makes the temporary lib appear as the clone's own, so make works on the directory
    // that the listing reads afterwards.
    std::filesystem::create_directory_symlink(lib_dir(), clone + "/lib");
    // Errors join the output and -s silences make, so anything printed besides the status line
    // breaks the comparison below.
    const std::string ready = "make -s -C " + shell_quoted(clone) + " -f " + shell_quoted(source_path("Makefile")) +
                              " lib-writable 2>&1; echo status=$?";
    // The whole directory goes, not just the file, so the target has to make both.
    std::filesystem::remove_all(lib.path("apex"));
    EXPECT_EQ(command_output(ready), "status=0\n");
    EXPECT_EQ(lib.read("apex/scores.raw"), "");
    for (const char* sub : {"data", "save", "user"}) EXPECT_TRUE(lib.exists(sub)) << sub;
    {
        ScoreListing listing(lib_dir(), "-s");
        // Status 0 tells the empty table from a missing one, which ends with 1.
        EXPECT_EQ(listing.status(), 0);
        EXPECT_EQ(listing.err(), "");
    }
    const std::string bytes = record(ScoreCharacter{});
    write_scores(bytes);
    // The second run finds a table with one record and must not change a byte of it.
    EXPECT_EQ(command_output(ready), "status=0\n");
    EXPECT_EQ(lib.read("apex/scores.raw"), bytes);
}

TEST_F(ScoreListTest, ThreeEntriesThenEscape) {
    ScoreCharacter brak;
    brak.max_depth = 7;
    // Seven levels of depth add 700 points, 100 for each, so 800 here are listed as 1500.
    brak.points = 1500 - 700;  // the points are worked out from the depth too
    std::string bytes = record(brak);
    // The points stand at byte 8, nine characters wide and padded on the left. Checking them here
    // separates a wrong record from a wrong listing.
    ASSERT_EQ(std::string(bytes.data() + 8, 9), "     1500");
    ScoreCharacter second, surface;
    // 900 experience of a Dwarf make 720 points.
    second.points = 900, second.name = "Ilse", second.race = RACE_DWARF, second.class_id = CLASS_PRIEST;
    second.level = second.max_level = 9, second.depth = 3, second.sex = SEX_FEMALE;
    surface.points = 40, surface.name = "Tam", surface.level = surface.max_level = 2, surface.depth = 0;
    surface.cause = "a wild dog";
    write_scores(bytes + record(second) + record(surface));

    ScoreListing listing(lib_dir(), "-s");
    ASSERT_TRUE(listing.wait_for("[Press ESC")) << listing.row(0);
    EXPECT_EQ(listing.row(0), "                Pavrik Hall of Fame");
    // Entries start four rows apart, at 2, 6 and 10. A maximum is shown only where it differs from
    // the current value: Brak has one for level and depth, Ilse has neither, and depth 0 is named
    // the Wilderness.
    EXPECT_EQ(listing.row(2), "  1.     1500  Brak the Human Warrior, Level 12 (Max 15)");
    EXPECT_EQ(listing.row(3), "               Killed by a cave bear on Dungeon Level 5 (Max 7)");
    EXPECT_EQ(listing.row(4), "               (User 0, Date 12/27/26, Gold 345, Turn 56789).");
    EXPECT_EQ(listing.row(6), "  2.      720  Ilse the Dwarf Priest, Level 9");
    EXPECT_EQ(listing.row(7), "               Killed by a cave bear on Dungeon Level 3");
    EXPECT_EQ(listing.row(10), "  3.       40  Tam the Human Warrior, Level 2");
    EXPECT_EQ(listing.row(11), "               Killed by a wild dog in the Wilderness");
    EXPECT_EQ(listing.row(12), "               (User 0, Date 12/27/26, Gold 345, Turn 56789).");
    EXPECT_EQ(listing.row(23), prompt);
    listing.keys("Escape");
    EXPECT_EQ(listing.status(), 0);
    EXPECT_EQ(listing.err(), "");

    // The number after -s limits the list, so row 10, where the third entry stood, is blank.
    ScoreListing two(lib_dir(), "-s2");
    ASSERT_TRUE(two.wait_for("[Press ESC")) << two.row(0);
    EXPECT_EQ(two.row(6).substr(0, 4), "  2.");
    EXPECT_EQ(two.row(10), "");
    two.keys("Escape");
    EXPECT_EQ(two.status(), 0);
}

TEST_F(ScoreListTest, SevenEntriesOnTwoPages) {
    write_scores(ScoreState::file_of(7));
    ScoreListing listing(lib_dir(), "-s");
    ASSERT_TRUE(listing.wait_for("[Press ESC")) << listing.row(0);
    // A page holds five entries, the fifth at row 2 + 4 * 4 = 18.
    EXPECT_EQ(listing.row(18).substr(0, 4), "  5.");
    listing.keys("Space");
    ASSERT_TRUE(listing.wait_for("(from position 6)"));
    EXPECT_EQ(listing.row(0), "                Pavrik Hall of Fame     (from position 6)");
    EXPECT_EQ(listing.row(2).substr(0, 4), "  6.");
    EXPECT_EQ(listing.row(6).substr(0, 4), "  7.");
    EXPECT_EQ(listing.row(10), "");
    // On the last page a key other than Escape ends the listing too, with the same status.
    listing.keys("Space");
    EXPECT_EQ(listing.status(), 0);
}

TEST_F(ScoreListTest, DamagedFilesShowOnlyTheirGoodEntries) {
    const std::string good = ScoreState::file_of(4, 1000, 100);  // A0 1000, B1 900, C2 800, D3 700
    // Copies the record at a place counted from 0, so at(2) is bytes 256 to 383.
    auto at = [&](int place) { return good.substr(static_cast<size_t>(place) * 128, 128); };
    std::string no_nul(128, 'X');
    std::string race_200 = at(1);
    // The race takes three characters at byte 74 and the class two at byte 77. Each replacement is
    // as long as the field, so the rest of the record stays where it was.
    race_200.replace(74, 3, "200");
    std::string class_99 = at(1);
    class_99.replace(77, 2, "99");
    // The fixed seed gives the same bytes on every run. 1000 bytes make seven whole records and
    // 104 bytes over.
    std::mt19937 random(4242);
    std::string noise;
    for (int i = 0; i < 1000; ++i) noise += static_cast<char>(random());
    struct Case {
        const char* what;
        std::string file;
        std::vector<std::string> shown;  // the first four characters of rows 2, 6, 10, 14
    };
    // A rejected record leaves its place blank and the others keep their numbers: with the second
    // one bad, entry 3 still stands at row 10 and nothing moves up.
    const Case cases[] = {
        {"a record without any NUL", at(0) + no_nul + at(2), {"  1.", "", "  3.", ""}},
        {"race 200", at(0) + race_200 + at(2), {"  1.", "", "  3.", ""}},
        {"class 99", class_99 + at(1), {"", "  2.", "", ""}},
        {"three records and 50 bytes", good.substr(0, 3 * 128) + std::string(50, '7'), {"  1.", "  2.", "  3.", ""}},
        {"random bytes", noise, {"", "", "", ""}},
    };
    for (const Case& c : cases) {
        write_scores(c.file);
        ScoreListing listing(lib_dir(), "-s");
        ASSERT_TRUE(listing.wait_for("[Press ESC")) << c.what;
        for (size_t n = 0; n < c.shown.size(); ++n)
            EXPECT_EQ(listing.row(2 + 4 * n).substr(0, 4), c.shown[n]) << c.what << ", entry " << n;
        // The record without a NUL is all X, so a run of them on the screen would mean that its
        // text was printed.
        for (const std::string& line : listing.rows()) EXPECT_EQ(line.find("XXX"), std::string::npos) << c.what;
        listing.keys("Escape");
        EXPECT_EQ(listing.status(), 0) << c.what;
    }

    // Of 150 records only the first hundred are listed.
    write_scores(ScoreState::file_of(150, 5000, 10));
    ScoreListing listing(lib_dir(), "-s200");
    ASSERT_TRUE(listing.wait_for("[Press ESC"));
    // A hundred entries at five a page make 20 pages, so 19 keys lead to the last. It begins at
    // position 96 and has entry 100 at row 18.
    for (int page = 1; page < 20; ++page) listing.keys("Space");
    ASSERT_TRUE(listing.wait_for("(from position 96)")) << listing.row(0);
    EXPECT_EQ(listing.row(18).substr(0, 4), "100.");
    listing.keys("Space");
    EXPECT_EQ(listing.status(), 0);
}

}  // namespace

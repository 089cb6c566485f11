// The built game saving and loading in a real terminal: ^S, ^X and the next
// start under the same name, and savefiles that cannot be read.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "data/temp_lib.h"
#include "records/player_name.h"
#include "records/savefile_game_fixture.h"
#include "support/legacy_savefile.h"
#include "support/tmux_session.h"

namespace {

// Runs the built game under tmux and checks both what the screen shows and what the savefile
// holds. LegacyFileMaker builds a file of an old version in this process, while SaveSession sends
// keys and waits for a text, a still screen or a save count before the next step. Each start() in
// a test uses the same lib, so a later one finds the save an earlier one left. Screens from before
// leaving and after returning are compared by their side panel and the cells around the cursor. A
// file that cannot be opened reads as no bytes, which lets a test poll for one.
std::vector<uint8_t> bytes_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
// A living game of the savefile builder on dungeon level 3, named Tester, as
// a file of an older version: made in-process with the savefile tests' own
// set-up, and put back afterwards.
class LegacyFileMaker : public SavefileGameTest {
public:
    // No test runner drives this object, so the fixture's set-up and tear-down are called by hand,
    // suite first on the way in and last on the way out. The result is empty if the game could not
    // be built, which the caller has to check.
    Bytes make(LegacySavefileVersion version) {
        SetUpTestSuite();
        SetUp();
        Bytes file;
        // An empty string from the builder means success. On failure the write is skipped, but the
        // tear-down below still runs.
        if (build_savefile_game(*harness, 4242, SavefileGameKind::Living, 3).empty()) {
            // The name is set between building and writing, so that the build cannot replace it
            // and the writer finds it in place.
            std::snprintf(player_name, player_name_size, "%s", "Tester");
            file = write_legacy_savefile(version);
        }
        TearDown();
        TearDownTestSuite();
        return file;
    }

private:
    // testing::Test leaves TestBody pure virtual; this empty body makes it possible to create the
    // object outside a TEST.
    void TestBody() override {}
};

class SaveSession : public testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running.
        if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
        lib.copy_shipped_lib();
    }
    // Up to the first key after the news screen.
    void start() {
        // A second call replaces the earlier session. The new one is constructed before the old
        // one is destroyed, so a test first waits with ended_with() for the earlier game to finish
        // with the savefile.
        game = std::make_unique<GameInTmux>(lib.root(), "-uTester");
        ASSERT_TRUE(game->start());
        ASSERT_TRUE(game->wait_for_news()) << game->tmux().screen();
        send("Enter");
    }
    void send(const std::string& key) {
        game->tmux().tmux("send-keys " + key);
        // The pause only spaces the keys out and does not show that the game has handled one.
        // Where that matters, the caller waits for a text or for settled().
        std::this_thread::sleep_for(std::chrono::milliseconds(80));
    }
    std::string top() const { return lines_of(game->tmux().screen()).front(); }
    std::string cursor() const { return game->tmux().tmux("display -p '#{cursor_x} #{cursor_y}'"); }
    // The screen once it has stopped changing, with the cursor.
    std::string settled() const {
        std::string last;
        // Two equal captures in a row, 100 ms apart, count as settled. After 80 captures, about 8
        // seconds of waiting, the last one is returned even if the screen still changes.
        for (int waited = 0; waited < 8000; waited += 100) {
            std::string now;
            // Trailing blanks are cut so that they cannot make two captures differ. For an
            // all-blank row find_last_not_of gives npos, and npos + 1 wraps to 0, which leaves an
            // empty line.
            for (std::string line : lines_of(game->tmux().screen()))
                now += line.substr(0, line.find_last_not_of(' ') + 1) + "\n";
            // The cursor is part of the comparison, so its movement counts as a change too. It
            // also becomes the last line, where around_cursor() reads it.
            now += cursor();
            if (now == last) return now;
            last = now;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return last;
    }
    // The screens of settled(): rows, then the cursor's column and row.
    static std::vector<std::string> rows_of(const std::string& screen) { return lines_of(screen); }
    // Takes the first 13 columns of rows 1 to 22. The test on y + 1 keeps the cursor line, which
    // is last, out of the panel on a shorter screen.
    static std::string side_panel(const std::string& screen) {
        std::string panel;
        std::vector<std::string> rows = rows_of(screen);
        for (size_t y = 1; y + 1 < rows.size() && y < 23; ++y) {
            const std::string cells = rows[y].substr(0, 13);
            panel += cells.substr(0, cells.find_last_not_of(' ') + 1) + "\n";
        }
        return panel;
    }
    // Cuts out 9 rows by 21 columns with the cursor in the middle, so two screens can be compared
    // although the map has scrolled. Cells off the map become blanks, which keeps the shape fixed:
    // with the cursor in column 15 the cut runs from 5 to 25, and 5 to 12 are blank.
    static std::string around_cursor(const std::string& screen) {
        std::vector<std::string> rows = rows_of(screen);
        int x = -1, y = -1;
        // If the last line does not parse, x stays -1 and c reaches 9 at most, left of the map, so
        // the result is all blanks.
        std::sscanf(rows.back().c_str(), "%d %d", &x, &y);
        std::string near;
        for (int dy = -4; dy <= 4; ++dy) {
            for (int dx = -10; dx <= 10; ++dx) {
                const int r = y + dy, c = x + dx;
                // The map takes rows 1 to 21 from column 13 on. The last bound keeps the cursor
                // line from being read as a row.
                const bool on_map = r >= 1 && r <= 21 && c >= 13 && r < int(rows.size()) - 1;
                near += on_map && c < int(rows[size_t(r)].size()) ? rows[size_t(r)][size_t(c)] : ' ';
            }
            near += '\n';
        }
        return near;
    }
    bool ended_with(int status) {
        return game->tmux().wait_for("E2E-STATUS=" + std::to_string(status));
    }
    std::vector<uint8_t> savefile() const { return bytes_of(lib.path("save/Tester")); }
    // Waits until the savefile holds the save count given (at 18 and 19).
    bool saved(int count) const {
        // Polls every 50 ms for up to 10 seconds, since the key returns long before the file need
        // be complete.
        for (int waited = 0; waited < 10000; waited += 50) {
            const std::vector<uint8_t> plain = decode(savefile());
            // The size is checked before the bytes are read, as the file may be absent or short.
            // The count is stored low byte first: 2 and 0 give 2, while 0 and 1 would give 256.
            if (plain.size() > 20 && (plain[18] | plain[19] << 8) == count) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // Members are destroyed in reverse order, so the game goes before the directory it runs on.
    TempLib lib;
    std::unique_ptr<GameInTmux> game;
};

TEST_F(SaveSession, ASavedGameGoesOnAtTheNextStart) {
    start();
    ASSERT_TRUE(game->tmux().wait_for("Savefile does not exist.")) << game->tmux().screen();
    EXPECT_EQ(top().rfind("Savefile does not exist.", 0), 0u) << top();
    send("Enter");
    ASSERT_TRUE(game->tmux().wait_for("Please select your character")) << game->tmux().screen();
    // The roll, and a step into a wall, throw away keys typed ahead of them:
    // each key after them waits for its screen.
    for (const char* key : {"b", "a", "a", "0", "Enter"}) send(key);
    ASSERT_TRUE(game->tmux().wait_for("['r' to reroll")) << game->tmux().screen();
    send("Escape");
    ASSERT_TRUE(game->tmux().wait_for("Enter a name for your character:")) << game->tmux().screen();
    send("Enter");
    ASSERT_TRUE(game->tmux().wait_for("or ESC to continue]")) << game->tmux().screen();
    send("Escape");
    ASSERT_TRUE(game->tmux().wait_for("Cur HP")) << game->tmux().screen();
    for (const char* key : {"4", "6", "2", "8", "n"}) {
        send(key);
        settled();
    }

    send("C-s");
    ASSERT_TRUE(saved(1)) << game->tmux().screen();
    // The count can be read as soon as the new file is in place; this wait lets the game finish
    // the command before the .new and .old names are looked for.
    settled();
    EXPECT_FALSE(lib.exists("save/Tester.new"));
    EXPECT_FALSE(lib.exists("save/Tester.old"));
    std::vector<uint8_t> stored = savefile();
    // Keeps the offsets below, and the subtractions from the size, within the file.
    ASSERT_GT(stored.size(), 450u);
    EXPECT_EQ(std::vector<uint8_t>(stored.begin(), stored.begin() + 3), (std::vector<uint8_t>{3, 1, 0}));
    std::vector<uint8_t> plain = decode(stored);
    EXPECT_EQ(u32_at(plain, 4), 25u);
    EXPECT_EQ(plain[18] | plain[19] << 8, 1);
    uint32_t plain_sum = 0, stored_sum = 0;
    // Two sums close the file, each starting at byte 4 and wrapping at 32 bits. One adds the
    // decoded bytes before both sums; the other adds the bytes as stored, including the first sum.
    // In a file of 500 bytes they cover 4 to 491 and 4 to 495, and stand at 492 and 496.
    for (size_t k = 4; k + 8 < plain.size(); ++k) plain_sum += plain[k];
    for (size_t k = 4; k + 4 < stored.size(); ++k) stored_sum += stored[k];
    EXPECT_EQ(u32_at(plain, plain.size() - 8), plain_sum);
    EXPECT_EQ(u32_at(plain, plain.size() - 4), stored_sum);

    send("C-s");
    EXPECT_TRUE(saved(2)) << game->tmux().screen();

    const std::string before = settled();
    send("C-x");
    ASSERT_TRUE(game->tmux().wait_for("Press Return (or Escape).")) << game->tmux().screen();
    send("Escape");
    ASSERT_TRUE(ended_with(0)) << game->tmux().screen();
    game->expect_terminal_given_back();
    // The top row is drawn in changes: the status, then what it gains.
    const std::string output = game->output();
    const size_t status = output.find("Saving game...");
    ASSERT_NE(status, std::string::npos);
    EXPECT_NE(output.find("done.", status), std::string::npos);
    plain = decode(savefile());
    EXPECT_EQ(plain[18] | plain[19] << 8, 3) << "^X saved once more";

    start();
    const std::string after = settled();
    // None of the three texts may appear: the file was found, needed no conversion, and no new
    // character was asked for.
    EXPECT_EQ(after.find("Savefile does not exist."), std::string::npos);
    EXPECT_EQ(after.find("Converted"), std::string::npos);
    EXPECT_EQ(after.find("Please select"), std::string::npos);
    // A level starts with the map panel centred on the player, so the map may
    // stand shifted; what surrounds the cursor and the side panel are the same.
    EXPECT_EQ(side_panel(after), side_panel(before));
    EXPECT_EQ(around_cursor(after), around_cursor(before)) << after << before;
    send("C-x");
    ASSERT_TRUE(game->tmux().wait_for("Press Return (or Escape).")) << game->tmux().screen();
    send("Escape");
    EXPECT_TRUE(ended_with(0)) << game->tmux().screen();
}

TEST_F(SaveSession, A210FileAsksItsQuestionsOnceAndIsSavedInThePresentForm) {
    const Bytes old = LegacyFileMaker().make({2, 1, 0, 0});
    ASSERT_FALSE(old.empty());
    // The iterator pair carries the length along, so zero bytes in the file do not cut it short.
    lib.write("save/Tester", std::string(old.begin(), old.end()));
    start();
    ASSERT_TRUE(game->tmux().wait_for("Number of additional quest? (<50) ")) << game->tmux().screen();
    std::vector<std::string> rows = rows_of(settled());
    ASSERT_GT(rows.size(), 20u);
    EXPECT_EQ(rows[20].substr(37, 2), "20") << rows[20];
    // The answer field already holds 20; the two backspaces clear both digits before the 5 goes
    // in.
    for (const char* key : {"BSpace", "BSpace", "5", "Enter"}) send(key);
    ASSERT_TRUE(game->tmux().wait_for("Use 'Hard quests'? (y/n/*) ")) << game->tmux().screen();
    send("n");
    ASSERT_TRUE(game->tmux().wait_for("Use 'wilderness'? (y/n/*) ")) << game->tmux().screen();
    send("y");
    ASSERT_TRUE(game->tmux().wait_for("Converted a 2.1.0 savefile.")) << game->tmux().screen();
    EXPECT_EQ(top().rfind("Converted a 2.1.0 savefile.", 0), 0u) << top();
    send("Enter");
    // The file was built on dungeon level 3, which the game shows as 150 ft, 50 ft to a level.
    ASSERT_TRUE(game->tmux().wait_for("150 ft")) << game->tmux().screen();
    const std::string arrived = settled();
    rows = rows_of(arrived);
    // 24 rows of the terminal and the cursor line that settled() adds.
    ASSERT_EQ(rows.size(), 25u) << arrived;
    int x = -1, y = -1;
    std::sscanf(rows.back().c_str(), "%d %d", &x, &y);
    ASSERT_TRUE(y >= 1 && y <= 21 && x >= 13 && x < 80) << arrived;
    EXPECT_EQ(rows[size_t(y)][size_t(x)], '@') << arrived;
    EXPECT_EQ(side_panel(arrived).rfind("Tester", 0), 0u) << side_panel(arrived);
    const std::string bottom = rows[23].substr(0, rows[23].find_last_not_of(' ') + 1);
    EXPECT_TRUE(bottom.size() >= 6 && bottom.substr(bottom.size() - 6) == "150 ft") << rows[23];
    EXPECT_EQ(arrived.find("Use '"), std::string::npos) << "the questions' rows are gone";

    // One save more than the file counted (a 2.1.0 file has no revision
    // field, so its count stands four bytes earlier), in the present form.
    send("C-s");
    ASSERT_TRUE(saved(u16_at(decode(old), 14) + 1)) << game->tmux().screen();
    const std::vector<uint8_t> saved_file = savefile();
    EXPECT_EQ(std::vector<uint8_t>(saved_file.begin(), saved_file.begin() + 3), (std::vector<uint8_t>{3, 1, 0}));

    const std::string before = settled();
    send("C-x");
    ASSERT_TRUE(game->tmux().wait_for("Press Return (or Escape).")) << game->tmux().screen();
    send("Escape");
    ASSERT_TRUE(ended_with(0)) << game->tmux().screen();
    // The top row is drawn in changes: the status, then what it gains.
    const std::string output = game->output();
    const size_t status = output.find("Saving game...");
    ASSERT_NE(status, std::string::npos);
    EXPECT_NE(output.find("done.", status), std::string::npos);

    start();
    const std::string after = settled();
    // The answers were stored by the saves above, so a second load must neither ask again nor
    // convert.
    EXPECT_EQ(after.find("Number of additional quest?"), std::string::npos) << after;
    EXPECT_EQ(after.find("Use '"), std::string::npos) << after;
    EXPECT_EQ(after.find("Converted"), std::string::npos) << after;
    EXPECT_EQ(side_panel(after), side_panel(before));
    EXPECT_EQ(around_cursor(after), around_cursor(before)) << after << before;
    send("C-x");
    ASSERT_TRUE(game->tmux().wait_for("Press Return (or Escape).")) << game->tmux().screen();
    send("Escape");
    EXPECT_TRUE(ended_with(0)) << game->tmux().screen();
}

TEST_F(SaveSession, AnUnreadableSavefileEndsTheStartAndIsKept) {
    struct Case {
        std::vector<uint8_t> file;
        const char* error;
    };
    // The first file has its four version bytes and nothing after them, so the version is known
    // but parsing fails. The second ends inside the version, which is then reported as 0.0.0.
    for (const Case& c : {Case{{3, 1, 0, 0}, "Error (Cannot parse savefile) reading 3.1.0 savefile."},
                          Case{{3, 1}, "Error (Cannot read savefile) reading 0.0.0 savefile."}}) {
        SCOPED_TRACE(c.error);
        lib.write("save/Tester", std::string(c.file.begin(), c.file.end()));
        start();
        ASSERT_TRUE(game->tmux().wait_for(c.error)) << game->tmux().screen();
        EXPECT_EQ(top().rfind(c.error, 0), 0u) << top();
        send("Enter");
        ASSERT_TRUE(ended_with(1)) << game->tmux().screen();
        EXPECT_NE(game->tmux().screen().find(": broken savefile"), std::string::npos) << game->tmux().screen();
        // The refused file must still be there byte for byte after the game has exited.
        EXPECT_EQ(savefile(), c.file);
    }
}

}  // namespace

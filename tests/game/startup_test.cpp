/*
 * Runs the game's start-up inside a harness on a temporary lib directory and checks what it
 * leaves: cache files, screen rows, colours, limits and error text. The fixture fills the lib and
 * resets shared globals before it makes the harness; a test then changes files or paths, queues
 * keys, runs start-up and looks at the outcome. A run ends by returning, by waiting for a key that
 * was not queued, or by quitting, and the tests tell these apart. Limits, directory paths, the
 * terminal and its pending message are global, so what one run leaves can affect the next.
 */
#include "game/startup.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/array_limits.h"
#include "data/info_cache.h"
#include "data/lib_paths.h"
#include "data/pref_file.h"
#include "data/quests.h"
#include "data/temp_lib.h"
#include "platform/ibm_display.h"
#include "support/game_harness.h"
#include "support/option_snapshot.h"
#include "support/surface_snapshot.h"
#include "terminal/message_log.h"
#include "terminal/prompts.h"
#include "terminal/quit.h"
#include "terminal/terminal.h"

namespace {

// The lines that follow the first one of a fatal error. In the harness the text of the quit itself
// comes back in the outcome and not on standard error, so the tests add "Fatal Error." to the
// captured text before they compare.
const char* lib_missing_tail =
    "dremoor: The 'lib' directory is probably missing or broken.\n"
    "dremoor: Perhaps the archive was not extracted correctly.\n"
    "dremoor: See the 'README' file for more information.\n"
    "dremoor: Fatal Error.\n";

// Start-up loads the options and syncs them into the stores.
class Startup : public OptionsKeptTest {
protected:
    // The lib has to be filled before the harness is made on its root. The limits are reset
    // because start-up overwrites them, and the message line is marked free because a message left
    // pending would ask for one more key.
    void SetUp() override {
        OptionsKeptTest::SetUp();
        program_name = "dremoor";
        array_limits = ArrayLimits{};
        lib.copy_fixture("startup_lib", "");
        lib.copy_fixture("records", "edit");
        harness = std::make_unique<GameHarness>(lib.root());
        message_line_busy = 0;
    }

    // Start-up in the harness: how it ended and what it logged.
    RunOutcome start(std::string* logged = nullptr) {
        // The capture is closed on each call, whether or not the caller wants the text, so that
        // the next call can open a new one.
        testing::internal::CaptureStderr();
        RunOutcome outcome = harness->run(init_game_data);
        std::string text = testing::internal::GetCapturedStderr();
        if (logged) *logged = text;
        return outcome;
    }

    // A row as the game last drew it (refreshed or not).
    std::string row(int y) const {
        std::string text;
        for (int x = 0; x < 80; ++x) {
            uint8_t attr;
            char ch = ' ';
            terminal_read_cell(x, y, &attr, &ch);
            text += ch;
        }
        // On a blank row find_last_not_of gives npos, and adding 1 wraps that to 0, so the result
        // is empty text.
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }

    TempLib lib;
    std::unique_ptr<GameHarness> harness;
    SurfaceKept kept_surface;  // the loaded limits size the wilderness map
};

TEST_F(Startup, LoadsTheLibAndShowsNewsAndStatus) {
    // No key is queued, so the prompt stops the run and its row can be read while it stands there.
    RunOutcome outcome = harness->run([] {
        init_game_data();
        prompt_press_any_key(23);
    });
    EXPECT_EQ(outcome.end, RunEnd::WaitingForKey);
    EXPECT_EQ(row(0), "News line 0");
    EXPECT_EQ(row(22), "News line 22");
    EXPECT_EQ(row(23), std::string(23, ' ') + "[Press any key to continue]");
    EXPECT_EQ(lib.read("apex/scores.raw"), "") << "made when it was missing";
    EXPECT_EQ(array_limits.wilderness_size, 32u);
    EXPECT_EQ(quest_records.size(), 89u);
    EXPECT_TRUE(map_state_colours);

    // The prompt had replaced the last status line on row 23. A second run without it shows how
    // start-up itself leaves the row.
    harness->run(init_game_data);
    EXPECT_EQ(row(23), std::string(20, ' ') + "[Initialization complete]");
}

// The number of records and the bytes of each, as the header of a cache must state them. For
// k_info 8 records of 64 bytes make an array of 512.
struct RawFile {
    const char* name;
    uint16_t count;
    uint16_t size;
};
// The caches of start-up with the fixture's limits.
const RawFile raw_files[] = {
    {"f_info", 8, 16}, {"k_info", 8, 64}, {"a_info", 4, 52}, {"e_info", 4, 36}, {"r_info", 8, 144},
};

// Tells whether a cache was replaced, as a newly made file has another inode than the one it
// replaces while both exist. A file that cannot be read gives 0.
ino_t inode_of(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

TEST_F(Startup, CachesAreWrittenOnceAndRebuiltWhenStale) {
    ASSERT_EQ(start().end, RunEnd::Returned);
    std::map<std::string, ino_t> first;
    for (const RawFile& raw : raw_files) {
        std::string path = std::string("data/") + raw.name + ".raw";
        std::string bytes = lib.read(path);
        // Decoding reads a whole header from the buffer, so a shorter file must stop the test
        // first.
        ASSERT_GE(bytes.size(), info_header_size) << raw.name;
        InfoFileHeader header = decode_info_header(reinterpret_cast<const uint8_t*>(bytes.data()));
        EXPECT_EQ(std::string(bytes, 0, 4), std::string("\x02\x08\x01\x00", 4)) << raw.name;
        EXPECT_EQ(header.record_count, raw.count) << raw.name;
        EXPECT_EQ(header.record_size, raw.size) << raw.name;
        EXPECT_EQ(header.header_size, 24u);
        EXPECT_EQ(header.array_size, uint32_t{raw.count} * raw.size);
        EXPECT_GT(header.name_size, 1u);
        // The header and the three parts it measures must account for the file to the last byte.
        EXPECT_EQ(bytes.size(), 24 + header.array_size + header.name_size + header.text_size) << raw.name;
        first[raw.name] = inode_of(lib.path(path));
    }

    // Nothing has changed since the first run, so each cache must still be the same file.
    start();
    for (const RawFile& raw : raw_files)
        EXPECT_EQ(inode_of(lib.path(std::string("data/") + raw.name + ".raw")), first[raw.name]) << raw.name;

    // A new time on one source file must renew the cache of that file and leave the other four as
    // they were.
    lib.age("edit/k_info.txt", 10);
    start();
    for (const RawFile& raw : raw_files) {
        bool rebuilt = inode_of(lib.path(std::string("data/") + raw.name + ".raw")) != first[raw.name];
        EXPECT_EQ(rebuilt, std::string(raw.name) == "k_info") << raw.name;
    }

    // The added line comes after the fixture's own and so wins, raising the limit from 8 to 9. The
    // k_info cache no longer fits that limit although its source text is unchanged.
    lib.write("edit/misc.txt", lib.read("edit/misc.txt") + "M:K:9\n");
    start();
    std::string k_raw = lib.read("data/k_info.raw");
    EXPECT_EQ(k_raw[4], 9);
    EXPECT_EQ(inode_of(lib.path("data/f_info.raw")), first["f_info"]);
}

// Row 23 as each refresh sends it to the display (which takes every cell as
// a picture).
std::vector<std::string> bottom_rows;
// The display's own hook, kept while the recorder stands in for it. It must be set before the
// recorder is installed, which calls it every time.
TerminalPictureHook shown_picture_hook = nullptr;

int record_bottom_row(int x, int y, int n, const uint8_t* attrs, const char* chars) {
    if (y == 23) {
        std::string text;
        // A call may cover only part of the row, so the whole row is read from the terminal and
        // not from the arguments.
        for (int column = 0; column < 80; ++column) {
            uint8_t a;
            char ch = ' ';
            terminal_read_cell(column, 23, &a, &ch);
            text += ch;
        }
        text = text.substr(0, text.find_last_not_of(' ') + 1);
        // A row sent again without a change is recorded once, so the list holds the changes and
        // not the refreshes.
        if (bottom_rows.empty() || bottom_rows.back() != text) bottom_rows.push_back(text);
    }
    return shown_picture_hook(x, y, n, attrs, chars);
}

TEST_F(Startup, StatusLinesFollowOneAnother) {
    bottom_rows.clear();
    shown_picture_hook = current_terminal->picture_hook;
    current_terminal->picture_hook = record_bottom_row;
    EXPECT_EQ(start().end, RunEnd::Returned);
    current_terminal->picture_hook = shown_picture_hook;
    // The news reaches down to row 23, so its last line is seen there before the first status
    // replaces it.
    std::vector<std::string> expected = {"News line 23"};
    for (const char* status :
         {"[Initializing values... (misc)]", "[Initializing arrays... (features)]",
          "[Initializing arrays... (objects)]", "[Initializing arrays... (artifacts)]",
          "[Initializing arrays... (ego-items)]", "[Initializing arrays... (monsters)]",
          "[Initializing arrays... (quests)]", "[Initializing arrays... (other)]", "[Initializing arrays... (alloc)]",
          "[Initializing user pref files...]", "[Initialization complete]"})
        expected.push_back(std::string(20, ' ') + status);
    EXPECT_EQ(bottom_rows, expected);
}

TEST_F(Startup, PreferenceFilesLaterOnesWin) {
    display_module_name = "ibm";
    // Four files set colours, and each of the other three changes one entry of this one: 2 becomes
    // 4, 3 becomes 5 and 4 becomes 6. Entry 1 is set only here and keeps its 2.
    lib.write("pref/pref.prf", "S:1:2:3\nS:2:2:3\nS:3:2:3\nS:4:2:3\n");
    lib.write("user/pref.prf", "S:2:4:4\n");
    lib.write("pref/user.prf", "S:3:5:5\n");
    lib.write("user/user-ibm.prf", "S:4:6:6\n");
    // Cleared so that the values checked below can come only from this run.
    misc_glyph_colours = {};
    EXPECT_EQ(start().end, RunEnd::Returned);
    EXPECT_EQ(misc_glyph_colours[1], 2);
    EXPECT_EQ(misc_glyph_colours[2], 4);
    EXPECT_EQ(misc_glyph_colours[3], 5);
    EXPECT_EQ(misc_glyph_colours[4], 6);
}

TEST_F(Startup, ErrorInAnInfoFileQuits) {
    lib.write("edit/f_info.txt", "V:2.8.1\nN:1:floor\nX:1\n");
    // One key for the "-more-" between the first two lines; the last waits.
    harness->type(" ");
    EXPECT_EQ(start().end, RunEnd::WaitingForKey);
    EXPECT_EQ(row(0), "Record 1 contains a 'undefined directive' error. Parsing 'X:1'. -more-");
    EXPECT_EQ(row(23), std::string(20, ' ') + "[Initializing arrays... (features)]");

    // The interrupted line is still pending, so it takes one "-more-" more.
    harness.reset();
    // The old harness is released first. Assignment alone would build the new one while the old
    // one still existed.
    harness = std::make_unique<GameHarness>(lib.root());
    // One key goes to the line left pending and two to the lines of this run.
    harness->type("   ");
    RunOutcome outcome = start();
    EXPECT_EQ(outcome.end, RunEnd::Quit);
    EXPECT_EQ(outcome.quit_text, "Error in 'f_info.txt' file.");
    // A source with an error must not leave a cache that a later start could take for a good one.
    EXPECT_FALSE(lib.exists("data/f_info.raw"));
}

TEST_F(Startup, StatusLineBlanksTheWholeRow) {
    // The status text starts at column 20, so any x left over would show on either side of it.
    terminal_emit_text_at(0, 23, -1, 1, std::string(79, 'x').c_str());
    show_startup_status("[Initializing arrays... (quests)]");
    EXPECT_EQ(row(23), std::string(20, ' ') + "[Initializing arrays... (quests)]");
}

TEST_F(Startup, NoNewsMeansNoLib) {
    set_lib_dir_path(LibDir::File, "/nonexistent/file");
    std::string logged;
    RunOutcome outcome = start(&logged);
    EXPECT_EQ(outcome.quit_text, "Fatal Error.");
    EXPECT_EQ(logged + "dremoor: Fatal Error.\n",
              std::string("dremoor: Cannot access the '/nonexistent/file/news.txt' file!\n") + lib_missing_tail);
}

TEST_F(Startup, ScoreFileThatCannotBeMade) {
    lib.write("not-a-dir", "");
    std::string apex = lib.path("not-a-dir");
    set_lib_dir_path(LibDir::Apex, apex.c_str());
    std::string logged;
    RunOutcome outcome = start(&logged);
    EXPECT_EQ(outcome.quit_text, "Fatal Error.");
    EXPECT_EQ(logged + "dremoor: Fatal Error.\n",
              "dremoor: Cannot create the '" + apex + "/scores.raw' file!\n" + lib_missing_tail);
}

TEST_F(Startup, LimitsThatLaterCodeCannotLiveWith) {
    struct Case {
        const char* line;
        // The size and quest cases sit just past their bounds: 16 below 17, 257 above 256 and 88
        // below 89.
        const char* message;
    } cases[] = {
        {"M:O:0", "The limit 'M:O' of 'misc.txt' is 0 but must be at least 1."},
        {"M:M:0", "The limit 'M:M' of 'misc.txt' is 0 but must be at least 1."},
        {"M:D:0", "The limit 'M:D' of 'misc.txt' is 0 but must be at least 1."},
        {"M:WS:16", "The limit 'M:WS' of 'misc.txt' is 16 but must be at least 17."},
        {"M:WS:257", "The limit 'M:WS' of 'misc.txt' is 257 but must be at most 256."},
        {"M:Q:88", "The limit 'M:Q' of 'misc.txt' is 88 but must be at least 89."},
    };
    // The fixture's text is kept so that each case adds its bad line to a good file and not to
    // that of the case before.
    const std::string misc = lib.read("edit/misc.txt");
    for (const Case& c : cases) {
        lib.write("edit/misc.txt", misc + c.line + "\n");
        // A fresh harness re-arms the quit hook, which runs once.
        harness.reset();
        harness = std::make_unique<GameHarness>(lib.root());
        std::string logged;
        RunOutcome outcome = start(&logged);
        EXPECT_EQ(outcome.quit_text, "Fatal Error.") << c.line;
        EXPECT_EQ(logged + "dremoor: Fatal Error.\n", std::string("dremoor: ") + c.message + "\n" + lib_missing_tail)
            << c.line;
    }
}

TEST_F(Startup, ErrorInMiscIsReportedAndStartUpGoesOn) {
    // The first added line lacks its number and is the one reported. The second is well formed and
    // shows whether reading goes on after an error.
    lib.write("edit/misc.txt", lib.read("edit/misc.txt") + "M:K\nM:F:1\n");
    EXPECT_EQ(start().end, RunEnd::WaitingForKey);
    EXPECT_EQ(row(0), "Error 1 (parse error) at line 16 of 'misc.txt'. Parsing 'M:K'. -more-");

    // The interrupted line is still pending, so it takes one "-more-" more.
    harness->type("  ");
    EXPECT_EQ(start().end, RunEnd::Returned);
    // The limit is still the fixture's 8 and not the 1 from the line after the error: the rest of
    // misc.txt is passed over, while start-up itself runs to its end.
    EXPECT_EQ(array_limits.terrain_count, 8);
    EXPECT_EQ(row(23), std::string(20, ' ') + "[Initialization complete]");
}

}  // namespace

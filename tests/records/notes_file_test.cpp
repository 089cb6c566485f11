/*
 * Checks, byte for byte, the lines add_note and write_notes_banner append to the notes file, and
 * what happens when the file can't be written. The fixture pins the clock, the turn and the names,
 * so the expected lines can be spelled out in full. Tests write into a temporary lib and read back
 * through written(), which returns only what was added since its last call; a note left unread
 * would show up in the next comparison.
 */
#include "records/notes_file.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <memory>
#include <string>

#include "data/lib_paths.h"
#include "data/temp_lib.h"
#include "game/game_loop.h"
#include "level/field_pool.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "records/player_name.h"
#include "terminal/format.h"
#include "terminal/option_table.h"
#include "terminal/screen_fixture.h"

namespace {

// 10:00:00 on 2026-12-27, local time.
std::time_t pinned_clock() {
    // tm_year counts from 1900 and tm_mon from 0, so 11 is December. The -1 in tm_isdst lets
    // mktime work out daylight saving itself, which keeps the hour at 10 in whatever zone the test
    // runs.
    std::tm at{};
    at.tm_year = 2026 - 1900;
    at.tm_mon = 11;
    at.tm_mday = 27;
    at.tm_hour = 10;
    at.tm_isdst = -1;
    return std::mktime(&at);
}

const std::string rule(48, '=');

// Changes global game state (clock hook, turn, player, names, the feet option), so SetUp copies
// each value before touching it and TearDown puts it back for the tests that follow.
class NotesFile : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        saved_clock = notes_clock;
        saved_turn = game_turn;
        saved_player = *player;
        saved_name = player_name;
        saved_base = savefile_base_name;
        saved_feet = option_byte(opt::depth_in_feet);
        lib = std::make_unique<TempLib>();
        notes_clock = pinned_clock;
        game_turn = 1234;
        format_into(player_name, sizeof player_name, "%s", "Brak");
        // The base name decides the file: "Brak" gives save/Brak.txt, the path written() reads.
        format_into(savefile_base_name, sizeof savefile_base_name, "%s", "Brak");
        player->race_id = RACE_HUMAN;
        player->class_id = CLASS_WARRIOR;
        player->realm1 = player->realm2 = 0;
        player->depth = 0;
        option_byte(opt::depth_in_feet) = 0;
    }
    void TearDown() override {
        lib.reset();
        option_byte(opt::depth_in_feet) = saved_feet;
        format_into(savefile_base_name, sizeof savefile_base_name, "%s", saved_base.c_str());
        format_into(player_name, sizeof player_name, "%s", saved_name.c_str());
        *player = saved_player;
        game_turn = saved_turn;
        notes_clock = saved_clock;
        ScreenTest::TearDown();
    }

    // What the notes file holds now, its old contents dropped.
    std::string written() {
        const std::string all = lib->exists("save/Brak.txt") ? lib->read("save/Brak.txt") : "";
        // A missing file counts as empty text, which is fine while seen is still 0. Once something
        // has been read the file may only grow: if it shrank below seen, substr would throw. After
        // the 35-byte "hello" line, for example, seen is 35 and the next call starts at byte 35.
        std::string fresh = all.substr(seen);
        seen = all.size();
        return fresh;
    }

    std::unique_ptr<TempLib> lib;
    size_t seen = 0;

private:
    NotesClock saved_clock = nullptr;
    int32_t saved_turn = 0;
    PlayerRecord saved_player{};
    std::string saved_name;
    std::string saved_base;
    uint8_t saved_feet = 0;
};

TEST_F(NotesFile, NoteLinesNameTimeTurnAndPlace) {
    struct Case {
        int depth;
        bool feet;
        char type;
        const char* text;
        const char* line;
    };
    // Depth 5 reads "Lev  5", or "250ft" at 50 feet a level; depth 0 is "Town" even with feet
    // switched on. The "%s%n" case shows that note text is copied as it stands and not used as a
    // format string.
    const Case cases[] = {
        {0, false, ' ', "hello", "10:00:00      1234   Town  : hello\n"},
        {5, false, 'L', "Reached level 2", "10:00:00      1234 Lev  5 L: Reached level 2\n"},
        {5, true, 'U', "Killed Brak", "10:00:00      1234  250ft U: Killed Brak\n"},
        {0, true, 'A', "%s%n", "10:00:00      1234   Town A: %s%n\n"},
    };
    for (const Case& c : cases) {
        player->depth = static_cast<int16_t>(c.depth);
        option_byte(opt::depth_in_feet) = c.feet;
        add_note(c.text, c.type);
        EXPECT_EQ(written(), c.line);
    }
    EXPECT_STREQ(notes_file_path(), (lib->root() + "save/Brak.txt").c_str());
}

TEST_F(NotesFile, ALongNoteKeepsItsLineEnd) {
    add_note(std::string(400, 'x').c_str(), ' ');
    const std::string line = written();
    // The 400 x's are cut so that the line is 254 characters with its newline: index 253 is the
    // newline and 252 the last x kept.
    EXPECT_EQ(line.size(), 254u);
    EXPECT_EQ(line.back(), '\n');
    EXPECT_EQ(line[252], 'x');
}

TEST_F(NotesFile, BannersForBirthVictoryAndSessions) {
    struct Case {
        int race, class_id, realm1, realm2, kind;
        std::string text;
    };
    const std::string born = "Born on 2026-12-27 at 10:00:00\n";
    // Kinds 1 to 4 are birth, victory, session end and session start; 0 and 5, just outside that
    // range, write nothing. The mage's banner names both realms, while the Chaos-Warrior's leaves
    // its realm out although realm1 is set.
    const Case cases[] = {
        {RACE_HUMAN, CLASS_WARRIOR, 0, 0, 1, "\n" + rule + "\nBrak the Human Warrior\n" + born + rule + "\n\n"},
        {RACE_HUMAN, CLASS_MAGE, REALM_SORCERY, REALM_DEATH, 1,
         "\n" + rule + "\nBrak the Human Mage of Sorcery and Death\n" + born + rule + "\n\n"},
        {RACE_HUMAN, CLASS_CHAOS_WARRIOR, REALM_CHAOS, 0, 1,
         "\n" + rule + "\nBrak the Human Chaos-Warrior\n" + born + rule + "\n\n"},
        {RACE_HUMAN, CLASS_WARRIOR, 0, 0, 2,
         "Brak slew the Serpent of Chaos on 2026-12-27 at 10:00:00.\nLong live Brak!\n" + rule + "\n"},
        {RACE_HUMAN, CLASS_WARRIOR, 0, 0, 3, "\nSession end: 2026-12-27 at 10:00:00\n"},
        {RACE_HUMAN, CLASS_WARRIOR, 0, 0, 4, rule + "\nNew session start: 2026-12-27 at 10:00:00\n\n"},
        {RACE_HUMAN, CLASS_WARRIOR, 0, 0, 0, ""},
        {RACE_HUMAN, CLASS_WARRIOR, 0, 0, 5, ""},
    };
    for (const Case& c : cases) {
        player->race_id = static_cast<uint8_t>(c.race);
        player->class_id = static_cast<uint8_t>(c.class_id);
        player->realm1 = static_cast<uint8_t>(c.realm1);
        player->realm2 = static_cast<uint8_t>(c.realm2);
        write_notes_banner(c.kind);
        EXPECT_EQ(written(), c.text) << "kind " << c.kind;
    }
}

TEST_F(NotesFile, AnUnwritableDirectoryLosesTheNoteQuietly) {
    const std::string save = lib_dir_path(LibDir::Save);
    set_lib_dir_path(LibDir::Save, (lib->root() + "missing/").c_str());
    // Starts from a blank screen, so an empty row 0 afterwards means neither call put up a message
    // there.
    terminal_blank_all();
    add_note("lost", ' ');
    write_notes_banner(4);
    EXPECT_EQ(row(0), "");
    set_lib_dir_path(LibDir::Save, save.c_str());
    EXPECT_FALSE(lib->exists("missing/Brak.txt"));
    EXPECT_EQ(written(), "");
}

}  // namespace

namespace {

// A note that does not reach the file says so to its caller.
TEST_F(NotesFile, ANoteThatCannotBeWrittenIsReported) {
    EXPECT_TRUE(add_note("kept", ' '));
    EXPECT_NE(written().find("kept"), std::string::npos);
    const std::string save = lib_dir_path(LibDir::Save);
    set_lib_dir_path(LibDir::Save, (lib->root() + "missing/").c_str());
    EXPECT_FALSE(add_note("no directory", ' '));
    set_lib_dir_path(LibDir::Save, save.c_str());
    // A full disk: the size limit fails the write when the close pushes it out.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write past the size limit fails with an error; by default the signal
    // would end the test process.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again afterwards.
    rlimit small = saved;
    // The limit equals the present size of the file, which already holds the "kept" line, so not
    // one more byte can be appended.
    small.rlim_cur = static_cast<rlim_t>(lib->read("save/Brak.txt").size());
    setrlimit(RLIMIT_FSIZE, &small);
    // The result is held until the limit and the handler are back. The limit covers every file the
    // process writes, so a failure message sent to a redirected log could run into it too.
    const bool written_whole = add_note("disk full", ' ');
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_FALSE(written_whole);
    EXPECT_EQ(lib->read("save/Brak.txt").find("disk full"), std::string::npos);
}

}  // namespace

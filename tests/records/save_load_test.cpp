/*
 * Drives the game's save and load commands against real files: the status lines they show,
 * failures at each file operation, saves killed midway, reloads of living and dead characters, and
 * files of an older version or with damage. A hook on the main terminal window records the top row
 * at each refresh, because status lines are gone again by the time a command returns. Loads go
 * into a wiped game, so whatever a test then finds came from the file. Watching the top row,
 * arming a file failure and setting the wizard request all change globals, which TearDown clears.
 */
#include "records/save_load.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "game/game_loop.h"
#include "player/birth.h"
#include "records/player_name.h"
#include "records/savefile_game_fixture.h"
#include "terminal/file_io.h"
#include "terminal/key_input.h"
#include "support/savefile_path_kept.h"

namespace {

// The top row at every refresh, while a test watches.
std::vector<std::string> top_rows;
// Non-null only while a test watches. real_control is then the hook that note_top_row replaced and
// must still call.
GameHarness* watched = nullptr;
TerminalControlHook real_control = nullptr;
int note_top_row(int code, int argument) {
    if (code == terminal_control_fresh && watched != nullptr) {
        std::string text = watched->row(0);
        // On a blank row find_last_not_of gives npos, and adding 1 wraps it to 0, so the row is
        // recorded as "".
        top_rows.push_back(text.substr(0, text.find_last_not_of(' ') + 1));
    }
    return real_control(code, argument);
}

// Points savefile_path at save/Tester in the suite's lib and builds a living game from a fixed
// seed. The building writes no savefile there, so a test that needs one saves first.
class SaveLoad : public SavefileGameTest {
protected:
    void SetUp() override {
        SavefileGameTest::SetUp();
        savefile.point_at(lib->path("save/Tester"));
        // The lib is shared by the whole suite, so a half-written file from an earlier test could
        // still lie there.
        std::filesystem::remove(std::string(savefile_path) + ".new");
        build(41);
    }
    void TearDown() override {
        // A count of 0 disarms the failure. A failed ASSERT leaves a test before its own clean-up,
        // so both the failures and the hook are undone here as well.
        for (FileOperation op : {FileOperation::create, FileOperation::write, FileOperation::sync,
                                 FileOperation::close, FileOperation::rename, FileOperation::directory_sync})
            fail_file_operation(op, 0);
        if (watched != nullptr) terminal_windows[0]->control_hook = real_control;
        watched = nullptr;
        savefile.give_back();
        wizard_requested = false;
        save_is_current = 0;
        character_loaded = false;
        SavefileGameTest::TearDown();
    }
    // Must not be called again until real_control is back in place: it would then save
    // note_top_row as the real hook, which would call itself without end. It also keeps a raw
    // pointer to the harness, so clear_notes(), which replaces the harness, has to come before it.
    void watch_top_row() {
        top_rows.clear();
        watched = harness.get();
        real_control = terminal_windows[0]->control_hook;
        terminal_windows[0]->control_hook = note_top_row;
    }
    static Bytes file_bytes(const std::string& path) {
        // A file that can't be opened gives empty bytes, not an error.
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    Bytes on_disk() const { return file_bytes(savefile_path); }
    // The top row as the terminal holds it, refreshed or not.
    static std::string top_row_drawn() {
        std::string text;
        // Reads the cells directly, so a row already blanked but not yet refreshed comes back as
        // "", where the hook would still have the old text as its last entry.
        for (int x = 0; x < 80; ++x) {
            uint8_t attr = 0;
            char c = ' ';
            terminal_read_cell(x, 0, &attr, &c);
            text += c == '\0' ? ' ' : c;
        }
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
    static bool exists(const std::string& path) { return std::filesystem::exists(path); }
    // Runs game code that may show messages; keys answer any "-more-".
    void play(const std::function<void()>& code, const std::string& keys = "") {
        harness->type(keys);
        const RunOutcome outcome = harness->run(code);
        EXPECT_EQ(outcome.end, RunEnd::Returned) << outcome.quit_text << " / " << row(0);
    }
    // Returns what load_character_file returned, which is also true when the player has to make a
    // new character; character_loaded tells the two apart.
    bool load() {
        bool loaded = false;
        wipe_savefile_game();
        play([&] { loaded = load_character_file(); }, "\x1b\x1b");
        return loaded;
    }
    // The plain bytes, the save count and the trailer left out.
    static Bytes body_of(Bytes plain) {
        // Bytes 18 and 19 hold the save count and the last 8 bytes the trailer. Both are left out
        // so that two saves of the same game compare equal. The argument is a copy, so the
        // caller's bytes stay whole.
        put_u16_at(plain, 18, 0);
        plain.resize(plain.size() - 8);
        return plain;
    }

    SavefilePathKept savefile;
};

TEST_F(SaveLoad, TheSaveCommandAndAutosaveShowTheirStatusLines) {
    watch_top_row();
    save_is_current = 0;
    play([] { save_game(false); });
    const auto saving = std::find(top_rows.begin(), top_rows.end(), "Saving game...");
    ASSERT_NE(saving, top_rows.end());
    EXPECT_EQ(*std::next(saving), "Saving game... done.");
    EXPECT_EQ(top_row_drawn(), "") << "cleared for the next refresh";
    EXPECT_STREQ(player->death_cause, "(alive and well)");
    EXPECT_EQ(save_is_current, 1);
    EXPECT_TRUE(character_loaded);
    EXPECT_TRUE(exists(savefile_path));
    harness->pause(20);  // the key reader waits for the key
    play([] { read_key(); }, "x");
    EXPECT_EQ(save_is_current, 0) << "the next key wait clears it";

    top_rows.clear();
    // Lets the autosave message stop at its -more-. Exactly one key is queued, so no keys left at
    // the end proves that the message waited for it.
    player->skip_more = 0;
    play([] { save_game(true); }, " ");
    ASSERT_FALSE(top_rows.empty());
    // rfind at position 0 is a prefix test, since the row may go on with the -more- prompt.
    EXPECT_EQ(top_rows.front().rfind("Autosaving the game...", 0), 0u) << top_rows.front();
    EXPECT_EQ(harness->port().keys_left(), 0u) << "the message waited at its -more-";
    EXPECT_NE(std::find(top_rows.begin(), top_rows.end(), "Saving game... done."), top_rows.end());
}

// Fails each file operation of a save in turn. A failed directory sync still counts as done, with
// the new file already in place. That case has to stay last, because after it the disk no longer
// holds old_file.
TEST_F(SaveLoad, AFailedSaveLeavesTheOldFileAndPlayGoesOn) {
    play([] { save_game(false); });
    const Bytes old_file = on_disk();
    ASSERT_FALSE(old_file.empty());
    struct Case {
        FileOperation op;
        int nth;
        bool done;
    };
    // A failed write is a short one, as on a full disk.
    for (const Case& c : {Case{FileOperation::create, 1, false}, Case{FileOperation::write, 1, false},
                          Case{FileOperation::sync, 1, false},
                          Case{FileOperation::close, 1, false}, Case{FileOperation::rename, 1, false},
                          Case{FileOperation::directory_sync, 1, true}}) {
        SCOPED_TRACE(std::to_string(int(c.op)) + "/" + std::to_string(c.nth));
        // Makes each round's game differ from the one on disk, so an unchanged file means that
        // nothing was replaced.
        player->gold += 17;
        save_is_current = 0;
        watch_top_row();
        fail_file_operation(c.op, c.nth);
        play([] { save_game(false); });
        fail_file_operation(c.op, 0);
        // Put back in every round, so that the next watch_top_row() saves the real hook and not
        // note_top_row.
        terminal_windows[0]->control_hook = real_control;
        watched = nullptr;
        const std::string outcome = c.done ? "Saving game... done." : "Saving game... failed!";
        EXPECT_NE(std::find(top_rows.begin(), top_rows.end(), outcome), top_rows.end());
        EXPECT_FALSE(exists(std::string(savefile_path) + ".new"));
        EXPECT_EQ(save_is_current, c.done ? 1 : 0);
        if (c.done) {
            EXPECT_NE(on_disk(), old_file);
        } else {
            EXPECT_EQ(on_disk(), old_file);
        }
    }

    // A save directory that is a plain file.
    lib->write("plain", "not a directory\n");
    // The parent of this path is a regular file, so no savefile can be created there.
    std::snprintf(savefile_path, sizeof savefile_path, "%s", lib->path("plain/Tester").c_str());
    watch_top_row();
    play([] { save_game(false); });
    EXPECT_NE(std::find(top_rows.begin(), top_rows.end(), "Saving game... failed!"), top_rows.end());
}

// Forks a child that saves over and over, kills it at a random moment and requires the file left
// on disk to load completely. The child alternates between two amounts of gold, and either is a
// valid result; anything else would mean a mixed or damaged file.
TEST_F(SaveLoad, AKilledSaveLeavesOneWholeSaveOrTheOther) {
    const int32_t gold[2] = {1111, 2222};
    player->gold = gold[0];
    ASSERT_TRUE(save_character_file());
    // The fixed seed repeats the same delays on every run, though where a kill lands in a save
    // still depends on scheduling.
    std::mt19937 delays(4242);
    for (int round = 0; round < 30; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The loop has no exit, so the child never gets back into the test framework; only the
            // kill ends it.
            for (int i = 0;; ++i) {
                player->gold = gold[i % 2];
                static_cast<void>(save_character_file());  // the parent reads what each kill leaves
            }
        }
        // From 0 to 29999 microseconds, so kills fall both before the first save is through and
        // after several.
        std::this_thread::sleep_for(std::chrono::microseconds(delays() % 30000));
        kill(child, SIGKILL);
        // Waits until the child is really gone, so that nothing writes the file while it is read,
        // and leaves no zombie behind.
        waitpid(child, nullptr, 0);
        wipe_savefile_game();
        open_load_stream(on_disk());
        ASSERT_EQ(read_savefile(), 0) << "round " << round << ": " << last_note();
        EXPECT_TRUE(player->gold == gold[0] || player->gold == gold[1]) << player->gold;
    }
    ASSERT_TRUE(save_character_file());
    EXPECT_FALSE(exists(std::string(savefile_path) + ".new")) << "the next save takes a file left behind";
}

TEST_F(SaveLoad, LoadsGoOnTheGameOrStartANewOne) {
    // Through the files, into a wiped state, and out again; a game in play
    // is alive and well.
    std::strcpy(player->death_cause, "(alive and well)");
    ASSERT_TRUE(save_character_file());
    const Bytes first = decode(on_disk());
    const int32_t turn = game_turn;
    ASSERT_TRUE(load());
    EXPECT_TRUE(character_loaded);
    ASSERT_TRUE(save_character_file());
    EXPECT_EQ(body_of(decode(on_disk())), body_of(first));

    // The generator goes on with the saved sequence.
    ASSERT_TRUE(save_character_file());
    std::vector<int32_t> drawn, again;
    // The save just made holds the generator's state. These draws move the generator on, and the
    // load has to set it back for the second 20 to match.
    for (int i = 0; i < 20; ++i) drawn.push_back(rng_below(1000000));
    ASSERT_TRUE(load());
    for (int i = 0; i < 20; ++i) again.push_back(rng_below(1000000));
    EXPECT_EQ(again, drawn);

    // Negative hit points keep the stored cause of death; others read alive.
    for (int16_t hp : {int16_t(-3), int16_t(0)}) {
        // 0 is the boundary: only hit points below it keep "a trapdoor", so -3 keeps the cause and
        // 0 reads as alive.
        player->hp = hp;
        std::strcpy(player->death_cause, "a trapdoor");
        ASSERT_TRUE(save_character_file());
        ASSERT_TRUE(load());
        EXPECT_STREQ(player->death_cause, hp < 0 ? "a trapdoor" : "(alive and well)");
    }

    // A dead character: a new one, one more life; in wizard mode played on.
    player->is_dead = 1;
    const uint16_t lives = savefile_lives;
    ASSERT_TRUE(save_character_file());
    ASSERT_TRUE(load());
    // The load succeeds without a character to play on with, which tells the caller to start a new
    // one.
    EXPECT_FALSE(character_loaded);
    EXPECT_EQ(savefile_lives, lives + 1);
    EXPECT_EQ(game_turn, 0);
    EXPECT_GT(previous_character.generation, 0) << "the quick start offers the dead character";
    ASSERT_TRUE(save_character_file());
    // The count of lives is stored at bytes 16 and 17, right before the save count.
    EXPECT_EQ(u16_at(decode(on_disk()), 16), lives + 1);
    player->is_dead = 1;
    // Loading the dead character set the turn to 0, so the old turn is put back before the save to
    // give the wizard-mode load something to restore.
    game_turn = turn;
    ASSERT_TRUE(save_character_file());
    // Has to be set before the load, which then clears is_dead and keeps the character.
    wizard_requested = true;
    ASSERT_TRUE(load());
    EXPECT_TRUE(character_loaded);
    EXPECT_EQ(player->is_dead, 0);
    EXPECT_EQ(game_turn, turn);
}

// A file of an earlier version in the current layout (3.0.0 of revision 25
// stores what 3.1.0 does) is read and said to be converted; a failing one
// names its own version.
TEST_F(SaveLoad, FilesOfEarlierVersionsSayTheyWereConverted) {
    ASSERT_TRUE(save_character_file());
    const Bytes written = on_disk();
    struct Case {
        uint8_t minor;
        bool damaged;
        bool loads;
        std::string shown;  // on the top row, or "" for no note of the version at all
    };
    const Case cases[] = {
        {1, false, true, ""},
        {0, false, true, "Converted a 3.0.0 savefile."},
        {0, true, false, "Error (Cannot parse savefile) reading 3.0.0 savefile."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        Bytes file = written;
        // Byte 1 is the minor version and can be patched in the stored file directly: 0 turns
        // 3.1.0 into 3.0.0.
        file[1] = c.minor;
        // One flipped bit in the last byte is enough for the reader to refuse the file.
        if (c.damaged) file[file.size() - 1] ^= 1;
        lib->write("save/Tester", std::string(file.begin(), file.end()));
        clear_notes();
        wipe_savefile_game();
        watch_top_row();
        bool loaded = false;
        play([&] { loaded = load_character_file(); }, "\x1b\x1b");
        terminal_windows[0]->control_hook = real_control;
        watched = nullptr;
        EXPECT_EQ(loaded, c.loads);
        EXPECT_EQ(character_loaded, c.loads);
        // With no text expected, shown starts out true and only converted is tested, so the 3.1.0
        // file must load without any "Converted" line.
        bool converted = false, shown = c.shown.empty();
        for (const std::string& top : top_rows) {
            converted |= top.rfind("Converted", 0) == 0;
            shown |= !c.shown.empty() && top.rfind(c.shown, 0) == 0;
        }
        EXPECT_TRUE(shown);
        EXPECT_EQ(converted, c.loads && c.minor == 0);
    }
}

TEST_F(SaveLoad, UnreadableSavefilesFailWithTheirText) {
    bool loaded = false;
    player->skip_more = 0;
    watch_top_row();
    play([&] { loaded = load_character_file(); }, " ");
    EXPECT_TRUE(loaded) << "no file: a new character";
    EXPECT_FALSE(character_loaded);
    EXPECT_NE(std::find(top_rows.begin(), top_rows.end(), "Savefile does not exist."), top_rows.end());
    EXPECT_EQ(harness->port().keys_left(), 0u) << "the note waited at its -more-";
    terminal_windows[0]->control_hook = real_control;
    watched = nullptr;

    // A save made at turn 0 is what the first case loads, and the reader reports it as broken.
    game_turn = 0;
    ASSERT_TRUE(save_character_file());
    struct Case {
        std::function<void()> make;
        std::string text;
    };
    // The order matters: the first case does nothing and uses the file saved above, which the
    // later ones overwrite. The four-byte file passes its length explicitly because the text
    // contains zero bytes. The two-byte file is too short to give a version, so its message says
    // 0.0.0.
    const std::vector<Case> cases = {
        {[] {}, "Error (Broken savefile) reading 3.1.0 savefile."},
        {[&] { lib->write("save/Tester", std::string("\x03\x01\x00\x00", 4)); },
         "Error (Cannot parse savefile) reading 3.1.0 savefile."},
        {[&] { lib->write("save/Tester", "\x03\x01"); }, "Error (Cannot read savefile) reading 0.0.0 savefile."},
        {[&] {
             // Larger than any savefile: refused before it is read.
             std::ofstream out(savefile_path, std::ios::binary);
             out.write("\x03\x01\x00\x00", 4);
             out.close();
             // Grows the file to 65 MiB without writing the data. The four version bytes at its
             // start remain, so the message can still name 3.1.0.
             std::filesystem::resize_file(savefile_path, 65ull * 1024 * 1024);
         },
         "Error (Cannot read savefile) reading 3.1.0 savefile."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        c.make();
        clear_notes();
        wipe_savefile_game();
        watch_top_row();
        play([&] { loaded = load_character_file(); }, " ");
        terminal_windows[0]->control_hook = real_control;
        watched = nullptr;
        EXPECT_FALSE(loaded);
        bool shown = false;
        for (const std::string& top : top_rows) shown |= top.rfind(c.text, 0) == 0;
        EXPECT_TRUE(shown) << (top_rows.empty() ? "" : top_rows.back());
    }
}

}  // namespace

// The sheet command's loop, the name on the sheet and the dump file.
#include "records/character_dump.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "data/lib_paths.h"
#include "data/temp_lib.h"
#include "records/character_sheet.h"
#include "records/sheet_fixture.h"
#include "terminal/message_log.h"
#include "terminal/prompts.h"

namespace {

// Plays typed keys into the sheet command and the dump writer, then checks the screen rows, the
// return values and the files on disk. The fixture points the user directory at its own temporary
// library, and TearDown() puts the old path back. A run that uses up its keys ends as
// WaitingForKey with its prompt still on the screen, so many tests stop at a question or a
// "-more-" on purpose. A test that needs the return value runs again with one more key. Each
// further run in a test comes after fresh(), so that it starts from a clean screen.
class CharacterDump : public CharacterSheet {
protected:
    void SetUp() override {
        CharacterSheet::SetUp();
        // The path is copied before it is replaced, because TearDown() has nothing else to restore
        // it from.
        saved_user = lib_dir_path(LibDir::User);
        std::filesystem::create_directory(lib.path("user"));
        set_lib_dir_path(LibDir::User, lib.path("user/").c_str());
        check_player_name(false);
    }
    void TearDown() override {
        // The path goes back first. The member lib is destroyed only after TearDown(), so by then
        // the global path no longer names its directory.
        set_lib_dir_path(LibDir::User, saved_user.c_str());
        CharacterSheet::TearDown();
    }
    // A fresh screen whose dumps still go to this test's own directory.
    void fresh() {
        restart();
        // This has to follow restart(), so that it overrides whatever path the restart leaves in
        // place.
        set_lib_dir_path(LibDir::User, lib.path("user/").c_str());
    }
    // The keys are queued before the game function starts, and only the way the run ended is
    // handed back. Returned means that the function finished by itself, WaitingForKey that it
    // asked for a key when none was left.
    RunEnd run(const std::string& keys, const std::function<void()>& game) {
        harness->type(keys);
        return harness->run(game).end;
    }
    TempLib lib;
    std::string saved_user;
};

TEST_F(CharacterDump, TheSheetCommandPagesThroughTheModes) {
    player->history[0][0] = '\0';
    struct Step {
        const char* keys;
        int row, column;
        const char* text;
    };
    // Each step starts the command anew on its first page, so the keys count from there: "n" and
    // "nn" reach the second and third page, "nnn" wraps round to the first, and "p" wraps
    // backwards from the first to the third. The unknown key "z" leaves the first page up.
    const Step steps[] = {
        {"", 23, 2, "['c' to change name, 'f' to file, 'p' for previous, 'n' for next, or ESC]"},
        {"", 16, 0, "Fighting    :"},
        {"n", 15, 25, "(Character Background)"},
        {"nn", 2, 63, "abcdefghijklm@"},
        {"nnn", 16, 58, "Blows/Round :"},
        {"p", 9, 63, "Modifications"},
        {"z", 15, 25, "(Miscellaneous Abilities)"},
    };
    for (const Step& step : steps) {
        fresh();
        ASSERT_EQ(run(step.keys, character_sheet_command), RunEnd::WaitingForKey) << step.keys;
        const std::string line = harness->row(step.row);
        EXPECT_EQ(line.substr(static_cast<size_t>(step.column), std::strlen(step.text)), step.text) << step.keys;
    }
    fresh();
    // The loop above has typed this key already, so a count of one also relies on fresh() starting
    // the bell count over.
    ASSERT_EQ(run("z", character_sheet_command), RunEnd::WaitingForKey);
    EXPECT_EQ(bells(), 1);
    fresh();
    // Drawn before the command starts, so this is the screen it has to keep. The "n" changes the
    // page first, to show that Escape brings back the map and not merely the previous page.
    put_text("the map", 1, 0);
    ASSERT_EQ(run("n\x1b", character_sheet_command), RunEnd::Returned);
    EXPECT_EQ(row(1).substr(0, 7), "the map") << "Escape gives the screen back";
}

TEST_F(CharacterDump, TheNameIsEditedOnTheSheet) {
    ASSERT_EQ(run("c", character_sheet_command), RunEnd::WaitingForKey);
    EXPECT_EQ(row(23).substr(2), "[Enter your player's name above, or hit ESCAPE]");
    fresh();
    // Six deletes remove the six letters of "Tester". The literal is split because B is a
    // hexadecimal digit and would otherwise be read as part of the \x7f escape.
    ASSERT_EQ(run("c\x7f\x7f\x7f\x7f\x7f\x7f" "Brak\r", character_sheet_command), RunEnd::WaitingForKey);
    EXPECT_STREQ(player_name, "Brak");
    EXPECT_STREQ(savefile_base_name, "Brak");
    // The name is padded to 15 columns, so nothing of a longer old name stays behind it.
    EXPECT_EQ(harness->row(2).substr(11, 15), "Brak           ");
    EXPECT_EQ(colour(11, 2), 14);
    fresh();
    // The name survives fresh(), and the offered file name is built from it.
    ASSERT_EQ(run("f", character_sheet_command), RunEnd::WaitingForKey);
    EXPECT_EQ(row(0), "File name: Brak.txt");
}

TEST_F(CharacterDump, TheFileHoldsTheSheetThePossessionsAndTheLog) {
    for (const char* text : {"one", "two", "three"}) append_message(text, 1);
    // One item in the first pack slot is enough for the "a) " entry; its description is not
    // compared.
    inventory[0].kind = 1;
    // Return alone accepts the offered name, Tester.txt. The run then stops at the "-more-" after
    // the message, when the file is already complete.
    ASSERT_EQ(run("f\r", character_sheet_command), RunEnd::WaitingForKey);
    const std::string dump = lib.read("user/Tester.txt");
    EXPECT_EQ(dump.substr(0, 33), "  [Pavrik 2.6.0 Character Dump]\n\n");
    EXPECT_NE(dump.find("\nName     : Tester               Age             20"), std::string::npos);
    EXPECT_NE(dump.find("\n Maximize Mode:      OFF\n"), std::string::npos);
    EXPECT_NE(dump.find("\nAcid  : .............\n"), std::string::npos) << "the grid without its last column";
    EXPECT_EQ(dump.find("[Character Equipment]"), std::string::npos);
    EXPECT_NE(dump.find("  [Character Inventory]\n\na) "), std::string::npos);
    EXPECT_NE(dump.find("  [Message Log (last 3 messages)]\n\none\ntwo\nthree\n\n\n"), std::string::npos);
    EXPECT_EQ(dump.find("[Mutations]"), std::string::npos);
    EXPECT_FALSE(lib.exists("user/Tester.txt.new"));
    // Escape at that "-more-" still lets the next file say it was written.
    fresh();
    // Typing at once replaces the offered name instead of adding to it, or the second file would
    // not be called Two.txt. The literal is split after \x1b because f is a hexadecimal digit too.
    ASSERT_EQ(run("fOne.txt\r\x1b" "fTwo.txt\r", character_sheet_command), RunEnd::WaitingForKey);
    EXPECT_EQ(row(0), "Character dump successful. -more-");
    EXPECT_TRUE(lib.exists("user/Two.txt"));
}

TEST_F(CharacterDump, AnExistingFileIsReplacedOnlyWhenThePlayerAgrees) {
    lib.write("user/Tester.txt", "kept\n");
    int result = 0;
    // Each answer is played twice: once without a further key, to read the message at its
    // "-more-", and once with a space that dismisses it, so that the function returns and its
    // result can be checked.
    ASSERT_EQ(run("n", [] { write_character_dump("Tester.txt", false); }), RunEnd::WaitingForKey);
    EXPECT_EQ(row(0), "Character dump failed! -more-");
    fresh();
    ASSERT_EQ(run("n ", [&result] { result = write_character_dump("Tester.txt", false); }), RunEnd::Returned);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(lib.read("user/Tester.txt"), "kept\n");
    fresh();
    ASSERT_EQ(run("y", [] { write_character_dump("Tester.txt", false); }), RunEnd::WaitingForKey);
    EXPECT_EQ(row(0), "Character dump successful. -more-");
    fresh();
    // The run before has left a new dump under this name, so the question comes up again and needs
    // its own "y".
    ASSERT_EQ(run("y ", [&result] { result = write_character_dump("Tester.txt", false); }), RunEnd::Returned);
    EXPECT_EQ(result, 0);
    EXPECT_NE(lib.read("user/Tester.txt"), "kept\n");
}

// A file size limit makes the writes or the close fail as a full disk does.
TEST_F(CharacterDump, AFailedWriteOrCloseLeavesTheOldFileWhole) {
    // By default this signal ends the process when a write passes the size limit. Ignored, it lets
    // the write fail with an error that the dump code can report.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // The whole dump is some 3000 bytes: cut at its start, early, and late.
    for (rlim_t limit : {rlim_t{0}, rlim_t{100}, rlim_t{2000}}) {
        fresh();
        // Written before the limit is lowered, since the limit holds for every file this process
        // writes, the test's own included.
        lib.write("user/Tester.txt", "kept\n");
        rlimit small = saved;
        // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise
        // the soft one again afterwards.
        small.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &small);
        int result = 0;
        const RunEnd shown = run("y", [] { write_character_dump("Tester.txt", true); });
        // Read now, because fresh() clears the screen before the second run.
        const std::string message = row(0);
        fresh();
        const RunEnd end = run("y ", [&result] { result = write_character_dump("Tester.txt", true); });
        // The limit is lifted before the first ASSERT, which would leave the function on failure
        // and keep the limit for the tests that follow.
        setrlimit(RLIMIT_FSIZE, &saved);
        ASSERT_EQ(shown, RunEnd::WaitingForKey) << limit;
        ASSERT_EQ(end, RunEnd::Returned) << limit;
        EXPECT_EQ(message, "Character dump failed! -more-") << limit;
        EXPECT_EQ(result, -1) << limit;
        EXPECT_EQ(lib.read("user/Tester.txt"), "kept\n") << limit;
        EXPECT_FALSE(lib.exists("user/Tester.txt.new")) << limit;
    }
    std::signal(SIGXFSZ, old_handler);
}

TEST_F(CharacterDump, KillCountAndOptionalSections) {
    struct Case {
        uint32_t mutations;
        bool worn;
        const char* present;
        const char* absent;
    };
    const Case cases[] = {
        {1u, false, "\n\n  [Mutations]\n\nYou can spit acid.\n\n\n", "[Character Equipment]"},
        {0u, true, "  [Character Equipment]\n\n", "[Mutations]"},
        // The pack list stops at its first empty slot.
        {0u, false, "  [Character Inventory]\n\n\n\n", "[Character Equipment]"},
    };
    for (const Case& c : cases) {
        fresh();
        player->mutations[0] = c.mutations;
        // The count and the item are set together, because nothing here derives one from the
        // other.
        player->equip_count = c.worn ? 1 : 0;
        if (c.worn) inventory[INVEN_WIELD].kind = 1;
        inventory[1].kind = 1;  // behind an empty first slot
        // All cases use one file name. With the old file in place the run would stop at the
        // question about replacing it, which is WaitingForKey as well, and the dump of the case
        // before would be read.
        std::filesystem::remove(lib.path("user/Tester.txt"));
        ASSERT_EQ(run("", [] { write_character_dump("Tester.txt", false); }), RunEnd::WaitingForKey);
        const std::string dump = lib.read("user/Tester.txt");
        EXPECT_NE(dump.find(c.present), std::string::npos) << c.present;
        EXPECT_EQ(dump.find(c.absent), std::string::npos) << c.absent;
        EXPECT_EQ(dump.find("Acid  :"), std::string::npos) << "the short dump has no flag grid";
    }
    // The player record is global, so the last case is cleared out of it.
    player->mutations[0] = 0;
    player->equip_count = 0;
}

}  // namespace

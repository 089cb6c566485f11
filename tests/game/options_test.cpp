/*
 * Checks the option stores, the lasting mark of a cheat and the option dump without going through
 * the menu. An option's table row leads to one byte in the player, birth or world store, and a
 * sync copies the table's values into those bytes. The dump writes the keyed rows to a fresh file
 * and renames it over the old one, so a failure at any tested step has to return -1 and leave the
 * old text in place. Failures are armed through global switches, which must be turned off again
 * before the next case.
 */
#include "game/options.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "data/temp_lib.h"
#include "player/player_record.h"
#include "support/option_snapshot.h"
#include "terminal/file_io.h"

namespace {

// The game points the option stores at the player record at start.
struct StoreCase {
    int row;
    OptionStore store;
    const uint8_t* byte;
};

TEST(Options, EveryRowReachesItsStoreByte) {
    // The rows are taken from the beginning, middle and end of the stores, since a row number is
    // not the index within its store: row 253 is byte 191 of the player's options.
    const StoreCase cases[] = {
        {opt::rogue_like_commands, OptionStore::Player, &player->options[0]},
        {opt::auto_haggle, OptionStore::Player, &player->options[30]},
        {opt::view_perma_grids, OptionStore::Player, &player->options[31]},
        {253, OptionStore::Player, &player->options[191]},
        {opt::stupid_monsters, OptionStore::Birth, &player->birth_options[0]},
        {opt::vanilla_town, OptionStore::Birth, &player->birth_options[1]},
        {opt::ironman_shops, OptionStore::Birth, &player->birth_options[2]},
        {opt::ironman_nightmare, OptionStore::Birth, &player->birth_options[18]},
        {opt::small_levels, OptionStore::World, &world_options.values[0]},
        {opt::smart_packs, OptionStore::World, &world_options.values[13]},
        {opt::testing_stack, OptionStore::World, &world_options.values[30]},
    };
    for (const StoreCase& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(option_store_of(c.row), c.store);
        // Addresses are compared, not values, because two different bytes could hold the same
        // value.
        EXPECT_EQ(&option_byte(c.row), c.byte);
    }
}

TEST(CheatOptions, SwitchingOnMarksTheGameForGood) {
    player->not_scored = 0;
    // Cheat 5 is cheat_live, and its mark 0x20 is bit 5. Switching it off clears the flag but not
    // the mark.
    set_cheat_option(5, true);
    EXPECT_EQ(cheat_live, 1);
    EXPECT_EQ(player->not_scored, 0x20);
    set_cheat_option(5, false);
    EXPECT_EQ(cheat_live, 0);
    EXPECT_EQ(player->not_scored, 0x20);
    player->not_scored = 0;
}

// The dump syncs the option table into the stores first.
class OptionDump : public OptionsKeptTest {};

TEST_F(OptionDump, WritesEveryKeyedRowInTableOrder) {
    TempLib lib;
    // An older file is planted so that the test also shows it being replaced, not added to.
    lib.write("user/pref-opt.prf", "old\n");
    sync_option_table(OPTION_SYNC_ALL);
    ASSERT_EQ(write_option_dump(), 0);

    std::istringstream in(lib.read("user/pref-opt.prf"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // Four header lines, two of them blank, come before 94 option lines. getline yields no extra
    // line for the final newline, so the total is 98.
    ASSERT_EQ(lines.size(), 4u + 94u);
    EXPECT_EQ(lines[0], "# File: pref-opt.prf");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "# Allow user specification of various options");
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4], "Y:rogue_like_commands");
    EXPECT_EQ(lines.back(), "Y:testing_stack");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "X:ironman_drusk"), lines.end());
    // The fresh file has become the dump by renaming, so nothing may remain under its own name.
    EXPECT_FALSE(lib.exists("user/pref-opt.prf.new"));
}

// A dump that cannot be written whole is a failure, and the old file stays.
TEST_F(OptionDump, AFailedDumpLeavesTheOldFileWhole) {
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        // A plain function pointer is enough, as none of the lambdas captures anything.
        void (*spoil)(const TempLib& lib);
    };
    const Case cases[] = {
        {"the fresh file cannot be made", [](const TempLib&) { fail_file_operation(FileOperation::create, 1); }},
        {"its write fails", [](const TempLib&) { fail_file_operation(FileOperation::write, 1); }},
        {"its close fails", [](const TempLib&) { fail_file_operation(FileOperation::close, 1); }},
        {"the rename fails", [](const TempLib&) { fail_file_operation(FileOperation::rename, 1); }},
        {"the user directory is read-only",
         [](const TempLib& lib) { fs::permissions(lib.path("user"), fs::perms::owner_read | fs::perms::owner_exec); }},
        {"no user directory", [](const TempLib& lib) { fs::remove_all(lib.path("user")); }},
    };
    sync_option_table(OPTION_SYNC_ALL);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new directory for each case, because some cases remove it or change its permissions.
        TempLib lib;
        lib.write("user/pref-opt.prf", "Y:old_line\n");
        // Comes after the old file is written, which could not be done in a removed or read-only
        // directory.
        c.spoil(lib);
        // Root writes into a read-only directory: that case then shows nothing.
        if (std::string(c.what) == "the user directory is read-only" && ::geteuid() == 0) continue;
        EXPECT_EQ(write_option_dump(), -1);
        // Turns off all four switches, whichever one the case armed, before the files are looked
        // at.
        for (FileOperation operation : {FileOperation::create, FileOperation::write, FileOperation::close, FileOperation::rename})
            fail_file_operation(operation, 0);
        // With the directory itself removed there is nothing to count or read, and the return
        // value is the whole check.
        if (fs::exists(lib.path("user"))) {
            size_t files = 0;
            for ([[maybe_unused]] const auto& entry : fs::directory_iterator(lib.path("user"))) ++files;
            // The one file allowed is the old dump.
            EXPECT_EQ(files, 1u) << "a fresh file was left beside the dump";
        }
        if (fs::exists(lib.path("user"))) {
            // Write permission comes back because entries cannot be removed from a read-only
            // directory.
            fs::permissions(lib.path("user"), fs::perms::owner_all);
            EXPECT_EQ(lib.read("user/pref-opt.prf"), "Y:old_line\n");
        }
    }
}

}  // namespace

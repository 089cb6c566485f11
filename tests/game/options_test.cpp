#include "game/options.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/lib_paths.h"
#include "player/player_record.h"

namespace {

// The game points the option stores at the player record at start.
struct StoreCase {
    int row;
    OptionStore store;
    const uint8_t* byte;
};

TEST(Options, EveryRowReachesItsStoreByte) {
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
        EXPECT_EQ(&option_byte(c.row), c.byte);
    }
}

TEST(CheatOptions, SwitchingOnMarksTheGameForGood) {
    player->not_scored = 0;
    set_cheat_option(5, true);
    EXPECT_EQ(cheat_live, 1);
    EXPECT_EQ(player->not_scored, 0x20);
    set_cheat_option(5, false);
    EXPECT_EQ(cheat_live, 0);
    EXPECT_EQ(player->not_scored, 0x20);
    player->not_scored = 0;
}

TEST(OptionDump, WritesEveryKeyedRowInTableOrder) {
    namespace fs = std::filesystem;
    fs::path lib = fs::temp_directory_path() / ("dremoor-options-" + std::to_string(::getpid()));
    fs::create_directories(lib / "user");
    build_lib_paths((lib.string() + "/").c_str());
    sync_option_table(OPTION_SYNC_ALL);
    ASSERT_EQ(write_option_dump(), 0);

    std::ifstream in(lib / "user" / "pref-opt.prf");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 4u + 94u);
    EXPECT_EQ(lines[0], "# File: pref-opt.prf");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "# Allow user specification of various options");
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4], "Y:rogue_like_commands");
    EXPECT_EQ(lines.back(), "Y:testing_stack");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "X:ironman_drusk"), lines.end());
    fs::remove_all(lib);

    build_lib_paths("/nonexistent-lib/");
    EXPECT_EQ(write_option_dump(), -1);
}

}  // namespace

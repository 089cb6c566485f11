#include "game/options.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/lib_paths.h"
#include "player/player_record.h"

namespace {

TEST(OptionTable, NinetyFourKeyedRowsOnEightPages) {
    int keyed = 0;
    for (const OptionEntry& entry : option_table) {
        if (!entry.key) {
            EXPECT_EQ(entry.page, 0);
            continue;
        }
        ++keyed;
        EXPECT_GE(entry.page, 1);
        EXPECT_LE(entry.page, option_page_count);
    }
    EXPECT_EQ(keyed, 94);
    EXPECT_FALSE(option_default(47));
    EXPECT_TRUE(option_default(100));
    EXPECT_TRUE(option_default(opt::rogue_like_commands));
    EXPECT_FALSE(option_default(opt::ring_bell));
    EXPECT_EQ(find_option_row("testing_stack"), opt::testing_stack);
    EXPECT_EQ(find_option_row("no_such_option"), -1);
}

struct StoreCase {
    int row;
    OptionStore store;
    const uint8_t* byte;
};

TEST(OptionTable, EveryRowReachesItsStoreByte) {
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

TEST(OptionTable, SyncCopiesEachStoreByItsMaskBit) {
    sync_option_table(OPTION_SYNC_ALL);
    EXPECT_TRUE(option_on(opt::rogue_like_commands));
    EXPECT_TRUE(option_on(opt::maximize_mode));
    EXPECT_FALSE(option_on(opt::ironman_shops));

    // Outside birth a page edit syncs with mask 6: a changed birth row takes
    // its stored value again, a changed player row keeps the new value.
    option_table[opt::ironman_shops].value = 1;
    option_table[opt::ring_bell].value = 1;
    sync_option_table(OPTION_SYNC_WORLD | OPTION_SYNC_PLAYER);
    EXPECT_EQ(option_table[opt::ironman_shops].value, 0);
    EXPECT_FALSE(option_on(opt::ironman_shops));
    EXPECT_TRUE(option_on(opt::ring_bell));

    option_table[opt::ring_bell].value = 0;
    sync_option_table(OPTION_SYNC_ALL);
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

TEST(Autosave, FrequencyCyclesThroughAllTenValues) {
    std::vector<int16_t> seen;
    int16_t f = 0;
    for (int i = 0; i < 10; ++i) seen.push_back(f = next_autosave_frequency(f));
    EXPECT_EQ(seen, (std::vector<int16_t>{50, 100, 250, 500, 1000, 2500, 5000, 10000, 25000, 0}));
    EXPECT_EQ(next_autosave_frequency(77), 0);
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

/*
 * Checks the rows of the option table, the copying of stored option values into them, and the
 * cycle of autosave frequencies. The opt constants serve as row numbers, and the mask given to
 * sync_option_table says which stores take part.
 */
#include "terminal/option_table.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/option_snapshot.h"

namespace {

class OptionTable : public OptionsKeptTest {};

TEST_F(OptionTable, NinetyFourKeyedRowsOnEightPages) {
    int keyed = 0;
    for (const OptionEntry& entry : option_table) {
        // Rows without a key are gaps: they must be on page 0 and are left out of the count.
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
    // The result is the row's index in the table, and -1 means no such key.
    EXPECT_EQ(find_option_row("testing_stack"), opt::testing_stack);
    EXPECT_EQ(find_option_row("no_such_option"), -1);
}

TEST_F(OptionTable, SyncCopiesEachStoreByItsMaskBit) {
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
}

TEST(Autosave, FrequencyCyclesThroughAllTenValues) {
    std::vector<int16_t> seen;
    int16_t f = 0;
    // Each result is the next argument, so ten steps from 0 come back to 0.
    for (int i = 0; i < 10; ++i) seen.push_back(f = next_autosave_frequency(f));
    EXPECT_EQ(seen, (std::vector<int16_t>{50, 100, 250, 500, 1000, 2500, 5000, 10000, 25000, 0}));
    // A value outside the cycle falls back to 0 and so joins it again.
    EXPECT_EQ(next_autosave_frequency(77), 0);
}

}  // namespace

/*
 * Checks how the monster, item and ego allocation tables are built from small hand-made records.
 * Each case fills the global record arrays first and then calls a builder, which reads them and
 * leaves its result in the global tables. Two cases expect the program to quit because nothing can
 * be generated in town.
 */
#include "data/alloc_tables.h"

#include <gtest/gtest.h>

#include <vector>

#include "data/array_limits.h"
#include "data/ego_item_file.h"
#include "data/item_kind_file.h"
#include "data/monster_race_file.h"
#include "terminal/quit.h"

namespace {

struct RaceSetting {
    int race;
    uint8_t level;
    uint8_t rarity;
};

// Allocates afresh, so a race not listed keeps its default record. Each race number must be below
// count.
void set_races(size_t count, const std::vector<RaceSetting>& settings) {
    monster_races.allocate(count);
    for (const RaceSetting& setting : settings) {
        monster_races.records[setting.race].level = setting.level;
        monster_races.records[setting.race].rarity = setting.rarity;
    }
}

// One town kind and no egos, so that the item tables build.
void set_minimal_items() {
    // Kind 0 is skipped by the builder, so the one usable kind has to be number 1 of 2.
    item_kinds.allocate(2);
    item_kinds.records[1].alloc_rarity[0] = 1;
    ego_item_kinds.allocate(0);
}

}  // namespace

TEST(MonsterAllocation, SortedByLevelThenRace) {
    // Race 0 is never a candidate, whatever it holds.
    set_races(9, {{0, 0, 1}, {5, 2, 1}, {3, 0, 3}, {7, 2, 150}, {2, 1, 0}, {8, 127, 2}});
    set_minimal_items();
    ASSERT_EQ(build_monster_allocation_table(), 0);

    struct Expected {
        int race;
        uint8_t level;
        uint8_t probability;
    };
    // The probability is 100 / rarity in whole numbers: rarity 3 gives 33, and 150 gives 0 yet
    // still keeps its entry. Race 2 is missing because its rarity is 0. Races 5 and 7 share level
    // 2 and follow in race order.
    const std::vector<Expected> expected = {{3, 0, 33}, {5, 2, 100}, {7, 2, 0}, {8, 127, 50}};
    ASSERT_EQ(monster_alloc_count, expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const MonsterAllocEntry& entry = monster_alloc_table[i];
        EXPECT_EQ(entry.race, expected[i].race) << i;
        EXPECT_EQ(entry.level, expected[i].level) << i;
        EXPECT_EQ(entry.base_probability, expected[i].probability) << i;
        // A fresh table has no filter applied, so all three probabilities start out equal.
        EXPECT_EQ(entry.filtered_probability, expected[i].probability) << i;
        EXPECT_EQ(entry.final_probability, expected[i].probability) << i;
    }
}

TEST(MonsterAllocation, QuitsWithoutTownRaces) {
    program_name = "dremoor";
    // A level-0 race that is never generated does not count, nor does race 0.
    set_races(4, {{0, 0, 1}, {1, 0, 0}, {2, 3, 1}});
    set_minimal_items();
    // The call runs in a child process, so its exit does not end the test program.
    EXPECT_EXIT(build_monster_allocation_table(), testing::ExitedWithCode(1), "No town monsters!");
}

TEST(ItemAllocation, KindPairsAndEgos) {
    item_kinds.allocate(4);
    // Depth and rarity are matched by position, and a pair with rarity 0 makes no entry. Kind 2
    // therefore appears twice and kind 3 not at all.
    item_kinds.records[1].alloc_depth = {5, 0, 0, 0};
    item_kinds.records[1].alloc_rarity = {2, 0, 0, 0};
    item_kinds.records[2].alloc_depth = {0, 40, 0, 0};
    item_kinds.records[2].alloc_rarity = {1, 4, 0, 0};
    item_kinds.records[3].alloc_depth = {5, 0, 0, 0};
    item_kinds.records[3].alloc_rarity = {0, 0, 0, 0};
    ego_item_kinds.allocate(4);
    const auto set_ego = [](int e, uint8_t slot, uint8_t level, uint8_t rarity) {
        ego_item_kinds.records[e].slot = slot;
        ego_item_kinds.records[e].level = level;
        ego_item_kinds.records[e].rarity = rarity;
    };
    // Only ego 1 qualifies: ego 2 has slot 0 and ego 3 has rarity 0.
    set_ego(1, 24, 10, 3);
    set_ego(2, 0, 1, 1);
    set_ego(3, 30, 2, 0);
    build_item_alloc_tables();

    // Sorted by depth 0, 5, 40, with 255 / rarity as probability: 255 / 1 = 255, 255 / 2 = 127 and
    // 255 / 4 = 63.
    ASSERT_EQ(item_alloc_count, 3u);
    EXPECT_EQ(item_alloc_table[0].index, 2);
    EXPECT_EQ(item_alloc_table[0].base_probability, 255);
    EXPECT_EQ(item_alloc_table[1].index, 1);
    EXPECT_EQ(item_alloc_table[1].level, 5);
    EXPECT_EQ(item_alloc_table[1].base_probability, 127);
    EXPECT_EQ(item_alloc_table[1].working_probability, 127);
    EXPECT_EQ(item_alloc_table[2].index, 2);
    EXPECT_EQ(item_alloc_table[2].level, 40);
    EXPECT_EQ(item_alloc_table[2].base_probability, 63);

    // Only egos with a slot, and never one whose rarity would divide by zero.
    ASSERT_EQ(ego_alloc_count, 1u);
    EXPECT_EQ(ego_alloc_table[0].index, 1);
    EXPECT_EQ(ego_alloc_table[0].level, 10);
    // 255 / 3 = 85.
    EXPECT_EQ(ego_alloc_table[0].base_probability, 85);
}

TEST(ItemAllocation, QuitsWithoutTownObjects) {
    program_name = "dremoor";
    // One level-0 race gets the build past the monster check, so that the quit comes from the
    // items.
    set_races(2, {{1, 0, 1}});
    item_kinds.allocate(3);
    item_kinds.records[0].alloc_rarity[0] = 1;  // kind 0 is never made
    // Depth 1 is just outside the town, so this kind does not count as a town object.
    item_kinds.records[2].alloc_depth[0] = 1;
    item_kinds.records[2].alloc_rarity[0] = 1;
    ego_item_kinds.allocate(0);
    EXPECT_EXIT(build_monster_allocation_table(), testing::ExitedWithCode(1), "No town objects!");
}

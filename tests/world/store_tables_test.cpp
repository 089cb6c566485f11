// The keeper table and the two price tables, checked as properties.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "player/player_tables.h"
#include "world/store_owners.h"
#include "world/store_prices.h"

namespace {

// Each pair of fields is an inclusive range for one column of a group's keepers, and races lists
// the race numbers they may have. The rows below fill the fields by position, so reordering them
// would silently move limits from one column to another.
struct GroupBounds {
    int cost_low, cost_high, max_low, max_high, min_low, min_high, per_low, per_high, insult_low, insult_high;
    std::vector<int> races;
};

std::vector<int> span(int first, int last) {
    std::vector<int> out;
    for (int i = first; i <= last; ++i) out.push_back(i);
    return out;
}
// The parts are appended in the order given, with no sorting or removal of duplicates. That is
// enough here, because the result is only searched with std::find.
std::vector<int> join(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A row's position is its group number, so rows must stay in the order of the keeper table. Where
// low equals high the column has one permitted value: the seventh row, group 6, demands exactly
// 250, 150, 10 and 5 in its last four ranges.
const std::vector<GroupBounds> groups = {
    {2, 10, 165, 175, 107, 108, 4, 6, 12, 18, join({{0}, span(2, 6), {9, 12, 13, 20, 21}, span(24, 27), {29}})},
    {50, 300, 190, 210, 111, 115, 4, 5, 5, 10, join({{0, 2}, span(5, 8), span(12, 14), {18, 19, 22, 23}, span(25, 29)})},
    {50, 300, 185, 210, 110, 115, 4, 6, 6, 9, join({span(0, 3), {5, 6, 10, 11, 16, 17, 19, 20}, span(23, 26), {29}})},
    {50, 300, 175, 185, 107, 110, 5, 6, 15, 23, join({{0, 2, 3, 5, 7}, span(9, 11), span(15, 17), {22, 27}})},
    {100, 150, 190, 220, 110, 116, 4, 6, 8, 9, join({span(0, 6), {9, 10, 14, 16, 18, 22, 26, 28}})},
    {150, 300, 175, 215, 110, 113, 5, 7, 8, 11, join({{0, 1}, span(3, 5), {9, 10, 15, 19, 21, 24, 28, 29}})},
    {200, 300, 250, 250, 150, 150, 10, 10, 5, 5, join({{0}, span(3, 8), {10, 11}, span(18, 22), span(24, 29)})},
    {0, 0, 100, 100, 100, 100, 0, 0, 99, 99, {99}},
    {100, 300, 120, 175, 105, 110, 4, 7, 12, 19, join({{0, 2, 5, 9, 16, 17, 19, 21}, span(23, 26)})},
};

TEST(StoreTables, EveryKeeperLiesInsideHisGroupAndFitsBeforeTheTitle) {
    // This must stop the test on a mismatch, since the loop indexes groups by g and a shorter list
    // would be read past its end.
    ASSERT_EQ(groups.size(), static_cast<size_t>(STORE_OWNER_GROUPS));
    // The set is shared by all groups, so a name used twice fails even when the two keepers belong
    // to different groups.
    std::set<std::string> names;
    for (int g = 0; g < STORE_OWNER_GROUPS; ++g) {
        const GroupBounds& b = groups[static_cast<size_t>(g)];
        for (int r = 0; r < STORE_OWNERS; ++r) {
            const ShopOwner& k = shop_owner(g, r);
            SCOPED_TRACE(testing::Message() << "group " << g << " row " << r);
            EXPECT_GE(k.max_cost, b.cost_low);
            EXPECT_LE(k.max_cost, b.cost_high);
            // Group 0 is exempt because its limits run from 2 to 10, where no multiple of 50
            // exists.
            if (g >= 1) {
                EXPECT_EQ(k.max_cost % 50, 0);
            }
            EXPECT_GE(k.max_inflation, b.max_low);
            EXPECT_LE(k.max_inflation, b.max_high);
            EXPECT_GE(k.min_inflation, b.min_low);
            EXPECT_LE(k.min_inflation, b.min_high);
            EXPECT_GE(k.haggle_per, b.per_low);
            EXPECT_LE(k.haggle_per, b.per_high);
            EXPECT_GE(k.insult_max, b.insult_low);
            EXPECT_LE(k.insult_max, b.insult_high);
            EXPECT_NE(std::find(b.races.begin(), b.races.end(), k.race), b.races.end()) << int{k.race};
            // A null name has to end the test here, because strlen and the std::string built below
            // would read through it.
            ASSERT_NE(k.name, nullptr);
            EXPECT_GT(std::strlen(k.name), 0u);
            EXPECT_TRUE(names.insert(k.name).second) << k.name;
            // Keepers of the home group skip the width check, so race_record is not asked for
            // their race.
            if (g == STORE_HOME_GROUP) continue;
            // The blank and the two brackets take 3 of the 40 characters, which leaves 37 for the
            // keeper's name and the race name together.
            const std::string shown = std::string(k.name) + " (" + race_record(k.race).name + ")";
            EXPECT_LE(shown.size(), 40u) << shown;
        }
    }
    // One row is pinned to exact values, since the ranges above would also accept rows in the
    // wrong order.
    const ShopOwner& first = shop_owner(0, 0);
    EXPECT_EQ(std::make_tuple(first.max_cost, first.max_inflation, first.min_inflation, first.haggle_per,
                              first.insult_max, first.race),
              std::make_tuple(int16_t{2}, uint8_t{170}, uint8_t{108}, uint8_t{5}, uint8_t{15}, uint8_t{3}));
    // The limits of group 6 and the rule of 50 would still let 250 through, so the two permitted
    // costs are named here.
    for (int r = 0; r < STORE_OWNERS; ++r) {
        const int16_t cost = shop_owner(6, r).max_cost;
        EXPECT_TRUE(cost == 200 || cost == 300) << r;
    }
}

TEST(StoreTables, RaceFactorsKeepTheirBoundsAndTellingEntries) {
    // This is the row of a Human keeper, indexed by the player's race p. Adding or moving a race
    // means changing this list at the same position.
    const std::vector<int> human = {100, 105, 105, 110, 113, 115, 120, 125, 100, 105, 100, 124, 120, 110, 125, 115,
                                    120, 120, 120, 120, 115, 120, 115, 105, 125, 125, 125, 125, 105, 120, 130};
    // Maps each factor to the number of keeper and player pairs that have it.
    std::map<int, int> counts;
    int highest = 0;
    for (int k = 0; k < race_count; ++k)
        for (int p = 0; p < race_count; ++p) {
            const int f = race_price_factor(k, p);
            EXPECT_GE(f, 95);
            EXPECT_LE(f, 140);
            ++counts[f];
            // Together with the two checks after the loop, this proves that 140 occurs once only,
            // for a Dwarf keeper and a Half-Giant player.
            if (f == 140) ++highest;
            if (k == RACE_HUMAN) {
                EXPECT_EQ(f, human[static_cast<size_t>(p)]) << p;
            }
        }
    EXPECT_EQ(highest, 1);
    EXPECT_EQ(race_price_factor(RACE_DWARF, RACE_HALF_GIANT), 140);
    for (int r = 0; r < race_count; ++r) {
        const int own = race_price_factor(r, r);
        if (r == RACE_HOBBIT || r == RACE_GNOME || r == RACE_DWARF || r == RACE_NIBELUNG || r == RACE_IMP)
            EXPECT_EQ(own, 95) << r;
        else if (r == RACE_YEEK)
            EXPECT_EQ(own, 120);
        else
            EXPECT_TRUE(own == 100 || own == 101) << r;
    }
    // The count comes first in the pair so that sorting orders by frequency. Reverse iterators put
    // the most frequent factor at the front.
    std::vector<std::pair<int, int>> by_count;
    for (auto [value, n] : counts) by_count.emplace_back(n, value);
    std::sort(by_count.rbegin(), by_count.rend());
    // Comparing sets asks which three factors are the most frequent, not how they rank among
    // themselves.
    EXPECT_EQ((std::set<int>{by_count[0].second, by_count[1].second, by_count[2].second}), (std::set<int>{110, 115, 120}));
    // A keeper race outside the table counts as neutral.
    EXPECT_EQ(race_price_factor(SHOP_OWNER_NO_RACE, RACE_HUMAN), 100);
    // A negative race must also be caught before the table is indexed.
    EXPECT_EQ(race_price_factor(-1, RACE_HUMAN), 100);
}

// The factor falls in steps of 5, 3 and then 2 down to 104, and by 1 from there on. Index 15 is
// the neutral 100.
TEST(StoreTables, CharismaFactorsFallFrom130To78) {
    const std::vector<int> expected = {130, 125, 122, 120, 118, 116, 114, 112, 110, 108, 106, 104, 103,
                                       102, 101, 100, 99,  98,  97,  96,  95,  94,  93,  92,  91,  90,
                                       89,  88,  87,  86,  85,  84,  83,  82,  81,  80,  79,  78};
    // Equal sizes are required first, so that the loop cannot index past the end of the shorter
    // table.
    ASSERT_EQ(charisma_price_factors.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(charisma_price_factors[i], expected[i]) << i;
}

}  // namespace

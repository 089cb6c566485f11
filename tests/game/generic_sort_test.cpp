/*
 * Checks sort_by_hooks, which is handed two opaque pointers and a count and reaches the data
 * through the global compare and swap hooks. The fixture installs hooks that treat the pointers as
 * int vectors and adds up their calls in hook_calls, which SetUp zeroes for each test. One test
 * checks order and pairing over random input, the other the counts too small to sort.
 */
#include "game/generic_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <utility>
#include <vector>

namespace {

int hook_calls = 0;

// Two parallel arrays: keys in u, their partners in v.
bool keys_in_order(void* u, void*, int a, int b) {
    ++hook_calls;
    const auto& keys = *static_cast<std::vector<int>*>(u);
    // Equal keys count as in order, so repeats give no cause for a swap.
    return keys[static_cast<size_t>(a)] <= keys[static_cast<size_t>(b)];
}
void swap_both(void* u, void* v, int a, int b) {
    ++hook_calls;
    auto& keys = *static_cast<std::vector<int>*>(u);
    auto& partners = *static_cast<std::vector<int>*>(v);
    std::swap(keys[static_cast<size_t>(a)], keys[static_cast<size_t>(b)]);
    std::swap(partners[static_cast<size_t>(a)], partners[static_cast<size_t>(b)]);
}

class GenericSort : public testing::Test {
protected:
    void SetUp() override {
        sort_compare_hook = keys_in_order;
        sort_swap_hook = swap_both;
        hook_calls = 0;
    }
    void TearDown() override {
        sort_compare_hook = nullptr;
        sort_swap_hook = nullptr;
    }
};

TEST_F(GenericSort, PermutationsAndRepeatsComeOutSortedWithTheirPartners) {
    std::mt19937 random(20261227);
    for (int n : {2, 3, 5, 17, 100, 500}) {
        for (int round = 0; round < 20; ++round) {
            std::vector<int> keys(static_cast<size_t>(n));
            std::iota(keys.begin(), keys.end(), 0);
            if (round % 2) {
                for (int& k : keys) k = static_cast<int>(random() % 4);  // many equal keys
            } else {
                std::shuffle(keys.begin(), keys.end(), random);
            }
            std::vector<int> partners(keys.begin(), keys.end());
            // Each partner is derived from its key, 3 becoming 3007, so a swap that moved only one
            // array would show afterwards.
            for (int& p : partners) p = p * 1000 + 7;
            sort_by_hooks(&keys, &partners, n);
            ASSERT_TRUE(std::is_sorted(keys.begin(), keys.end())) << n;
            for (size_t i = 0; i < keys.size(); ++i) ASSERT_EQ(partners[i], keys[i] * 1000 + 7);
        }
    }
}

TEST_F(GenericSort, NoHookRunsForNoneOrOneEntry) {
    std::vector<int> keys = {4};
    std::vector<int> partners = {4};
    sort_by_hooks(&keys, &partners, 0);
    sort_by_hooks(&keys, &partners, 1);
    EXPECT_EQ(hook_calls, 0);
}

}  // namespace

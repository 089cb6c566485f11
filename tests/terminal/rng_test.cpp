#include "terminal/rng.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <map>
#include <vector>

namespace {

bool same_state(const RandomState& a, const RandomState& b) {
    return a.rng_words == b.rng_words && a.rng_index == b.rng_index && a.rng_quick_mode == b.rng_quick_mode &&
           a.rng_quick_state == b.rng_quick_state;
}

// Every test starts from the state the program starts with.
class RngTest : public ::testing::Test {
protected:
    void SetUp() override { random_state = RandomState{}; }
    void TearDown() override { random_state = RandomState{}; }

    static void seed_additive(uint32_t seed) {
        random_state.rng_quick_mode = 0;
        rng_seed(seed);
    }

    static std::vector<int32_t> draws(int32_t n, int count) {
        std::vector<int32_t> out;
        for (int i = 0; i < count; ++i) out.push_back(rng_below(n));
        return out;
    }
};

// The expected numbers below were worked out from the generator's formulas
// by an independent calculation, so they pin the exact algorithm.
TEST_F(RngTest, QuickGeneratorSequence) {
    EXPECT_EQ(random_state.rng_quick_mode, 1) << "the quick mode is on at start";
    random_state.rng_quick_state = 12345;
    EXPECT_EQ(draws(100, 10), (std::vector<int32_t>{82, 65, 83, 5, 75, 24, 80, 68, 12, 68}));

    random_state.rng_quick_state = 0;
    rng_below(2);
    EXPECT_EQ(random_state.rng_quick_state, 12345u);
    rng_below(2);
    EXPECT_EQ(random_state.rng_quick_state, 3554416254u);
}

TEST_F(RngTest, SeededAdditiveSequence) {
    seed_additive(42);
    // 630 warm-up steps from index 0 come back round to index 0.
    EXPECT_EQ(random_state.rng_index, 0);
    EXPECT_EQ(random_state.rng_words[0], 1717925u);
    EXPECT_EQ(random_state.rng_words[1], 2215755368u);
    EXPECT_EQ(random_state.rng_words[2], 1752848654u);
    EXPECT_EQ(random_state.rng_words[62], 309368365u);

    // Below 2^28 a draw is the step's 28 high bits.
    EXPECT_EQ(draws(1 << 28, 5), (std::vector<int32_t>{138592080, 248145121, 262864701, 150938115, 87361447}));
    // Here about half the steps are rejected.
    EXPECT_EQ(draws((1 << 27) + 1, 6),
              (std::vector<int32_t>{91421852, 79897280, 14446357, 107493379, 56385543, 107749251}));
    EXPECT_EQ(draws(6, 12), (std::vector<int32_t>{0, 4, 5, 4, 5, 4, 0, 3, 0, 1, 5, 0}));
    EXPECT_EQ(random_state.rng_index, 29);
}

TEST_F(RngTest, SameSeedFromTheSameIndexRepeats) {
    random_state.rng_quick_mode = 0;
    random_state.rng_index = 17;
    rng_seed(7);
    auto first = draws(1000, 20);
    random_state.rng_index = 17;
    rng_seed(7);
    EXPECT_EQ(draws(1000, 20), first);
    random_state.rng_index = 18;
    rng_seed(7);
    EXPECT_NE(draws(1000, 20), first) << "the warm-up starts from the current index";
}

TEST_F(RngTest, IndexOutsideTheWordsIsTakenModuloTheirCount) {
    seed_additive(11);
    RandomState saved = random_state;
    auto expected = draws(1000, 10);
    random_state = saved;
    random_state.rng_index = static_cast<uint16_t>(saved.rng_index + 63 * 100);
    EXPECT_EQ(draws(1000, 10), expected);
}

TEST_F(RngTest, QuickSeedRepeatsWhateverTheAdditiveState) {
    std::vector<int32_t> runs[2];
    for (uint32_t additive_seed : {1u, 99u}) {
        seed_additive(additive_seed);
        random_state.rng_quick_state = 31337;
        random_state.rng_quick_mode = 1;
        runs[additive_seed == 99u] = draws(50, 30);
        random_state.rng_quick_mode = 0;
    }
    EXPECT_EQ(runs[0], runs[1]);
}

TEST_F(RngTest, SmallAndOutOfRangeSizes) {
    seed_additive(5);
    RandomState before = random_state;
    for (int32_t n : {1, 0, -1, -5, INT_MIN}) {
        EXPECT_EQ(rng_below(n), 0) << n;
        EXPECT_TRUE(same_state(random_state, before)) << "rng_below(" << n << ") drew";
    }
    // Sizes above 2^28 count as 2^28 rather than dividing by zero.
    auto capped = draws(1 << 28, 10);
    random_state = before;
    EXPECT_EQ(draws(INT_MAX, 10), capped);
    random_state = before;
    EXPECT_EQ(draws((1 << 28) + 1, 10), capped);
}

// Small ranges divide by a reciprocal: every quotient must still be the
// formula's, at the edges of every bucket and for the highest steps.
TEST_F(RngTest, EveryRangeDividesAsTheFormulaDoes) {
    // The quick state that makes the next step the one wanted.
    uint32_t inverse = 1;
    for (int i = 0; i < 5; ++i) inverse *= 2 - 1103515245u * inverse;
    const auto step_to = [&](uint32_t step) { random_state.rng_quick_state = (step - 12345u) * inverse; };
    random_state.rng_quick_mode = 1;
    for (int32_t n = 2; n <= 300; ++n) {
        const uint32_t divisor = static_cast<uint32_t>((1 << 28) / n);
        for (uint32_t bucket = 0; bucket < static_cast<uint32_t>(n); ++bucket) {
            for (uint32_t high : {bucket * divisor, (bucket + 1) * divisor - 1}) {
                for (uint32_t low : {0u, 15u}) {
                    step_to(high << 4 | low);
                    ASSERT_EQ(rng_below(n), static_cast<int32_t>(bucket)) << "n " << n << ", step " << (high << 4 | low);
                }
            }
        }
    }
}

TEST_F(RngTest, NormalTableIsTheCumulativeDistribution) {
    for (int i = 0; i < normal_table_size; ++i) {
        double exact = 32768.0 * std::erf((i + 0.5) / 64.0 / std::sqrt(2.0));
        EXPECT_NEAR(normal_table[i], exact, 2.0) << i;
        if (i > 0) {
            EXPECT_LE(normal_table[i - 1], normal_table[i]) << i;
        }
    }
    const int16_t first[] = {206, 613, 1022, 1430, 1838, 2245, 2652, 3058};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(normal_table[i], first[i]);
    EXPECT_EQ(normal_table[64], 22493);
    EXPECT_EQ(normal_table[128], 31304);
    EXPECT_EQ(normal_table[255], 32767);
}

TEST_F(RngTest, NormalDeviateFollowsTheTable) {
    seed_additive(2024);
    RandomState before = random_state;
    EXPECT_EQ(rng_normal_deviate(30, 0), 30);
    EXPECT_EQ(rng_normal_deviate(-4, -3), -4);
    EXPECT_TRUE(same_state(random_state, before)) << "no deviation, no draw";

    constexpr int draws = 400000;
    std::vector<int> by_size(256);
    int above = 0, below = 0;
    for (int k = 0; k < draws; ++k) {
        int v = rng_normal_deviate(1000, 64) - 1000;
        ASSERT_LE(std::abs(v), 255);
        ++by_size[std::abs(v)];
        above += v > 0;
        below += v < 0;
    }
    // |value| = i exactly when the uniform draw falls in (table[i-1], table[i]].
    int cumulative = 0;
    for (int i = 0; i < 256; ++i) {
        cumulative += by_size[i];
        double expected = (normal_table[i] + 1.0) / 32768.0;
        EXPECT_NEAR(static_cast<double>(cumulative) / draws, expected, 0.004) << i;
    }
    EXPECT_NEAR(static_cast<double>(above) / (above + below), 0.5, 0.005);

    // A larger deviation scales the table's step: offsets are multiples of sd / 64.
    for (int k = 0; k < 1000; ++k) EXPECT_EQ(std::abs(rng_normal_deviate(0, 128)) % 2, 0);
}

TEST_F(RngTest, DiceHaveTheDistributionOfTheirDice) {
    EXPECT_EQ(dice_sum(3, 1), 3);
    EXPECT_EQ(dice_max(3, 6), 18);
    EXPECT_EQ(dice_sum(0, 6), 0);

    seed_additive(77);
    // The exact counts of 3d6 out of 216 outcomes.
    std::map<int, int> ways;
    for (int a = 1; a <= 6; ++a)
        for (int b = 1; b <= 6; ++b)
            for (int c = 1; c <= 6; ++c) ++ways[a + b + c];
    constexpr int rolls = 216000;
    std::map<int, int> seen;
    for (int k = 0; k < rolls; ++k) ++seen[dice_sum(3, 6)];
    for (int total = 3; total <= 18; ++total) {
        double p = ways[total] / 216.0;
        double sigma = std::sqrt(rolls * p * (1 - p));
        EXPECT_NEAR(seen[total], rolls * p, 4 * sigma) << total;
    }
    EXPECT_EQ(seen.size(), 16u);
}

TEST_F(RngTest, ExplodingDice) {
    EXPECT_EQ(dice_sum_exploding(4, 1), 4) << "one-sided dice do not explode";
    seed_additive(3);
    // 1d2 exploding: 2k + 1 after k twos, with chance 2^-(k+1).
    constexpr int rolls = 100000;
    std::map<int, int> seen;
    for (int k = 0; k < rolls; ++k) ++seen[dice_sum_exploding(1, 2)];
    for (const auto& [total, count] : seen) EXPECT_EQ(total % 2, 1) << total;
    EXPECT_NEAR(seen[1] / double(rolls), 0.5, 0.01);
    EXPECT_NEAR(seen[3] / double(rolls), 0.25, 0.01);
    EXPECT_NEAR(seen[5] / double(rolls), 0.125, 0.01);
}

TEST_F(RngTest, CoinRing) {
    const uint8_t start[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0, 1, 0, 1};
    const uint8_t end[8] = {0, 0, 1, 1, 0, 1, 1, 0};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(coin_ring[i], start[i]) << i;
    for (int i = 0; i < 8; ++i) EXPECT_EQ(coin_ring[248 + i], end[i]) << i;
    int ones = 0;
    for (uint8_t c : coin_ring) ones += c;
    EXPECT_EQ(ones, 127);

    auto saved = coin_ring;
    coin_index = 254;
    EXPECT_EQ(coin_ring_next(), saved[254]);
    EXPECT_EQ(coin_ring_next(), saved[255]);
    EXPECT_EQ(coin_index, 0) << "the index wraps at 256";
    EXPECT_EQ(coin_ring_next(), saved[0]);

    // From quick state 0 the steps are 12345 and 3554416254: their 28 high
    // bits fall in the lower and the upper half, so heads (1) and then tails (0).
    coin_index = 10;
    coin_ring_refresh();
    coin_ring_refresh();
    EXPECT_EQ(coin_ring[10], 1);
    EXPECT_EQ(coin_ring[11], 0);
    EXPECT_EQ(coin_index, 12);
    coin_ring = saved;
    coin_index = 0;
}

}  // namespace

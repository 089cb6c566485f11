// Random numbers: one generator state with an additive lagged generator for
// play and a quick linear congruential mode for things rebuilt from a seed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr int rng_word_count = 63;

// The whole generator state; the savefile stores it.
struct RandomState {
    std::array<uint32_t, rng_word_count> rng_words{};
    uint16_t rng_index = 0;  // the word last produced
    // Draws come from the quick generator while set. On at start, so that
    // nothing drawn before the additive generator is seeded or restored
    // depends on its unseeded words.
    uint8_t rng_quick_mode = 1;
    // Users of the quick mode store their seed here before switching it on.
    uint32_t rng_quick_state = 0;
};

extern RandomState random_state;

// While it lives, draws come from the quick generator seeded with seed, so
// that what it makes can be made again; the caller's mode and quick state
// come back afterwards.
class QuickRandomScope {
public:
    explicit QuickRandomScope(uint32_t seed)
        : saved_mode_(random_state.rng_quick_mode), saved_state_(random_state.rng_quick_state) {
        random_state.rng_quick_state = seed;
        random_state.rng_quick_mode = 1;
    }
    ~QuickRandomScope() {
        random_state.rng_quick_mode = saved_mode_;
        random_state.rng_quick_state = saved_state_;
    }
    QuickRandomScope(const QuickRandomScope&) = delete;
    QuickRandomScope& operator=(const QuickRandomScope&) = delete;

private:
    uint8_t saved_mode_;
    uint32_t saved_state_;
};

// The cumulative distribution of |Z| for a standard normal Z in steps of 1/64
// of a standard deviation, scaled to 32768.
inline constexpr int normal_table_size = 256;
extern const std::array<int16_t, normal_table_size> normal_table;

// Pre-drawn coin flips (0 or 1) read round and round.
inline constexpr int coin_ring_size = 256;
extern std::array<uint8_t, coin_ring_size> coin_ring;
extern uint8_t coin_index;

// Seeds the additive generator; the warm-up starts from the current rng_index.
void rng_seed(uint32_t seed);

// The steps are inline: a level draws a few hundred thousand numbers, and a
// draw with a constant range then divides by constants, which cost no division.
namespace rng_detail {
inline constexpr uint32_t lcg_multiplier = 1103515245u;
inline constexpr uint32_t lcg_increment = 12345u;
// rng_below uses the 28 high bits of a step.
inline constexpr int32_t draw_range = 1 << 28;

inline uint32_t lcg_next(uint32_t x) { return x * lcg_multiplier + lcg_increment; }

inline uint32_t additive_step() {
    RandomState& r = random_state;
    // The index may come from a savefile; keep it inside the words. It is
    // inside them but for such an index, so the division is seldom made.
    const int i = r.rng_index < rng_word_count ? r.rng_index : r.rng_index % rng_word_count;
    const int j = i + 1 == rng_word_count ? 0 : i + 1;
    r.rng_words[j] += r.rng_words[i];
    r.rng_index = static_cast<uint16_t>(j);
    return r.rng_words[j];
}

inline uint32_t random_step() {
    if (random_state.rng_quick_mode) return random_state.rng_quick_state = lcg_next(random_state.rng_quick_state);
    return additive_step();
}
}  // namespace rng_detail

namespace rng_detail {
// A draw divides a 28-bit step by 2^28 / n. For the small ranges most draws
// use, the division is made as a multiplication by a rounded-up reciprocal
// of that divisor, which gives the same quotient for every step: the error
// it adds stays below 2^28 / 2^64, under the 1 / divisor a quotient would
// need to change.
inline constexpr int32_t small_range_limit = 256;
struct SmallRange {
    uint32_t divisor;
    uint64_t reciprocal;  // ceil(2^64 / divisor)
};
inline constexpr auto small_ranges = [] {
    std::array<SmallRange, small_range_limit + 1> ranges{};
    for (int32_t n = 2; n <= small_range_limit; ++n) {
        const auto divisor = static_cast<uint32_t>(draw_range / n);
        ranges[static_cast<std::size_t>(n)] = {divisor, UINT64_MAX / divisor + 1};
    }
    return ranges;
}();

inline uint32_t divide_by_small_range(uint32_t step, int32_t n) {
    __extension__ using Wide = unsigned __int128;
    return static_cast<uint32_t>((static_cast<Wide>(small_ranges[static_cast<std::size_t>(n)].reciprocal) * step) >> 64);
}
}  // namespace rng_detail

// Uniform in 0..n-1; 0 without drawing when n <= 1. n above 2^28 counts as 2^28.
inline int32_t rng_below(int32_t n) {
    if (n <= 1) return 0;
    // Rejecting the top values that do not fill a whole bucket keeps every
    // result equally likely.
    if (n <= rng_detail::small_range_limit) {
        for (;;) {
            const uint32_t r = rng_detail::divide_by_small_range(rng_detail::random_step() >> 4, n);
            if (r < static_cast<uint32_t>(n)) return static_cast<int32_t>(r);
        }
    }
    if (n > rng_detail::draw_range) n = rng_detail::draw_range;
    const uint32_t divisor = static_cast<uint32_t>(rng_detail::draw_range / n);
    for (;;) {
        const uint32_t r = (rng_detail::random_step() >> 4) / divisor;
        if (r < static_cast<uint32_t>(n)) return static_cast<int32_t>(r);
    }
}

// True one time in n (always when n <= 1).
inline bool one_in(int32_t n) { return rng_below(n) == 0; }
// mean plus or minus |Z| * sd, |Z| read from normal_table; mean when sd <= 0.
int16_t rng_normal_deviate(int mean, int sd);
// The sum of count rolls of 1..sides.
int16_t dice_sum(int count, int sides);
int16_t dice_max(int count, int sides);
// As dice_sum, but every die that shows its top adds one more die; dice of
// one side do not explode, or the roll would never end.
int16_t dice_sum_exploding(int count, int sides);
// The ring entry at coin_index; the index advances.
int coin_ring_next();
// Redraws the ring entry at coin_index; the index advances.
void coin_ring_refresh();

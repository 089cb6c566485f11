/*
 * Gives seeded random words, normal deviates, dice sums and a ring of stored coin flips. The
 * deviates, the dice and the ring's refresh take their draws from rng_below, while coin_ring_next
 * only reads what the ring holds.
 */
#include "terminal/rng.h"

RandomState random_state;

namespace {

constexpr int seed_warm_up_steps = 630;

// The ring's first content, eight entries to a byte, lowest bit first.
constexpr uint8_t coin_ring_packed[coin_ring_size / 8] = {
    0x21, 0xAA, 0x35, 0x6F, 0x0F, 0xEC, 0x84, 0xEA, 0x44, 0x5B, 0x70, 0x79, 0x1E, 0x83, 0x4D, 0x8A,
    0xFF, 0x44, 0xC6, 0xEE, 0xE9, 0xCF, 0x32, 0x36, 0x6B, 0x2E, 0x42, 0xC2, 0x89, 0x9A, 0x2C, 0x6C,
};

constexpr std::array<uint8_t, coin_ring_size> unpack_coin_ring() {
    std::array<uint8_t, coin_ring_size> ring{};
    // Entry k is bit k % 8 of byte k / 8, so entry 10 is bit 2 of byte 1.
    for (int k = 0; k < coin_ring_size; ++k) ring[k] = (coin_ring_packed[k / 8] >> (k % 8)) & 1;
    return ring;
}

}  // namespace

const std::array<int16_t, normal_table_size> normal_table = {
    206, 613, 1022, 1430, 1838, 2245, 2652, 3058, 3462, 3867, 4270, 4673,
    5074, 5474, 5873, 6271, 6667, 7061, 7454, 7845, 8234, 8621, 9006, 9389,
    9769, 10148, 10524, 10898, 11269, 11638, 12004, 12367, 12728, 13085, 13440, 13792,
    14141, 14486, 14829, 15168, 15504, 15837, 16166, 16492, 16815, 17134, 17449, 17761,
    18069, 18374, 18675, 18973, 19266, 19556, 19842, 20125, 20403, 20678, 20949, 21216,
    21479, 21739, 21994, 22246, 22493, 22738, 22978, 23214, 23446, 23675, 23899, 24120,
    24337, 24550, 24760, 24965, 25167, 25365, 25559, 25750, 25937, 26121, 26300, 26477,
    26649, 26818, 26984, 27146, 27305, 27460, 27612, 27761, 27906, 28048, 28187, 28323,
    28456, 28585, 28712, 28835, 28956, 29073, 29188, 29300, 29409, 29515, 29619, 29720,
    29818, 29914, 30007, 30098, 30187, 30273, 30356, 30437, 30516, 30593, 30668, 30740,
    30811, 30879, 30946, 31010, 31073, 31133, 31192, 31249, 31304, 31358, 31410, 31460,
    31509, 31556, 31602, 31646, 31689, 31730, 31770, 31809, 31846, 31882, 31917, 31950,
    31983, 32014, 32045, 32074, 32102, 32129, 32155, 32181, 32205, 32228, 32251, 32273,
    32294, 32314, 32333, 32352, 32370, 32387, 32404, 32420, 32435, 32450, 32464, 32477,
    32491, 32503, 32515, 32527, 32538, 32548, 32558, 32568, 32577, 32586, 32595, 32603,
    32611, 32618, 32625, 32632, 32639, 32645, 32651, 32657, 32662, 32667, 32672, 32677,
    32682, 32686, 32690, 32694, 32698, 32702, 32705, 32708, 32711, 32714, 32717, 32720,
    32722, 32725, 32727, 32729, 32731, 32733, 32735, 32737, 32739, 32740, 32742, 32743,
    32744, 32746, 32747, 32748, 32749, 32750, 32751, 32752, 32753, 32754, 32755, 32756,
    32756, 32757, 32758, 32758, 32759, 32759, 32760, 32760, 32761, 32761, 32762, 32762,
    32762, 32763, 32763, 32763, 32764, 32764, 32764, 32764, 32765, 32765, 32765, 32765,
    32765, 32766, 32766, 32767,
};

// Starts from fixed content; rng_seed does not refill it or reset the index.
std::array<uint8_t, coin_ring_size> coin_ring = unpack_coin_ring();
uint8_t coin_index = 0;

void rng_seed(uint32_t seed) {
    RandomState& r = random_state;
    r.rng_words[0] = seed;
    for (int i = 1; i < rng_word_count; ++i) r.rng_words[i] = rng_detail::lcg_next(r.rng_words[i - 1]);
    for (int i = 0; i < seed_warm_up_steps; ++i) rng_detail::additive_step();
}

int16_t rng_normal_deviate(int mean, int sd) {
    if (sd <= 0) return static_cast<int16_t>(mean);
    // The search finds the first entry not below t. The table rises to 32767, the largest t, so
    // low stays a valid index.
    int32_t t = rng_below(32768);
    int low = 0, high = normal_table_size;
    while (low < high) {
        int mid = (low + high) / 2;
        if (normal_table[mid] < t)
            low = mid + 1;
        else
            high = mid;
    }
    // Index 64 stands for one sd. A t of 22400 lies between 22246 at 63 and 22493 at 64, so sd 10
    // gives an offset of 10; index 63 would give 630 / 64 = 9.
    int offset = low * sd / 64;
    return static_cast<int16_t>(rng_below(100) > 49 ? mean + offset : mean - offset);
}

int16_t dice_sum(int count, int sides) {
    int sum = 0;
    for (int i = 0; i < count; ++i) sum += rng_below(sides) + 1;
    return static_cast<int16_t>(sum);
}

// The ceiling of dice_sum only; dice_sum_exploding can go beyond it.
int16_t dice_max(int count, int sides) { return static_cast<int16_t>(count * sides); }

int16_t dice_sum_exploding(int count, int sides) {
    int sum = 0;
    for (int i = 0; i < count; ++i) {
        int roll = rng_below(sides) + 1;
        sum += roll;
        // A top roll adds another die by raising the loop's own bound: two six-sided dice rolling
        // 6, 3, 4 sum to 13. One-sided dice are excluded because they would never stop.
        if (roll == sides && sides > 1) ++count;
    }
    return static_cast<int16_t>(sum);
}

// The uint8_t index wraps from 255 to 0, which takes the place of a bounds check and ties the ring
// to 256 entries.
int coin_ring_next() { return coin_ring[coin_index++]; }

// Shares the index with coin_ring_next, so a refresh also moves the reader on; the new flip comes
// up after the ring has gone round.
void coin_ring_refresh() { coin_ring[coin_index++] = rng_below(2) == 0 ? 1 : 0; }

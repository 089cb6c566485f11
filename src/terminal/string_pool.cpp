/*
 * Stores each distinct text in one slot, found again by a linear comparison. Making or reading a
 * slot stamps it from a shared counter, so the lowest stamp marks the slot to reuse once the pool
 * is full. Ageing lowers stamps and counter together.
 */
#include "terminal/string_pool.h"

#include "terminal/text_util.h"

std::array<char*, pool_slot_count> pool_texts{};
std::array<uint16_t, pool_slot_count> pool_stamps{};
int16_t pool_count = 0;
uint16_t pool_clock = 0;

// Past this the stamps are aged, long before a uint16 clock could wrap.
static constexpr uint16_t pool_clock_limit = 2304;

int16_t intern_string(const char* text) {
    if (!text) return 0;
    for (int16_t i = 1; i < pool_count; ++i)
        if (text_equal(pool_texts[i], text)) return i;

    int16_t slot;
    if (pool_count == pool_slot_count) {
        slot = age_string_pool();
        if (slot == 0) return 0;
        text_release(pool_texts[slot]);
        pool_texts[slot] = nullptr;
    } else {
        slot = pool_count == 0 ? 1 : pool_count;
        pool_count = static_cast<int16_t>(slot + 1);
    }
    pool_texts[slot] = text_duplicate(text);
    pool_stamps[slot] = ++pool_clock;
    return slot;
}

const char* interned_string_text(int16_t index) {
    if (index <= 0 || index >= pool_count) return nullptr;
    pool_stamps[index] = ++pool_clock;
    if (pool_clock > pool_clock_limit) age_string_pool();
    return pool_texts[index];
}

int16_t age_string_pool() {
    int16_t oldest = 0;
    for (int16_t i = 1; i < pool_count; ++i)
        if (oldest == 0 || pool_stamps[i] < pool_stamps[oldest]) oldest = i;
    // The oldest slot is picked before this division can make stamps equal. In a full pool a stamp
    // of 2305 becomes 768, still below the restarted clock of 769.
    for (int16_t i = 1; i < pool_count; ++i) pool_stamps[i] = static_cast<uint16_t>(pool_stamps[i] / 3);
    pool_clock = static_cast<uint16_t>(pool_count + 1);
    return oldest;
}

// The random generator as one value: the additive generator's state and the
// coin ring with its index, so that a fixture that draws, seeds or turns the
// ring can put back what it found.
#pragma once

#include <array>
#include <cstdint>

#include "terminal/rng.h"
#include "support/generator_snapshot.h"

struct GeneratorSnapshot {
    RandomState state{};
    std::array<uint8_t, coin_ring_size> ring{};
    uint8_t ring_index = 0;

    static GeneratorSnapshot take() { return {random_state, coin_ring, coin_index}; }
    void restore() const {
        random_state = state;
        coin_ring = ring;
        coin_index = ring_index;
    }
};

// Seeding warms up from the word the generator stands at: start it from its
// first state, so that the seed alone decides the draws whatever ran before.
inline void seed_generator_afresh(uint32_t seed) {
    random_state = RandomState{};
    random_state.rng_quick_mode = 0;
    rng_seed(seed);
}

/*
 * Fills a shared 17x17 grid by repeated halving and picks features by closeness to a value.
 * Callers clear the grid, pin the corners and perhaps other cells, then fill. The fill reads the
 * corners but never sets them, so a corner left at plasma_unset would enter the averages as 32767.
 */
#include "world/plasma.h"

#include <cstdlib>

#include "terminal/rng.h"

PlasmaGrid plasma_grid{};

void plasma_clear() {
    for (auto& row : plasma_grid.values)
        for (uint16_t& v : row) v = plasma_unset;
}

void plasma_set_corners(uint16_t value) {
    auto& v = plasma_grid.values;
    v[0][0] = v[0][16] = v[16][0] = v[16][16] = value;
}

void plasma_set_centre(uint16_t value) { plasma_grid.values[8][8] = value; }

namespace {

int32_t at(int y, int x) { return plasma_grid.values[y][x]; }

// A negative result wraps to a large unsigned value, as the grid stores it.
void store(int y, int x, int32_t value) { plasma_grid.values[y][x] = static_cast<uint16_t>(value); }

bool unset(int y, int x) { return plasma_grid.values[y][x] == plasma_unset; }

// The noise term for step s: centred on zero, up to half a step each way.
int32_t noise(int s, int h, bool noisy) {
    if (!noisy) return 0;
    int32_t r = static_cast<int32_t>(rng_below(256 * s));
    return r - (256 * h - 1);
}

void fill(bool noisy) {
    // The step s runs 16, 8, 4, 2 and h is half of it; s must be updated first, since h is derived
    // from the new s. Each round reads only cells on multiples of s, which earlier rounds or the
    // corners supplied.
    for (int s = 16, h = 8; h >= 1; s = h, h = s / 2) {
        for (int x = h; x <= 16 - h; x += s)
            for (int y = 0; y <= 16; y += s)
                if (unset(y, x)) store(y, x, (at(y, x - h) + at(y, x + h) + noise(s, h, noisy)) >> 1);
        for (int y = h; y <= 16 - h; y += s)
            for (int x = 0; x <= 16; x += s)
                if (unset(y, x)) store(y, x, (at(y - h, x) + at(y + h, x) + noise(s, h, noisy)) >> 1);
        for (int x = h; x <= 16 - h; x += s)
            for (int y = h; y <= 16 - h; y += s)
                if (unset(y, x)) {
                    int32_t mean = (at(y - h, x - h) + at(y + h, x - h) + at(y - h, x + h) + at(y + h, x + h)) >> 2;
                    store(y, x, mean + ((noise(s, h, noisy) * 181) >> 8));
                }
    }
}

}  // namespace

void plasma_fill() { fill(true); }

void plasma_fill_smooth() { fill(false); }

uint16_t pick_weighted_feature(uint16_t a, uint16_t b, uint16_t c, uint16_t d, int va, int vb, int vc,
                               int vd, int value) {
    constexpr int32_t exact = 1 << 24;
    const uint16_t features[4] = {a, b, c, d};
    const int targets[4] = {va, vb, vc, vd};
    int32_t weights[4];
    int64_t total = 0;
    for (int i = 0; i < 4; ++i) {
        int distance = std::abs(targets[i] - value);
        // The zero-feature test comes first, so an exact match cannot revive an absent feature.
        // Distances 1, 2 and 4 weigh 4:2:1, and distance 0 weighs the same as 1.
        weights[i] = features[i] == 0 ? 0 : distance == 0 ? exact : exact / distance;
        total += weights[i];
    }
    if (total == 0) return d;
    int64_t r = rng_below(static_cast<uint32_t>(total));
    for (int i = 0; i < 4; ++i) {
        if (r < weights[i]) return features[i];
        r -= weights[i];
    }
    return d;
}

// The 17x17 midpoint-displacement grid that shapes lakes, town outlines,
// block terrain, overlays and roads, and the weighted choice of a feature by
// closeness of its target value.
#pragma once

#include <cstdint>

inline constexpr int plasma_size = 17;
inline constexpr uint16_t plasma_unset = 0x7FFF;

struct PlasmaGrid {
    uint16_t values[plasma_size][plasma_size];  // [row][column]
};

// The one grid, reused by every caller.
extern PlasmaGrid plasma_grid;

void plasma_clear();
void plasma_set_corners(uint16_t value);
void plasma_set_centre(uint16_t value);
// Fills every unset value, with noise or by plain interpolation; pinned
// values never change.
void plasma_fill();
void plasma_fill_smooth();

// One of four features, at random, weighted by how close each target value
// lies to value; feature 0 never wins. All weights 0 gives d.
uint16_t pick_weighted_feature(uint16_t a, uint16_t b, uint16_t c, uint16_t d, int va, int vb, int vc,
                               int vd, int value);

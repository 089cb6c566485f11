// The Mindcrafter's mind powers: the table of the twelve powers, their
// failure chances and short info texts, and the Mindcrafter's 'm'.
#pragma once

#include <cstddef>
#include <cstdint>

struct MindPower {
    int32_t level;    // the character level that opens the power
    int32_t cost;     // spell points
    int32_t failure;  // base failure percent
    const char* name;
};

inline constexpr int mind_power_count = 12;

// Power 0..11.
const MindPower& mind_power(int index);
// How many powers the character's level opens; they are always the first ones.
int usable_mind_power_count();
// Percent, 0..95, for the character as it stands.
int mind_power_fail_chance(int index);
// The info suffix of a power at the character's level ("" for those with none).
void format_mind_power_info(char* out, size_t size, int index);

// ---- Stand-in until the mind powers land: the Mindcrafter's 'm'.
void mind_power_command();
// ---- End of stand-in.

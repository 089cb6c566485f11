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

// A power's line of the lists: label, name, level, cost, failure and info.
void format_mind_power_line(char* out, size_t size, int index);
// The menu of the usable powers: true with the chosen index, false on Escape.
bool choose_mind_power(int* out);
// The power's effect: false only when the player cancelled a direction or an
// item prompt, and then nothing is spent.
bool use_mind_power(int index);
// The Mindcrafter's 'm': the menu, the failure roll and its backlash, the
// effect, and the price, fainting when the spell points fell short.
void mind_power_command();

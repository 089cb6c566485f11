// The traps of chests: which trap bits a chest's trap value stands for.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr uint8_t CHEST_STR_NEEDLE = 0x01;
inline constexpr uint8_t CHEST_CON_NEEDLE = 0x02;
inline constexpr uint8_t CHEST_POISON_GAS = 0x04;
inline constexpr uint8_t CHEST_PARALYSE_GAS = 0x08;
inline constexpr uint8_t CHEST_EXPLODE = 0x10;
inline constexpr uint8_t CHEST_SUMMON = 0x20;

inline constexpr std::array<uint8_t, 64> chest_trap_table = {
    0,  4,  1,  2,  1,  2,  0,  4,  4,  1,  2,  4,  3,  3,  3,  32, 0,  1,  2,  8,  3,  32,
    8,  1,  2,  16, 0,  5,  6,  3,  48, 8,  36, 32, 16, 48, 0,  32, 16, 48, 48, 12, 16, 48,
    48, 12, 0,  3,  3,  13, 14, 7,  7,  15, 12, 12, 48, 48, 48, 48, 48, 48, 48, 48,
};

// The trap bits of a trap value; a value outside the table, as a damaged
// record may hold, is untrapped.
constexpr uint8_t chest_trap_bits(int value) {
    return value > 0 && value < static_cast<int>(chest_trap_table.size()) ? chest_trap_table[static_cast<size_t>(value)]
                                                                            : 0;
}

#include "game/melee_damage.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace {

// Indexed by deadliness 0..150; the gains shrink as it grows, and stop at 101.
constexpr std::array<uint8_t, 151> deadliness_table = [] {
    constexpr uint8_t first[101] = {
        0,   5,   10,  14,  18,  22,  26,  30,  33,  36,  39,  42,  45,  48,  51,  54,  57,  60,  63,  66,  69,
        72,  75,  78,  81,  84,  87,  90,  93,  96,  99,  102, 104, 107, 109, 112, 114, 117, 119, 122, 124, 127,
        129, 132, 134, 137, 139, 142, 144, 147, 149, 152, 154, 157, 159, 162, 164, 167, 169, 172, 174, 176, 178,
        180, 182, 184, 186, 188, 190, 192, 194, 196, 198, 200, 202, 204, 206, 208, 210, 212, 214, 216, 218, 220,
        222, 224, 226, 228, 230, 232, 234, 236, 238, 240, 242, 244, 246, 248, 250, 251, 253};
    std::array<uint8_t, 151> table{};
    for (int i = 0; i < 151; ++i) table[static_cast<size_t>(i)] = i < 101 ? first[i] : 255;
    return table;
}();

}  // namespace

int deadliness_percent(int deadliness) {
    if (deadliness > 150) return 355;
    if (deadliness > 0) return 100 + deadliness_table[static_cast<size_t>(deadliness)];
    if (deadliness >= -30) return 100 - deadliness_table[static_cast<size_t>(-deadliness)];
    return 0;
}

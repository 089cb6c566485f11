#include "player/mind_powers.h"

#include <algorithm>
#include <array>

#include "player/casting_odds.h"
#include "player/player_record.h"
#include "terminal/colours.h"
#include "terminal/format.h"

namespace {

// The levels rise down the table, so the usable powers are a prefix of it.
constexpr std::array<MindPower, mind_power_count> mind_powers = {{
    {1, 1, 15, "Neural Blast"},
    {2, 1, 20, "Precognition"},
    {3, 2, 25, "Minor Displacement"},
    {7, 6, 35, "Major Displacement"},
    {9, 7, 50, "Domination"},
    {11, 7, 30, "Pulverise"},
    {13, 12, 50, "Character Armour"},
    {15, 12, 60, "Psychometry"},
    {18, 10, 45, "Mind Wave"},
    {23, 15, 50, "Adrenaline Channeling"},
    {25, 10, 40, "Psychic Drain"},
    {28, 20, 45, "Telekinetic Wave"},
}};

}  // namespace

const MindPower& mind_power(int index) {
    return mind_powers[static_cast<size_t>(std::clamp(index, 0, mind_power_count - 1))];
}

int usable_mind_power_count() {
    int n = 0;
    while (n < mind_power_count && mind_powers[static_cast<size_t>(n)].level <= player->level) ++n;
    return n;
}

int mind_power_fail_chance(int index) {
    const MindPower& power = mind_power(index);
    return casting_fail_chance(power.failure, power.level, power.cost, 0, 0);
}

void format_mind_power_info(char* out, size_t size, int index) {
    const int l = player->level;
    switch (index) {
        case 0: format_into(out, size, " dam %dd%d", (l - 1) / 4 + 3, l / 15 + 3); break;
        case 2: format_into(out, size, " range %d", l > 24 ? l + 2 : 10); break;
        case 3: format_into(out, size, " range %d", 5 * l); break;
        case 5: format_into(out, size, " dam %dd8", (l - 5) / 4 + 8); break;
        case 6: format_into(out, size, " dur %d", l); break;
        case 8: format_into(out, size, " dam %d", l * ((l - 5) / 10 + 1)); break;
        case 9: format_into(out, size, " dur 11-%d", l + l / 2 + 10); break;
        case 10: format_into(out, size, " dam %dd6", l / 2); break;
        case 11: format_into(out, size, " dam %d", l < 40 ? 3 * l : 4 * l); break;
        default: format_into(out, size, "%s", ""); break;
    }
}

// ---- Stand-in until the mind powers land: the Mindcrafter's 'm' does nothing.
void mind_power_command() {}
// ---- End of stand-in.

#include "player/mutations.h"

#include <algorithm>
#include <bit>

#include "player/player_record.h"
#include "player/player_tables.h"

bool has_mutation(int row) { return (player->mutations[row / 32] >> (row % 32)) & 1u; }

// ---- Stand-ins, until the mutation module lands. ----
bool gain_mutation(int) { return false; }
bool lose_mutation(int) { return false; }
bool write_mutation_list(FILE*) { return true; }
// ---- End of stand-ins. ----

int mutation_regen_factor() {
    int held = 0;
    for (uint32_t word : player->mutations) held += std::popcount(word);
    int penalty = 10;
    if (player->race_id == RACE_BEASTMAN) held -= 10, penalty = 5;
    if (held <= 0) return 100;
    return std::max(10, 100 - penalty * held);
}

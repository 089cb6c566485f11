#include "effect/item_transforms.h"

#include <utility>

#include "player/deferred_work.h"
#include "player/player_record.h"
#include "terminal/rng.h"

void swap_two_random_stats() {
    int first = rng_below(stat_count);
    int second = first;
    while (second == first) second = rng_below(stat_count);
    std::swap(player->stat_max[first], player->stat_max[second]);
    std::swap(player->stat_cur[first], player->stat_cur[second]);
    player->update |= UPDATE_BONUS;
}

// ---- Stand-ins, until the item transformations lands. ----
bool disenchant_random_slot() { return false; }
void roll_nexus_effect(int) {}
void identify_all_carried() {}
int lift_light_curses() { return 0; }
int lift_all_curses() { return 0; }
bool place_glyph_of_warding() { return false; }
bool place_rune_of_explosion() { return false; }
void pull_object_to_player(int, int, bool) {}
bool transmute_item_to_gold() { return false; }
void create_stairs_here() {}
void brand_wielded_weapon(int) {}
void refuel_light_phlogiston() {}
// ---- End of stand-ins. ----

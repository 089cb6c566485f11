#include "effect/item_transforms.h"

#include <utility>

#include "data/item_kind_file.h"
#include "effect/item_enchanting.h"
#include "effect/item_identification.h"
#include "level/field_pool.h"
#include "level/grid.h"
#include "level/terrain.h"
#include "object/inventory.h"
#include "object/item_flags.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "records/save_load.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"
#include "world/level_quests.h"

namespace {

bool place_ward(int kind) {
    const GridCell& cell = grid_at(player->y, player->x);
    if (!terrain_is_floor_like(cell.feature) || cell.object_head != 0 || cell.monster != 0 || cell.field_head != 0) {
        show_message("The object resists the spell.");
        return false;
    }
    // A full pool lays nothing, and the scroll or the spell is not spent.
    return field_place(player->y, player->x, kind) != 0;
}

}  // namespace

void swap_two_random_stats() {
    int first = rng_below(stat_count);
    int second = first;
    while (second == first) second = rng_below(stat_count);
    std::swap(player->stat_max[first], player->stat_max[second]);
    std::swap(player->stat_cur[first], player->stat_cur[second]);
    player->update |= UPDATE_BONUS;
}

void identify_all_carried() {
    for (Item& item : inventory)
        if (item.kind != 0) identify_item(item);
}

int uncurse_equipment(bool include_heavy) {
    int count = 0;
    for (int slot = INVEN_WIELD; slot <= INVEN_FEET; ++slot) {
        Item& item = inventory[static_cast<size_t>(slot)];
        if (item.kind == 0 || !(item.ident & IDENT_CURSED)) continue;
        uint32_t f1 = 0, f2 = 0, f3 = 0;
        item_flags(item, f1, f2, f3);
        if ((f3 & ITEM3_PERMA_CURSE) || ((f3 & ITEM3_HEAVY_CURSE) && !include_heavy)) continue;
        lift_item_curse(item);
        player->update |= UPDATE_BONUS;
        player->window |= WINDOW_EQUIPMENT;
        ++count;
    }
    return count;
}

int lift_light_curses() { return uncurse_equipment(false); }
int lift_all_curses() { return uncurse_equipment(true); }

bool place_glyph_of_warding() { return place_ward(FIELD_KIND_GLYPH); }
bool place_rune_of_explosion() { return place_ward(FIELD_KIND_EXPLOSIVE_RUNE); }

void regenerate_current_level() {
    if (player->depth == 0 || quest_on_level(player->depth) != 0) {
        show_message("The world seems to change for a moment!");
        return;
    }
    show_message("The world changes!");
    if (autosave_l) save_game(true);
    player->leaving = 1;
}

// ---- Stand-ins, until the item transformations lands. ----
bool disenchant_random_slot() { return false; }
void roll_nexus_effect(int) {}
void pull_object_to_player(int, int, bool) {}
bool transmute_item_to_gold() { return false; }
void create_stairs_here() {}
void brand_wielded_weapon(int) {}
void refuel_light_phlogiston() {}
void release_void_blast() {}
// ---- End of stand-ins. ----

#include "object/item.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "data/artifact_file.h"
#include "data/item_kind_file.h"
#include "level/geometry.h"
#include "level/level_gen.h"
#include "level/map_display.h"
#include "monster/monster_list.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "terminal/memory.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"
#include "level/grid.h"

Item* item_list = nullptr;
int16_t item_list_capacity = 0;
int16_t item_high_water = 1;
int16_t item_live_count = 0;

bool item_is_artifact(const Item& item) { return (item.flags3 & ITEM3_INSTA_ART) != 0; }

bool item_is_fixed_artifact(const Item& item) { return item_is_artifact(item) && item.activate >= ACTIVATE_FIXED_ARTIFACT; }

bool item_is_ego(const Item& item) { return !item_is_artifact(item) && item.name != 0; }

bool item_is_potion(const Item& item) { return item.tval == TV_POTION; }

bool is_weapon_class(const Item& item) { return item.tval >= TV_SHOT && item.tval <= TV_SWORD; }

bool is_wearable_class(const Item& item) {
    return is_weapon_class(item) || (item.tval >= TV_BOOTS && item.tval <= TV_AMULET) || item.tval == TV_RING;
}

void clear_item(Item& item) { item = Item{}; }

void copy_item(Item& destination, const Item& source) { destination = source; }

void allocate_item_list(int capacity) {
    capacity = std::clamp(capacity, 1, static_cast<int>(INT16_MAX));  // slot 0 always exists, even unused
    if (item_list) item_list = static_cast<Item*>(mem_release(item_list, item_list_capacity * sizeof(Item)));
    item_list = mem_allocate_cleared<Item>(static_cast<size_t>(capacity));
    item_list_capacity = static_cast<int16_t>(capacity);
    item_high_water = 1;
    item_live_count = 0;
}

void take_kind_numbers(Item& item, const ItemKind& kind) {
    item.pval = kind.pval;
    item.wgt = kind.weight;
    item.to_h = kind.to_hit;
    item.to_d = kind.to_damage;
    item.to_a = kind.to_armour;
    item.ac = kind.armour;
    item.dd = kind.dice;
    item.ds = kind.sides;
}

void init_item_from_kind(Item& item, int kind_index) {
    const ItemKind& kind = item_kinds.records[kind_index];
    clear_item(item);
    item.kind = static_cast<int16_t>(kind_index);
    item.tval = kind.tval;
    item.sval = kind.sval;
    take_kind_numbers(item, kind);
    item.cost = kind.cost;
    item.flags1 = kind.flags[0];
    item.flags2 = kind.flags[1];
    item.flags3 = kind.flags[2];
    item.number = 1;
    // What anyone sees at a glance: how it is held, thrown or lit.
    item.known_flags2 = kind.flags[1] & (ITEM2_TWO_HAND | ITEM2_HALF_HAND);
    item.known_flags3 = kind.flags[2] & (ITEM3_GUN | ITEM3_THROW | ITEM3_LITE);
    if (kind.cost <= 0) item.ident |= IDENT_WORTHLESS;
    if (kind.flags[2] & ITEM3_LIGHT_CURSE) item.ident |= IDENT_CURSED;
}

int16_t take_item_slot() {
    if (item_high_water < item_list_capacity) {
        ++item_live_count;
        return item_high_water++;
    }
    for (int16_t i = 1; i < item_high_water; ++i) {
        if (item_list[i].kind != 0) continue;
        ++item_live_count;
        return i;
    }
    if (level_ready) show_message("Too many objects!");
    return 0;
}

namespace {

// The link that names the first object of the chain the object is in: its
// carrier's carried field or its grid's pile head; null for an uncarried
// object at (0, 0) or at a position off the level.
int16_t* chain_head_of(const Item& item) {
    // A savefile whose level failed to load may leave a carrier index that
    // points past the monster list.
    if (item.held_by != 0)
        return item.held_by > 0 && item.held_by < monster_list_capacity ? &monster_list[item.held_by].carried : nullptr;
    if ((item.y == 0 && item.x == 0) || !in_level_bounds(item.y, item.x)) return nullptr;
    return &grid_at(item.y, item.x).object_head;
}

bool strictly_inside_level(int y, int x) {
    return y > level_min_y && x > level_min_x && y < level_max_y - 1 && x < level_max_x - 1;
}

void free_item_slot(Item& item) {
    clear_item(item);
    --item_live_count;
}

}  // namespace

void unlink_item(int index) {
    Item& item = item_list[index];
    int16_t* link = chain_head_of(item);
    if (link == nullptr) return;
    while (*link != 0 && *link != index) link = &item_list[*link].next_item;
    if (*link == 0) return;
    *link = item.next_item;
    item.next_item = 0;
}

void delete_item(int index) {
    Item& item = item_list[index];
    unlink_item(index);
    if (item.held_by == 0 && strictly_inside_level(item.y, item.x)) redraw_grid(item.y, item.x);
    free_item_slot(item);
}

void delete_cell_items(GridCell& cell) {
    for (int16_t i = cell.object_head; i != 0;) {
        const int16_t next = item_list[i].next_item;
        free_item_slot(item_list[i]);
        i = next;
    }
    cell.object_head = 0;
}

void delete_items_at(int y, int x) {
    if (!strictly_inside_level(y, x)) return;
    delete_cell_items(grid_at(y, x));
    redraw_grid(y, x);
}

void move_item(int from, int to) {
    if (from == to) return;
    for (int i = 1; i < item_high_water; ++i)
        if (item_list[i].kind != 0 && item_list[i].next_item == from) item_list[i].next_item = static_cast<int16_t>(to);
    Item& item = item_list[from];
    int16_t* head = chain_head_of(item);
    if (head != nullptr && *head == from) *head = static_cast<int16_t>(to);
    copy_item(item_list[to], item);
    clear_item(item);
}

namespace {

// One walk of the list; a pass always finishes, however many it deletes.
int run_compaction_pass(int pass) {
    const int level_limit = 5 * pass;
    const int distance_limit = 100 - 5 * pass;
    int deleted = 0;
    for (int i = 1; i < item_high_water; ++i) {
        const Item& item = item_list[i];
        if (item.kind == 0 || item_kinds.records[item.kind].level > level_limit) continue;
        int y = item.y;
        int x = item.x;
        if (item.held_by != 0) {
            y = monster_list[item.held_by].y;
            x = monster_list[item.held_by].x;
            if (rng_below(100) < 90) continue;  // a carried object is harder to lose
        }
        if (distance_limit > 0 && grid_distance(y, x, player->y, player->x) < distance_limit) continue;
        const int threshold = item_is_artifact(item) && pass <= 999 ? 100 : 90;
        if (rng_below(100) < threshold) continue;
        delete_item(i);
        ++deleted;
    }
    return deleted;
}

// A live count out of step with the list (a damaged savefile, a stale
// count) must not keep the passes going when no record is left to delete.
bool list_holds_an_item() {
    for (int i = 1; i < item_high_water; ++i)
        if (item_list[i].kind != 0) return true;
    return false;
}

}  // namespace

void compact_item_list(int count) {
    if (count != 0) {
        show_message("Compacting objects...");
        player->redraw |= REDRAW_MAP;
        player->window |= WINDOW_OVERHEAD | WINDOW_DUNGEON;
    }
    // Ends also when nothing is left to delete: a small list limit can ask
    // for more than are live.
    for (int pass = 1, deleted = 0; deleted < count && item_live_count > 0 && list_holds_an_item(); ++pass)
        deleted += run_compaction_pass(pass);
    for (int j = item_high_water - 1; j >= 1; --j) {
        if (item_list[j].kind != 0) continue;
        move_item(item_high_water - 1, j);
        --item_high_water;
    }
}

void wipe_item_list() {
    const bool preserve = option_on(opt::preserve_mode);
    for (int i = 1; i < item_high_water; ++i) {
        Item& item = item_list[i];
        if (item.kind == 0) continue;
        if (preserve && item_is_fixed_artifact(item)) {
            // The byte may come from a savefile or the debug workshop.
            const size_t artifact = item.activate - 128u;
            if (artifact >= 1 && artifact < artifacts.count && artifacts.records[artifact].created == 1)
                artifacts.records[artifact].created = 0;
        }
        int16_t* head = chain_head_of(item);
        if (head != nullptr) *head = 0;
        clear_item(item);
    }
    item_high_water = 1;
    item_live_count = 0;
}

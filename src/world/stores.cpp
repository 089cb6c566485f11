/*
 * Keeps the stock of stores and homes: it hands out item arrays, judges what a store accepts,
 * merges or sorts items in, and makes new ones. Most of the stock functions work on current_store,
 * with current_entrance and current_building_flags describing the place, so these must be set and
 * the stock attached before items are added or made. Stores share a limited list of arrays, and
 * the one attached longest ago loses its items when another needs room; homes are held apart and
 * are not pushed out. New items pass the same acceptance test and sorting as offered ones.
 */
#include "world/stores.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "data/field_kind_file.h"
#include "level/field_actions.h"
#include "level/field_pool.h"
#include "level/grid.h"
#include "object/inventory.h"
#include "object/item.h"
#include "object/item_knowledge.h"
#include "object/item_stacking.h"
#include "object/item_value.h"
#include "object/kind_allocation.h"
#include "object/magic_application.h"
#include "object/object_kinds.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "player/virtues.h"
#include "terminal/memory.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"
#include "world/town_buildings.h"
#include "world/towns.h"

StoreRecord* current_store = nullptr;
int16_t current_entrance = 0;
uint8_t current_building_flags = 0;
int16_t stock_cache_count = 0;

namespace {

constexpr int new_stock_tries = 20;
constexpr int good_stock_surplus = 15;
constexpr int great_stock_surplus = 30;
constexpr int16_t torch_fuel = 2500;
constexpr int16_t lantern_fuel = 7500;
constexpr int number_limit = 255;

// Ordered by last attachment, with the oldest at entry 0. The first stock_cache_count entries are
// in use and the rest are null. Entries are addresses, so a StoreRecord must not move while it is
// listed.
std::array<StoreRecord*, STOCK_CACHE_SIZE> stock_cache{};
// Homes with an array; they never enter the list above.
std::vector<StoreRecord*> cached_homes;

Item* new_stock_array() { return mem_allocate_cleared<Item>(STORE_STOCK_SLOTS); }

// Leaves stock_cache and cached_homes as they are, so the caller has to take the store out of them
// as well.
void release_stock_array(StoreRecord& store) {
    store.stock = static_cast<Item*>(mem_release(store.stock, STORE_STOCK_SLOTS * sizeof(Item)));
    store.stock_count = 0;
}

// The list's entry i leaves; the later ones move up.
void remove_cache_entry(int i) {
    // Moving the later entries up instead of filling the gap with the last one keeps the order of
    // age, on which the choice of the store to drop depends.
    for (int k = i; k + 1 < stock_cache_count; ++k) stock_cache[static_cast<size_t>(k)] = stock_cache[static_cast<size_t>(k + 1)];
    stock_cache[static_cast<size_t>(--stock_cache_count)] = nullptr;
}

int cache_position(const StoreRecord& store) {
    for (int i = 0; i < stock_cache_count; ++i)
        if (stock_cache[static_cast<size_t>(i)] == &store) return i;
    return -1;
}

bool store_needs_good_items() { return (current_building_flags & (STORE_FLAG_GOOD | STORE_FLAG_GREAT)) != 0; }

// Runs a tester slot of the fields on the player's grid with the verdict
// starting as given.
uint8_t run_store_tester(const Item& item, int slot, uint8_t verdict) {
    StoreItemTest test{&item, verdict};
    field_run_slot_list(&grid_at(player->y, player->x).field_head, slot, &test);
    return test.verdict;
}

// The smaller of the two, so that no capacity can lead past the end of the allocated array.
int stock_slots_in_use() { return std::min<int>(current_store->capacity, STORE_STOCK_SLOTS); }

// Opens slot at for a new item: the items from it on move up by one.
int insert_into_stock(int at, const Item& item) {
    Item* stock = current_store->stock;
    // Copying runs from the end down so that no item is overwritten before it has moved: with 4
    // items and at = 1, slots 3, 2, 1 go to 4, 3, 2. The caller must have made sure that a slot is
    // free.
    for (int k = current_store->stock_count; k > at; --k) stock[k] = stock[k - 1];
    stock[at] = item;
    ++current_store->stock_count;
    return at;
}

// Higher tval first, then lower sval, then rods by lower pval, then the dearer item. Equal items
// go before neither way, so a newcomer lands behind its equals.
bool store_item_goes_before(const Item& a, const Item& b) {
    if (a.tval != b.tval) return a.tval > b.tval;
    if (a.sval != b.sval) return a.sval < b.sval;
    if (a.tval == TV_ROD && a.pval != b.pval) return a.pval < b.pval;
    return item_value(a) > item_value(b);
}

int dice_if(bool condition, int count, int sides) { return condition ? dice_sum(count, sides) : 0; }

bool tval_between(const Item& item, int first, int last) { return item.tval >= first && item.tval <= last; }

// Cheap items come in larger numbers, because a low value passes several limits and the dice add
// up: a potion worth 50 gets 1 + 3d5 + 1d5, one worth 100 only 1 + 1d5. For staffs, wands and rods
// it also changes the item, so the value must be taken beforehand.
int new_stock_quantity(Item& item, int32_t value) {
    int n = 1;
    if (item.tval == TV_LITE || item.tval == TV_FLASK || item.tval == TV_FOOD) {
        n += dice_if(value <= 5, 3, 5) + dice_if(value <= 20, 3, 5);
    } else if (item.tval == TV_SCROLL || item.tval == TV_POTION) {
        n += dice_if(value <= 60, 3, 5) + dice_if(value <= 240, 1, 5);
    } else if (tval_between(item, TV_LIFE_BOOK, TV_ARCANE_BOOK)) {
        n += dice_if(value <= 50, 2, 3) + dice_if(value <= 500, 1, 3);
    } else if (tval_between(item, TV_BOW, TV_SWORD) || tval_between(item, TV_BOOTS, TV_HARD_ARMOR)) {
        // Only items without a name come in numbers; a named one stays single.
        if (item.name == 0) n += dice_if(value <= 10, 3, 5) + dice_if(value <= 100, 3, 5);
    } else if (item.tval == TV_SPIKE || tval_between(item, TV_SHOT, TV_BOLT)) {
        n += dice_if(value <= 5, 5, 5) + dice_if(value <= 50, 5, 5) + dice_if(value <= 500, 5, 5);
    } else if (item.tval == TV_FIGURINE || item.tval == TV_STATUE) {
        n += dice_if(value <= 100, 2, 2) + dice_if(value <= 1000, 2, 2);
    } else if (item.tval == TV_STAFF || item.tval == TV_WAND || item.tval == TV_ROD) {
        // Two times in three the item stays single, and above a value of 3200 it does so in any
        // case.
        if (one_in(3)) {
            if (value <= 1600)
                n = 1 + dice_sum(1, 5);
            else if (value <= 3200)
                n = 1 + dice_sum(1, 3);
        }
        // The charges and charging time grow with the stack.
        item.pval = static_cast<int16_t>(item.pval * n);
    }
    return n;
}

// The chances are tried in turn, so each later one counts only when those before it failed: 50
// comes up in 24/25 of 1/150, about 0.64 percent.
int new_stock_discount(int32_t value) {
    if (value <= 4) return 0;
    if (one_in(25)) return 25;
    if (one_in(150)) return 50;
    if (one_in(300)) return 75;
    if (one_in(500)) return 90;
    return 0;
}

}  // namespace

// Falls back to all zeros when there is no field list or the index is outside 1 .. field_capacity
// - 1. Otherwise the reference points into the field list itself and follows whatever is done to
// that field.
const std::array<uint8_t, 8>& current_entrance_data() {
    static const std::array<uint8_t, 8> none{};
    if (field_list == nullptr || current_entrance <= 0 || current_entrance >= field_capacity) return none;
    return field_list[current_entrance].data;
}

uint32_t current_store_theme() {
    const auto& data = current_entrance_data();
    uint32_t theme = 0;
    // The lowest byte is stored first, so the loop starts at the last one: bytes 1, 2, 0, 0 give 2
    // * 256 + 1 = 513.
    for (int i = 3; i >= 0; --i) theme = theme << 8 | data[static_cast<size_t>(ENTRANCE_THEME + i)];
    return theme;
}

// Groups count from 0, so the number of groups is itself out of range. Kinds whose enter action is
// neither of the two doors pass with any group.
bool entrance_group_fits(const FieldKind& kind, int group) {
    const FieldActionHandler enter = kind.actions[FIELD_SLOT_PLAYER_ENTER];
    if (enter == field_action_door_store) return group < STORE_OWNER_GROUPS;
    if (enter == field_action_door_build) return group < BUILDING_OWNER_GROUPS;
    return true;
}

bool field_kinds_name_known_keepers() {
    for (int k = 0; k < field_kind_count; ++k) {
        const FieldKind& kind = field_kinds[k];
        if (!entrance_group_fits(kind, kind.data[ENTRANCE_OWNER_GROUP])) return false;
    }
    return true;
}

// Also makes the record the current store. The stock pointer is overwritten without being
// released, so an array still held here must be let go first.
void init_store_record(int town, int slot, int kind) {
    StoreRecord& store = towns[town].stores[slot];
    current_store = &store;
    store.owner = static_cast<uint8_t>(rng_below(STORE_OWNERS));
    store.stock = nullptr;
    store.kind = static_cast<uint8_t>(kind);
    store.closed_until = 0;
    store.insults = store.good_buys = store.bad_buys = 0;
    store.stock_count = 0;
    store.capacity = STORE_STOCK_SLOTS;
    store.last_visit = STORE_NEVER_VISITED;
}

// True means that a new, empty array was made and the caller has to fill it; false means that the
// earlier items are still there.
bool attach_store_stock(StoreRecord& store) {
    if (store_is_home(store)) {
        if (store.stock != nullptr) return false;
        store.stock = new_stock_array();
        store.stock_count = 0;
        cached_homes.push_back(&store);
        return true;
    }
    if (store.stock != nullptr) {
        // Taking the store out and adding it at the end marks it as the latest used, and keeps it
        // from being listed twice.
        const int at = cache_position(store);
        if (at >= 0) remove_cache_entry(at);
        stock_cache[static_cast<size_t>(stock_cache_count++)] = &store;
        return false;
    }
    // The oldest store's items are lost here. Its pointer and count are reset with them, so its
    // next attachment starts from an empty array.
    if (stock_cache_count >= STOCK_CACHE_SIZE) {
        StoreRecord& oldest = *stock_cache[0];
        release_stock_array(oldest);
        remove_cache_entry(0);
    }
    store.stock = new_stock_array();
    store.stock_count = 0;
    stock_cache[static_cast<size_t>(stock_cache_count++)] = &store;
    return true;
}

// Clears every pointer this code keeps to the record before its array goes, so it also suits a
// store that was never attached.
void release_store_stock(StoreRecord& store) {
    const int at = cache_position(store);
    if (at >= 0) remove_cache_entry(at);
    std::erase(cached_homes, &store);
    if (current_store == &store) current_store = nullptr;
    if (store.stock != nullptr) release_stock_array(store);
}

void empty_stock_cache() {
    while (stock_cache_count > 0) {
        // Working from the end means that no entries have to be moved. current_store is left
        // pointing at its record, whose stock is gone.
        release_stock_array(*stock_cache[static_cast<size_t>(stock_cache_count - 1)]);
        remove_cache_entry(stock_cache_count - 1);
    }
    for (StoreRecord* home : cached_homes) release_stock_array(*home);
    cached_homes.clear();
}

bool tester_store_will_buy(const Item& item) {
    if ((current_building_flags & STORE_FLAG_BLESSED) && !tester_blessed_or_not_polearm_or_sword(item)) return false;
    if (store_needs_good_items() && !tester_good_item(item)) return false;
    if (item_value(item) <= 0) return false;
    // The hook is given only the kind, so the theme has to be set before it is asked. The theme
    // stays set after the call.
    set_item_theme(current_store_theme());
    return item_theme_hook(item.kind) != 0;
}

bool store_accepts_item(const Item& item) {
    // The two testers start from opposite verdicts: the first refuses by raising 0, the second by
    // clearing 1. A verdict that no field changes therefore lets the item through both.
    if (run_store_tester(item, FIELD_SLOT_STORE_FIRST, 0) != 0) return false;
    if (run_store_tester(item, FIELD_SLOT_STORE_SECOND, 1) == 0) return false;
    return tester_store_will_buy(item);
}

// Wands and rods may differ in pval because store_merge_into adds the two up; staffs must agree.
// Named items and chests never match, and inscriptions are not compared.
bool store_items_match(const Item& a, const Item& b) {
    if (&a == &b || a.kind != b.kind) return false;
    if (a.pval != b.pval && a.tval != TV_WAND && a.tval != TV_ROD) return false;
    if (a.to_h != b.to_h || a.to_d != b.to_d || a.to_a != b.to_a) return false;
    if (a.name != 0 || b.name != 0) return false;
    if (a.flags1 != b.flags1 || a.flags2 != b.flags2 || a.flags3 != b.flags3) return false;
    if (a.timeout != b.timeout || a.ac != b.ac || a.dd != b.dd || a.ds != b.ds) return false;
    if (a.tval == TV_CHEST) return false;
    return a.discount == b.discount;
}

void store_merge_into(Item& into, const Item& from) {
    // The sum is formed as an int and cut to the limit before it is narrowed, so it cannot wrap;
    // items beyond STOCK_STACK_MAX are dropped.
    into.number = static_cast<uint8_t>(std::min(into.number + from.number, STOCK_STACK_MAX));
    if (into.tval == TV_ROD) into.pval = static_cast<int16_t>(into.pval + from.pval);
    if (into.tval == TV_WAND || into.tval == TV_STAFF) {
        // The pval belongs to the whole stack: 3 wands with 12 and 2 with 5 become 5 with 17.
        into.pval = static_cast<int16_t>(into.pval + from.pval);
        into.ac = 0;
    }
}

// Asks only about room, not whether the store wants the item. A full store still has room if a
// held stack would take it, by the same matching that the add functions use.
bool store_can_take(const Item& item) {
    const StoreRecord& store = *current_store;
    if (store.stock_count < stock_slots_in_use()) return true;
    for (int i = 0; i < store.stock_count; ++i) {
        const Item& held = store.stock[i];
        if (store_is_home(store) ? items_stack(held, item) : store_items_match(held, item)) return true;
    }
    return false;
}

// Books of the player's own type lead; a book_type of 0 means there are none. Awareness is
// compared before sval, so kinds the player is not aware of gather behind the others of their
// tval.
bool home_item_goes_before(const Item& a, const Item& b) {
    const int book = class_magic(player->class_id).book_type;
    const bool a_book = book != 0 && a.tval == book, b_book = book != 0 && b.tval == book;
    if (a_book != b_book) return a_book;
    if (a.tval != b.tval) return a.tval > b.tval;
    const bool a_aware = item_kind(a).aware != 0, b_aware = item_kind(b).aware != 0;
    if (a_aware != b_aware) return a_aware;
    if (a.sval != b.sval) return a.sval < b.sval;
    const bool a_known = item_counts_as_known(a), b_known = item_counts_as_known(b);
    if (a_known != b_known) return a_known;
    if (a.tval == TV_ROD && a.pval != b.pval) return a.pval < b.pval;
    return item_value(a) > item_value(b);
}

// Merging is tried first, so a full home can still take an item that stacks. The virtue changes
// only when a new slot is filled, not on a merge. The result is the slot, or -1 without room.
int home_add_item(const Item& item) {
    StoreRecord& store = *current_store;
    for (int i = 0; i < store.stock_count; ++i)
        if (items_stack(store.stock[i], item)) {
            merge_stacks(store.stock[i], item);
            return i;
        }
    if (store.stock_count >= stock_slots_in_use()) return -1;
    int at = 0;
    while (at < store.stock_count && !home_item_goes_before(item, store.stock[at])) ++at;
    insert_into_stock(at, item);
    adjust_virtue(VIRTUE_SACRIFICE, -1);
    return at;
}

int store_add_item(const Item& offered) {
    if (item_value(offered) <= 0 || !store_accepts_item(offered)) return -1;
    // The changes go to a copy, so the offered item stays as it was. They come before the search
    // and the sorting, which then see the item as it will lie in the stock.
    Item item = offered;
    item.inscription = 0;
    item.feeling = 0;
    item.known_flags1 = item.flags1;
    item.known_flags2 = item.flags2;
    item.known_flags3 = item.flags3;
    item.ident |= IDENT_FULLY_KNOWN;
    StoreRecord& store = *current_store;
    for (int i = 0; i < store.stock_count; ++i)
        if (store_items_match(store.stock[i], item)) {
            store_merge_into(store.stock[i], item);
            return i;
        }
    if (store.stock_count >= stock_slots_in_use()) return -1;
    int at = 0;
    while (at < store.stock_count && !store_item_goes_before(item, store.stock[at])) ++at;
    return insert_into_stock(at, item);
}

// Holds the result within what the one-byte number can store: 3 with a delta of -5 gives 0. An
// emptied stack keeps its slot until stock_remove_if_empty is called.
void stock_change_number(int slot, int delta) {
    Item& item = current_store->stock[slot];
    item.number = static_cast<uint8_t>(std::clamp(item.number + delta, 0, number_limit));
}

void stock_remove_if_empty(int slot) {
    StoreRecord& store = *current_store;
    if (slot < 0 || slot >= store.stock_count) return;
    const Item& item = store.stock[slot];
    if (item.kind == 0 || item.number != 0) return;
    --store.stock_count;
    // The later items each move down a slot, so slot numbers held by a caller beyond this one are
    // off by one afterwards. The old last slot is cleared because its item now exists twice.
    for (int k = slot; k < store.stock_count; ++k) store.stock[k] = store.stock[k + 1];
    clear_item(store.stock[store.stock_count]);
}

void set_stock_quantity_and_discount(Item& item) {
    const int32_t value = item_value(item);
    const int n = new_stock_quantity(item, value);
    int discount = new_stock_discount(value);
    if (item.name != 0) {
        if (discount != 0 && cheat_peek) show_message("No discount on powerful items.");
        discount = 0;
    }
    item.discount = static_cast<uint8_t>(discount);
    // The division rounds down, so at least one item remains: 10 at a discount of 25 become 8, and
    // a single one at 90 stays 1.
    item.number = static_cast<uint8_t>(n - n * discount / 100);
}

namespace {

// One new item from the store's theme, prepared by the caller, as far as
// one can be made in its tries.
void make_one_stock_item() {
    const auto& data = current_entrance_data();
    const int lowest = data[ENTRANCE_LOWEST_LEVEL];
    const int highest = data[ENTRANCE_HIGHEST_LEVEL];
    for (int attempt = 0; attempt < new_stock_tries; ++attempt) {
        // Both ends are included: 5 and 10 give 5..10. If highest lies below lowest, the range is
        // held at 1 and the level is lowest.
        const int level = lowest + rng_below(std::max(highest - lowest + 1, 1));
        const int kind = pick_item_kind(level, 0);
        if (kind == 0) continue;
        Item item{};
        init_item_from_kind(item, kind);
        // The great flag is tested first, so it wins when both are set.
        if (current_building_flags & STORE_FLAG_GREAT)
            apply_magic_for_level(item, level, great_stock_surplus, MAGIC_GOOD);
        else if (current_building_flags & STORE_FLAG_GOOD)
            apply_magic_for_level(item, level, good_stock_surplus, 0);
        else
            apply_magic_for_level(item, level, 0, 0);
        if (item.tval == TV_CHEST || !store_accepts_item(item)) continue;
        if (item.tval == TV_LITE) {
            if (item.sval == SV_TORCH) item.timeout = torch_fuel;
            if (item.sval == SV_LANTERN) item.timeout = lantern_fuel;
        }
        mark_item_known(item);
        item.ident |= IDENT_STORE_BOUGHT;
        set_stock_quantity_and_discount(item);
        // The item may join a held stack, or find no place, so a finished call does not always
        // raise stock_count.
        store_add_item(item);
        return;
    }
}

}  // namespace

void stock_make_new_items(int target, int calls) {
    StoreRecord& store = *current_store;
    // The target counts stacks, not items, and is cut to the slots the store can use. Leaving here
    // happens before any of the shared selection state is touched.
    const int room = std::min(target, stock_slots_in_use());
    if (store.stock_count >= room || calls <= 0) return;
    // The store's theme is worked out once for the whole run, and its draws
    // go by the kept running sums, as a level's build does: nothing made in
    // the run changes the theme or the kinds' chances, and the kinds drawn
    // are the ones the table's walk would draw.
    keep_theme_weights(true);
    // Theme and hook must be in place before prepare_kind_selection. Testing an item sets the
    // theme again, but from the same entrance, so the run keeps its theme.
    set_item_theme(current_store_theme());
    kind_hook = item_theme_hook;
    prepare_kind_selection();
    // Calls can end without a new stack, so their number is limited as well; the run may stop
    // short of the target.
    for (int call = 0; call < calls && store.stock_count < room; ++call) make_one_stock_item();
    // No later draw may come from the store's theme.
    kind_hook = nullptr;
    // Prepared again because the selection was last built with the theme hook in place.
    prepare_kind_selection();
    keep_theme_weights(false);
}

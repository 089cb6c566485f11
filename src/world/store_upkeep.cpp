/*
 * Turns over a store's stock and replaces its keeper; both leave a home untouched. The turnover
 * works on current_store, whose array must be attached: it removes random lots until the stack
 * count is down to one target, then has new items made towards a second.
 */
#include "world/store_upkeep.h"

#include <algorithm>

#include "level/level_gen.h"
#include "object/item.h"
#include "terminal/rng.h"
#include "terminal/string_pool.h"
#include "world/stores.h"

namespace {

constexpr int new_item_attempts = 100;

// The stock a turnover aims at: 6..18 stacks, or 3..9 in a small store.
int clamp_stock_target(int target) {
    if (current_store->capacity == STORE_STOCK_SLOTS) return std::clamp(target, 6, 18);
    return std::clamp(target, 3, 9);
}

}  // namespace

void store_turnover() {
    const int16_t rating = level_rating;
    StoreRecord& store = *current_store;
    if (store_is_home(store)) return;
    store.insults = 0;
    // With 12 stacks in a full-size store this gives 3..11, clamped to 6..11. A removal may take
    // only part of a stack, so the loop can run more often than the stacks it clears.
    int target = clamp_stock_target(store.stock_count - 1 - rng_below(9));
    while (store.stock_count > target) stock_remove_random();
    target = clamp_stock_target(store.stock_count + 1 + rng_below(9));
    target = std::min(target, store.capacity - 1);
    stock_make_new_items(target, new_item_attempts);
    level_rating = rating;
}

void store_new_owner(StoreRecord& store) {
    if (store_is_home(store)) return;
    const uint8_t old = store.owner;
    do {
        store.owner = static_cast<uint8_t>(rng_below(STORE_OWNERS));
    } while (store.owner == old);
    store.insults = 0;
    store.closed_until = 0;
    store.good_buys = 0;
    store.bad_buys = 0;
    const int16_t on_sale = intern_string("on sale");
    for (int i = 0; i < store.stock_count && store.stock != nullptr; ++i) {
        Item& item = store.stock[i];
        if (item.name == 0) item.discount = 50;
        item.ident &= static_cast<uint8_t>(~IDENT_FIXED_PRICE);
        item.inscription = on_sale;
    }
}

void stock_remove_random() {
    StoreRecord& store = *current_store;
    if (store.stock_count <= 0) return;
    const int slot = rng_below(store.stock_count);
    Item& item = store.stock[slot];
    int n = item.number;
    // From 7 items the lot is 7, 4 or 1, and 1 comes up half the time.
    if (one_in(2)) n = (n + 1) / 2;
    if (one_in(2)) n = 1;
    // The stack shares one pval, so the lot takes its part: 2 of 5 wands with 10 leave 6.
    if ((item.tval == TV_WAND || item.tval == TV_ROD || item.tval == TV_STAFF) && item.number > 0)
        item.pval = static_cast<int16_t>(item.pval - item.pval * n / item.number);
    stock_change_number(slot, -n);
    stock_remove_if_empty(slot);
}

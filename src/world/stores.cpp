#include "world/stores.h"

#include <array>
#include <cstddef>

#include "object/item.h"
#include "terminal/rng.h"
#include "world/towns.h"

int16_t stock_cache_count = 0;

namespace {

std::array<std::array<Item, STORE_STOCK_SLOTS>, STOCK_CACHE_SIZE> stock_pool{};

}  // namespace

bool attach_store_stock(StoreRecord& store) {
    if (store.stock != nullptr || stock_cache_count >= STOCK_CACHE_SIZE) return false;
    auto& stock = stock_pool[static_cast<size_t>(stock_cache_count++)];
    stock.fill(Item{});
    store.stock = stock.data();
    return true;
}

void empty_stock_cache() { stock_cache_count = 0; }

// ---- Stand-in until the stores land.
namespace {
constexpr int32_t never_visited = -100000;
}  // namespace

void init_store_record(int town, int slot, int kind) {
    StoreRecord& store = towns[town].stores[slot];
    store.owner = static_cast<uint8_t>(rng_below(STORE_OWNERS));
    store.stock = nullptr;
    store.kind = static_cast<uint8_t>(kind);
    store.closed_until = 0;
    store.insults = store.good_buys = store.bad_buys = 0;
    store.stock_count = 0;
    store.capacity = STORE_STOCK_SLOTS;
    store.last_visit = never_visited;
}
// ---- End of stand-in.

#include "world/stores.h"

#include <array>
#include <cstddef>

#include "object/item.h"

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

// The stores, homes and service buildings of the towns: their records and
// the stock arrays they are given.
#pragma once

#include <cstdint>

struct Item;

inline constexpr int STORE_STOCK_SLOTS = 24;
inline constexpr int STORE_OWNERS = 32;  // keepers in each owner group
inline constexpr int BUILDING_KIND_HOME = 7;
// At most this many stores have their stock in memory at once.
inline constexpr int STOCK_CACHE_SIZE = 100;

struct StoreRecord {
    uint8_t kind;  // row of the building-kind table
    uint8_t owner;
    int16_t insults;
    int16_t good_buys;
    int16_t bad_buys;
    int32_t closed_until;  // game turn
    int32_t last_visit;    // game turn of the last maintenance
    uint8_t capacity;      // slots in use: 24, or 12 for a small store
    uint8_t stock_count;
    Item* stock;  // STORE_STOCK_SLOTS items while the store is in the stock cache
    uint16_t x;   // entrance grid, from the town's western block edge
    uint16_t y;   // and from its northern one
};

// ---- Stand-in until the stock cache is built: arrays handed out from a
// ---- fixed pool of STOCK_CACHE_SIZE, which a load empties first; nothing is
// ---- ever evicted, so a full pool gives no array.
extern int16_t stock_cache_count;
// Gives the store a cleared array of STORE_STOCK_SLOTS items: true when it
// was newly attached.
bool attach_store_stock(StoreRecord& store);
void empty_stock_cache();
// ---- End of stand-in.

// ---- Stand-in until the stores land: a new store of the kind in the town's
// ---- slot, with its keeper drawn and no stock; it does not become the
// ---- current store.
void init_store_record(int town, int slot, int kind);
// ---- End of stand-in.

// The stores, homes and service buildings of the towns: their records, the
// current store, what a store takes, its stock in order and the cache of
// stock arrays.
#pragma once

#include <array>
#include <cstdint>

struct FieldKind;
struct Item;

inline constexpr int STORE_STOCK_SLOTS = 24;
inline constexpr int STORE_SMALL_CAPACITY = 12;
inline constexpr int STORE_OWNERS = 32;  // keepers in each owner group
inline constexpr int BUILDING_KIND_HOME = 7;
// At most this many stores that are not homes have their stock in memory.
inline constexpr int STOCK_CACHE_SIZE = 100;
// A stock stack never grows past this.
inline constexpr int STOCK_STACK_MAX = 99;
// A new store's last turnover, long enough ago for a full first upkeep.
inline constexpr int32_t STORE_NEVER_VISITED = -100000;

// The store flags of an entrance's data byte 7.
inline constexpr uint8_t STORE_FLAG_BLESSED = 0x01;  // buys only blessed or plain weapons
inline constexpr uint8_t STORE_FLAG_GOOD = 0x02;     // buys only good items; stock a little better
inline constexpr uint8_t STORE_FLAG_GREAT = 0x04;    // buys only good items; stock much better
inline constexpr uint8_t STORE_FLAG_SMALL = 0x08;    // half the stock slots
inline constexpr uint8_t STORE_FLAG_DOUBLE = 0x10;   // sells at twice the value
inline constexpr uint8_t STORE_FLAG_QUADRUPLE = 0x20;  // four times; with DOUBLE eight

// The entrance's data bytes.
inline constexpr int ENTRANCE_OWNER_GROUP = 0;
inline constexpr int ENTRANCE_LOWEST_LEVEL = 1;
inline constexpr int ENTRANCE_HIGHEST_LEVEL = 2;
inline constexpr int ENTRANCE_THEME = 3;  // four bytes, lowest first
inline constexpr int ENTRANCE_FLAGS = 7;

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
    Item* stock;  // STORE_STOCK_SLOTS items while the store is cached
    uint16_t x;   // entrance grid, from the town's western block edge
    uint16_t y;   // and from its northern one
};

inline bool store_is_home(const StoreRecord& store) { return store.kind == BUILDING_KIND_HOME; }

// The store every operation below works on, and the entrance field it was
// entered by (its data bytes give the keeper group, the stock levels, the
// theme and the flags). Tests set them directly.
extern StoreRecord* current_store;
extern int16_t current_entrance;
// The entrance's flags, copied on entry.
extern uint8_t current_building_flags;
// The entrance's data bytes; zeros while no field is current.
const std::array<uint8_t, 8>& current_entrance_data();
// The theme word of the entrance.
uint32_t current_store_theme();

// Keeper groups of the stores' table.
inline constexpr int STORE_OWNER_GROUPS = 9;
inline constexpr int STORE_HOME_GROUP = 7;
// Whether a field of the kind may carry this owner group: a store entrance
// names a row of the stores' keeper table, a building's one of the
// buildings'; other kinds may carry any byte.
bool entrance_group_fits(const FieldKind& kind, int group);
// Whether every entrance kind loaded names a keeper group that exists.
bool field_kinds_name_known_keepers();

// A new store of the kind in the town's slot, made the current store, with
// its keeper drawn and no stock. The slot must hold no array (a fresh slot,
// or one whose stock was released): the record forgets it.
void init_store_record(int town, int slot, int kind);

// ---- The stock cache. Stores that are not homes stand in a list, oldest
// ---- first; the oldest loses its array when a new one is needed. A home
// ---- keeps its array for the game once it has one.
extern int16_t stock_cache_count;
// Gives the store its array or makes it the newest of the list: true when a
// cleared array was newly attached.
bool attach_store_stock(StoreRecord& store);
// Takes the store out of the cache, releasing its array.
void release_store_stock(StoreRecord& store);
// Releases every array, homes' included.
void empty_stock_cache();

// What the current store takes: the entrance's two tester passes on the
// player's grid, then tester_store_will_buy.
bool store_accepts_item(const Item& item);
// The store's own rules: its flags, a value above 0 and its theme, which it
// leaves set.
bool tester_store_will_buy(const Item& item);
bool store_items_match(const Item& a, const Item& b);
void store_merge_into(Item& into, const Item& from);
// Whether the item fits into the current stock.
bool store_can_take(const Item& item);
// Puts the item in order into the current home or store: its slot, or -1.
int home_add_item(const Item& item);
int store_add_item(const Item& item);
// Whether a goes before b in the home's order.
bool home_item_goes_before(const Item& a, const Item& b);
void stock_change_number(int slot, int delta);
void stock_remove_if_empty(int slot);
// How many of a new stock item there are and its discount.
void set_stock_quantity_and_discount(Item& item);
// New items into the current store until it holds target stacks (and no
// more than it has room for), one attempt at an item at a time for at most
// calls attempts, each of up to twenty draws from the store's theme.
void stock_make_new_items(int target, int calls);

// Keeping the stores stocked: a turnover for every stretch of time the
// player was away, new keepers, and stock sold off while nobody watches.
#pragma once

#include <cstdint>

struct StoreRecord;

// Game turns that each turnover stands for, and the most run on one entry.
inline constexpr int32_t STORE_TURNOVER_TURNS = 10000;
inline constexpr int STORE_TURNOVERS_MAX = 20;
// Turnovers when a bought-up store brings out new stock.
inline constexpr int STORE_RESTOCK_TURNOVERS = 10;

// One turnover of the current store; a home is left alone.
void store_turnover();
void store_new_owner(StoreRecord& store);
// Part or all of one random stack of the current store goes.
void stock_remove_random();

// The keepers of the stores: nine groups of 32, the group named by a store
// entrance's first data byte and the row by the store's owner.
#pragma once

#include <array>
#include <cstdint>

#include "world/stores.h"

struct ShopOwner {
    const char* name;
    int16_t max_cost;  // the most paid for one sale, in hundreds of gold
    uint8_t max_inflation;  // greed of the opening price, percent
    uint8_t min_inflation;  // greed of the final price
    uint8_t haggle_per;
    uint8_t insult_max;
    uint8_t race;  // player-race index; the home's keepers have none
};

inline constexpr int SHOP_OWNER_COUNT = STORE_OWNER_GROUPS * STORE_OWNERS;
// The home's keepers stand for no race.
inline constexpr uint8_t SHOP_OWNER_NO_RACE = 99;

extern const std::array<ShopOwner, SHOP_OWNER_COUNT> shop_owners;

// The keeper of group and row, each kept to its table.
const ShopOwner& shop_owner(int group, int owner);
// The keeper of the current store.
const ShopOwner& current_keeper();

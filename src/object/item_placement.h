// Where the game gets its objects: a random object or heap of gold for the
// level, put on a grid while the level is built, and the one routine through
// which every thrown, dropped or created object lands near a spot.
#pragma once

#include <cstdint>

#include "object/item.h"

// The coin kinds, in rising worth.
inline constexpr int FIRST_GOLD_KIND = 480;
inline constexpr int GOLD_KIND_COUNT = 18;

// Fills a cleared item with an object for the object level, raised by
// goodness; theme points at the four percentages treasure, combat, magic,
// tools. False when no kind could be had.
bool make_random_item(Item& item, int goodness, const uint8_t* theme);
// Only strictly inside the level, on open ground, on an empty grid.
void place_random_item_at(int y, int x, bool good, bool great);
// Coin type 0 draws one for the object level. False only when the kind
// table holds no such coin.
bool make_gold_item(Item& item, int coin_type);
void place_gold_at(int y, int x);
// Lands the item near (y, x), breaking it first one time in 100 / chance
// (chance -1 never breaks, 0 is a drop from the pack): the landed object's
// index, 0 when it was lost. An artifact is never lost.
int drop_item_near(const Item& item, int breakage_percent, int y, int x);
// Count good (or great) objects dropped near (y, x); know bit 1 makes their
// kinds aware and them known, bit 2 makes them known.
void drop_good_items(int y, int x, int count, bool great, int know);

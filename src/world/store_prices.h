// What a store asks and pays: the price rule with its race and charisma
// tables, the bargain record, the insults, the haggles over a purchase and a
// sale with their offers, and every remark the keeper makes.
#pragma once

#include <array>
#include <cstdint>

#include "player/player_tables.h"

struct Item;

// Row the keeper's race, column the player's; 100 is neutral.
extern const std::array<std::array<uint8_t, race_count>, race_count> race_price_factors;
// By the player's charisma index.
extern const std::array<uint8_t, stat_index_count> charisma_price_factors;
// A keeper race outside the table counts as neutral.
int race_price_factor(int keeper_race, int player_race);
// The race factor of the current keeper and player plus the charisma factor.
int store_price_factor(int keeper_race);

inline constexpr int32_t STORE_PRICE_MAX = INT32_MAX;

// One item of the stack at the keeper's greed: what the current store asks,
// or with store_buys what it pays. 0 for an item worth nothing.
int32_t store_price_for(const Item& item, int greed, bool store_buys);
// The price of one item that the stock list shows.
int32_t stock_list_price(const Item& item);

bool store_price_is_settled(int32_t final_price);
void record_haggle_result(int32_t price, int32_t final_price);

// True when the keeper storms off and locks the doors.
bool store_add_insult();
// The same, with a remark when the doors stay open.
bool store_take_insult();
void store_forgive_insult();

// Whether "+" and "-" steps may be typed, and the last one; both cleared at
// the start of each haggle.
extern bool haggle_increments_allowed;
extern int32_t haggle_last_increment;

// A typed amount (an offer, a step, a wager): the digits after any spaces
// as far as they go, held at the largest price; anything else reads 0.
int32_t read_offer_number(const char* text);

// One offer asked on the top row: false on Escape. price is what an empty
// answer takes when final is set.
bool read_haggle_offer(const char* prompt, int32_t& offer, int32_t price, bool final);
// Asks until the offer does not fall back behind the last one (direction +1
// for a purchase, -1 for a sale), counting each that does as an insult:
// true when cancelled.
bool read_haggle_offer_guarded(const char* prompt, int32_t& offer, int32_t last_offer, int direction,
                               int32_t price, bool final);

// The item is a copy of the stack with the number in question: true when
// cancelled, else the agreed price of that many.
bool haggle_purchase(const Item& item, int32_t& price);
bool haggle_sale(const Item& item, int32_t& price);

void say_deal_done();
void say_counter_ask(int32_t price, int annoyance);
void say_counter_bid(int32_t price, int annoyance);
void say_storm_out();
void say_insulted();
void say_misheard();

// The keeper's reaction to what the sold items turned out to be worth
// (value) against what they seemed (guess), for what was paid.
void react_to_sale_price(int32_t price, int32_t value, int32_t guess);

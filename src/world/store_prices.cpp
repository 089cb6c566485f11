/*
 * Turns an item's worth into a price and lets the player haggle over it. store_price_for scales
 * the worth by race, charisma and greed; haggle_purchase and haggle_sale call it at the keeper's
 * highest and lowest greed for an opening and a final price, then hand both to run_haggle, which
 * tells the two apart by a HaggleSide. The outcome goes into the current store's counts of good
 * and bad bargains, which decide when later prices need no haggle, and its insults, which can lock
 * the doors. The current store and its keeper are shared state and have to be set before a haggle
 * starts.
 */
#include "world/store_prices.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "game/game_loop.h"
#include "object/item.h"
#include "object/item_value.h"
#include "player/player_record.h"
#include "player/virtues.h"
#include "terminal/format.h"
#include "terminal/key_input.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/prompts.h"
#include "terminal/rng.h"
#include "world/store_owners.h"
#include "world/stores.h"

// Entries are percentages that get added to the charisma factor, not multiplied by it: 120 makes a
// price 20 points worse for the player. Rows and columns have to stay in the order of the race
// indices, since race_price_factor looks them up by plain index.
const std::array<std::array<uint8_t, race_count>, race_count> race_price_factors = {{
    {{100, 105, 105, 110, 113, 115, 120, 125, 100, 105, 100, 124, 120, 110, 125, 115, 120, 120, 120, 120, 115, 120, 115, 105, 125, 125, 125, 125, 105, 120, 130}},  // Human
    {{120, 100, 130, 105, 130, 115, 105, 110, 135, 105, 120, 120, 115, 130, 110, 130, 105, 110, 115, 135, 125, 110, 115, 105, 115, 110, 100, 130, 115, 110, 120}},  // Half-Elf
    {{115, 120, 100, 115, 110, 120, 100, 115, 120, 125, 115, 110, 105, 125, 105, 105, 110, 110, 120, 105, 120, 105, 115, 125, 105, 110, 120, 110, 115, 110, 120}},  // Elf
    {{135, 110, 120, 95, 130, 100, 110, 110, 115, 115, 110, 120, 110, 130, 105, 115, 125, 120, 95, 110, 120, 115, 100, 120, 120, 105, 105, 110, 100, 120, 110}},  // Hobbit
    {{115, 100, 120, 110, 95, 110, 125, 95, 110, 130, 125, 105, 110, 120, 110, 120, 110, 100, 130, 135, 110, 105, 120, 115, 110, 115, 125, 110, 125, 110, 110}},  // Gnome
    {{135, 125, 110, 105, 120, 95, 130, 110, 110, 115, 125, 120, 140, 135, 135, 120, 110, 100, 125, 110, 100, 110, 100, 120, 110, 125, 120, 115, 110, 110, 130}},  // Dwarf
    {{110, 110, 105, 115, 105, 120, 101, 110, 125, 115, 115, 115, 120, 125, 120, 115, 125, 115, 120, 120, 95, 110, 120, 110, 120, 125, 105, 115, 125, 125, 110}},  // Half-Orc
    {{130, 115, 120, 125, 110, 120, 115, 101, 110, 110, 115, 110, 115, 125, 115, 110, 110, 115, 110, 120, 110, 120, 115, 110, 110, 110, 120, 115, 120, 120, 115}},  // Half-Troll
    {{105, 110, 110, 125, 120, 110, 110, 130, 100, 110, 135, 120, 110, 115, 120, 125, 125, 125, 110, 110, 105, 125, 110, 120, 115, 120, 100, 135, 120, 125, 125}},  // Amberite
    {{120, 120, 110, 120, 110, 110, 110, 115, 125, 100, 105, 110, 95, 125, 120, 120, 115, 100, 110, 130, 125, 120, 120, 105, 135, 125, 120, 115, 110, 110, 125}},  // High-Elf
    {{110, 110, 120, 115, 115, 120, 110, 125, 125, 110, 101, 120, 130, 125, 130, 105, 115, 120, 130, 120, 130, 105, 125, 105, 115, 105, 105, 110, 100, 110, 120}},  // Barbarian
    {{110, 110, 120, 115, 120, 120, 110, 110, 115, 120, 120, 101, 120, 120, 110, 120, 110, 120, 105, 105, 125, 120, 105, 115, 110, 120, 110, 105, 115, 110, 120}},  // Half-Ogre
    {{105, 125, 120, 125, 110, 110, 115, 125, 130, 115, 105, 115, 100, 115, 105, 115, 95, 110, 130, 120, 115, 120, 120, 130, 105, 100, 100, 130, 110, 115, 125}},  // Half-Giant
    {{115, 110, 125, 105, 120, 110, 115, 115, 125, 120, 105, 110, 110, 100, 125, 95, 100, 115, 105, 115, 120, 110, 120, 115, 115, 135, 110, 110, 95, 120, 115}},  // Half-Titan
    {{120, 110, 110, 120, 110, 110, 120, 130, 110, 125, 120, 95, 115, 120, 100, 120, 110, 130, 115, 100, 110, 125, 120, 110, 120, 120, 120, 115, 120, 120, 115}},  // Cyclops
    {{100, 130, 95, 120, 120, 120, 110, 110, 110, 110, 110, 115, 105, 125, 105, 120, 110, 125, 130, 115, 130, 120, 110, 135, 120, 120, 100, 115, 110, 110, 120}},  // Yeek
    {{110, 110, 115, 110, 125, 110, 125, 115, 110, 110, 125, 115, 110, 120, 125, 110, 101, 115, 130, 120, 105, 120, 120, 125, 125, 110, 120, 110, 110, 105, 105}},  // Klackon
    {{120, 120, 105, 115, 115, 100, 120, 125, 115, 125, 120, 120, 125, 100, 110, 120, 110, 101, 125, 115, 110, 130, 110, 135, 120, 115, 130, 100, 130, 110, 110}},  // Kobold
    {{135, 120, 110, 130, 110, 105, 115, 115, 130, 110, 105, 125, 110, 110, 125, 115, 125, 125, 95, 130, 125, 120, 120, 110, 95, 130, 130, 125, 120, 120, 125}},  // Nibelung
    {{110, 115, 110, 110, 120, 120, 120, 120, 115, 115, 120, 100, 120, 110, 110, 120, 105, 115, 105, 101, 105, 110, 100, 110, 120, 135, 110, 115, 115, 110, 105}},  // Dark-Elf
    {{135, 120, 95, 120, 120, 110, 105, 110, 110, 110, 125, 115, 130, 120, 115, 120, 105, 120, 110, 115, 100, 120, 120, 100, 120, 100, 120, 130, 120, 120, 105}},  // Draconian
    {{125, 120, 110, 120, 125, 110, 110, 125, 110, 105, 95, 110, 120, 125, 110, 120, 120, 115, 105, 115, 110, 101, 95, 120, 115, 100, 115, 105, 115, 110, 120}},  // Mindflayer
    {{120, 110, 120, 120, 115, 110, 120, 135, 110, 110, 110, 125, 105, 115, 120, 110, 120, 105, 115, 120, 100, 115, 95, 115, 105, 110, 110, 130, 110, 120, 120}},  // Imp
    {{110, 110, 125, 115, 125, 110, 120, 105, 110, 125, 125, 135, 120, 110, 115, 115, 110, 120, 125, 105, 115, 120, 110, 100, 120, 115, 120, 110, 115, 105, 115}},  // Golem
    {{105, 115, 115, 115, 120, 115, 95, 110, 110, 110, 135, 100, 115, 105, 105, 110, 115, 120, 100, 115, 120, 110, 125, 125, 100, 120, 125, 110, 125, 100, 115}},  // Skeleton
    {{110, 115, 120, 105, 125, 105, 110, 105, 95, 120, 130, 115, 95, 100, 125, 125, 125, 110, 120, 110, 110, 130, 105, 125, 115, 100, 135, 105, 115, 110, 110}},  // Zombie
    {{125, 110, 115, 110, 100, 110, 100, 100, 105, 105, 130, 110, 105, 110, 115, 115, 120, 120, 110, 115, 110, 120, 115, 135, 110, 115, 100, 130, 135, 115, 100}},  // Vampire
    {{130, 125, 100, 115, 105, 100, 105, 110, 110, 105, 120, 105, 110, 120, 115, 120, 110, 115, 115, 105, 115, 115, 125, 120, 115, 120, 105, 101, 95, 105, 110}},  // Spectre
    {{115, 120, 105, 115, 125, 125, 120, 95, 120, 100, 110, 120, 115, 110, 95, 100, 110, 135, 115, 130, 105, 115, 110, 100, 120, 125, 110, 125, 101, 115, 130}},  // Sprite
    {{115, 125, 110, 120, 125, 110, 115, 120, 95, 120, 110, 120, 120, 105, 120, 115, 95, 110, 115, 110, 115, 105, 115, 110, 100, 115, 115, 125, 95, 101, 125}},  // Beastman
    {{120, 115, 125, 110, 105, 120, 115, 110, 110, 120, 135, 110, 115, 115, 95, 120, 110, 110, 120, 100, 115, 110, 115, 120, 120, 125, 115, 130, 110, 105, 101}},  // Ghoul
}};

// Falls from 130 to 78 as the index rises, with the neutral 100 at index 15. If stat_index_count
// grew without new entries here, the rest would be zero and those indices would get a hundred
// points off.
const std::array<uint8_t, stat_index_count> charisma_price_factors = {
    130, 125, 122, 120, 118, 116, 114, 112, 110, 108, 106, 104, 103, 102, 101, 100, 99, 98, 97,
    96,  95,  94,  93,  92,  91,  90,  89,  88,  87,  86,  85,  84,  83,  82,  81,  80, 79, 78,
};

// run_haggle turns this on after the keeper's first counter, because a relative step needs an
// earlier offer to count from.
bool haggle_increments_allowed = false;
// Signed, negative for a step down. Zero means there is no step that an empty answer could repeat.
int32_t haggle_last_increment = 0;

namespace {

constexpr int neutral_factor = 100;
// Final prices up to this count as settled and leave no mark in the bargain record.
constexpr int settled_price = 9;
// The largest int16_t, where the bargain counts stop. A store whose good bargains reach it treats
// every price as settled.
constexpr int16_t bargain_limit = 32767;
constexpr int offer_length = 32;
// The shortest lock and also the largest random extra on top of it, so the doors stay shut for
// 25000 to 50000 turns.
constexpr int32_t locked_turns = 25000;
// This many offers may push the keeper beyond his final price; the next one ends the haggle.
constexpr int annoyance_limit = 3;
constexpr int price_row = 1;
constexpr int last_offer_column = 39;

constexpr int sound_worthless_sale = 17;
constexpr int sound_overpaid_sale = 18;
constexpr int sound_good_sale = 19;
constexpr int sound_great_sale = 20;

const char* const deal_done_remarks[] = {"Okay.", "Fine.", "Accepted!", "Agreed!", "Done!", "Taken!"};
// Here and in the two lists below each remark holds exactly one %s, because say_with_price passes
// a single argument, the price as text.
const char* const patience_remarks[] = {"You try my patience.  %s is final.", "My patience grows thin.  %s is final."};
const char* const counter_ask_remarks[] = {
    "I can take no less than %s gold pieces.",
    "I will accept no less than %s gold pieces.",
    "Ha!  No less than %s gold pieces.",
    "You knave!  No less than %s gold pieces.",
    "That's a pittance!  I want %s gold pieces.",
    "That's an insult!  I want %s gold pieces.",
    "As if!  How about %s gold pieces?",
    "My arse!  How about %s gold pieces?",
    "May the fleas of 1000 orcs molest you!  Try %s gold pieces.",
    "May your most favourite parts go moldy!  Try %s gold pieces.",
    "May Morgoth find you tasty!  Perhaps %s gold pieces?",
    "Your mother was an Ogre!  Perhaps %s gold pieces?",
};
const char* const counter_bid_remarks[] = {
    "Perhaps %s gold pieces?",
    "How about %s gold pieces?",
    "I will pay no more than %s gold pieces.",
    "I can afford no more than %s gold pieces.",
    "Be reasonable.  How about %s gold pieces?",
    "I'll buy it as scrap for %s gold pieces.",
    "That is too much!  How about %s gold pieces?",
    "That looks war surplus!  Say %s gold pieces?",
    "Never!  %s is more like it.",
    "That's an insult!  %s is more like it.",
    "%s gold pieces and be thankful for it!",
    "%s gold pieces and not a copper more!",
};
const char* const storm_out_remarks[] = {
    "Enough!  You have abused me once too often!",
    "Arghhh!  I have had enough abuse for one day!",
    "That does it!  You shall waste my time no more!",
    "This is getting nowhere!  I'm going to Londis!",
};
const char* const leave_remarks[] = {"Leave my store!", "Get out of my sight!", "Begone, you scoundrel!", "Out, out, out!"};
const char* const insulted_remarks[] = {
    "Try again.",
    "Ridiculous!",
    "You will have to do better than that!",
    "Do you wish to do business or not?",
    "You've got to be kidding!",
    "You'd better be kidding!",
    "You try my patience.",
    "Hmmm, nice weather we're having.",
};
const char* const misheard_remarks[] = {
    "I must have heard you wrong.",
    "I'm sorry, I missed that.",
    "I'm sorry, what was that?",
    "Sorry, what was that again?",
};
const char* const worthless_sale_remarks[] = {"Arrgghh!", "You bastard!", "You hear someone sobbing...",
                                              "The shopkeeper howls in agony!"};
const char* const overpaid_sale_remarks[] = {"Damn!", "You fiend!", "The shopkeeper curses at you.",
                                             "The shopkeeper glares at you."};
const char* const good_sale_remarks[] = {"Cool!", "You've made my day!", "The shopkeeper giggles.",
                                         "The shopkeeper laughs loudly."};
const char* const great_sale_remarks[] = {"Yipee!", "I think I'll retire!", "The shopkeeper jumps for joy.",
                                          "The shopkeeper smiles gleefully."};

// N comes from the array itself, so a list of remarks can grow without a count to keep in step.
template <size_t N>
void say_one_of(const char* const (&remarks)[N]) {
    show_message(remarks[rng_below(static_cast<int32_t>(N))]);
}

// The price goes into the remark as an argument, never as its format.
template <size_t N>
void say_with_price(const char* const (&remarks)[N], int32_t price) {
    char number[24];
    format_into(number, sizeof number, "%ld", static_cast<long>(price));
    char text[160];
    format_into(text, sizeof text, remarks[rng_below(static_cast<int32_t>(N))], number);
    show_message(text);
}

// Prices are worked out in 64 bits and brought back into range here, so a huge total is capped
// instead of wrapping round.
int32_t clamp_price(int64_t price) { return static_cast<int32_t>(std::clamp<int64_t>(price, 0, STORE_PRICE_MAX)); }

// Leaves the rest of the row alone, so that the last offer further right stays in view when the
// ask is drawn again.
void show_haggle_price(const char* word, int64_t price) {
    char text[64];
    format_into(text, sizeof text, "%s :  %ld", word, static_cast<long>(price));
    put_text(text, price_row, 0);
}

void show_last_offer(const char* format, int64_t offer) {
    // Wipes the whole row, the ask at its left included; run_haggle draws the ask again at the top
    // of its next round.
    put_line("", price_row, 0);
    char text[64];
    format_into(text, sizeof text, format, static_cast<long>(offer));
    put_text(text, price_row, last_offer_column);
}

void flush_message_line() { show_message(nullptr); }

// The keeper's step towards the player: x1 is how far the player came, in
// percent of the gap; an insult may lock the doors (true).
bool haggle_step_percent(int64_t& x1, int min_per, int max_per) {
    // If the doors stay open, too small a step is still answered: x1 keeps its value, so the
    // keeper moves just as little.
    if (x1 < min_per) {
        if (store_take_insult()) return true;
    } else if (x1 > max_per) {
        // A generous step is answered with three quarters of it, but not less than max_per: with
        // max_per 30, 60 becomes 45, and 36 becomes 30 rather than 27.
        x1 = std::max<int64_t>(3 * x1 / 4, max_per);
    }
    return false;
}

}  // namespace

int race_price_factor(int keeper_race, int player_race) {
    // A player race out of range gets the neutral factor as well, so neither index can read past
    // the table.
    if (keeper_race < 0 || keeper_race >= race_count || player_race < 0 || player_race >= race_count) return neutral_factor;
    return race_price_factors[static_cast<size_t>(keeper_race)][static_cast<size_t>(player_race)];
}

int store_price_factor(int keeper_race) {
    // An index out of range takes the factor at the nearer end of the table.
    const int charisma = std::clamp<int>(player->stat_index[STAT_CHR], 0, stat_index_count - 1);
    // The two are summed, so 200 is neutral: 120 for race and 95 for charisma give 215.
    return race_price_factor(keeper_race, player->race_id) + charisma_price_factors[static_cast<size_t>(charisma)];
}

int32_t store_price_for(const Item& item, int greed, bool store_buys) {
    int64_t value = item_value(item);
    // Has to leave before the minimum of 1 at the end, or worthless items would get a price.
    if (value <= 0) return 0;
    const int factor = store_price_factor(current_keeper().race);
    int64_t adjust;
    if (!store_buys) {
        // A neutral factor of 200 with greed 130 gives 130, so an item worth 50 costs 65. The
        // floor of 100 keeps the price from falling below the worth, however well the keeper likes
        // the player.
        adjust = std::max(factor + greed - 200, 100);
        // Each flag is applied in turn, so both together multiply the worth by eight.
        if (current_building_flags & STORE_FLAG_DOUBLE) value *= 2;
        if (current_building_flags & STORE_FLAG_QUADRUPLE) value *= 4;
    } else {
        // The mirror of the asking rule: factor 200 and greed 130 give 70, so an item worth 50
        // brings 35. The cap of 100 keeps the keeper from paying above the worth. A bad enough
        // factor makes this negative, which clamp_price then turns into 0.
        adjust = std::min(400 - (greed + factor), 100);
        if (current_building_flags & (STORE_FLAG_DOUBLE | STORE_FLAG_QUADRUPLE)) value /= 2;
    }
    // Adding 50 before the division rounds to the nearest whole. The outer maximum gives an item
    // of some worth a price of at least 1, even after halving or a negative adjustment.
    return std::max(clamp_price((adjust * value + 50) / 100), 1);
}

int32_t stock_list_price(const Item& item) {
    const ShopOwner& keeper = current_keeper();
    // A fixed-price stack shows the keeper's lowest price, the one store_buy_command charges for
    // it without a haggle.
    if (item.ident & IDENT_FIXED_PRICE) return store_price_for(item, keeper.min_inflation, false);
    if (option_on(opt::auto_haggle)) {
        const int32_t price = store_price_for(item, keeper.min_inflation, false);
        // The same tenth that haggle_purchase adds when it agrees quickly. The two have to change
        // together, or the list would show a price the player is not asked for.
        return store_price_is_settled(price) ? price : clamp_price(int64_t{price} + price / 10);
    }
    return store_price_for(item, keeper.max_inflation, false);
}

bool store_price_is_settled(int32_t final_price) {
    if (final_price <= settled_price) return true;
    const StoreRecord& store = *current_store;
    if (store.good_buys == bargain_limit) return true;
    // A bad bargain weighs as much as three good ones, and dearer goods need more of them: with
    // two bad bargains a final price of 500 takes more than 6 + 5 + 10 = 21 good ones.
    return store.good_buys > int64_t{3} * store.bad_buys + 5 + final_price / 50;
}

void record_haggle_result(int32_t price, int32_t final_price) {
    // final_price covers the whole quantity here, so ten items at 5 each do count although one
    // alone would be too cheap. A price settled by the record counts too and adds another good
    // bargain.
    if (option_on(opt::auto_haggle) || final_price <= settled_price) return;
    StoreRecord& store = *current_store;
    // A reference into the store's record, so the increment lands in the right tally. Only the
    // exact final price is a good bargain; agreeing one gold away from it is a bad one.
    int16_t& count = price == final_price ? store.good_buys : store.bad_buys;
    if (count < bargain_limit) ++count;
}

bool store_add_insult() {
    StoreRecord& store = *current_store;
    ++store.insults;
    // insult_max itself is still tolerated: with a limit of 12, the thirteenth insult not forgiven
    // shuts the doors.
    if (store.insults <= current_keeper().insult_max) return false;
    say_storm_out();
    // The good bargains go along with the insults, so once the doors open again the player has to
    // earn settled prices anew.
    store.insults = 0;
    store.good_buys = 0;
    store.bad_buys = 0;
    store.closed_until = game_turn + locked_turns + rng_below(locked_turns + 1);
    return true;
}

bool store_take_insult() {
    if (store_add_insult()) return true;
    say_insulted();
    return false;
}

void store_forgive_insult() {
    // Stops at zero, so good deals cannot be saved up against later insults.
    if (current_store->insults > 0) --current_store->insults;
}

int32_t read_offer_number(const char* text) {
    while (*text == ' ') ++text;
    int64_t n = 0;
    // Capped after each digit, so the next multiplication by ten fits in 64 bits however long the
    // text is.
    for (; *text >= '0' && *text <= '9'; ++text) n = std::min<int64_t>(n * 10 + (*text - '0'), STORE_PRICE_MAX);
    return static_cast<int32_t>(n);
}

// offer goes in as well as out: a typed step is added to the value the caller left there, and on
// Escape that value is unchanged.
bool read_haggle_offer(const char* prompt, int32_t& offer, int32_t price, bool final) {
    if (!haggle_increments_allowed) haggle_last_increment = 0;
    char asked[96];
    // Tested before the steps because an empty answer accepts the price when final is set, even if
    // a last step exists; the prompt has to promise the same.
    if (final)
        format_into(asked, sizeof asked, "%s [accept] ", prompt);
    else if (haggle_last_increment < 0)
        format_into(asked, sizeof asked, "%s [-%ld] ", prompt, -static_cast<long>(haggle_last_increment));
    else if (haggle_last_increment > 0)
        format_into(asked, sizeof asked, "%s [+%ld] ", prompt, static_cast<long>(haggle_last_increment));
    else
        format_into(asked, sizeof asked, "%s ", prompt);
    while (true) {
        flush_message_line();
        char line[offer_length + 1] = "";
        if (!prompt_for_text(asked, line, offer_length)) return false;
        const char* text = line;
        while (*text == ' ') ++text;
        if (*text == '\0') {
            if (final) {
                offer = price;
                haggle_last_increment = 0;
                return true;
            }
            // With an offer of 110 and a last step of +10, pressing Return offers 120.
            if (haggle_increments_allowed && haggle_last_increment != 0) {
                offer = clamp_price(int64_t{offer} + haggle_last_increment);
                return true;
            }
        } else if (*text == '+' || *text == '-') {
            // Before the first counter there is nothing to step from, so a signed answer falls
            // through to the complaint and the question is asked again.
            if (haggle_increments_allowed) {
                const int32_t step = read_offer_number(text + 1);
                // The sign is kept with the step, so that a later empty answer moves the same way.
                // The clamp below stops a step down at 0.
                haggle_last_increment = *text == '-' ? -step : step;
                offer = clamp_price(int64_t{offer} + haggle_last_increment);
                return true;
            }
        } else {
            offer = read_offer_number(text);
            // A plain number ends the run of steps, so the next empty answer does not repeat an
            // old one.
            haggle_last_increment = 0;
            return true;
        }
        show_message("Invalid response.");
        flush_message_line();
    }
}

bool read_haggle_offer_guarded(const char* prompt, int32_t& offer, int32_t last_offer, int direction, int32_t price,
                               bool final) {
    while (true) {
        if (!read_haggle_offer(prompt, offer, price, final)) return true;
        // The direction lets one comparison serve both sides. In a sale after a demand of 100,
        // asking 120 compares -120 with -100 and counts as an insult, while asking 100 again
        // passes.
        if (int64_t{offer} * direction >= int64_t{last_offer} * direction) return false;
        // A keeper who storms off ends the haggle the same way as Escape does.
        if (store_take_insult()) return true;
        // Drops the refused figure, so that a following step counts from the last offer that
        // stood.
        offer = last_offer;
    }
}

namespace {

// What tells a purchase from a sale: the player's offers rise (+1) or his
// demands fall (-1) towards the keeper's price, which moves the other way.
struct HaggleSide {
    // run_haggle multiplies differences by this, so that a positive result means "too far" for a
    // purchase and a sale alike.
    int direction;
    const char* prompt;
    const char* last_offer_format;
    // Speaks the keeper's new price; an annoyance above zero picks the remarks that call it final.
    void (*counter)(int32_t price, int annoyance);
};

// The offers and counters of one haggle, the prices already for the whole
// quantity: true when cancelled, else the agreed price.
bool run_haggle(const HaggleSide& side, const char* word, bool final, int64_t cur_ask, int64_t final_ask,
                int64_t last_offer, int32_t& price) {
    const int min_per = current_keeper().haggle_per;
    const int max_per = 3 * min_per;
    const int d = side.direction;
    int annoyance = 0;
    // The first answer is measured against last_offer, not against this 0, so in a purchase even
    // the very first offer is an insult if it lies below last_offer.
    int32_t offer = 0;
    haggle_increments_allowed = false;
    haggle_last_increment = 0;
    while (true) {
        show_haggle_price(word, cur_ask);
        if (read_haggle_offer_guarded(side.prompt, offer, static_cast<int32_t>(last_offer), d,
                                      static_cast<int32_t>(cur_ask), final))
            return true;
        // An offer better than what the keeper asks is taken as a slip: it costs no insult, but it
        // is not accepted either, and the player is asked again from his last offer.
        if (d * (offer - cur_ask) > 0) {
            say_misheard();
            offer = static_cast<int32_t>(last_offer);
            continue;
        }
        if (offer == cur_ask) break;
        // The guarded read and the two tests above leave offer short of cur_ask and not behind
        // last_offer, so the divisor cannot be zero and x1 lies between 0 and 99. With a last
        // offer of 100, an ask of 200 and an offer of 120, x1 is 20.
        int64_t x1 = 100 * (offer - last_offer) / (cur_ask - last_offer);
        if (haggle_step_percent(x1, min_per, max_per)) return true;
        // Shifts the keeper's answer by up to two percent either way.
        const int64_t x2 = x1 + rng_below(5) - 2;
        // If x2 stays at 20, the gap of 80 gives 16, plus 1 makes 17, and an ask of 200 falls to
        // 183. The extra 1 keeps the keeper moving when a small gap rounds to nothing; the floor
        // of 0 keeps him from backing away when x2 is negative.
        const int64_t x3 = std::max<int64_t>(d * (cur_ask - offer) * x2 / 100 + 1, 0);
        cur_ask -= d * x3;
        // The keeper does not go beyond his final price. He stops on it, and each offer that would
        // have pushed him further adds annoyance.
        if (d * (final_ask - cur_ask) > 0) {
            cur_ask = final_ask;
            word = "Final Offer";
            final = true;
            if (++annoyance > annoyance_limit) {
                // The result is not needed: the haggle is cancelled either way, and the commands
                // and visit_store look at the lock themselves.
                store_add_insult();
                return true;
            }
        } else if (d * (offer - cur_ask) >= 0) {
            // The keeper's step met or crossed the offer, so the player gets the price he named
            // and nothing better.
            cur_ask = offer;
            break;
        }
        last_offer = offer;
        haggle_increments_allowed = true;
        show_last_offer(side.last_offer_format, last_offer);
        side.counter(static_cast<int32_t>(cur_ask), annoyance);
    }
    price = static_cast<int32_t>(cur_ask);
    // Judged against the final price of the whole quantity: holding out to the keeper's limit is
    // what makes a bargain good.
    record_haggle_result(price, static_cast<int32_t>(final_ask));
    return false;
}

void settle_at_once(const char* remark) {
    show_message(remark);
    flush_message_line();
}

}  // namespace

bool haggle_purchase(const Item& item, int32_t& price) {
    const ShopOwner& keeper = current_keeper();
    const int64_t quantity = item.number;
    price = 0;
    int64_t cur_ask = store_price_for(item, keeper.max_inflation, false);
    int64_t final_ask = store_price_for(item, keeper.min_inflation, false);
    bool final = true;
    // Tested before auto_haggle, so a customer whose prices are settled does not pay the extra
    // tenth. Both cases start at the final price, where an empty answer accepts.
    if (store_price_is_settled(static_cast<int32_t>(final_ask)))
        settle_at_once("You eventually agree upon the price.");
    else if (option_on(opt::auto_haggle)) {
        settle_at_once("You quickly agree upon the price.");
        final_ask = clamp_price(final_ask + final_ask / 10);
    } else
        final = false;
    if (final) cur_ask = final_ask;
    // The player's opening offer, below any price the keeper could ask.
    const int64_t last_offer =
        std::max<int64_t>(clamp_price(item_value(item) * quantity * (200 - keeper.max_inflation) / 100), 1);
    static const HaggleSide buying{1, "What do you offer? ", "Your last offer: %ld", say_counter_ask};
    // The quantity comes in only here. The test for a settled price looks at one item, so a large
    // stack does not make it harder to pass.
    return run_haggle(buying, final ? "Final Offer" : "Asking", final, clamp_price(cur_ask * quantity),
                      clamp_price(final_ask * quantity), last_offer, price);
}

bool haggle_sale(const Item& item, int32_t& price) {
    const ShopOwner& keeper = current_keeper();
    const int64_t quantity = item.number;
    price = 0;
    int64_t cur_ask = store_price_for(item, keeper.max_inflation, true);
    int64_t final_ask = store_price_for(item, keeper.min_inflation, true);
    const int64_t purse = int64_t{keeper.max_cost} * 100;
    bool final = true;
    // Comes first because the purse is the limit whatever the bargain record or the option says.
    if (final_ask >= purse) {
        settle_at_once("You instantly agree upon the price.");
        final_ask = purse;
    } else if (store_price_is_settled(static_cast<int32_t>(final_ask))) {
        // An item worth nothing normally ends up here, with 0 as both price and opening demand, so
        // it can be given away.
        settle_at_once("You eventually agree upon the price.");
    } else if (option_on(opt::auto_haggle)) {
        settle_at_once("You quickly agree upon the price.");
        // Agreeing quickly costs the seller a tenth, just as it costs the buyer one.
        final_ask -= final_ask / 10;
    } else {
        final = false;
    }
    if (final) cur_ask = final_ask;
    // The player's opening demand, above any price the keeper could pay.
    const int64_t last_offer = clamp_price(item_value(item) * quantity * keeper.max_inflation / 100);
    static const HaggleSide selling{-1, "What price do you ask? ", "Your last bid %ld", say_counter_bid};
    return run_haggle(selling, final ? "Final Offer" : "Offer", final, clamp_price(cur_ask * quantity),
                      clamp_price(final_ask * quantity), last_offer, price);
}

void say_deal_done() { say_one_of(deal_done_remarks); }

void say_counter_ask(int32_t price, int annoyance) {
    if (annoyance > 0)
        say_with_price(patience_remarks, price);
    else
        say_with_price(counter_ask_remarks, price);
}

void say_counter_bid(int32_t price, int annoyance) {
    if (annoyance > 0)
        say_with_price(patience_remarks, price);
    else
        say_with_price(counter_bid_remarks, price);
}

void say_storm_out() {
    say_one_of(storm_out_remarks);
    say_one_of(leave_remarks);
}

void say_insulted() { say_one_of(insulted_remarks); }
void say_misheard() { say_one_of(misheard_remarks); }

void react_to_sale_price(int32_t price, int32_t value, int32_t guess) {
    // Widened so that four times the guess and five times the price cannot overflow. An item worth
    // what it seemed, and more than nothing, draws no reaction.
    const int64_t v = value, g = guess;
    if (v <= 0 && price > v) {
        say_one_of(worthless_sale_remarks);
        adjust_virtue(VIRTUE_HONOR, -1);
        adjust_virtue(VIRTUE_JUSTICE, -1);
        play_sound_event(sound_worthless_sale);
    } else if (v < g && price > v) {
        // It seemed better than it is and the keeper paid too much, for example a guess of 100, a
        // value of 50 and a price of 80.
        say_one_of(overpaid_sale_remarks);
        adjust_virtue(VIRTUE_JUSTICE, -1);
        if (one_in(4)) adjust_virtue(VIRTUE_HONOR, -1);
        play_sound_event(sound_overpaid_sale);
    } else if (g < v && v < 4 * g && price < v) {
        // The keeper gained, though the value is less than four times the guess: a guess of 30, a
        // value of 100 and a price of 20.
        say_one_of(good_sale_remarks);
        play_sound_event(sound_good_sale);
    } else if (v >= 4 * g && v > g && price < v) {
        // From four times the guess upwards; a guess of 10 and a value of 40 just qualify.
        say_one_of(great_sale_remarks);
        // Sold for less than a fifth of its value: 7 gold for something worth 40 passes, 8 does
        // not.
        if (int64_t{price} * 5 < v) adjust_virtue(VIRTUE_SACRIFICE, 1);
        play_sound_event(sound_great_sale);
    }
}

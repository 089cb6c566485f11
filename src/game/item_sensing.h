// Carried weapons and armour slowly give away how good they are.
#pragma once

#include <cstdint>

#include "object/item.h"
#include "object/item_selector.h"

enum ItemFeeling : uint8_t {
    FEEL_NONE = 0, FEEL_BROKEN, FEEL_TERRIBLE, FEEL_WORTHLESS, FEEL_CURSED, FEEL_UNCURSED, FEEL_AVERAGE,
    FEEL_GOOD, FEEL_EXCELLENT, FEEL_SPECIAL, FEEL_BAD, FEEL_DUBIOUS, FEEL_TAINTED,
};
inline constexpr int item_feeling_count = 13;
extern const char* const item_feeling_words[item_feeling_count];

// The fine-grained feeling, never FEEL_NONE; the coarse one, FEEL_NONE for an
// item that gives nothing away.
uint8_t sense_item_heavy(const Item& item);
uint8_t sense_item_light(const Item& item);
// Sensing happens on a tenth game turn with chance 1 in this, by the
// character's class and level (0 and 1 always succeed).
int32_t item_sensing_odds();
// Every tenth game turn: some carried items may be sensed.
void sense_inventory();
// The item selector's shape: the chosen index (negative for a floor object),
// the prompt, the text when nothing fits, the places to look in.
using ItemChooser = bool (*)(int* out, const char* prompt, const char* failure, int mode);
// The heavy feeling of one item chosen through the selector (the pack's own
// unless a caller brings another): whether an item was chosen.
bool meditate_on_item(ItemChooser choose = choose_item);

// Activating worn items (dragon scale mail breathes, three rings launch their
// element, artifacts and ego-items run their numbered or own activation), the
// random aura some activations call, and the unified use command.
#pragma once

#include <cstdint>

#include "object/item.h"

// A statue always; otherwise an item not on the floor, known (or of an
// aware kind that is easily known), that can be activated.
bool filter_activatable(const Item& item);
// The activation of the item index (0..36 carried, -n object n of the floor).
void activate_item(int index);
// 'A': over the equipment and the floor.
void activate_command();
// Drains or blasts by a draw of ten, the bolt and ball aimed at the direction.
void activate_random_aura(int direction);

// Ammunition of the wielded launcher's class, spikes, staffs, wands, rods,
// scrolls, potions, food, or a known activatable item worn.
bool filter_usable(const Item& item);
// The unified use: any usable item, by its class.
void use_item_command();

// What a dragon scale mail of a sub-class breathes: one of its choices drawn
// by its index (the first row is drawn as 0), of that damage and radius,
// then ready again after base + 0..spread turns.
struct BreathChoice {
    const char* word;
    int32_t type;
};
struct ScaleMailBreath {
    uint8_t sval;
    int32_t damage;
    int32_t radius;
    int32_t recharge_base;
    int32_t recharge_spread;
    uint8_t choice_count;
    BreathChoice choices[5];
};
// Null for a sub-class without a breath.
const ScaleMailBreath* scale_mail_breath(int sval);

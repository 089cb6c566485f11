// The derived state of the character, recomputed from scratch from race,
// class, level, equipment, mutations and timed effects. Nothing else writes it;
// everything else only asks for it through the update word.
#pragma once

#include <cstdint>

#include "object/item.h"

// Set around the first update pass of a game or level: the change messages
// are kept back and the spells are not recounted.
extern uint8_t silent_update;

// The update handlers, in the order one pass runs them.
void recompute_bonuses();
void recompute_light_radius();
void recompute_max_hp();
void recompute_max_mana();
void recount_spells();

// The stat moved by steps stat points: a point is 1 up to 18 and 10 above;
// going down, anything from 19 to 27 falls to 18 and nothing falls below 3.
int16_t step_stat_value(int16_t value, int steps);

// What the character carries without being slowed, in tenths of a pound.
int weight_limit();

// The class's melee skill change for a weapon of this weight (0 with no
// weapon, when the item is empty) and its missile skill change for the
// ammunition of the launcher worn.
int class_weapon_skill_adjustment(int class_id, int weapon_weight, const Item& weapon);
int class_missile_skill_adjustment(int class_id);


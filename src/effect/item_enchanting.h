// Raising an object's bonuses, forging an artifact out of a plain object and
// blessing a weapon.
#pragma once

#include "object/item.h"

// Bits of the `which` argument of enchant_item_bonus.
inline constexpr int ENCHANT_TO_HIT = 1;
inline constexpr int ENCHANT_TO_DAM = 2;
inline constexpr int ENCHANT_TO_AC = 4;
inline constexpr int ENCHANT_SURE = 8;  // no chance test at all

// Each raise is tried against the chance of the current bonus; true when any
// bonus was raised.
bool enchant_item_bonus(Item& item, int attempts, int which);
// A cursed object that is not bound for ever may lose its curse.
void try_break_curse(Item& item);
// The curse is gone and the object feels uncursed.
void lift_item_curse(Item& item);

// Each answers false only when no object was chosen.
bool enchant_item_prompt(int to_hit_attempts, int to_dam_attempts, int armour_attempts);
bool forge_artifact_prompt();
bool bless_weapon_prompt();

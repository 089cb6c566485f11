// Mixing two potions into a third by a table fixed for each game from its
// mixing seed, and what the player knows of that table.
#pragma once

#include <cstddef>
#include <cstdint>

#include "object/item.h"

inline constexpr int potion_mix_side = 64;

// The potion kind of each sub-class (the last in kind order), -1 for none.
extern int32_t PotionKindBySval[potion_mix_side];
// The kind two sub-classes make, -1 for none; symmetric.
extern int16_t PotionMixTable[potion_mix_side][potion_mix_side];
// 1 where the player knows the entry; the savefile keeps it.
extern uint8_t PotionMixKnown[potion_mix_side][potion_mix_side];

// Made again at every game start from the mixing seed, by the quick
// generator, so that the main sequence is untouched.
void build_potion_mix_table();
void mix_potions_command();
// The name of a fresh object of the kind, without article or details.
void potion_kind_name(char* buffer, size_t size, int kind);
// What is known about mixing the potion, in pages over a saved screen.
void show_potion_mixes(int kind);
// A fully identified potion teaches a few entries it takes part in.
void learn_potion_mixes(const Item& item);
// A new character knows no mixture.
void clear_potion_mix_known();

// What the player knows of mixing potions: one byte per pair of the 64
// potion sub-classes, kept by the savefile.
#pragma once

#include <cstdint>

inline constexpr int potion_mix_side = 64;

// ---- Stand-in until potion mixing lands: the knowledge alone, a plain
// ---- table that nothing reads yet.
extern uint8_t PotionMixKnown[potion_mix_side][potion_mix_side];
// Fully identifying a potion teaches what it makes mixed with each other
// potion; nothing is learnt yet.
void learn_potion_mixes(int sval);
// ---- End of stand-in.
// A new character knows no mixture.
void clear_potion_mix_known();

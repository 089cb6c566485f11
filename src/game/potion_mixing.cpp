#include "game/potion_mixing.h"

#include <cstring>

uint8_t PotionMixKnown[potion_mix_side][potion_mix_side] = {};

// Stand-in, until potion mixing lands.
void learn_potion_mixes(int) {}

void clear_potion_mix_known() { std::memset(PotionMixKnown, 0, sizeof PotionMixKnown); }

// Random artifacts: ordinary weapons, armour and jewellery given a set of
// powers that share a theme, a name and a price.
#pragma once

#include "object/item.h"

// The theme that steers one artifact's later powers; it lives for one
// creation only.
enum ArtifactBias : int {
    BIAS_NONE = 0,
    BIAS_ELEC, BIAS_POIS, BIAS_FIRE, BIAS_COLD, BIAS_ACID,
    BIAS_STR, BIAS_INT, BIAS_WIS, BIAS_DEX, BIAS_CON, BIAS_CHR,
    BIAS_CHAOS, BIAS_PRIESTLY, BIAS_NECROMANTIC, BIAS_LAW, BIAS_ROGUE, BIAS_MAGE, BIAS_WARRIOR, BIAS_RANGER,
};

// The entries of the resistance table, counted from 1.
inline constexpr int RESISTANCE_ENTRIES = 41;

// One resistance: entry specific (1..41) or a random one (0), steered by the
// bias; the bias it leaves. Asking for an entry and a bias at once is refused
// with a message and 0.
int random_resistance(Item& item, int specific, int bias);

// ---- Stand-in, until random artifacts are made: the object stays as it is.
bool make_random_artifact(Item& item, bool by_scroll);
// ---- End of stand-in.

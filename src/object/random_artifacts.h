// Random artifacts: ordinary weapons, armour and jewellery given a set of
// powers that share a theme, a name and a price.
#pragma once

#include <cstddef>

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

// Makes the object a random artifact; by scroll the player's class may set
// its theme, the player sees what it does and may name it. False, with
// nothing changed, under ironman_drusk.
bool make_random_artifact(Item& item, bool by_scroll);

// Each adds one power of its sort, steered by the bias, and gives the bias
// it leaves.
int add_random_pval_power(Item& item, int bias);
int add_random_misc_power(Item& item, int bias);
int add_random_slay(Item& item, int bias);
// A numbered activation of the bias's theme, or a random one, with its recharge.
void give_random_activation(Item& item, int bias);
// Negative bonuses and a set of curses.
void curse_random_artifact(Item& item);
// A made-up quoted name or a line of the name file of the class group and
// tier: 0 cursed, 1 low, 2 medium, 3 high.
void pick_random_artifact_name(char* out, size_t size, int tval, int tier);

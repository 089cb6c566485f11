// Transformations of carried items and of the player.
#pragma once

// Two different stats trade places, their maxima and current values both.
void swap_two_random_stats();

// ---- Stand-ins, until the item transformations lands. ----
// One random equipment slot loses enchantment: whether an item was touched.
bool disenchant_random_slot();
// What a nexus does to the player, by the source monster: nothing yet.
void roll_nexus_effect(int source);
// Light curses lifted from the equipment: how many.
int lift_light_curses();
// Every carried object is identified: nothing yet.
void identify_all_carried();
// ---- End of stand-ins. ----

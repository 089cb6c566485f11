// What passing time does to the world and the player, every tenth game turn.
#pragma once

#include "object/item.h"

// Once per game turn, after the monster pass.
void run_world_upkeep();

// The first half of every day of 100000 game turns.
bool by_day();

// Lights or darkens the surface's window for the hour of game_turn and asks
// for the map to be drawn again; for a change of hour that skips the upkeep.
void light_surface_for_hour();

// The share of spell-point regeneration that count pets whose races' levels
// sum to level_sum take: 0 when the character can keep them for free, else
// held to 5..95 percent.
int pet_upkeep_percent(int count, int level_sum);

// Regeneration at the given rate (a percentage of the maximum, in 1/65536ths).
void regenerate_hit_points(int percent);
void regenerate_spell_points(int percent);
void regenerate_monsters();

// The light after one turn of burning: its warnings, and the dark.
void report_light_fuel(Item& light);
// "!!" in the inscription asks to be told when the item is ready again.
void announce_recharge(const Item& item);

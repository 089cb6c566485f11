// Doors and chests: opening, closing, picking locks, disarming chests and
// what a chest does when its trap goes off.
#pragma once

#include <cstdint>

#include "game/chest_traps.h"

// The first chest of the grid's pile: its object index, or 0.
int chest_at_grid(int y, int x);
// Chests on the player's grid and around it with a trap value; with
// trapped_only, only known ones whose trap is real. The last found goes out.
int count_adjacent_chests(int* out_y, int* out_x, bool trapped_only);

// The skill a lock or a trap is worked with: a tenth in the dark or blind,
// a tenth again when confused or hallucinating.
int32_t handiwork_skill(int skill);

// Each uses the turn and answers whether it asks to be repeated.
bool try_open_door(int y, int x);
bool try_close_door(int y, int x);
bool try_pick_chest_lock(int y, int x, int chest);
bool try_disarm_chest(int y, int x, int chest);
void spring_chest_trap(int y, int x, int chest);
void open_chest(int y, int x, int chest);

// The 'o' and 'c' commands.
void command_open();
void command_close();

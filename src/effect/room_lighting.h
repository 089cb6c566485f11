// Lighting and darkening the room around a grid: a flood from the grid over
// the open grids near the player, whose grids and walls then glow or go dark.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int flood_list_capacity = 2000;

// The grids of the flood, each marked GRID_TEMP while listed; emptied by the
// routine that consumes them.
struct FloodGrid {
    int16_t y;
    int16_t x;
};
extern std::array<FloodGrid, flood_list_capacity> flood_list;
extern int flood_count;

// Lists an open grid near the player unless it is listed, off the level's
// interior, far, or a corridor-like grid beyond 9 of the player.
void flood_list_add(int y, int x);
// Walls among the eight neighbours inside the level.
int count_wall_neighbours(int y, int x);
// The longest run of open neighbours going round the grid.
int count_open_run(int y, int x);
// Every listed grid and its neighbours glow, are memorised and may wake
// their sleepers; the list is emptied.
void light_listed_grids();
// Every listed grid and its neighbours stop glowing; floors are forgotten
// unless still seen; the list is emptied.
void darken_listed_grids();

void light_room_at(int y, int x);
void darken_room_at(int y, int x);

// A weak light (darkness) ball of the damage round the player within the
// radius, then the player's room lit (darkened); always true.
bool brighten_surroundings(int damage, int radius);
bool darken_surroundings(int damage, int radius);

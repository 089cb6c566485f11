// The commands that act on the dungeon around the player: stairs, searching,
// tunnelling, disarming, the alter command, spikes and resting. Doors and
// chests are in door_commands.h.
#pragma once

// The keypad direction from the player to a neighbouring grid, 0 none.
int direction_toward(int y, int x);
// Known traps on the grids around the player, with the own grid; the last
// found goes out.
int count_adjacent_traps(int* out_y, int* out_x, bool include_own);

// The neighbour a command points at, asked for by direction; false, with the
// player disturbed, when none was given.
bool aim_at_neighbour(bool allow_here, int* y, int* x, int* direction);
// Uses the turn on a blow at the monster standing where the command points.
void monster_in_the_way(int y, int x);

// Each uses the turn and answers whether it asks to be repeated.
bool disarm_trap_field(int y, int x, int direction);
bool try_tunnel(int y, int x);
// Only for a blocking grid: forgets it, sets the new terrain and asks for
// the view updates; whether the grid was a wall.
bool set_tunnel_result(int y, int x, int feature);
// A pack slot of 0..22 holding spikes.
bool find_spike(int* out_slot);

void command_stairs_up();
void command_stairs_down();
void command_search();
void toggle_search_stance();
void command_tunnel();
void command_disarm();
void command_alter();
void command_spike();
void command_rest();

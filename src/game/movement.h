// Moving one step: walls, doors and fields that refuse the player, the rules
// of the Pattern, searching, and picking up what lies underfoot.
#pragma once

struct Item;

// Moves the player one grid in a keypad direction; jump swaps the pickup
// and disarm behaviour of the walk.
void step_player(int direction, bool jump);
// Puts the player on a grid: the fields' leave and enter slots, the surface
// window, the redraws and the view's update, but no search or pickup.
void place_player_at(int y, int x);
// The Pattern's rules for a step between two grids; may ask, hurt and summon.
bool pattern_step_allowed(int from_y, int from_x, int to_y, int to_x);
bool is_pattern_grid(int y, int x);
void summon_pattern_guardian(int y, int x);
// One search of the grids around and under the player.
void search_adjacent();
// The pile under the player after a move or a stay.
void collect_floor_objects(bool pickup);
void pickup_floor_item(int index);
// The pack has room for it and an inscription holds "=g".
bool has_auto_pickup_inscription(const Item& item);

// The count prefix of a command becomes its repeat count.
void take_count_as_repeat();

// The commands: walk (';', or '-' with jump) and stay (',' and 'g').
void walk_command(bool jump);
void stay_command(bool pickup);

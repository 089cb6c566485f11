// Teleporting the player and monsters, moving the player a level up or down,
// and word of recall.
#pragma once

// The player lands on a free grid between about half (a third past 50) and
// the whole distance away, capped at 200, the range widening after each
// failed pass; awake teleporting monsters next to the old grid may follow.
void teleport_player_randomly(int distance);
// The player lands on a free grid within the radius of (y, x), the radius
// growing while none is found.
void teleport_player_near_grid(int y, int x, int radius);
// The monster moves to a free grid between distance / 2 and distance from
// it: whether it moved.
bool teleport_monster_away(int index, int distance);
// The monster follows the player with a chance of its race level in 100.
void teleport_monster_to_player(int index);
// The player picks a grid on the map and jumps there, or slips and lands at
// random: whether a grid was chosen.
bool cast_dimension_door();
// The player rises or sinks one level.
void shift_player_level();
// Whether recall can work here; says "Nothing happens." when not.
bool recall_possible();
// Starts recall with the delay in player turns, or cancels a running one.
void toggle_recall(int delay);
void start_recall_random_delay();

// Teleporting the player and monsters, and recall.
#pragma once

// ---- Stand-ins, until teleportation lands. ----
// Nothing moves yet; the calls are counted.
void teleport_player_randomly(int distance);
extern int teleport_calls;
extern int last_teleport_distance;
// The monster moves to a free grid between distance / 2 and distance from
// it, drawn up to 5000 times: whether it moved.
bool teleport_monster_away(int index, int distance);
// A new level in place of the current one.
void regenerate_current_level();
// Up or down a level, and the recall countdown: nothing yet.
void shift_player_level();
void start_recall_random_delay();
// ---- End of stand-ins. ----

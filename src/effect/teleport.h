// Teleporting the player and monsters, and recall.
#pragma once

// ---- Stand-ins, until teleportation lands. ----
// Nothing moves yet; the calls are counted.
void teleport_player_randomly(int distance);
extern int teleport_calls;
extern int last_teleport_distance;
// ---- End of stand-ins. ----

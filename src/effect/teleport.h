// Teleporting the player and monsters, and recall.
#pragma once

// ---- Stand-ins, until teleportation lands. ----
void teleport_player_randomly(int distance);
// ---- End of stand-ins. ----

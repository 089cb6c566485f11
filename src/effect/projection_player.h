// What a monster's projection does to the player standing in its area.
#pragma once

// Answers false for the player's own projections and for a grid that is not
// the player's; true for every other call, whatever the type did.
bool projection_hit_player(int source, int distance, int y, int x, int damage, int type, int radius);

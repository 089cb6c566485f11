// The surface window: 9 x 9 blocks round the player's block, which follow the
// player, a row or a column at a time or all at once.
#pragma once

// Set while the window holds no block built for its offsets, so that the next
// recentring builds all 81 whatever the offsets say.
extern bool wild_cache_unbuilt;

// After the player's surface position changed: marks the cell known, sets
// the current town and moves the window.
void recentre_wild_cache();
// Empties and builds all 81 blocks for the offsets.
void rebuild_wild_cache();

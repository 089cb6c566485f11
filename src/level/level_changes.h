// Small level-wide operations many effects and commands share: changing a
// grid's terrain while the level is in play, choosing the monster the health
// bar shows, and interrupting what the player is repeating.
#pragma once

// Every change of terrain goes through here; in play the grid is memorised
// and redrawn. View and flow updates are left to the callers that need them.
void set_grid_feature(int y, int x, int feature);

// The monster the health bar shows, 0 none; the bar is redrawn.
void track_monster_health(int index);

// Stops resting, repeating and running; with leave_search also searching.
void interrupt_player(bool leave_search);

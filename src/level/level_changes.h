// Small level-wide operations many effects and commands share: magic
// mapping, enlightenment and its opposite, changing a grid's terrain while
// the level is in play, the trackers of the health bar and the recall
// windows, and interrupting what the player is repeating.
#pragma once

#include <cstdint>

void map_surroundings();
// The whole level in the dungeon, the surroundings on the surface.
void map_level_or_surroundings();
void enlighten_level();
void forget_whole_level();

// Every change of terrain goes through here; in play the grid is memorised
// and redrawn. View and flow updates are left to the callers that need them.
void set_grid_feature(int y, int x, int feature);

// The monster the health bar shows, 0 none; the bar is redrawn.
void track_monster_health(int index);
void track_monster_race(int16_t race);
void track_item_kind(int16_t kind);

// Stops resting, repeating and running; with leave_search also searching.
void interrupt_player(bool leave_search);

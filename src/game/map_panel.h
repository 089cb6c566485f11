// The map panel: which level rows and columns the main terminal shows, kept
// on the player by half-screen scrolling or by centring, and the screen
// offsets the map display draws with.
#pragma once

#include <cstdint>

// The level row and column shown first and last, and the offsets from level
// to screen (screen row = y - panel_row_offset).
extern int16_t panel_row_min;
extern int16_t panel_row_max;
extern int16_t panel_col_min;
extern int16_t panel_col_max;
extern int16_t panel_row_offset;
extern int16_t panel_col_offset;

// The extent panel scrolling keeps within, set when the map buffers are
// resized for a new level.
extern int16_t map_height;
extern int16_t map_width;

// Derives the last row and column and the offsets from the first ones and
// the current terminal's size.
void update_panel_bounds();
// Moves the panel by dy and dx half screens, within the level: whether it moved.
bool scroll_panel(int dy, int dx);
// Brings the panel onto the player's grid, leaving the redraw to the next
// fixed point.
void keep_player_in_panel();
// Centres the panel on the player as far as the level allows.
void recenter_map_panel();

// The monster's wounds, then stunned, confused, afraid or asleep; the text
// lives until the next call.
const char* describe_monster_health(int index);

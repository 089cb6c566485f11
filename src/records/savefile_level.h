// The savefile's level block: the wilderness map with the surface window, the
// grid cells as run-length layers, and the level's lists.
#pragma once

#include <cstdint>

// Codes of read_dungeon: 0 for a level read whole.
inline constexpr int LEVEL_DAMAGED = 150;  // the header, the map, a layer or a record
inline constexpr int LEVEL_TOO_MANY_OBJECTS = 151;
inline constexpr int LEVEL_OBJECT_SLOT = 152;
inline constexpr int LEVEL_TOO_MANY_MONSTERS = 161;
inline constexpr int LEVEL_MONSTER_SLOT = 162;
inline constexpr int LEVEL_TOO_MANY_FIELDS = 151;
inline constexpr int LEVEL_FIELD_SLOT = 152;

// The header, the wilderness block, the layers of the dungeon and of the
// surface window (the window's alone on the surface) and the three lists,
// closed up first so that they run from 1 without holes.
void save_put_level();
// Into wiped lists: the grid, the piles, the monsters on their grids and
// counted on their races, the carried lists, the fields in their chains; the
// level is live when the stored position is not 0, 0.
int read_dungeon();

// The byte the wilderness block keeps beside the cache offsets: read, kept
// and written back, used nowhere.
extern uint8_t wild_block_spare;

// The window's bounds and cache offsets, the reserved byte, the surface seed
// and every cell of the map, column by column.
void save_put_wilderness();
// Refuses a window that the offsets do not give (an empty one is fine in the
// dungeon) and cells naming a kind or town that does not exist (unless the
// map is to be made anew); then puts the pool's blocks back into the cache in
// order.
bool read_wilderness();
// Files up to revision 23 made their wilderness by other rules: the loaded
// map and towns are replaced by a new one drawn from the stored generator.
bool older_wilderness_rebuilt();

// Three layers over rows top..bottom-1 and columns left..right-1 through the
// current accessor: info bits, terrain, and zeros, each as (count, value) runs
// that go on across row ends.
void save_put_grid_layers(int bottom, int top, int right, int left);
// Clears the info bits that play works out again, refuses a terrain that does
// not exist, and cuts a run at the rectangle's end.
bool read_grid_layers(int bottom, int top, int right, int left);
// The same layers of a rectangle that the game no longer keeps, read and
// checked as above and stored nowhere.
bool skip_grid_layers(int bottom, int top, int right, int left);
// The fourth layer of files of 2.1.3 and later up to revision 14: runs of a
// count and a 16-bit value over the rectangle, each clearing the cells'
// field lists. False at the file's end.
bool read_old_field_layer(int bottom, int top, int right, int left);

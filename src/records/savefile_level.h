// The savefile's level block: the wilderness map with the surface window, the
// grid cells as run-length layers, and the level's lists.
#pragma once

#include <cstdint>

// The byte the wilderness block keeps beside the cache offsets: read, kept
// and written back, used nowhere.
extern uint8_t wild_block_spare;

// The window's bounds and cache offsets, the reserved byte, the surface seed
// and every cell of the map, column by column.
void save_put_wilderness();
// Refuses a window that the offsets do not give (an empty one is fine in the
// dungeon) and cells naming a kind or town that does not exist; then puts
// the pool's blocks back into the cache in order.
bool read_wilderness();

// Three layers over rows top..bottom-1 and columns left..right-1 through the
// current accessor: info bits, terrain, and zeros, each as (count, value) runs
// that go on across row ends.
void save_put_grid_layers(int bottom, int top, int right, int left);
// Clears the info bits that play works out again, refuses a terrain that does
// not exist, and cuts a run at the rectangle's end.
bool read_grid_layers(int bottom, int top, int right, int left);

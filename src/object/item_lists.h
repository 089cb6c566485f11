// The lists of objects: the pack, equipment and floor-pile lists drawn over
// the map, the pack and equipment sub-windows, and the scan of a grid's pile.
#pragma once

#include <array>
#include <cstdint>

// A floor list holds at most this many objects of a pile.
inline constexpr int floor_list_max = 23;
using FloorList = std::array<int16_t, floor_list_max>;

// Scan modes of scan_floor_pile.
inline constexpr int FLOOR_SCAN_TESTER = 1;  // only objects that pass the item tester
inline constexpr int FLOOR_SCAN_SEEN = 2;    // only objects the player has seen
inline constexpr int FLOOR_SCAN_FIRST = 4;   // stop after the first

// The object indexes of the grid's pile in pile order; a grid on the
// level's outermost rows or columns has none. Whether any were found.
bool scan_floor_pile(FloorList& out, int& count, int y, int x, int mode);

// Drawn at the right of the main screen over what is there; the caller
// saves and restores the screen.
void show_pack_list();
void show_equipment_list();
void show_floor_list(int y, int x);

// Fill the current sub-window.
void draw_pack_window();
void draw_equipment_window();

// Sub-windows that show the pack show the equipment instead, and the other
// way round.
void toggle_pack_windows();

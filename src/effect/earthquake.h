// Earthquakes and the destruction of areas.
#pragma once

// Ruins the area within the radius: walls, veins and floor at random, its
// monsters, objects and fields gone; refused on quest levels and on the
// surface. Whether it happened.
bool blast_area_to_ruin(int y, int x, int radius);
// Shakes about 15 in 100 of the grids within the radius (at most 12),
// hurting, moving or crushing the player and the monsters there and turning
// walls to floor and floor to walls; refused on quest levels and on the
// surface. Whether it happened.
bool quake_area(int y, int x, int radius);

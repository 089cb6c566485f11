// What a projection does to the terrain of one grid of its area, and to the
// objects lying there.
#pragma once

// Light and darkness, stone to mud, doors, traps, glyphs and walls. Source,
// distance and damage do not matter: every change is all or nothing.
// Whether the player noticed.
bool projection_hit_grid(int source, int distance, int y, int x, int damage, int type);
// Burns, melts, shatters and dissolves the grid's objects, or unlocks its
// chests; a broken potion lets loose its contents for the source.
bool projection_hit_items(int source, int distance, int y, int x, int damage, int type);

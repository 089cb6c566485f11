// Lighting and darkening the room around a grid.
#pragma once

// ---- Stand-ins, until room lighting lands. ----
void darken_room_at(int y, int x);
// Weak darkness of the damage round the player within the radius, and the room darkened.
bool darken_surroundings(int damage, int radius);
// Weak light round the player and the room lit.
bool brighten_surroundings(int damage, int radius);
// ---- End of stand-ins. ----

// Lighting and darkening the room around a grid.
#pragma once

// ---- Stand-ins, until room lighting lands. ----
void darken_room_at(int y, int x);
// ---- End of stand-ins. ----

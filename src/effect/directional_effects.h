// Effects aimed along a direction or at a touched grid.
#pragma once

// ---- Stand-ins, until the directional effects lands. ----
// Direction 0 is the player's own grid, 5 the target. Whether noticed.
bool launch_ball_in_direction(int type, int direction, int damage, int radius);
// ---- End of stand-ins. ----

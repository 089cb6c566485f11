// The tunnels that join room centres. They only record the grids they cross
// in the current build record; the level builder turns those into floor and
// doors afterwards.
#pragma once

// Random walk from the first grid toward the second (row, column).
void dig_tunnel(int row1, int col1, int row2, int col2);
// Midpoint tunneller, column first; false when it stopped on meeting an
// existing corridor.
bool dig_tunnel_recursive(int x1, int y1, int x2, int y2, int type, int cutoff);
// One short stretch: type 1 a straight line, 2 an L (horizontal leg, then
// vertical), 3 the same L widened. Does nothing once ok is clear.
void tunnel_short_segment(int x1, int y1, int x2, int y2, int type, int depth, bool& ok);
// Records or adjusts one grid; false when it moved the position off solid
// granite.
bool tunnel_step_check(int& x, int& y, bool affect_walls);
void tunnel_side_checks(int x, int y);

void step_toward(int& dy, int& dx, int y1, int x1, int y2, int x2);
void random_direction(int& dy, int& dx);

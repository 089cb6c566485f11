// Running: step after step in one direction, following corridors round
// their corners and stopping where something comes into view.
#pragma once

// The '.' command.
void run_command();
// With a direction a run starts, with 0 it goes on; one step either way.
void continue_run(int direction);
// Whether the grid next to (y, x) in direction d stops a run.
bool run_sees_wall(int d, int y, int x);
// Whether that grid is unknown and may hide something.
bool run_sees_nothing(int d, int y, int x);
void start_run(int direction);
bool run_should_stop();

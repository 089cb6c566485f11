// What a projection does to the monster on one grid of its area: the race's
// resistances, the status it takes, what the player learns of the race, the
// damage, the messages and the kill.
#pragma once

// Source: a monster index (> 0), else the player. Whether the player noticed.
bool projection_hit_monster(int source, int distance, int y, int x, int damage, int type);

#include "monster/monster_list.h"

#include "data/array_limits.h"

// ---- Stand-in until the monster list is built.
int16_t monster_high_water = 1;

int monster_list_capacity() { return array_limits.monster_list_size; }

void wipe_monster_list() { monster_high_water = 1; }

void delete_monster_at(int, int) {}

#include "game/melee.h"

// Stand-in until melee lands.
void attack_monster_at(int, int) {}

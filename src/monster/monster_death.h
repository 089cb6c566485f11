// What a slain monster leaves: quest progress, the magical staircase, its
// corpse, what it carried and drops, the special drops of certain races, and
// the winner's message.
#pragma once

#include "data/monster_race_file.h"

// Everything the body leaves; the monster is not removed. Explosions (the
// Unmaker's chaos ball) only when allowed. True when remains were left.
bool resolve_monster_kill(int index, bool explode_allowed);

// The coin type a living heap of coins drops, 0 for random coins.
int coin_kind_for_race(const MonsterRace& race);

// The T-shirt that proves the kill of the named foe, dropped near (y, x).
void drop_kill_shirt(const char* foe, int y, int x);

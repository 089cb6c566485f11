#include "monster/monster_placement.h"

#include "data/alloc_tables.h"
#include "data/monster_race_file.h"
#include "game/options.h"
#include "player/player_record.h"
#include "terminal/rng.h"

// ---- Stand-ins until monster placement is built.
bool place_monster_of_race(int, int, int, bool, bool, bool, bool) { return false; }
bool place_random_monster_at(int, int, bool, bool) { return false; }
bool allocate_distant_monster(int, bool) { return false; }

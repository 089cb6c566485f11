// Summoning monsters next to a grid, and breeding.
#pragma once

// ---- Stand-ins, until summoning lands. ----
// Up to ten tries to place a monster of the race next to (y, x).
bool summon_race_near(int y, int x, int race, bool asleep, bool group_allowed, bool pet);
// Summoner: a monster index, negative the player's side, 0 none.
bool summon_monster_near(int summoner, int y, int x, int level, int summon_type, bool group_allowed, bool friendly,
                         bool pet);
// ---- End of stand-ins. ----

// The ancient curse and random summons.
#pragma once

// A chain of random misfortunes around the player. The stop flag comes from
// the caller and is set by a paralysis or a demon pack; the count of monsters
// summoned carries from call to call, and while it is above 0 the curse
// shakes, ruins and warps no more. The stop flag at the end.
bool unleash_ancient_curse(bool stop, int& summoned);
// What the curse's harm is put down to.
inline constexpr const char* ancient_curse_cause = "the Curse of Wenn Marsko";
// Curses unleashed this run; the callers' tests count them.
extern int ancient_curse_calls;

// A few monsters of the curse's kinds around the player: how many came.
int summon_random_monsters_near_player();
// Demons around (y, x); a summoner monster (an index above 0, else -1) hands
// them its allegiance. How many came.
int summon_demon_pack_near(int summoner, int y, int x);
// Walls melt around the player, or the ground shakes: whether it was noticed.
bool energy_surge_effect();

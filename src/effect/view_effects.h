// Effects on every monster in view, and on the level's monsters at large.
#pragma once

// One projection of the type and power jumping onto each monster standing in
// view when the call begins: whether any was noticed.
bool project_all_in_view(int type, int power);

// The family over it; the first three at the player's level.
bool haste_all_in_view();
bool slow_all_in_view();
bool sleep_all_in_view();
bool confuse_all_in_view(int power);
bool charm_all_in_view(int power);
bool tame_animals_in_view(int power);
bool stun_all_in_view(int power);
bool suspend_all_in_view(int power);
bool psi_blast_all_in_view(int power);
bool expel_evil_in_view(int power);
bool expel_all_in_view(int power);
bool scare_evil_in_view(int power);
bool scare_all_in_view(int power);
bool harm_undead_in_view(int power);
bool harm_evil_in_view(int power);
bool harm_good_in_view(int power);
bool harm_all_in_view(int power);
bool harm_living_in_view(int power);
bool harm_demons_in_view(int power);

// Corpses in line of sight of (y, x) rise: whether one in view did.
bool raise_corpses_in_view(int y, int x, bool as_pets);
// Wakes the level's sleepers near the player and speeds up those in view,
// all but the one spared (0 none).
void provoke_all_monsters(int spared);

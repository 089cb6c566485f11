// Effects on every monster in view, and on the level's monsters at large.
#pragma once

// ---- Stand-ins, until the effects on monsters in view lands. ----
// Whether any monster was hasted.
bool haste_all_in_view();
// Whether any monster in view was put to sleep, slowed or hurt.
bool sleep_all_in_view();
bool slow_all_in_view();
bool harm_evil_in_view(int power);
bool harm_all_in_view(int power);
// Corpses in line of sight of (y, x) rise: whether a visible one did.
bool raise_corpses_in_view(int y, int x, bool as_pets);
// Wakes and speeds up the level's monsters but the one spared (0 none).
void provoke_all_monsters(int spared);
// Sends every monster in view away with the power: whether any went.
bool expel_all_in_view(int power);
// Dispels the undead in view with the power: whether any was hurt.
bool harm_undead_in_view(int power);
// ---- End of stand-ins. ----

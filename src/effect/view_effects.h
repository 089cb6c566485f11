// Effects on every monster in view, and on the level's monsters at large.
#pragma once

// ---- Stand-ins, until the effects on monsters in view lands. ----
// Whether any monster was hasted.
bool haste_all_in_view();
// Corpses in line of sight of (y, x) rise: whether a visible one did.
bool raise_corpses_in_view(int y, int x, bool as_pets);
// Wakes and speeds up the level's monsters but the one spared (0 none).
void provoke_all_monsters(int spared);
// Sends every monster in view away with the power: whether any went.
bool expel_all_in_view(int power);
// ---- End of stand-ins. ----

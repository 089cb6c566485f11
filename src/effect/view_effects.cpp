#include "effect/view_effects.h"

// ---- Stand-ins, until the effects on monsters in view lands. ----
bool haste_all_in_view() { return false; }
bool sleep_all_in_view() { return false; }
bool slow_all_in_view() { return false; }
bool harm_evil_in_view(int) { return false; }
bool harm_all_in_view(int) { return false; }
bool raise_corpses_in_view(int, int, bool) { return false; }
void provoke_all_monsters(int) {}
bool expel_all_in_view(int) { return false; }
bool harm_undead_in_view(int) { return false; }
// ---- End of stand-ins. ----

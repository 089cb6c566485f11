// A visit to a store: the screen and its commands, and the pieces of it that
// the service buildings share.
#pragma once

#include <cstdint>

// The slot of the player's current town whose entrance is the player's
// grid (the last one when several are), or -1.
int find_store_slot_here();
// The ordinary item and interface commands that work inside a store or a
// building: whether the code was one of them (and its command ran). 'C' and
// ^R leave the screen for the caller to draw again.
bool dispatch_ordinary_store_key(int code);
// The way out of a store or a building: no time used, the map and the panels
// back.
void leave_store_screen();

// ---- Stand-ins, until the store screen lands. ----
// The store whose entrance field this is.
void visit_store(int16_t entrance);
// ---- End of stand-ins. ----

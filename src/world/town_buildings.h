// A visit to a town building: its menu and services.
#pragma once

#include <cstdint>

// ---- Stand-ins, until the town buildings lands. ----
// The building whose entrance field this is.
void enter_building(int16_t entrance);
// A new service building of the kind in the town's slot, its keeper drawn.
void init_building_slot(int town, int slot, int kind);
// ---- End of stand-ins. ----

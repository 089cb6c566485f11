// A visit to a town building: its menu and services.
#pragma once

#include <cstdint>

// ---- Stand-ins, until the town buildings lands. ----
// The building whose entrance field this is.
void enter_building(int16_t entrance);
// ---- End of stand-ins. ----

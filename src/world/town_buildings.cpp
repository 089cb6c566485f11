#include "world/town_buildings.h"

// ---- Stand-ins, until the town buildings lands. ----
void enter_building(int16_t) {}
// ---- End of stand-ins. ----

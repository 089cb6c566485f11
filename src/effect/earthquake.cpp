#include "effect/earthquake.h"

// ---- Stand-ins, until earthquakes land.
bool quake_area(int, int, int) { return false; }
bool blast_area_to_ruin(int, int, int) { return false; }
// ---- End of stand-ins.

// Earthquakes and the destruction of areas.
#pragma once

// ---- Stand-ins, until earthquakes land: nothing shakes or falls; whether
// ---- it did.
bool quake_area(int y, int x, int radius);
bool blast_area_to_ruin(int y, int x, int radius);
// ---- End of stand-ins.

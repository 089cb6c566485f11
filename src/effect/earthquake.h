// Earthquakes and the destruction of areas.
#pragma once

// ---- Stand-in, until earthquakes land: nothing shakes; whether it did.
bool quake_area(int y, int x, int radius);
// Stand-in too: nothing is ruined yet; whether it was.
bool blast_area_to_ruin(int y, int x, int radius);
// ---- End of stand-in.

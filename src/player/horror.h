// The horror check of a race seen in a nightmare.
#pragma once

// ---- Stand-ins, until the horror check lands. ----
// The race filter for nightmare monsters.
bool race_fits_nightmare(int race);
void nightmare_visage_horror(int race);
// ---- End of stand-ins. ----

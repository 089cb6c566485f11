#include "player/horror.h"

// ---- Stand-ins, until the horror check lands. ----
bool race_fits_nightmare(int) { return false; }
void nightmare_visage_horror(int) {}
// ---- End of stand-ins. ----

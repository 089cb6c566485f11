#include "records/saving.h"

// ---- Stand-ins, until saving lands. ----
void save_game(bool) {}
// ---- End of stand-ins. ----

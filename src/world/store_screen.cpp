#include "world/store_screen.h"

// ---- Stand-ins, until the store screen lands. ----
void visit_store(int16_t) {}
// ---- End of stand-ins. ----

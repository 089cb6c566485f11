#include "object/pack.h"

// ---- Stand-ins, until pack management lands. ----
void drop_from_pack(int, int) {}
// ---- End of stand-ins. ----

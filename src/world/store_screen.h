// A visit to a store: the screen and its commands.
#pragma once

#include <cstdint>

// ---- Stand-ins, until the store screen lands. ----
// The store whose entrance field this is.
void visit_store(int16_t entrance);
// ---- End of stand-ins. ----

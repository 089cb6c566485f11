// The projection call: a bolt, beam, ball or breath over the level.
#pragma once

#include <cstdint>

// ---- Stand-ins, until the projection engine lands. ----
// Source 0 is the player, else a monster index; flags are PF_ bits.
// Whether anything was noticed.
bool cast_projection(int source, int radius, int y, int x, int damage, int type, uint16_t flags);
// ---- End of stand-ins. ----

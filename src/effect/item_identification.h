// Identifying carried and floor objects.
#pragma once

// ---- Stand-ins, until identification lands. ----
// The identify dialogue: false when no object was chosen, as now always.
bool identify_item_prompt();
// ---- End of stand-ins. ----

#include "game/symbol_commands.h"

// ---- Stand-ins, until the symbol commands land. ----
bool recall_monster_by_symbol() { return false; }
// ---- End of stand-ins. ----

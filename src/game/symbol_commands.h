// Commands about the symbols on the map and the monsters they stand for.
#pragma once

// ---- Stand-ins, until the symbol commands land. ----
// The monster recall by symbol, as the library sells it: whether a recall
// was shown (never yet).
bool recall_monster_by_symbol();
// ---- End of stand-ins. ----

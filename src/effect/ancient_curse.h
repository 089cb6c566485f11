// The ancient curse and random summons.
#pragma once

// ---- Stand-ins, until the ancient curse lands. ----
// A chain of curse effects; the stop flag at the end (the summoned count
// carries from call to call).
bool unleash_ancient_curse(bool stop, int& summoned);
extern int ancient_curse_calls;
// ---- End of stand-ins. ----

// The chaos patron's rewards.
#pragma once

// ---- Stand-ins, until the patron rewards land. ----
// Effect 0 draws one at random; nothing is granted yet, the calls are counted.
void grant_patron_reward(int effect);
extern int patron_reward_calls;
// ---- End of stand-ins. ----

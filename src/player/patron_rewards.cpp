#include "player/patron_rewards.h"

// ---- Stand-ins, until the patron rewards land. ----
int patron_reward_calls = 0;
void grant_patron_reward(int) { ++patron_reward_calls; }
// ---- End of stand-ins. ----

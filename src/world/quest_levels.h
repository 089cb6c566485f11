// Which quest, if any, the current level belongs to.
#pragma once

// ---- Stand-in, until quests on levels land. ----
// The player's current quest, else a taken kill-level or random quest of
// the depth; 0 none.
int quest_on_level(int depth);
// ---- End of stand-in. ----

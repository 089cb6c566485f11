// Putting objects and gold on the level's grids, and clearing them away.
#pragma once

// ---- Stand-ins until object placement is built: nothing is made.
void place_random_item_at(int y, int x, bool good, bool great);
void place_gold_at(int y, int x);

// Removing every ordinary monster of a symbol, or near the player, and
// probing the monsters in view.
#pragma once

// Asks for a symbol and removes every monster of it that is neither unique
// nor a quest's; hurting costs the player 1d4 each. Whether any went.
bool exterminate_by_symbol(bool hurt_player);
// The same for every such monster within 20 grids, 1d3 each.
bool exterminate_nearby(bool hurt_player);
// Tells the hit points of every visible monster in view and teaches its
// race's flags: whether any was probed.
bool probe_visible_monsters();

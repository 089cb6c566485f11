// Removing monsters from the level by kind and probing those in view.
#pragma once

// ---- Stand-ins, until genocide and probing land. ----
// The monsters of an asked symbol leave the level: whether any did.
bool exterminate_by_symbol(bool hurt_player);
// Every monster near the player leaves the level: whether any did.
bool exterminate_nearby(bool hurt_player);
// Whether any visible monster was probed.
bool probe_visible_monsters();
// ---- End of stand-ins. ----

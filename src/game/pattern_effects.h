// What the Pattern does to whoever stands on it.
#pragma once

// False off the Pattern; on it the grid's power heals, hurts or sends away.
bool apply_pattern_effect();
// An Amberite's blood corrupts the Pattern around the player.
void bleed_on_pattern();
// What walking the Pattern mends, on it or in the mind: poison, visions,
// stun, bleeding, blindness and fear end, the stats and experience return.
void walk_pattern_cleansing();
// The Pattern's exit: a chosen dungeon level, or an ordinary teleport.
void pattern_exit_teleport();

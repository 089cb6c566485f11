// The wonder table that Wonder and Invoke Spirits share: a die of 1..100
// plus a fifth of the level, from harm done to the caster's foes at the
// low end to the great effects above 100.
#pragma once

// Wonder (spirits false) or Invoke Spirits (spirits true): false when the
// direction prompt was cancelled.
bool cast_wonder(bool spirits);
// The table's row for the die, every aimed row along the direction; the
// spirits' own rows in place of the three lowest.
void wonder_effect(int die, int direction, bool spirits);

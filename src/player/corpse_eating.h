// Eating the corpses and skeletons that lie on the player's grid: the
// Ghoul's first power and the ^E command.
#pragma once

// The first remains on the grid that the character's race will eat, after
// any question; nothing eaten leaves energy_used at 0.
void eat_corpse();
// ^E: it takes the turn unless eat_corpse gives it back.
void eat_corpse_command();
// Whether one of the race's blows poisons or spreads disease; false for
// race 0.
bool race_corpse_poisonous(int race);

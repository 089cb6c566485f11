// What monsters cast, and the curses their spells lay on the player's equipment.
#pragma once

// ---- Stand-ins, until monster spell choice lands. ----
// With d100 <= chance curses one random equipment slot; the heavy curse
// falls on named items by the second chance.
void curse_equipment(int chance, int heavy_chance);
// The calls so far and the last one's chances, for the tests of the callers.
extern int curse_equipment_calls;
extern int last_curse_chances[2];
// ---- End of stand-ins. ----

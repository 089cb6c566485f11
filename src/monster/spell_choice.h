// What monsters cast, and the curses their spells lay on the player's equipment.
#pragma once

// Whether a bolt from (y1, x1) reaches (y2, x2), stopping at the first
// monster (only at a pet for a friendly caster).
bool bolt_path_clear(int y1, int x1, int y2, int x2, bool friendly);

// ---- Stand-ins, until monster spell choice lands. ----
// With d100 <= chance curses one random equipment slot; the heavy curse
// falls on named items by the second chance.
void curse_equipment(int chance, int heavy_chance);
// The calls so far and the last one's chances, for the tests of the callers.
extern int curse_equipment_calls;
extern int last_curse_chances[2];
// ---- End of stand-ins. ----

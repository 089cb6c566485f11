#include "monster/spell_choice.h"

// ---- Stand-ins, until monster spell choice lands. ----
int curse_equipment_calls = 0;
int last_curse_chances[2] = {0, 0};
void curse_equipment(int chance, int heavy_chance) {
    ++curse_equipment_calls;
    last_curse_chances[0] = chance;
    last_curse_chances[1] = heavy_chance;
}
// ---- End of stand-ins. ----

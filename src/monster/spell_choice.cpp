#include "monster/spell_choice.h"

// ---- Stand-ins, until monster spell choice lands. ----
void curse_equipment(int, int) {}
// ---- End of stand-ins. ----

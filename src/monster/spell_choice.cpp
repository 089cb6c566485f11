#include "monster/spell_choice.h"

#include "effect/projection_types.h"
#include "level/geometry.h"

bool bolt_path_clear(int y1, int x1, int y2, int x2, bool friendly) {
    ProjectionPath path;
    const int count = build_projection_path(path, y1, x1, y2, x2, friendly ? PF_STOP_AT_PET : PF_STOP);
    return count > 0 && path[static_cast<size_t>(count - 1)].y == y2 && path[static_cast<size_t>(count - 1)].x == x2;
}

// ---- Stand-ins, until monster spell choice lands. ----
int curse_equipment_calls = 0;
int last_curse_chances[2] = {0, 0};
void curse_equipment(int chance, int heavy_chance) {
    ++curse_equipment_calls;
    last_curse_chances[0] = chance;
    last_curse_chances[1] = heavy_chance;
}
// ---- End of stand-ins. ----

#include "effect/potion_shatter.h"

// ---- Stand-ins, until potion smashes land. ----
int potion_shatter_calls = 0;
PotionShatterCall last_potion_shatter{};
void (*potion_shatter_hook)(const PotionShatterCall& call) = nullptr;
bool apply_potion_shatter(int source, int y, int x, int kind) {
    ++potion_shatter_calls;
    last_potion_shatter = {source, y, x, kind};
    if (potion_shatter_hook) potion_shatter_hook(last_potion_shatter);
    return false;
}
// ---- End of stand-ins. ----

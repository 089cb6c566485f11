// A potion that breaks lets its contents loose on the grids around it.
#pragma once

// ---- Stand-ins, until potion smashes land. ----
// Casts nothing yet and answers false (nothing noticed). The calls are
// counted, and a test may hang a hook in to act as the breakage would.
struct PotionShatterCall {
    int source, y, x, kind;
};
extern int potion_shatter_calls;
extern PotionShatterCall last_potion_shatter;
extern void (*potion_shatter_hook)(const PotionShatterCall& call);
bool apply_potion_shatter(int source, int y, int x, int kind);
// ---- End of stand-ins. ----

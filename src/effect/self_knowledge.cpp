#include "effect/self_knowledge.h"

// ---- Stand-ins, until self-knowledge lands.
void show_character_insight() {}
void report_active_effects() {}
// ---- End of stand-ins.

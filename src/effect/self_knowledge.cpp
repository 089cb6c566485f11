#include "effect/self_knowledge.h"

// ---- Stand-in, until self-knowledge lands.
void show_character_insight() {}
// ---- End of stand-in.

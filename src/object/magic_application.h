// Turning a fresh object into what the player finds: bonuses, egos and
// artifacts by level.
#pragma once

#include "object/item.h"

// Mode bits of apply_magic_for_level.
inline constexpr int MAGIC_ROLL_QUALITY = 1;
inline constexpr int MAGIC_BAD = 2;
inline constexpr int MAGIC_GOOD = 4;

// ---- Stand-ins until magic application is built: the object stays as its
// ---- kind made it and no fixed artifact is ever made in its place.
void apply_magic_for_level(Item& item, int level, int surplus, int mode);
bool try_special_artifact(Item& item);
// ---- End of stand-ins.

// With cheat_peek, "Artifact (...)", "Random artifact (...)", "Ego-item (...)"
// or "Object (...)" with the object's fully known name.
void debug_report_item(const Item& item);

// Whether a spell may be learned or cast, and the short text beside it in
// the book screen.
#pragma once

#include <cstddef>

// Spell 0..31 of the realm whose row is realm_index (realm - 1). With known
// set: whether it may be cast; clear: whether it may be learned. False for a
// realm index outside 0..6.
bool check_spell_usable(int spell, bool known, int realm_index);

// The damage, duration or range a spell has at the character's level, with
// its leading blank (" dam 12d8"); "" for a spell without one.
void describe_spell_info(char* out, size_t size, int spell, int realm_index);

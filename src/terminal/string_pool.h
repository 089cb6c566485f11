// The string pool: texts attached to objects (inscriptions above all) stored
// once and named by a small index; index 0 means no text.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int pool_slot_count = 768;

// Slot 0 is never used; a slot's text is a copy made by text_duplicate.
extern std::array<char*, pool_slot_count> pool_texts;
// pool_clock when each slot was last made or read.
extern std::array<uint16_t, pool_slot_count> pool_stamps;
// One more than the highest slot in use (0 before the first text).
extern int16_t pool_count;
extern uint16_t pool_clock;

// The slot holding an equal text, made when there is none; when the pool is
// full the slot read least recently is given to the new text. 0 for a null
// text or when no slot can be had.
int16_t intern_string(const char* text);
// The slot's text; null for 0 and for an index out of range.
const char* interned_string_text(int16_t index);
// The least recently used slot; shrinks every stamp to a third.
int16_t age_string_pool();

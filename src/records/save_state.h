// Whether the game on disk is up to date, and interrupts since the last key wait.
#pragma once

#include <cstdint>

// Set by the savefile writer; while set, the signal handlers quit at once.
extern uint8_t save_is_current;
// The interrupt handler rings from the second, warns at the fourth, ends at the fifth.
extern int16_t interrupt_count;

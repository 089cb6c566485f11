// Whether the game on disk is up to date, interrupts since the last key wait,
// and the counters that every savefile carries.
#pragma once

#include <csignal>
#include <cstdint>

// Set by the savefile writer, cleared by every key read; while set, the
// signal handlers quit at once. Read inside the handlers.
extern volatile std::sig_atomic_t save_is_current;
// Interrupts since the last key read: the game rings from the second, warns
// at the fourth and ends at the fifth. Counted inside the handler.
extern volatile std::sig_atomic_t interrupt_count;

// Set when a character was loaded or has been saved: the game loop makes a
// new character when it is clear after loading.
extern bool character_loaded;
// Characters that died and were replaced in this savefile.
extern uint16_t savefile_lives;
// Saves of this character, the one being written included.
extern uint16_t savefile_save_count;
// When the last save started, in seconds since the epoch.
extern uint32_t savefile_save_time;

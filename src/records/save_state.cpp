/*
 * Defines the save flags and counters, which start cleared until other code sets them.
 */
#include "records/save_state.h"

volatile std::sig_atomic_t save_is_current = 0;
volatile std::sig_atomic_t interrupt_count = 0;
bool character_loaded = false;
uint16_t savefile_lives = 0;
uint16_t savefile_save_count = 0;
uint32_t savefile_save_time = 0;

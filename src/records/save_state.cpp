#include "records/save_state.h"

uint8_t save_is_current = 0;
int16_t interrupt_count = 0;

// The savefile's player block (the character and a few game-wide counters)
// and the previous character that birth offers for a quick start.
#pragma once

#include <cstdint>

// The trap-detection flag read with the player block: the level block puts
// it into the player record once the level is in place, so a dead
// character, whose file has no level, does not get it back.
extern uint8_t loaded_traps_detected;

void save_put_player();
// False, with a load note, when a value that later code uses as a table
// index lies outside its table.
bool read_player();

void save_put_previous_character();
bool read_previous_character();

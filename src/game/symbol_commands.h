// Commands about the symbols on the map and the monsters they stand for:
// locating the map by panels, naming a symbol and browsing the recalls of
// its races, and the recall by symbol that the library sells.
#pragma once

#include <cstdint>

// The symbol, a colon and what it stands for, in the order of the symbols'
// codes; a null entry ends the list.
extern const char* const SymbolNames[];

// The race sort's hooks: u is the list of race indices, v the mode (an
// unsigned 16-bit value): 0 index, 1 experience, 2 level, 3 kills in all
// lives, 4 kills this life, each mode falling back to the lower ones.
bool compare_monster_races(void* u, void* v, int a, int b);
void swap_monster_races(void* u, void* v, int a, int b);

// Browses the map a panel at a time, then puts the panel back on the player.
void locate_command();
// "Enter character to be identified: " and the recalls of its races.
void identify_symbol_command();
// The library's service: the recalls of the races of a symbol, with full
// knowledge; whether a recall was shown.
bool recall_monster_by_symbol();

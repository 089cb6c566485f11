// The book screen and the spells sub-window.
#pragma once

// The spells listed (count of them, each 0..31 of the realm whose row is
// realm_index) as a table lettered a, b, c, ... under a header at row, from
// column: level, mana, failure and how each stands for the character.
void print_spells(const int* spells, int count, int row, int column, int realm_index);

// Fills the current window: a Mindcrafter's usable powers, or every spell of
// the character's realms by book and letter.
void show_spell_window_list();

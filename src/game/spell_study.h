// Spell books: the spell picker that study and casting share, the book
// screen, and the browse ('b') and study ('G') commands.
#pragma once

#include "object/item.h"

// Picks a spell 0..31 of the book of that sub-type in the first or second
// realm, one that may be cast (for_casting) or learned. False with out -2
// when the book holds no such spell, -1 when the player cancelled.
bool choose_spell(int* out, const char* verb, int book_sval, bool for_casting, bool second_realm);

// The book's spells on a screen of their own until a key is pressed.
void show_book_spells(const Item& book);

void browse_book_command();
void study_command();

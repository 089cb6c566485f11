// Pointing at things: the direction prompt, and the Roman numerals of
// character generations kept beside it.
#pragma once

#include <cstddef>

// A direction 1..9 into *out (5 only with allow_here), from the repeat queue,
// the command's direction or the player; false when none was chosen. While
// confused the direction may go astray.
bool prompt_direction(int* out, bool allow_here);

// n of 1..100 as Roman numerals, cut to size; whether it fitted.
bool number_to_roman_numerals(int n, char* out, size_t size);
// The value of the Roman numeral that ends a name after white space; 0 none.
int trailing_roman_numeral_value(const char* name);

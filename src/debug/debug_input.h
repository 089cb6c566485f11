// The numbers the debug commands ask for.
#pragma once

// Asks the prompt over the default shown in at most width characters; the
// answer read as a decimal number (0 when it starts with none), or false at
// Escape.
bool ask_debug_number(const char* prompt, long long shown, int width, long long& value);

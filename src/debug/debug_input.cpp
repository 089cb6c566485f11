/*
 * Offers a number as editable text and converts the answer back; Escape leaves the caller's value
 * untouched.
 */
#include "debug/debug_input.h"

#include <cstdio>
#include <cstdlib>

#include "terminal/prompts.h"

bool ask_debug_number(const char* prompt, long long shown, int width, long long& value) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld", shown);
    if (!prompt_for_text(prompt, text, width)) return false;
    value = std::strtoll(text, nullptr, 10);
    return true;
}

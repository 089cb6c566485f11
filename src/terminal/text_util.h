// Small text helpers over NUL-ended byte strings.
#pragma once

bool text_equal(const char* a, const char* b);
bool text_starts_with(const char* text, const char* head);
bool text_ends_with(const char* text, const char* tail);
// A new block of strlen + 1 bytes through mem_allocate; null for null.
char* text_duplicate(const char* text);
// Releases a text made by text_duplicate; null is ignored.
void text_release(const char* text);
bool is_vowel_letter(char c);

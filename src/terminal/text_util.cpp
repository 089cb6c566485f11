/*
 * Compares NUL-ended strings byte by byte, and makes and frees copies whose block size is not
 * stored but measured again on release.
 */
#include "terminal/text_util.h"

#include <cstring>

#include "terminal/memory.h"

bool text_equal(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

bool text_starts_with(const char* text, const char* head) {
    return std::strncmp(text, head, std::strlen(head)) == 0;
}

bool text_ends_with(const char* text, const char* tail) {
    size_t n = std::strlen(text);
    size_t m = std::strlen(tail);
    // The length test comes first, so text + n - m never points before the start; an empty tail
    // matches.
    return m <= n && std::memcmp(text + n - m, tail, m) == 0;
}

char* text_duplicate(const char* text) {
    if (!text) return nullptr;
    size_t size = std::strlen(text) + 1;
    char* copy = static_cast<char*>(mem_allocate(size));
    std::memcpy(copy, text, size);
    return copy;
}

void text_release(const char* text) {
    if (!text) return;
    // A copy shortened in place would give back a wrong size here.
    mem_release(const_cast<char*>(text), std::strlen(text) + 1);
}

bool is_vowel_letter(char c) {
    switch (c) {
        case 'a': case 'e': case 'i': case 'o': case 'u':
        case 'A': case 'E': case 'I': case 'O': case 'U':
            return true;
        default:
            return false;
    }
}

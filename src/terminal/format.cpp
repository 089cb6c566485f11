#include "terminal/format.h"

#include <charconv>
#include <cstdio>
#include <cstring>

#include "terminal/memory.h"
#include "terminal/quit.h"

FormatHook format_user_hook = format_hook_default;
char* format_shared_buffer = nullptr;
size_t format_shared_size = 0;

namespace {

// One conversion is formatted into a temporary of this size.
constexpr size_t conversion_size = 1024;
// What the user hook may write of one conversion.
constexpr size_t hook_output_size = 1000;
// A spec longer than this is malformed.
constexpr size_t spec_max_length = 100;
constexpr size_t shared_first_size = 1024;

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A spec of "%" and the letter alone, the common case, skips the C library.
bool is_bare(const char* spec, char letter) { return spec[1] == letter && spec[2] == '\0'; }

// Formats one conversion into out (conversion_size bytes); the length of the
// result, or -1 when the spec is malformed.
int convert(char* out, const char* spec, char letter, int longs, va_list& args) {
    int got;
    switch (letter) {
        case 'e': case 'E': case 'f': case 'g': case 'G':
            got = std::snprintf(out, conversion_size, spec, va_arg(args, double));
            break;
        case 'd': case 'i':
            if (longs == 0) {
                int value = va_arg(args, int);
                if (is_bare(spec, letter)) {
                    auto end = std::to_chars(out, out + conversion_size - 1, value).ptr;
                    *end = '\0';
                    return static_cast<int>(end - out);
                }
                got = std::snprintf(out, conversion_size, spec, value);
            } else if (longs == 1) {
                got = std::snprintf(out, conversion_size, spec, va_arg(args, long));
            } else {
                got = std::snprintf(out, conversion_size, spec, va_arg(args, long long));
            }
            break;
        case 'o': case 'u': case 'x': case 'X':
            if (longs == 0)
                got = std::snprintf(out, conversion_size, spec, va_arg(args, unsigned));
            else if (longs == 1)
                got = std::snprintf(out, conversion_size, spec, va_arg(args, unsigned long));
            else
                got = std::snprintf(out, conversion_size, spec, va_arg(args, unsigned long long));
            break;
        case 'c':
            got = std::snprintf(out, conversion_size, spec, va_arg(args, int));
            break;
        case 'p':
            got = std::snprintf(out, conversion_size, spec, va_arg(args, void*));
            break;
        case 's': {
            const char* text = va_arg(args, const char*);
            if (!text) text = "";
            // Texts longer than the temporary are cut first.
            size_t length = strnlen(text, conversion_size);
            char cut[conversion_size];
            if (length > conversion_size - 1) {
                length = conversion_size - 1;
                std::memcpy(cut, text, length);
                cut[length] = '\0';
                text = cut;
            }
            if (is_bare(spec, letter)) {
                std::memcpy(out, text, length + 1);
                return static_cast<int>(length);
            }
            got = std::snprintf(out, conversion_size, spec, text);
            break;
        }
        case 'v': case 'V': {
            const void* argument = va_arg(args, const void*);
            out[0] = '\0';
            size_t written = format_user_hook(out, hook_output_size, spec, argument);
            size_t length = strnlen(out, hook_output_size);
            return static_cast<int>(written < length ? written : length);
        }
        default:
            return -1;
    }
    if (got < 0) {
        out[0] = '\0';
        return 0;
    }
    return got > static_cast<int>(conversion_size - 1) ? static_cast<int>(conversion_size - 1) : got;
}

}  // namespace

size_t format_va(char* buffer, size_t max, const char* format, va_list args) {
    if (max == 0) return 0;
    if (!format) format = "";
    const size_t limit = max - 1;
    size_t n = 0;
    va_list ap;
    va_copy(ap, args);
    auto malformed = [&]() {
        va_end(ap);
        buffer[0] = '\0';
        return size_t{0};
    };

    const char* s = format;
    while (*s && n < limit) {
        if (*s != '%') {
            buffer[n++] = *s++;
            continue;
        }
        if (s[1] == '%') {
            buffer[n++] = '%';
            s += 2;
            continue;
        }
        if (s[1] == 'n') {
            *va_arg(ap, int*) = static_cast<int>(n);
            s += 2;
            continue;
        }
        if (s[1] == 'r') {
            format_user_hook = va_arg(ap, FormatHook);
            s += 2;
            continue;
        }

        // Collect the spec. The "l" letters are left out and put back in
        // front of the integer letters only: "%ls" must not reach the C
        // library as a wide text.
        char spec[spec_max_length + 16];
        size_t len = 0;
        spec[len++] = *s++;
        bool raise = false;
        int longs = 0;
        char letter = '\0';
        while (letter == '\0') {
            char c = *s;
            if (c == '\0' || c == 'L') return malformed();
            ++s;
            if (c == 'l') {
                ++longs;
            } else if (c == '*') {
                int value = va_arg(ap, int);
                // A negative precision counts as none, as in the C library.
                if (spec[len - 1] == '.' && value < 0)
                    --len;
                else
                    len = static_cast<size_t>(std::to_chars(spec + len, spec + sizeof spec, value).ptr - spec);
            } else if (c == '^') {
                raise = true;
            } else {
                spec[len++] = c;
                if (is_letter(c)) letter = c;
            }
            if (len > spec_max_length) return malformed();
        }
        if (longs > 2) return malformed();
        bool integer = std::strchr("diouxX", letter) != nullptr;
        if (integer && longs > 0) {
            len -= 1;
            for (int i = 0; i < longs; ++i) spec[len++] = 'l';
            spec[len++] = letter;
        }
        spec[len] = '\0';

        char result[conversion_size];
        int got = convert(result, spec, letter, integer ? longs : 0, ap);
        if (got < 0) return malformed();
        if (raise) {
            for (int i = 0; i < got; ++i) {
                if (is_space(result[i])) continue;
                if (result[i] >= 'a' && result[i] <= 'z') result[i] = static_cast<char>(result[i] - 'a' + 'A');
                break;
            }
        }
        size_t take = static_cast<size_t>(got);
        if (take > limit - n) take = limit - n;
        std::memcpy(buffer + n, result, take);
        n += take;
    }
    va_end(ap);
    buffer[n] = '\0';
    return n;
}

size_t format_into(char* buffer, size_t max, const char* format, ...) {
    va_list args;
    va_start(args, format);
    size_t n = format_va(buffer, max, format, args);
    va_end(args);
    return n;
}

char* format_shared_va(const char* format, va_list args) {
    if (!format_shared_buffer) {
        format_shared_size = shared_first_size;
        format_shared_buffer = static_cast<char*>(mem_allocate(format_shared_size));
        std::memset(format_shared_buffer, 0, format_shared_size);
    }
    if (!format) return format_shared_buffer;
    // A result that fills the buffer may have been cut: grow and format again.
    while (format_va(format_shared_buffer, format_shared_size, format, args) >= format_shared_size - 1) {
        mem_release(format_shared_buffer, format_shared_size);
        format_shared_size *= 2;
        format_shared_buffer = static_cast<char*>(mem_allocate(format_shared_size));
        std::memset(format_shared_buffer, 0, format_shared_size);
    }
    return format_shared_buffer;
}

char* format_shared(const char* format, ...) {
    va_list args;
    va_start(args, format);
    char* text = format_shared_va(format, args);
    va_end(args);
    return text;
}

void quit_formatted(const char* format, ...) {
    va_list args;
    va_start(args, format);
    char* text = format_shared_va(format, args);
    va_end(args);
    quit_with_message(text);
}

size_t format_hook_default(char* out, size_t size, const char*, const void* argument) {
    if (size == 0) return 0;
    int got = std::snprintf(out, size, "<<%p>>", argument);
    if (got < 0) {
        out[0] = '\0';
        return 0;
    }
    return static_cast<size_t>(got) < size ? static_cast<size_t>(got) : size - 1;
}

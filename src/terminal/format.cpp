/*
 * Expands a format string into a bounded buffer by walking it once: plain characters are copied,
 * and a conversion is collected into a small string, formatted into a temporary and then copied as
 * far as room remains. The common shapes of texts and integers are written by hand, the rest goes
 * to snprintf or to the user hook. format_va does the work; the variadic functions wrap it, and
 * the shared-buffer ones repeat it with a larger buffer until the result fits. The hook and the
 * shared buffer are globals, so a hook set by one call stays for later ones.
 */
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
// A conversion longer than this is malformed.
constexpr size_t conversion_max_length = 100;
constexpr size_t shared_first_size = 1024;

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// '\t' to '\r' takes in tab, newline, vertical tab, form feed and carriage return. Plain
// comparisons depend neither on the locale nor on the sign of char.
bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The common conversions, "%" with at most "-", a width and (for texts) a
// precision, are written here: the C library's parsing costs more than the
// conversion itself.
struct PlainConversion {
    bool plain = false;
    bool left = false;
    int width = 0;
    // -1 means that no precision was given; "%.s" and "%.0s" both give 0, which prints no
    // characters.
    int precision = -1;
};

// Plain only if the letter follows directly after the optional parts. "%-8s" gives left, width 8
// and plain; "%+d" stops at the plus sign and "%ld" at the l, so both are left to snprintf.
PlainConversion read_plain_conversion(const char* conversion, char letter) {
    PlainConversion p;
    const char* s = conversion + 1;
    if (*s == '-') {
        p.left = true;
        ++s;
    }
    if (*s == '0') return p;  // the zero flag
    auto number = [&s]() {
        int value = 0;
        while (*s >= '0' && *s <= '9' && value < 10000) value = value * 10 + (*s++ - '0');
        return value;
    };
    p.width = number();
    if (*s == '.') {
        ++s;
        p.precision = number();
    }
    // The width must stay below the temporary's size, since write_padded does not check it: 1023
    // characters and the NUL fill it exactly.
    p.plain = s[0] == letter && s[1] == '\0' && p.width < static_cast<int>(conversion_size);
    return p;
}

// The body padded with spaces to the conversion's width.
int write_padded(char* out, const char* body, size_t length, const PlainConversion& p) {
    // For length 3 and width 8 the pad is 5; a longer body gets none and is not cut. Without the
    // comparison the unsigned difference would wrap.
    size_t width = static_cast<size_t>(p.width);
    size_t pad = width > length ? width - length : 0;
    if (p.left) {
        std::memcpy(out, body, length);
        std::memset(out + length, ' ', pad);
    } else {
        std::memset(out, ' ', pad);
        std::memcpy(out + pad, body, length);
    }
    out[length + pad] = '\0';
    return static_cast<int>(length + pad);
}

// to_chars writes no terminator, so the length is passed on; 24 characters hold a 64-bit value,
// which needs at most 20 with its sign. For integers a precision is a minimum number of digits,
// not a cut, so it is left to snprintf.
template <typename Integer>
int convert_integer(char* out, const char* conversion, char letter, Integer value) {
    PlainConversion p = read_plain_conversion(conversion, letter);
    if (p.plain && p.precision < 0) {
        char digits[24];
        size_t length = static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
        return write_padded(out, digits, length, p);
    }
    return std::snprintf(out, conversion_size, conversion, value);
}

// Formats one conversion into out (conversion_size bytes); the length of the
// result, or -1 when the conversion is malformed.
int convert(char* out, const char* conversion, char letter, int longs, va_list& args) {
    // args is a reference, so an argument taken here is consumed for the caller too, whose next
    // conversion gets the one after it.
    int got;
    switch (letter) {
        case 'e': case 'E': case 'f': case 'g': case 'G':
            got = std::snprintf(out, conversion_size, conversion, va_arg(args, double));
            break;
        case 'd': case 'i':
            if (longs == 0)
                got = convert_integer(out, conversion, letter, va_arg(args, int));
            else if (longs == 1)
                got = convert_integer(out, conversion, letter, va_arg(args, long));
            else
                got = convert_integer(out, conversion, letter, va_arg(args, long long));
            break;
        case 'o': case 'u': case 'x': case 'X':
            if (longs == 0)
                got = std::snprintf(out, conversion_size, conversion, va_arg(args, unsigned));
            else if (longs == 1)
                got = std::snprintf(out, conversion_size, conversion, va_arg(args, unsigned long));
            else
                got = std::snprintf(out, conversion_size, conversion, va_arg(args, unsigned long long));
            break;
        case 'c':
            got = std::snprintf(out, conversion_size, conversion, va_arg(args, int));
            break;
        case 'p':
            got = std::snprintf(out, conversion_size, conversion, va_arg(args, void*));
            break;
        case 's': {
            const char* text = va_arg(args, const char*);
            if (!text) text = "";
            // Texts longer than the temporary are cut first.
            size_t length = strnlen(text, conversion_size);
            if (length > conversion_size - 1) length = conversion_size - 1;
            PlainConversion p = read_plain_conversion(conversion, letter);
            if (p.plain) {
                if (p.precision >= 0 && length > static_cast<size_t>(p.precision))
                    length = static_cast<size_t>(p.precision);
                return write_padded(out, text, length, p);
            }
            char cut[conversion_size];
            std::memcpy(cut, text, length);
            cut[length] = '\0';
            got = std::snprintf(out, conversion_size, conversion, cut);
            break;
        }
        case 'v': case 'V': {
            const void* argument = va_arg(args, const void*);
            // Emptied first so that a hook that writes nothing yields an empty text. The smaller
            // of the hook's own count and the length found in out is used, so a count that is too
            // high brings in no stray bytes.
            out[0] = '\0';
            size_t written = format_user_hook(out, hook_output_size, conversion, argument);
            size_t length = strnlen(out, hook_output_size);
            return static_cast<int>(written < length ? written : length);
        }
        // Length letters other than l end the collecting as if they were the conversion letter and
        // land here: "%zu" or "%hd" empties the whole output.
        default:
            return -1;
    }
    if (got < 0) {
        out[0] = '\0';
        return 0;
    }
    // snprintf returns the length it wanted: "%2000d" gives 2000 although out holds only 1023
    // characters.
    return got > static_cast<int>(conversion_size - 1) ? static_cast<int>(conversion_size - 1) : got;
}

}  // namespace

// Works on a copy of args, so a caller can format again from the same list, as format_shared_va
// does. A max of 0 leaves the buffer untouched; a max of 1 stores just the NUL.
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
    // Once the buffer is full the rest of the format is not looked at: a later "%n" or "%r" has no
    // effect and a later malformed conversion goes unnoticed.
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
        // A bare "%s", the commonest conversion of all, goes straight into
        // the buffer: what the general way below would make of it is the
        // text cut to the temporary and then to the room left.
        if (s[1] == 's') {
            const char* text = va_arg(ap, const char*);
            if (!text) text = "";
            const size_t room = limit - n < conversion_size - 1 ? limit - n : conversion_size - 1;
            const size_t length = strnlen(text, room);
            std::memcpy(buffer + n, text, length);
            n += length;
            s += 2;
            continue;
        }

        // Collect the conversion. The "l" letters are left out and put back in
        // front of the integer letters only: "%ls" must not reach the C
        // library as a wide text.
        char conversion[conversion_max_length + 16];
        // The length is tested after each step, so a number from "*" starts at 100 characters or
        // fewer and adds at most 11. The 16 spare bytes cover that, or the two l letters and the
        // NUL.
        size_t len = 0;
        conversion[len++] = *s++;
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
                // A negative width needs no special case: "%*d" with -5 becomes "%-5d", which is
                // aligned to the left.
                int value = va_arg(ap, int);
                // A negative precision counts as none, as in the C library.
                if (conversion[len - 1] == '.' && value < 0)
                    --len;
                else
                    len = static_cast<size_t>(std::to_chars(conversion + len, conversion + sizeof conversion, value).ptr - conversion);
            } else if (c == '^') {
                raise = true;
            } else {
                conversion[len++] = c;
                if (is_letter(c)) letter = c;
            }
            if (len > conversion_max_length) return malformed();
        }
        if (longs > 2) return malformed();
        bool integer = std::strchr("diouxX", letter) != nullptr;
        if (integer && longs > 0) {
            // Takes the letter off, adds the l letters and puts the letter back: "%5ld" was
            // collected as "%5d" and becomes "%5ld" again.
            len -= 1;
            for (int i = 0; i < longs; ++i) conversion[len++] = 'l';
            conversion[len++] = letter;
        }
        conversion[len] = '\0';

        char result[conversion_size];
        int got = convert(result, conversion, letter, integer ? longs : 0, ap);
        if (got < 0) return malformed();
        // Leading blanks, such as padding, are skipped: "  orc" becomes "  Orc". If the first
        // other character is not a lower-case ASCII letter, nothing changes.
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
        format_shared_buffer = mem_allocate_cleared<char>(format_shared_size);
    }
    if (!format) return format_shared_buffer;
    // A result that fills the buffer may have been cut: grow and format again.
    while (format_va(format_shared_buffer, format_shared_size, format, args) >= format_shared_size - 1) {
        // The old text need not be kept, since the next pass writes it afresh. A result of exactly
        // 1023 characters in 1024 bytes also comes here, because it cannot be told from a cut one.
        mem_release(format_shared_buffer, format_shared_size);
        format_shared_size *= 2;
        format_shared_buffer = mem_allocate_cleared<char>(format_shared_size);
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

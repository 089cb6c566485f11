// The formatted-print engine: every text the game formats goes through here.
//
// Conversions are the C library's (d i o u x X c s e E f g G p, flags, width,
// precision, "*", "l"), plus:
//   "%^s" (any conversion with "^") raises the first non-space letter of the result;
//   "%v" / "%V" hand the next argument (a pointer) to format_user_hook;
//   "%r" makes the next argument (a FormatHook) the user hook, writing nothing.
// A malformed conversion (the format ends inside it, it is longer than 100
// characters, it has "L", or its letter is not listed) empties the whole
// output. Output never passes max - 1 characters and always ends with NUL.
// Never pass a text from a file, a savefile or the player as the format.
#pragma once

#include <cstdarg>
#include <cstddef>

// Writes the conversion of argument under conversion into out (size bytes): the length written.
using FormatHook = size_t (*)(char* out, size_t size, const char* conversion, const void* argument);

extern FormatHook format_user_hook;
// The shared buffer of format_shared: made on first use, only grows.
extern char* format_shared_buffer;
extern size_t format_shared_size;

// Buffers handed to format_into_unbounded hold at least this many bytes.
inline constexpr size_t format_unbounded_size = 32768;

// The characters written; max is the buffer's real size (0 writes nothing).
// A null format is the empty format.
size_t format_va(char* buffer, size_t max, const char* format, va_list args);
size_t format_into(char* buffer, size_t max, const char* format, ...);

// For arrays of 32768 bytes or more, which is checked when it is compiled.
template <size_t N, typename... Args>
size_t format_into_unbounded(char (&buffer)[N], const char* format, Args... args) {
    static_assert(N >= format_unbounded_size, "use format_into with the buffer's size");
    return format_into(buffer, format_unbounded_size - 1, format, args...);
}

// The formatted text in the shared buffer, grown until it fits; valid until
// the next use of the buffer. A null format returns the buffer as it is.
char* format_shared_va(const char* format, va_list args);
char* format_shared(const char* format, ...);

// Formats the message and quits with it.
[[noreturn]] void quit_formatted(const char* format, ...);

// Writes "<<pointer>>", cut to size - 1 characters.
size_t format_hook_default(char* out, size_t size, const char* conversion, const void* argument);

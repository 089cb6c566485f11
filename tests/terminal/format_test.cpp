/*
 * Runs formats through format_into and compares the result with snprintf where the two should
 * agree, and with literal text where the engine has rules of its own: a capital flag, empty output
 * for a malformed conversion, cut output, and a replaceable hook for %v. The later tests cover
 * wrappers around the same formatting: an unbounded one, one with a growing shared buffer, and one
 * that ends the process. The hook and the shared buffer are globals that keep their state between
 * calls.
 */
#include "terminal/format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

#include "terminal/quit.h"

namespace {

// The engine and the C library on the same format and arguments.
template <typename... Args>
void expect_like_snprintf(const char* format, Args... args) {
    SCOPED_TRACE(format);
    char ours[2048], theirs[2048];
    size_t n = format_into(ours, sizeof ours, format, args...);
    int m = std::snprintf(theirs, sizeof theirs, format, args...);
    EXPECT_STREQ(ours, theirs);
    // Equal lengths hold just for text that fits: snprintf returns the length it wanted,
    // format_into the length it stored, so formats here must stay below 2048 characters.
    EXPECT_EQ(static_cast<int>(n), m);
}

TEST(Format, AgreesWithSnprintfOnStandardConversions) {
    int value = 7;
    expect_like_snprintf("plain text, no conversions");
    expect_like_snprintf("%d|%i|%5d|%-5d|%05d|%+d|% d|%.3d", -42, 17, 3, 3, -3, 3, 3, 9);
    expect_like_snprintf("%d %d %u", INT_MIN, INT_MAX, UINT_MAX);
    expect_like_snprintf("%o %#o %x %#X %08x %-#10x|", 8u, 8u, 255u, 255u, 0xbeefu, 0x1fu);
    expect_like_snprintf("%c%c%3c%-3c|", 'a', 'Z', 'x', 'y');
    expect_like_snprintf("%s|%10s|%-10s|%.3s|%10.2s|", "abc", "right", "left", "truncate", "xy z");
    expect_like_snprintf("%e %E %.2e %f %.0f %#.0f %10.3f %-10.1f|", 1234.5678, 0.000123, 9.999, 3.14159,
                         2.5, 2.0, -1.5, 8.25);
    expect_like_snprintf("%g %G %g %.3g %#g %g", 100000.0, 1e-10, 1e20, 3.14159, 1.0, 0.0001);
    expect_like_snprintf("%p %p", static_cast<void*>(&value), static_cast<void*>(nullptr));
    expect_like_snprintf("%*d|%-*d|%.*f|%*.*s|", 5, 42, 4, 1, 2, 3.14159, 6, 2, "abcdef");
    expect_like_snprintf("%*d|%.*s|", -6, 1, -1, "negative precision is none");
    expect_like_snprintf("%ld %lu %lx %li", LONG_MIN, ULONG_MAX, 0x123456789abcdefUL, 1L << 40);
    expect_like_snprintf("%lld %llu", LLONG_MIN, ULLONG_MAX);
    expect_like_snprintf("100%% sure, %d%%", 50);
    expect_like_snprintf("%s and %s", "", "nothing");
    expect_like_snprintf("%1000d|%-999s|", 1, "wide");
    expect_like_snprintf("%.0s|%.s|%-.2s|%-3.1s|%3d|%-3d|%1d|%-12ld|%12lld", "ab", "cd", "efg", "hij", -7, -7,
                         -1234, -5L, 6LL);
}

TEST(Format, EngineConversions) {
    char out[256];

    format_into(out, sizeof out, "%^s wakes up.", "the dragon");
    EXPECT_STREQ(out, "The dragon wakes up.");
    // The capital goes to the first character that is not blank, after padding: three letters in a
    // width of 8 give five blanks and then the C.
    format_into(out, sizeof out, "[%^8s]", "cat");
    EXPECT_STREQ(out, "[     Cat]");
    format_into(out, sizeof out, "%^s|%^s|%^d", "  \tspaced", "Already", 5);
    EXPECT_STREQ(out, "  \tSpaced|Already|5");
    format_into(out, sizeof out, "<%s>", static_cast<const char*>(nullptr));
    EXPECT_STREQ(out, "<>");
    EXPECT_EQ(format_into(out, sizeof out, "%*d", 5, 42), 5u);
    EXPECT_STREQ(out, "   42");

    int written = -1;
    // %n stores the count of characters written so far, 3 for abc, and adds nothing to the output.
    format_into(out, sizeof out, "abc%ndef", &written);
    EXPECT_STREQ(out, "abcdef");
    EXPECT_EQ(written, 3);
    EXPECT_EQ(format_into(out, sizeof out, nullptr), 0u);
    EXPECT_STREQ(out, "");
}

TEST(Format, MalformedConversionsEmptyTheWholeOutput) {
    // One percent sign, 98 zeros and 5d make 101 characters, one more than a conversion may have.
    std::string long_spec = "%" + std::string(98, '0') + "5d";
    const char* formats[] = {"text then %", "%Lf", "%5k", "%F", "%hd", "%llld", long_spec.c_str()};
    for (const char* format : formats) {
        SCOPED_TRACE(format);
        char out[64] = "untouched";
        EXPECT_EQ(format_into(out, sizeof out, format, 1.0, 1.0), 0u);
        EXPECT_STREQ(out, "");
    }
    // Exactly 100 characters is still a conversion.
    std::string longest = "%" + std::string(97, '0') + "5d";
    char out[256];
    EXPECT_EQ(format_into(out, sizeof out, longest.c_str(), 7), 5u);
    EXPECT_STREQ(out, "00007");
}

TEST(Format, OutputIsCutAtTheBuffer) {
    struct Case {
        size_t max;
        const char* format;
        const char* expected;
    };
    const Case cases[] = {
        {10, "%s", "123456789"},
        {10, "12345%s", "123451234"},
        {10, "1234567890123456789%s", "123456789"},
        {1, "%s", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        char out[32];
        // The return value is the stored length, not the wanted one: with a max of 10, 12345%s
        // keeps five literal characters, four from the argument and the terminator.
        size_t n = format_into(out, c.max, c.format, "12345678901234567890");
        EXPECT_STREQ(out, c.expected);
        EXPECT_EQ(n, std::string(c.expected).size());
    }
    char out[32];
    EXPECT_EQ(format_into(out, 10, "%d%d", 12345678, 901234), 9u);
    EXPECT_STREQ(out, "123456789");
    char untouched[4] = "abc";
    EXPECT_EQ(format_into(untouched, 0, "%s", "x"), 0u);
    EXPECT_STREQ(untouched, "abc") << "a size of 0 writes nothing";

    // Texts are cut to 1023 characters before their conversion.
    std::string huge(5000, 'q');
    static char big[format_unbounded_size];
    EXPECT_EQ(format_into_unbounded(big, "[%s]", huge.c_str()), 1025u);
}

// A hook gets the conversion as spelled in the format, such as %5v, and a pointer to its argument,
// and returns the length of its text. This one reads the argument as an int.
size_t bracket_hook(char* out, size_t size, const char* conversion, const void* argument) {
    return static_cast<size_t>(std::snprintf(out, size, "{%s:%d}", conversion, *static_cast<const int*>(argument)));
}

TEST(Format, UserHook) {
    char out[256];
    int forty_two = 42;
    // %r takes the hook from the arguments and prints nothing itself; the %5v and %V after it then
    // call that hook.
    format_into(out, sizeof out, "%rx%5vy%Vz", bracket_hook, &forty_two, &forty_two);
    EXPECT_STREQ(out, "x{%5v:42}y{%V:42}z");
    EXPECT_EQ(format_user_hook, bracket_hook);

    format_into(out, sizeof out, "%r%v", format_hook_default, &forty_two);
    char expected[64];
    std::snprintf(expected, sizeof expected, "<<%p>>", static_cast<void*>(&forty_two));
    EXPECT_STREQ(out, expected);
    EXPECT_EQ(format_hook_default(out, 4, "%v", &forty_two), 3u);
    EXPECT_STREQ(out, "<<0");
}

TEST(Format, SharedBufferGrowsUntilTheTextFits) {
    std::string text(3000, 'w');
    // Three pieces of 1000 are used since one argument of 3000 would be cut to 1023. The 3000
    // characters and the terminator need 3001 bytes, and the buffer ends up at 4096.
    char* result = format_shared("%s%s%s", text.substr(0, 1000).c_str(), text.substr(0, 1000).c_str(),
                                 text.substr(0, 1000).c_str());
    EXPECT_EQ(std::string(result), text);
    EXPECT_EQ(format_shared_size, 4096u);
    EXPECT_EQ(result, format_shared_buffer);
    EXPECT_EQ(format_shared(nullptr), result) << "a null format leaves the buffer as it is";
    EXPECT_EQ(std::string(result), text);
    EXPECT_STREQ(format_shared("%d-%s", 3, "x"), "3-x");
    EXPECT_EQ(format_shared_size, 4096u) << "the buffer never shrinks";
}

TEST(FormatDeathTest, QuitFormatted) {
    program_name = "dremoor";
    // Text that starts with a plus sign gives the exit code and prints nothing; other text goes to
    // stderr after the program name, with exit code 1. EXPECT_EXIT runs the call in a child
    // process, so the test itself goes on.
    EXPECT_EXIT(quit_formatted("+%d", 4), testing::ExitedWithCode(4), "^$");
    EXPECT_EXIT(quit_formatted("The name '%s' %s", "Ann", "is too long!"), testing::ExitedWithCode(1),
                "^dremoor: The name 'Ann' is too long!\n$");
}

}  // namespace

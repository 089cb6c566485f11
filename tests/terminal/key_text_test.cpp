/*
 * Checks the conversion between raw key bytes and their readable escaped text in both directions,
 * and the macro table that maps key patterns to actions. decode_key_text and encode_key_text work
 * within the size they are given, and decoding restores what was encoded for the byte values 1 to
 * 255. The table is global, so the macro tests clear it before and after use.
 */
#include <gtest/gtest.h>

#include <string>

#include "terminal/screen_fixture.h"

namespace {

std::string decoded(const char* text) {
    char out[64];
    decode_key_text(out, sizeof out, text);
    return out;
}

std::string encoded(const std::string& keys, size_t size = 256) {
    char out[256];
    encode_key_text(out, size, keys.c_str());
    return out;
}

TEST(KeyText, DecodesEveryForm) {
    struct Case {
        const char* text;
        std::string keys;
    };
    // A caret form gives a control code: ^[ is 0x1b and ^_ is 0x1f. Octal 377 is 3*64 + 7*8 + 7 =
    // 255.
    const Case cases[] = {
        {"^[", "\x1b"},
        {"\\x1b", "\x1b"},
        {"\\033", "\x1b"},
        {"\\e", "\x1b"},
        {"^a^A", "\x01\x01"},
        {"\\n\\r\\s\\t\\b", "\n\r \t\b"},
        {"\\\\\\^", "\\^"},
        {"^_x48\\r", "\x1fx48\r"},
        {"\\xFFz", "\xff" "z"},
        {"\\377", "\xff"},
        {"a\\qb", "ab"},          // an unknown escape means nothing
        {"ab\\x4", "ab"},         // escapes cut short end the output
        {"ab\\02", "ab"},
        {"ab^", "ab"},
        {"ab\\", "ab"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(decoded(c.text), c.keys);
    }
}

TEST(KeyText, EncodesAndDecodesBack) {
    EXPECT_EQ(encoded("\x1b"), "\\e");
    EXPECT_EQ(encoded("\x01 ^\\\x7f\xc8~"), "^A\\s\\^\\\\\\x7F\\xC8~");
    std::string every;
    // Zero is left out because it ends the string. At four characters at most for a byte, 255
    // bytes need up to 1021 with the terminator, within the 1100 below.
    for (int k = 1; k < 256; ++k) every += static_cast<char>(k);
    char text[1100];
    ASSERT_TRUE(encode_key_text(text, sizeof text, every.c_str()));
    char back[300];
    decode_key_text(back, sizeof back, text);
    EXPECT_EQ(std::string(back), every);
}

TEST(KeyText, BoundedOutputNeverSplitsAnEscape) {
    // "a" fits; "\xC8" would need four more bytes with only three left.
    char out[5];
    // False tells that the text was cut. The b alone would fit, but nothing is written past the
    // first key that does not.
    EXPECT_FALSE(encode_key_text(out, sizeof out, "a\xc8" "b"));
    EXPECT_STREQ(out, "a");
    EXPECT_TRUE(encode_key_text(out, sizeof out, "\xc8"));
    EXPECT_STREQ(out, "\\xC8");
    char small[3];
    decode_key_text(small, sizeof small, "abcdef");
    EXPECT_STREQ(small, "ab");
}

TEST(KeyText, DigitHelpers) {
    // The digit is taken from the remainder: 26 mod 16 is 10, hence A, and 9 mod 8 is 1.
    EXPECT_EQ(hex_digit_char(26), 'A');
    EXPECT_EQ(octal_digit_char(9), '1');
    EXPECT_EQ(hex_digit_value('f'), 15);
    EXPECT_EQ(hex_digit_value('G'), 16);  // letters past f count on
    EXPECT_EQ(hex_digit_value('-'), 0);
    EXPECT_EQ(octal_digit_value('9'), 9);
    EXPECT_EQ(octal_digit_value('a'), 0);
}

TEST(Macros, LookupsFindExactPrefixLongerAndLongestMatch) {
    clear_macro_table();
    ASSERT_EQ(define_macro("ab", "X"), 0);
    ASSERT_EQ(define_macro("abc", "Y"), 0);
    ASSERT_EQ(define_macro("ab", "Z"), 0);  // replaces the action
    EXPECT_EQ(macro_count, 2);
    EXPECT_STREQ(macro_actions[0], "Z");

    struct Case {
        const char* keys;
        int exact, partial, longer, complete;
    };
    // Results are slot numbers, -1 for none. Partial finds a pattern that starts with the keys,
    // longer wants one that goes on past them, and complete finds the longest pattern that the
    // keys start with: abcd gives 1 (abc), abd gives 0 (ab).
    const Case cases[] = {
        {"a", -1, 0, 0, -1},
        {"ab", 0, 0, 1, 0},
        {"abc", 1, 1, -1, 1},
        {"abd", -1, -1, -1, 0},
        {"abcd", -1, -1, -1, 1},
        {"b", -1, -1, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        EXPECT_EQ(lookup_macro_exact(c.keys), c.exact);
        EXPECT_EQ(lookup_macro_partial(c.keys), c.partial);
        EXPECT_EQ(lookup_macro_longer(c.keys), c.longer);
        EXPECT_EQ(lookup_macro_complete(c.keys), c.complete);
    }
    EXPECT_EQ(define_macro(nullptr, "X"), -1);
    EXPECT_EQ(define_macro("q", nullptr), -1);
    EXPECT_EQ(define_macro("", "X"), -1);
    clear_macro_table();
}

TEST(Macros, TableFullRefusesANewPatternButStillReplaces) {
    clear_macro_table();
    for (int i = 0; i < macro_slot_count; ++i) {
        std::string pattern = "m" + std::to_string(i);
        ASSERT_EQ(define_macro(pattern.c_str(), "x"), 0) << i;
    }
    EXPECT_EQ(define_macro("one too many", "x"), -1);
    EXPECT_EQ(macro_count, macro_slot_count);
    // Pattern m7 went into slot 7 and is found by its exact text, so this needs no new slot.
    EXPECT_EQ(define_macro("m7", "seven"), 0);
    EXPECT_STREQ(macro_actions[7], "seven");
    clear_macro_table();
}

}  // namespace

/*
 * Checks the prefix, suffix, copy and vowel helpers on C strings against small tables and
 * literals, with empty and null input among them.
 */
#include "terminal/text_util.h"

#include <gtest/gtest.h>

namespace {

struct AffixCase {
    const char* text;
    const char* affix;
    bool starts;
    bool ends;
};

TEST(TextUtil, StartsAndEndsWith) {
    // An empty affix counts as both prefix and suffix, even of an empty text, while an affix
    // longer than its text is neither.
    const AffixCase cases[] = {
        {"misc.txt", "", true, true},
        {"misc.txt", "misc", true, false},
        {"misc.txt", ".txt", false, true},
        {"a", "abc", false, false},
        {"", "", true, true},
        {"abc", "abc", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.affix);
        EXPECT_EQ(text_starts_with(c.text, c.affix), c.starts);
        EXPECT_EQ(text_ends_with(c.text, c.affix), c.ends);
    }
}

TEST(TextUtil, DuplicateCopiesAndNullStaysNull) {
    // The copy belongs to the caller, who gives it back through text_release.
    char* copy = text_duplicate("Serpent");
    EXPECT_TRUE(text_equal(copy, "Serpent"));
    text_release(copy);
    EXPECT_EQ(text_duplicate(nullptr), nullptr);
    text_release(nullptr);
}

TEST(TextUtil, VowelsInEitherCase) {
    for (char c : std::string("aeiouAEIOU")) EXPECT_TRUE(is_vowel_letter(c)) << c;
    for (char c : std::string("yYbz 1")) EXPECT_FALSE(is_vowel_letter(c)) << c;
}

}  // namespace

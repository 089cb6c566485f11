/*
 * Checks how object flavours and scroll titles follow from one seed, and how quoted random names
 * are built. A deal starts by setting flavour_seed and calling shuffle_flavours, after which
 * words, codes and titles are read back from the fixture's kinds and from scroll_titles. Those
 * tables are shared globals, so a result has to be copied before the next shuffle overwrites it.
 * The name tests write a small syllable table through a temporary lib, or leave it out, and then
 * check the form of many random results.
 */
#include "object/flavours.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "data/temp_lib.h"
#include "object/object_fixture.h"

namespace {

using Flavours = ObjectTest;

// A copy of everything a shuffle decides, held by value so that two deals can be compared after
// the globals have moved on. words and codes are filled in step, with kind k at index k - 1.
struct Deal {
    std::vector<std::string> words;
    std::vector<int> codes;
    std::vector<std::string> titles;
    bool operator==(const Deal&) const = default;
};

// The seed must be stored before the shuffle, which takes it from the global and not from a
// parameter.
Deal deal_with(uint32_t seed) {
    flavour_seed = seed;
    shuffle_flavours();
    Deal deal;
    for (int k = 1; k < FIXTURE_KIND_COUNT; ++k) {
        // A kind without a flavour gives a null word, and a std::string cannot be built from null;
        // "-" takes its place and keeps the indexes aligned with codes.
        const char* word = kind_flavour_word(k);
        deal.words.emplace_back(word ? word : "-");
        deal.codes.push_back(fixture_kind(k).flavour);
    }
    for (const auto& title : scroll_titles) deal.titles.emplace_back(title.data());
    return deal;
}

// Compares the words, the position in them and the quick generator's mode and state, because a
// draw from either generator would show in one of these.
bool same_state(const RandomState& a, const RandomState& b) {
    return a.rng_words == b.rng_words && a.rng_index == b.rng_index && a.rng_quick_mode == b.rng_quick_mode &&
           a.rng_quick_state == b.rng_quick_state;
}

TEST_F(Flavours, OneSeedOneDealWhateverCameBefore) {
    const RandomState before = random_state;
    const Deal first = deal_with(12345);
    EXPECT_TRUE(same_state(before, random_state)) << "the main generator must not move";
    // A different seed in between leaves other tables behind, so the repeat of 12345 proves that a
    // shuffle starts afresh and does not build on the last order.
    const Deal other = deal_with(999);
    EXPECT_NE(first, other);
    EXPECT_EQ(deal_with(12345), first);
    EXPECT_TRUE(same_state(before, random_state));
}

TEST_F(Flavours, TitlesAreShortAndBeginApart) {
    for (uint32_t seed : {1u, 2u, 0x0FFFFFFFu}) {
        const Deal deal = deal_with(seed);
        for (size_t i = 0; i < deal.titles.size(); ++i) {
            EXPECT_FALSE(deal.titles[i].empty());
            EXPECT_LE(deal.titles[i].size(), 15u);
            EXPECT_NE(deal.titles[i][0], ' ');
            // Each title is compared with the ones before it, which covers every pair once. Two
            // titles that share their first four characters fail even if they differ later.
            for (size_t j = 0; j < i; ++j) EXPECT_NE(deal.titles[i].substr(0, 4), deal.titles[j].substr(0, 4));
        }
    }
}

TEST_F(Flavours, FirstPotionsNeverMove) {
    const char* fixed[] = {"Clear", "Light Brown", "Icky Green", "xxx"};
    for (uint32_t seed : {5u, 6u, 7u}) {
        flavour_seed = seed;
        shuffle_flavours();
        for (int sval = 0; sval < 4; ++sval) {
            // The sub-class is changed after the shuffle, so the word has to be looked up from the
            // kind's present sval. One fixture kind can thus stand for all four fixed potions.
            fixture_kind(CURE_LIGHT_WOUNDS).sval = static_cast<uint8_t>(sval);
            EXPECT_STREQ(kind_flavour_word(CURE_LIGHT_WOUNDS), fixed[sval]);
        }
    }
}

TEST_F(Flavours, CodesAwarenessAndEasyKnow) {
    // Awareness is cleared first, so that a 1 found later on a flavourless kind was set by the
    // shuffle.
    for (int k = 1; k < FIXTURE_KIND_COUNT; ++k) fixture_kind(k).aware = 0;
    shuffle_flavours();
    struct Case {
        int kind;
        int base;  // 0: no flavour
        bool easy_know;
    } cases[] = {
        {SLOW_DIGESTION_AMULET, 0x80, false}, {FIRE_RESISTANCE_RING, 0x90, false}, {DETECT_EVIL_STAFF, 0xA0, false},
        {MAGIC_MISSILE_WAND, 0xB0, false},    {TREASURE_ROD, 0xC0, true},          {LIGHT_SCROLL, 0xD0, true},
        {CURE_LIGHT_WOUNDS, 0xE0, true},      {DAGGER, 0, false},                  {RATION, 0, true},
        {PALE_ACHE, 0, true},  // sub-class 20: past the twenty mushrooms
        {BROKEN_STICK, 0, true},              {TORCH, 0, false},                   {FIGURINE, 0, false},
    };
    for (const Case& c : cases) {
        const ItemKind& kind = fixture_kind(c.kind);
        if (c.base == 0) {
            EXPECT_EQ(kind.flavour, 0) << c.kind;
            EXPECT_EQ(kind.aware, 1) << c.kind << " is known from the start";
            EXPECT_EQ(kind_flavour_word(c.kind), nullptr) << c.kind;
        } else {
            // The high four bits of a code name the group and the low four the colour: 0xD1 is
            // group 0xD0 with colour 1.
            EXPECT_EQ(kind.flavour & 0xF0, c.base) << c.kind;
            EXPECT_EQ(kind.aware, 0) << c.kind;
        }
        EXPECT_EQ(kind.easy_know != 0, c.easy_know) << c.kind;
    }
    // Scrolls are white; potion 0 is the clear one, colour 1.
    EXPECT_EQ(fixture_kind(LIGHT_SCROLL).flavour, 0xD1);
    EXPECT_EQ(fixture_kind(CURE_LIGHT_WOUNDS).flavour, 0xE1);
    // EASY_KNOW on a kind of any class.
    fixture_kind(DAGGER).flags[2] |= ITEM3_EASY_KNOW;
    EXPECT_TRUE(kind_is_easy_know(DAGGER));
    // Sub-classes past a group's list have no flavour at all.
    for (auto [tval, sval] : {std::pair{45, 56}, {40, 18}, {55, 34}, {65, 39}, {66, 39}, {75, 66}, {70, 54}}) {
        fixture_kind(DAGGER).tval = static_cast<uint8_t>(tval);
        fixture_kind(DAGGER).sval = static_cast<uint8_t>(sval);
        EXPECT_EQ(kind_flavour_index(DAGGER), 0) << tval;
        EXPECT_EQ(kind_flavour_word(DAGGER), nullptr) << tval;
        // One sub-class lower must still have a flavour, which pins the exact end of the list: for
        // tval 45, sval 56 gives index 0 and sval 55 does not.
        fixture_kind(DAGGER).sval = static_cast<uint8_t>(sval - 1);
        EXPECT_NE(kind_flavour_index(DAGGER), 0) << tval;
    }
}

class QuotedNames : public ObjectTest {
protected:
    TempLib lib;  // the lib paths point at it
};

TEST_F(QuotedNames, QuotedAndShort) {
    // The table has an entry header, the number of lines and then the lines themselves.
    lib.write("file/elvish.txt", "N:0\n3\nana\nlor\nthel\n");
    for (int i = 0; i < 200; ++i) {
        char name[40];
        make_quoted_random_name(name, sizeof name);
        const std::string text = name;
        ASSERT_GE(text.size(), 2u);
        EXPECT_EQ(text[0], '\'');
        EXPECT_LE(text.size(), 18u);
        // The cast matters because isupper is undefined for a negative char other than EOF.
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(text[1]))) << text;
    }
}

TEST_F(QuotedNames, LongLinesAreCutWithoutTheClosingQuote) {
    lib.write("file/elvish.txt", "N:0\n1\n" + std::string(1000, 'q') + "\n");
    int from_lines = 0;
    for (int i = 0; i < 60; ++i) {
        char name[40];
        make_quoted_random_name(name, sizeof name);
        const std::string text = name;
        if (text.find('q') == std::string::npos) continue;  // made of syllables
        ++from_lines;
        // An opening quote, the capital and sixteen more letters make 18 characters, the same
        // limit as in the test above. The cut takes the closing quote with it.
        EXPECT_EQ(text, "'Q" + std::string(16, 'q'));
    }
    // Without this count the loop could pass by skipping every name. Over a third of the sixty
    // must come from the file.
    EXPECT_GT(from_lines, 20);
}

// No table is written here, so the names have to come from the syllables alone and still carry
// both quotes.
TEST_F(QuotedNames, WithoutTheTableStillQuoted) {
    for (int i = 0; i < 60; ++i) {
        char name[40];
        make_quoted_random_name(name, sizeof name);
        EXPECT_EQ(name[0], '\'');
        EXPECT_EQ(name[std::strlen(name) - 1], '\'') << name;
    }
}

}  // namespace

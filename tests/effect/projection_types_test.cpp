/*
 * Checks how an effect type becomes a colour and a bolt picture. The type selects a text of colour
 * letters, one letter of it gives a colour, and that colour added to a base chosen by the bolt's
 * step gives the row of the glyph tables to draw from. The letters, glyph tables, options and
 * random state are globals, so the fixture saves them, gives each test an empty letter table and
 * puts everything back afterwards.
 */
#include "effect/projection_types.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "data/pref_file.h"
#include "support/option_snapshot.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"

namespace {

class ProjectionColourTest : public ::testing::Test {
protected:
    void SetUp() override {
        options = OptionSnapshot::take();
        letters = projection_colour_letters;
        colours = misc_glyph_colours;
        symbols = misc_glyph_symbols;
        // The saved pointers live on in letters, so clearing the table loses no text. A type now
        // has a colour only if the test gives it one.
        projection_colour_letters.fill(nullptr);
        option_byte(opt::use_color) = 1;
        option_byte(opt::ironman_drusk) = 0;
        saved_random = random_state;
        random_state.rng_quick_mode = 0;
        rng_seed(77);
    }
    void TearDown() override {
        // Frees the texts the test put in, and must run before the saved pointers return, or those
        // would be freed instead. Empty entries are null, which free ignores.
        for (char* text : projection_colour_letters) std::free(text);
        projection_colour_letters = letters;
        misc_glyph_colours = colours;
        misc_glyph_symbols = symbols;
        options.restore();
        random_state = saved_random;
    }
    // The table owns the copy until TearDown frees it. Give a type one text per test, since a
    // second would leak the first.
    static void give(int type, const char* text) { projection_colour_letters[type] = strdup(text); }

    OptionSnapshot options;
    RandomState saved_random;
    std::array<char*, projection_colour_count> letters{};
    std::array<uint8_t, misc_glyph_count> colours{};
    std::array<uint8_t, misc_glyph_count> symbols{};
};

TEST_F(ProjectionColourTest, FixedLettersAndWhiteCases) {
    give(GF_FIRE, "r");
    give(GF_COLD, "x");
    EXPECT_EQ(projection_colour(GF_FIRE), 4);
    EXPECT_EQ(projection_colour(GF_COLD), 1) << "a letter outside the table";
    EXPECT_EQ(projection_colour(GF_ACID), 1) << "no text";
    EXPECT_EQ(projection_colour(0), 1) << "a type outside 1..90";
    EXPECT_EQ(projection_colour(91), 1);
    option_byte(opt::use_color) = 0;
    EXPECT_EQ(projection_colour(GF_FIRE), 1);
    // Colour goes back on first, or the white result below would say nothing about the second
    // option.
    option_byte(opt::use_color) = 1;
    option_byte(opt::ironman_drusk) = 1;
    EXPECT_EQ(projection_colour(GF_FIRE), 1);
}

TEST_F(ProjectionColourTest, OneLetterDrawsNothingAndSeveralShareTheDraws) {
    give(GF_FIRE, "r");
    const RandomState before = random_state;
    projection_colour(GF_FIRE);
    // Index and words both unchanged means that no random number was drawn, so a one-letter type
    // cannot disturb the game's random sequence.
    EXPECT_EQ(random_state.rng_index, before.rng_index);
    EXPECT_EQ(random_state.rng_words, before.rng_words);

    give(GF_PLASMA, "rRy");
    std::array<int, 16> seen{};
    for (int i = 0; i < 3000; ++i) ++seen[projection_colour(GF_PLASMA)];
    // Each colour expects 1000 of 3000 draws with a standard deviation of about 26, so the bounds
    // of 150 either way are wide.
    for (int colour : {4, 12, 11}) {
        EXPECT_GT(seen[colour], 850) << colour;
        EXPECT_LT(seen[colour], 1150) << colour;
    }
    EXPECT_EQ(seen[4] + seen[12] + seen[11], 3000);
}

TEST_F(ProjectionColourTest, StepDirectionChoosesTheRow) {
    give(GF_MISSILE, "v");
    for (int row = 0; row < misc_glyph_count; ++row) {
        misc_glyph_colours[row] = static_cast<uint8_t>(row);
        // Every row gets a symbol that differs from its colour yet is derived from it, so a
        // picture put together from two rows, or from the wrong table, shows up.
        misc_glyph_symbols[row] = static_cast<uint8_t>(row ^ 0x55);
    }
    struct Case {
        int y2, x2, base;
    };
    // From (5, 5), a step to (4, 6) or (6, 4) takes base 96, the other diagonal 112, a level one
    // 80 and an upright one 64. Anything else, such as (7, 6) or no step at all, takes 48. The
    // letter v adds 10, so (4, 6) reads row 106.
    for (const Case& c : {Case{4, 6, 96}, Case{6, 6, 112}, Case{5, 9, 80}, Case{7, 5, 64}, Case{7, 6, 48}, Case{5, 5, 48},
                          Case{6, 4, 96}, Case{4, 4, 112}}) {
        const GlyphPicture picture = projection_bolt_picture(5, 5, c.y2, c.x2, GF_MISSILE);
        EXPECT_EQ(picture.attr, c.base + 10) << c.y2 << "," << c.x2;
        EXPECT_EQ(static_cast<uint8_t>(picture.ch), (c.base + 10) ^ 0x55);
    }
    const GlyphPicture untyped = projection_bolt_picture(5, 5, 4, 6, 0);
    EXPECT_EQ(untyped.attr, 96 + 1) << "type 0 is white";
}

// The shipped preference file's colour letters and bolt pictures, read by
// their own lines alone so that nothing else it sets stays behind.
TEST_F(ProjectionColourTest, TheShippedPicturesOfAMissile) {
    std::ifstream in(std::string(DREMOOR_SOURCE_DIR) + "/lib/pref/pref.prf");
    ASSERT_TRUE(in);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("S:", 0) == 0 || line.rfind("Z:", 0) == 0) {
            // The line is copied into a writable buffer with its own terminator, because
            // apply_pref_line takes a mutable C string.
            std::vector<char> text(line.begin(), line.end());
            text.push_back('\0');
            EXPECT_EQ(apply_pref_line(text.data()), 0) << line;
        }
    // SetUp emptied the letters, so the missile's colour can come only from the lines just read.
    const GlyphPicture step = projection_bolt_picture(5, 5, 4, 6, GF_MISSILE);
    EXPECT_EQ(step.ch, '/');
    EXPECT_EQ(step.attr, 0x0A) << "violet, from row 0x6A";
    const GlyphPicture point = projection_bolt_picture(5, 5, 5, 5, GF_MISSILE);
    EXPECT_EQ(point.ch, '*');
    EXPECT_EQ(point.attr, 0x0A) << "from row 0x3A";
}

}  // namespace

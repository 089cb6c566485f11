/*
 * Overwrites the shown and second glyphs of one parsed terrain record, calls reset_visuals, and
 * checks that the shown glyph returns to the one from its G line while the second becomes zero.
 */
#include "object/object_kinds.h"

#include <gtest/gtest.h>

#include <string>

#include "data/lib_paths.h"
#include "data/record_file_support.h"
#include "data/terrain_file.h"

namespace {

TEST(ResetVisuals, ShownGlyphsGoBackToTheDefaults) {
    // No font.prf here, so only the defaults count.
    build_lib_paths("/nonexistent-lib/");
    ASSERT_EQ(parse_record_text(terrain_kinds, parse_terrain_text_file, 4,
                                "V:2.8.1\nN:1:floor\nG:.:w\nN:2:granite wall\nG:#:W\n")
                  .code,
              0);
    TerrainKind& wall = terrain_kinds.records[2];
    wall.display_colour = 4;
    wall.display_symbol = '%';
    wall.second_colour = 3;
    wall.second_symbol = '*';
    reset_visuals();
    // The W of the record's G line is read as colour 9.
    EXPECT_EQ(wall.display_colour, 9);
    EXPECT_EQ(wall.display_symbol, '#');
    EXPECT_EQ(wall.second_colour, 0);
    EXPECT_EQ(wall.second_symbol, 0);
    EXPECT_EQ(terrain_kinds.records[1].display_symbol, '.');
    terrain_kinds.release();
}

}  // namespace

/*
 * Feeds short texts to the terrain and vault parsers and checks the returned code, the reported
 * line or record, and what was stored. The results land in the global arrays terrain_kinds and
 * vault_templates, so a test has to parse or allocate before it looks at a record. The last test
 * skips the text and passes packed bytes to the vault descriptor, as a cache load would.
 */
#include <gtest/gtest.h>

#include <string>

#include "data/record_file_support.h"
#include "data/terrain_file.h"
#include "data/vault_file.h"

namespace {

RecordParse parse_terrain(const std::string& body) {
    return parse_record_text(terrain_kinds, parse_terrain_text_file, 8, "V:2.8.1\n" + body);
}

// Takes the whole text, version line included, since one test puts notes ahead of that line.
RecordParse parse_vaults(const std::string& contents) {
    return parse_record_text(vault_templates, parse_vault_text_file, 6, contents);
}

}  // namespace

TEST(TerrainFile, GlyphLines) {
    ASSERT_EQ(parse_terrain("N:1:wall\nG:#:w\n").code, 0);
    EXPECT_EQ(terrain_kinds.records[1].default_symbol, '#');
    EXPECT_EQ(terrain_kinds.records[1].default_colour, 1);
    EXPECT_STREQ(terrain_kinds.name_of(terrain_kinds.records[1]), "wall");

    struct Case {
        const char* line;
        int code;
    };
    // A colour that is unknown or absent gives code 1, while a directive letter the terrain
    // grammar lacks gives 6.
    for (const Case& c : {Case{"G:#:x", 1}, Case{"G:#", 1}, Case{"G:", 1}, Case{"X:1", 6}, Case{"D:text", 6}}) {
        const RecordParse result = parse_terrain(std::string("N:1:wall\n") + c.line + "\n");
        EXPECT_EQ(result.code, c.code) << c.line;
        EXPECT_EQ(result.line, 2) << c.line;
    }
}

TEST(VaultFile, MapRowsFollowEachOther) {
    // Three rows of five are joined without separators into 15 characters, so row 1 starts at
    // offset 5.
    ASSERT_EQ(parse_vaults("V:2.8.1\nN:1:cross\nX:7:10:3:5\nD:..#..\nD:#####\nD:..#..\n").code, 0);
    const VaultTemplate& vault = vault_templates.records[1];
    EXPECT_EQ(vault.kind, VAULT_LESSER);
    EXPECT_EQ(vault.rating, 10);
    EXPECT_EQ(vault.height, 3);
    EXPECT_EQ(vault.width, 5);
    EXPECT_STREQ(vault_templates.text_of(vault), "..#..#####..#..");
}

TEST(VaultFile, NotesAnywhereAreSkipped) {
    EXPECT_EQ(parse_vaults("T:note\nQ:note\nV:2.8.1\nN:1:a\nT:x\nX:7:1:1:2\nQ:y\nD:ab\n").code, 0);
    EXPECT_STREQ(vault_templates.text_of(vault_templates.records[1]), "ab");
}

// The builder reads height x width characters, so a map of any other size is
// refused when the file is read, naming the vault.
TEST(VaultFile, MapMustMatchItsShape) {
    struct Case {
        const char* vault;
        int code;
    };
    // A 2x3 map needs 6 characters: the first case has 5, the second 7 and the third none. Text
    // without a shape line fails too, but a 0x0 shape with no text is accepted.
    for (const Case& c : {
             Case{"X:7:1:2:3\nD:abc\nD:de\n", 1},
             Case{"X:7:1:2:3\nD:abc\nD:def\nD:g\n", 1},
             Case{"X:7:1:2:3\n", 1},
             Case{"D:abc\n", 1},
             Case{"X:7:1:1:2\nD:ab\n", 0},
             Case{"X:7:1:0:0\n", 0},
         }) {
        // The bad vault sits between two good ones, so the error must name record 3 and not the
        // neighbour at 1 or 5.
        const RecordParse result = parse_vaults(std::string("V:2.8.1\nN:1:good\nX:7:1:1:1\nD:a\nN:3:bad\n") + c.vault +
                                                "N:5:after\nX:7:1:1:1\nD:z\n");
        EXPECT_EQ(result.code, c.code) << c.vault;
        if (c.code != 0) {
            EXPECT_EQ(result.record, 3) << c.vault;
        }
    }
}

TEST(VaultFile, ShapeLineAndLimits) {
    EXPECT_EQ(parse_vaults("V:2.8.1\nN:1:a\nX:7:1:2\n").code, 1);
    // With the limit of 6 passed by parse_vaults, index 6 is already out of range.
    EXPECT_EQ(parse_vaults("V:2.8.1\nN:6:a\n").code, 2);
    EXPECT_EQ(parse_vaults("V:2.8.1\nN:1:a\nG:#:w\n").code, 6);
}

// A damaged cache whose map would run past its block is refused on reading.
TEST(VaultFile, CachedMapMustLieInsideItsBlock) {
    vault_templates.allocate(2);
    VaultTemplate vault{};
    vault.text = 1;
    vault.height = 2;
    vault.width = 3;
    uint8_t bytes[VAULT_TEMPLATE_BYTES];
    write_vault_template(vault, bytes);
    // The map starts at offset 1 and takes 2 x 3 = 6 bytes, so it ends at 7. A block of 8 leaves
    // one byte for the terminator; a block of 7 does not.
    EXPECT_TRUE(vault_descriptor.read_record(1, bytes, InfoBlockSizes{1, 8}));
    EXPECT_FALSE(vault_descriptor.read_record(1, bytes, InfoBlockSizes{1, 7}));
    // Offset 0 is refused for a vault with a non-empty shape, however large the block.
    vault.text = 0;
    write_vault_template(vault, bytes);
    EXPECT_FALSE(vault_descriptor.read_record(1, bytes, InfoBlockSizes{1, 100}));
}

/*
 * Feeds short texts to the parsers for item kinds, artifacts and ego items, then reads the results
 * back from the global record arrays. A parse goes through parse_record_text, which allocates the
 * array afresh, so the values have to be checked before the next parse replaces them. A fixed
 * header opens one record, and a test supplies just the lines that fill it. The codes expected
 * here are 0 for success, 1 for a malformed or out-of-range line, 5 for an unknown keyword and 6
 * for a line letter the parser does not take.
 */
#include <gtest/gtest.h>

#include <string>

#include "data/artifact_file.h"
#include "data/ego_item_file.h"
#include "data/item_kind_file.h"
#include "data/record_file_support.h"

namespace {

// The version line, then the line that opens record 1; without an open record the body would have
// nothing to fill.
constexpr const char* KIND_HEAD = "V:2.8.1\nN:1:Thing\n";

RecordParse parse_kinds(const std::string& body) {
    return parse_record_text(item_kinds, parse_item_kind_text_file, 8, KIND_HEAD + body);
}

// Looks the record up on every call, because a reference kept across a parse would point into the
// previous allocation.
const ItemKind& kind1() {
    return item_kinds.records[1];
}

}  // namespace

TEST(ItemKindFile, FlagLines) {
    // Spaces around the bar are skipped, so INT is recognised with a blank before it.
    ASSERT_EQ(parse_kinds("F:STR | INT|WIS\n").code, 0);
    EXPECT_EQ(kind1().flags[0], ITEM1_STR | ITEM1_INT | ITEM1_WIS);

    testing::internal::CaptureStderr();
    // Keywords take effect one by one: STR is already set when BOGUS fails, and WIS behind it is
    // never reached.
    EXPECT_EQ(parse_kinds("F:STR|BOGUS|WIS\n").code, 5);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Unknown object flag 'BOGUS'."), std::string::npos);
    EXPECT_EQ(kind1().flags[0], ITEM1_STR);

    testing::internal::CaptureStderr();
    // A blank right after the colon is not skipped, unlike one after a bar. The capture is read
    // just to end it and keep the message off the console.
    EXPECT_EQ(parse_kinds("F: STR\n").code, 5);
    testing::internal::GetCapturedStderr();

    // Keywords of all three words, each into its own word.
    ASSERT_EQ(parse_kinds("F:BRAND_COLD|SUST_STR|RES_DISEN|PERMA_CURSE|INSTA_ART\n").code, 0);
    EXPECT_EQ(kind1().flags[0], ITEM1_BRAND_COLD);
    EXPECT_EQ(kind1().flags[1], ITEM2_SUST_STR | ITEM2_RES_DISEN);
    EXPECT_EQ(kind1().flags[2], ITEM3_PERMA_CURSE | ITEM3_INSTA_ART);
    EXPECT_EQ(ITEM3_INSTA_ART, 0x800u);
    EXPECT_EQ(ITEM3_LITE, 0x2000u);
}

TEST(ItemKindFile, NumberLines) {
    ASSERT_EQ(parse_kinds("I:23:4:-2\nW:7:99:120:1500\nP:3:2d5:-1:4:6\nG:|:B\n").code, 0);
    EXPECT_EQ(kind1().tval, 23);
    EXPECT_EQ(kind1().sval, 4);
    EXPECT_EQ(kind1().pval, -2);
    EXPECT_EQ(kind1().level, 7);
    EXPECT_EQ(kind1().weight, 120);
    EXPECT_EQ(kind1().cost, 1500);
    EXPECT_EQ(kind1().armour, 3);
    EXPECT_EQ(kind1().dice, 2);
    EXPECT_EQ(kind1().sides, 5);
    EXPECT_EQ(kind1().to_hit, -1);
    EXPECT_EQ(kind1().to_damage, 4);
    EXPECT_EQ(kind1().to_armour, 6);
    EXPECT_EQ(kind1().default_symbol, '|');
    EXPECT_EQ(kind1().default_colour, 14);

    // The I, W and G lines and the second P line are one field short; the first P line has all its
    // fields but writes the dice without a "d".
    for (const char* line : {"I:23:4\n", "W:1:2:3\n", "P:0:1:0:0:0\n", "P:0:1d4:0:0\n", "G:|\n"})
        EXPECT_EQ(parse_kinds(line).code, 1) << line;
    EXPECT_EQ(parse_kinds("X:1\n").code, 6);
}

TEST(ItemKindFile, AllocationLines) {
    // Entries are depth/rarity pairs. A missing rarity (20) and a rarity of 0 (40/0) both become
    // 1, while the unused fourth pair stays 0/0.
    ASSERT_EQ(parse_kinds("A:5/10:20:40/0\n").code, 0);
    EXPECT_EQ(kind1().alloc_depth, (std::array<uint8_t, 4>{5, 20, 40, 0}));
    EXPECT_EQ(kind1().alloc_rarity, (std::array<uint8_t, 4>{10, 1, 1, 0}));

    struct Case {
        const char* line;
        int code;
    };
    // Depths past the allocation table's levels and rarities that do not fit
    // their byte are refused rather than wrapped.
    for (const Case& c : {Case{"A:1:2:3:4:5\n", 6}, Case{"A:127/255\n", 0}, Case{"A:128/1\n", 1},
                          Case{"A:-1/1\n", 1}, Case{"A:5/256\n", 1}})
        EXPECT_EQ(parse_kinds(c.line).code, c.code) << c.line;
}

TEST(ItemKindFile, RechargeLines) {
    ASSERT_EQ(parse_kinds("H:50+D25|SUNLIGHT\n").code, 0);
    EXPECT_EQ(kind1().recharge_base, 50);
    EXPECT_EQ(kind1().recharge_dice, 25);
    EXPECT_EQ(kind1().activation, 1);

    // The second line replaces the whole recharge time: without a dice part it also clears the 25
    // left by the first.
    ASSERT_EQ(parse_kinds("H:50+D25\nH:10\n").code, 0);
    EXPECT_EQ(kind1().recharge_base, 10);
    EXPECT_EQ(kind1().recharge_dice, 0);

    testing::internal::CaptureStderr();
    // An item kind takes one activation, so the second keyword on the line is refused by name.
    EXPECT_EQ(parse_kinds("H:SUNLIGHT|BA_POIS_1\n").code, 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Too many activations: 'BA_POIS_1'"), std::string::npos);

    testing::internal::CaptureStderr();
    EXPECT_EQ(parse_kinds("H:NO_SUCH_POWER\n").code, 5);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Unknown activation 'NO_SUCH_POWER'."), std::string::npos);
}

TEST(ItemKindFile, DescriptionLinesJoin) {
    // Pieces are joined with nothing between them; a space has to be in the text itself.
    ASSERT_EQ(parse_kinds("D:ab\nD:cd\n").code, 0);
    EXPECT_STREQ(item_kinds.text_of(kind1()), "abcd");
}

// Kind names grow their block instead of failing.
TEST(ItemKindFile, NamesBeyondTheBufferLoad) {
    std::string text = "V:2.8.1\n";
    const std::string name(200, 'n');
    // 299 names of 200 letters make 59,800 bytes. Record 299 is the last that fits the limit of
    // 300, and its name is stored after the others, past the initial capacity.
    for (int i = 1; i < 300; ++i) text += "N:" + std::to_string(i) + ":" + name + "\n";
    ASSERT_EQ(parse_record_text(item_kinds, parse_item_kind_text_file, 300, text).code, 0);
    EXPECT_GT(item_kinds.names.used, info_name_capacity);
    EXPECT_EQ(item_kinds.name_of(item_kinds.records[299]), name);
}

TEST(ArtifactFile, LinesOfAnArtifact) {
    const auto parse = [](const std::string& body) {
        return parse_record_text(artifacts, parse_artifact_text_file, 4, "V:2.8.1\nN:2:the Thing\n" + body);
    };
    // Every artifact ignores the elements, "F:" line or not.
    ASSERT_EQ(parse("I:23:7:2\nW:30:40:130:40000\nP:0:2d6:8:11:-2\n").code, 0);
    const ArtifactRecord& artifact = artifacts.records[2];
    EXPECT_EQ(artifact.flags[2], ARTIFACT_IGNORE_FLAGS);
    EXPECT_EQ(artifact.level, 30);
    EXPECT_EQ(artifact.rarity, 40);
    EXPECT_EQ(artifact.weight, 130);
    EXPECT_EQ(artifact.cost, 40000);
    EXPECT_EQ(artifact.to_armour, -2);

    // A later activation replaces the earlier one here.
    ASSERT_EQ(parse("H:SUNLIGHT|BA_POIS_1\nF:LITE\n").code, 0);
    // Each parse allocates the records anew.
    const ArtifactRecord& lit = artifacts.records[2];
    // The number belongs to BA_POIS_1, the later of the two keywords, where an item kind would
    // have failed.
    EXPECT_EQ(lit.activation, 3);
    // Flag lines add to the ignore flags already set instead of replacing them.
    EXPECT_EQ(lit.flags[2], ARTIFACT_IGNORE_FLAGS | ITEM3_LITE);

    testing::internal::CaptureStderr();
    EXPECT_EQ(parse("F:BOGUS\n").code, 5);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Unknown artifact flag 'BOGUS'."), std::string::npos);
    EXPECT_EQ(parse("D:text\n").code, 6);
}

TEST(EgoItemFile, LinesOfAnEgo) {
    const auto parse = [](const std::string& body) {
        return parse_record_text(ego_item_kinds, parse_ego_text_file, 4, "V:2.8.1\nN:3:of Things\n" + body);
    };
    // The 200 at the end of the C line is above 127, so max_pval has to hold it without turning
    // negative.
    ASSERT_EQ(parse("X:24:15\nE:5\nW:10:2:99:3000\nC:5:6:7:200\nF:RES_FIRE\n").code, 0);
    const EgoItemKind& ego = ego_item_kinds.records[3];
    EXPECT_EQ(ego.slot, 24);
    EXPECT_EQ(ego.rating, 15);
    EXPECT_EQ(ego.random_powers, 5);
    EXPECT_EQ(ego.level, 10);
    EXPECT_EQ(ego.rarity, 2);
    EXPECT_EQ(ego.cost, 3000);
    EXPECT_EQ(ego.max_to_damage, 6);
    EXPECT_EQ(ego.max_pval, 200);
    EXPECT_EQ(ego.flags[1], ITEM2_RES_FIRE);

    struct Case {
        const char* line;
        int code;
    };
    // Level 128 and rarity 256 are each one past the highest value that item kinds accept for
    // depth and rarity.
    for (const Case& c : {Case{"X:24\n", 1}, Case{"C:1:2:3\n", 1}, Case{"W:128:1:0:0\n", 1},
                          Case{"W:1:256:0:0\n", 1}, Case{"D:text\n", 6}})
        EXPECT_EQ(parse(c.line).code, c.code) << c.line;
    testing::internal::CaptureStderr();
    EXPECT_EQ(parse("F:BOGUS\n").code, 5);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Unknown ego-item flag 'BOGUS'."), std::string::npos);
}

/*
 * Checks the rules shared by the info text files, using the widget array as the example: version
 * and record order, storage of names and descriptions, flag lines, number reading and the report
 * that ends the program. Most tests parse a short text through parse_widgets, which resets the
 * widgets and their text blocks and returns the code along with the parser's global position. The
 * remaining tests call the helper functions directly.
 */
#include "data/info_grammar.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

#include "data/widget_array.h"
#include "terminal/quit.h"

namespace {

struct ParseOutcome {
    int code;
    int line;
    int record;
    // The line buffer as the parser left it, which may be shorter than the line that was read.
    std::string line_text;
};

// Parses contents as the widgets' text file with a limit of 10 records.
ParseOutcome parse_widgets(const std::string& contents) {
    widget_limit = 10;
    // Records and blocks are made anew for each text, so offsets start from the beginning and
    // nothing is carried over between cases.
    widgets.assign(widget_limit, Widget{});
    info_block_allocate(widget_names, info_name_capacity);
    info_block_allocate(widget_texts, info_text_capacity);
    FILE* file = std::tmpfile();
    std::fputs(contents.c_str(), file);
    std::rewind(file);
    char line[info_line_size];
    int code = parse_widget_text_file(file, line);
    std::fclose(file);
    return {code, info_parse_line, info_parse_record, line};
}

// Lines count from 0, comments included. The version must come before the first record, and a file
// of comments alone is obsolete too. With a limit of 10 the last index is 9, so record 10 is
// refused, with the same code as a wrong version. Record -1 fails the order check instead.
TEST(InfoGrammar, ErrorCodesAndWhereTheyStop) {
    struct Case {
        const char* contents;
        int code;
        int line;
    } cases[] = {
        {"V:2.8.1\nN:1:a\nG:r\n", 0, 2},
        {"V:2.8.0\n", info_error_obsolete, 0},
        {"# only\n# comments\n", info_error_obsolete, 1},
        {"N:1:a\n", info_error_obsolete, 0},
        {"V:2.8.1\nN:7:Bar\nN:5:Foo\n", info_error_non_sequential, 2},
        {"V:2.8.1\nN:3:\n", info_error_parse, 1},
        {"V:2.8.1\nN:3\n", info_error_parse, 1},
        {"V:2.8.1\nNX\n", info_error_parse, 1},
        {"V:2.8.1\nG:r\n", info_error_missing_record, 1},
        {"V:2.8.1\nN:1:a\nX:1\n", info_error_undefined_directive, 2},
        {"V:2.8.1\nN:10:a\n", info_error_obsolete, 1},
        {"V:2.8.1\nN:-1:a\n", info_error_non_sequential, 1},
        {"V:2.8.1\nN:1:a\nG:q\n", info_error_parse, 2},
        // A last line without its newline ends the file before it.
        {"V:2.8.1\nN:1:a\nX:1", 0, 1},
    };
    for (const Case& c : cases) {
        ParseOutcome outcome = parse_widgets(c.contents);
        EXPECT_EQ(outcome.code, c.code) << c.contents;
        EXPECT_EQ(outcome.line, c.line) << c.contents;
    }
}

// Offset 0 is kept for "no text", so "Alpha" sits at 1 to 5 with its NUL at 6, and "Be" starts at
// 7. Two D lines of one record are joined without anything between them: "ab" and "cd" become
// "abcd".
TEST(InfoGrammar, NamesAndDescriptionsShareTheirBlocks) {
    ASSERT_EQ(parse_widgets("V:2.8.1\nN:1:Alpha\nD:ab\nD:cd\nN:4:Be\nD:x\n").code, 0);
    EXPECT_STREQ(widget_name(1), "Alpha");
    EXPECT_STREQ(widget_text(1), "abcd");
    EXPECT_STREQ(widget_name(4), "Be");
    EXPECT_STREQ(widget_text(4), "x");
    EXPECT_EQ(widgets[1].name, 1u);
    EXPECT_EQ(widgets[4].name, 7u);
    // One past the last NUL, so it is stored with the block.
    EXPECT_EQ(widget_names.used, 10u);
    // "abcd" takes 1 to 4 and its NUL 5, "x" and its NUL take 6 and 7, so 8 bytes are in use.
    EXPECT_EQ(widget_texts.used, 8u);
    EXPECT_EQ(widgets[2].name, 0u);
}

TEST(InfoGrammar, FullBlockIsOutOfMemory) {
    std::string contents = "V:2.8.1\nN:1:a\n";
    std::string line = "D:" + std::string(1000, 'x') + "\n";
    // That makes 130,000 characters for a single record, more than the fixed text block can hold.
    for (int i = 0; i < 130; ++i) contents += line;
    ParseOutcome outcome = parse_widgets(contents);
    EXPECT_EQ(outcome.code, info_error_out_of_memory);
    EXPECT_LT(widget_texts.used, info_text_capacity);

    InfoTextBlock growing;
    info_block_allocate(growing, 16);
    // A block marked this way is enlarged instead of refusing the text, so 100 characters fit
    // although only 16 bytes were allocated. The text is then found by its offset from the block's
    // current start.
    growing.grows = true;
    uint32_t offset = 0;
    EXPECT_EQ(store_info_text(growing, offset, std::string(100, 'y').c_str()), 0);
    EXPECT_EQ(std::string(growing.bytes + offset), std::string(100, 'y'));
    info_block_release(growing);
}

// STR, INT and WIS are the bits 1, 2 and 4, which makes 7.
TEST(InfoGrammar, FlagLines) {
    ASSERT_EQ(parse_widgets("V:2.8.1\nN:1:a\nF:STR | INT|WIS\n").code, 0);
    EXPECT_EQ(widgets[1].flags, 7u);

    testing::internal::CaptureStderr();
    ParseOutcome bogus = parse_widgets("V:2.8.1\nN:1:a\nF:STR|BOGUS|WIS\n");
    std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_EQ(bogus.code, info_error_bad_flag);
    // Flags before the unknown word stay set and those after it are not read, so only STR remains.
    EXPECT_EQ(widgets[1].flags, 1u);
    EXPECT_NE(shown.find("Unknown widget flag 'BOGUS'."), std::string::npos);
    // The line is cut where the failing keyword ended.
    EXPECT_EQ(bogus.line_text, "F:STR");

    testing::internal::CaptureStderr();
    // The space right after the colon ends an empty keyword, which is then looked up and not
    // found.
    EXPECT_EQ(parse_widgets("V:2.8.1\nN:1:a\nF: STR\n").code, info_error_bad_flag);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("flag ''."), std::string::npos);
}

// The position of each letter in this string is its colour index, and upper and lower case are
// different colours.
TEST(InfoGrammar, ColourLettersActivationsAndNumbers) {
    const std::string letters = "dwsorgbuDWvyRGBU";
    for (size_t i = 0; i < letters.size(); ++i) EXPECT_EQ(colour_letter_to_index(letters[i]), static_cast<int>(i));
    for (char c : std::string("x #z", 4)) EXPECT_EQ(colour_letter_to_index(c), -1) << c;
    // NUL is tested on its own because a strchr search also finds a string's terminator, which
    // would make it look like colour 16.
    EXPECT_EQ(colour_letter_to_index('\0'), -1);

    EXPECT_EQ(activation_index_by_name("SUNLIGHT"), 1);
    EXPECT_EQ(activation_index_by_name("RECALL"), 75);
    EXPECT_EQ(activation_index_by_name("BRAND_COLD"), 79);
    testing::internal::CaptureStderr();
    // Names must match in case. An unknown one gives 0 and a message rather than an error code.
    EXPECT_EQ(activation_index_by_name("sunlight"), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Unknown activation 'sunlight'."), std::string::npos);

    // Leading blanks are skipped and reading ends at the first character that is not a digit. Text
    // without a number gives 0, and values out of range are held at INT_MAX or INT_MIN.
    struct Case {
        const char* text;
        int value;
    } numbers[] = {{"12", 12}, {" -7", -7}, {"5x", 5}, {"x5", 0}, {"", 0},
                   {"99999999999999999999", INT_MAX}, {"-99999999999999999999", INT_MIN}};
    for (const Case& c : numbers) EXPECT_EQ(read_info_number(c.text), c.value) << c.text;

    EXPECT_STREQ(info_error_name(6), "undefined directive");
    // Numbers without an error text, here 0 and 10, give "unknown" instead of reading outside the
    // table.
    EXPECT_STREQ(info_error_name(0), "unknown");
    EXPECT_STREQ(info_error_name(10), "unknown");
}

TEST(InfoGrammarDeathTest, ParseErrorReportQuits) {
    program_name = "dremoor";
    // The report takes the line and record from these globals and not from its arguments, so they
    // must still hold the failed parse's position when it is called.
    info_parse_line = 4;
    info_parse_record = 2;
    EXPECT_EXIT(quit_info_parse_error("f_info.txt", 6, "X:1"), testing::ExitedWithCode(1),
                "Error 6 at line 4 of 'f_info.txt'.\n.*Record 2 contains a 'undefined directive' error.\n"
                ".*Parsing 'X:1'.\n.*dremoor: Error in 'f_info.txt' file.\n$");
}

}  // namespace

/*
 * Parses field kind records from text and checks the stored members, the error code and line of
 * each faulty file, the preference lines that change a kind's glyph, and the full load from the
 * library. The kinds live in a global array that setup allocates and teardown empties. Parser
 * tests go through parse(), which starts from fresh kinds, while the load tests also set
 * array_limits, because loading takes its sizes from there.
 */
#include "data/field_kind_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "data/array_limits.h"
#include "data/info_grammar.h"
#include "data/pref_file.h"
#include "data/temp_lib.h"
#include "level/field_pool.h"

namespace {

// Valid indexes are 0 to 7: the tests use kind 7 as the last good one and 8 as the first refused.
constexpr int KINDS = 8;

class FieldKindFile : public testing::Test {
protected:
    void SetUp() override { allocate_field_kinds(KINDS); }
    // The pref tests expect no field kinds at all.
    void TearDown() override {
        allocate_field_kinds(0);
        allocate_field_list(0);
    }

    // Allocates the kinds anew so that no record from an earlier text is left over, then parses
    // the text from a temporary file. The rewind is needed because writing leaves the position at
    // the end.
    static int parse(const std::string& text) {
        allocate_field_kinds(KINDS);
        FILE* file = std::tmpfile();
        std::fputs(text.c_str(), file);
        std::rewind(file);
        char line[info_line_size];
        const int code = parse_field_kind_text_file(file, line);
        std::fclose(file);
        return code;
    }

    static bool no_handlers(const FieldKind& kind) {
        for (FieldActionHandler handler : kind.actions)
            if (handler) return false;
        return true;
    }
};

// No version line is needed here. Colour letter y is index 11, and the data values are bytes, so
// 300 is stored as 300 - 256 = 44. Flags and handler bindings may be separated by a bar, a space
// or both, which is how slot 5 gets bound on the first F line.
TEST_F(FieldKindFile, RecordsTakeEveryLine) {
    ASSERT_EQ(parse("# a rune and a bare kind\n"
                    "N:1:rune of testing\nG:;:y\nW:60:4:-25\nI:VIS | NO_OBJECT|XXX14\n"
                    "D:1:2:3:4:5:6:7:300\n"
                    "F:17,field_action_glyph_warding|0,field_action_delete 5,field_action_delete\n"
                    "F:17,field_action_delete|5,nothing\n"
                    "N:3:bare\n"),
              0);
    const FieldKind& rune = field_kinds[1];
    EXPECT_STREQ(rune.name, "rune of testing");
    EXPECT_EQ(rune.default_symbol, ';');
    EXPECT_EQ(rune.default_colour, 11);
    EXPECT_EQ(rune.priority, 60);
    EXPECT_EQ(rune.type, 4);
    EXPECT_EQ(rune.counter, -25);
    EXPECT_EQ(rune.info, FIELD_INFO_VIS | FIELD_INFO_NO_OBJECT | FIELD_INFO_XXX14);
    EXPECT_EQ(rune.data, (std::array<uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 44}));
    // A slot bound twice keeps the later handler; "nothing" empties it.
    EXPECT_EQ(rune.actions[17], field_action_delete);
    EXPECT_EQ(rune.actions[0], field_action_delete);
    EXPECT_EQ(rune.actions[5], nullptr);

    EXPECT_STREQ(field_kinds[3].name, "bare");
    EXPECT_TRUE(no_handlers(field_kinds[3]));
    // Index 2 was skipped between records 1 and 3, so it keeps a null name.
    EXPECT_EQ(field_kinds[2].name, nullptr);
}

struct BadFile {
    const char* text;
    int error;
    // Counted from 0, as the parser leaves it in info_parse_line.
    int line;
    const char* message;  // shown on the message line, or null for none
};

// Unlike the widget files, a "V:" line is an error here, since it comes before any record. An
// index equal to the number of kinds gives out of memory, and one lower than its predecessor is
// out of sequence. Bad slots such as 20, -1 or a missing number share the code for an unknown name
// but print no such message.
TEST_F(FieldKindFile, BadLinesGiveTheirErrors) {
    const BadFile cases[] = {
        {"N:1:a\nF:2,BOGUS|4,BOGUS2\n", info_error_bad_flag, 1, "Unknown field info-flag 'BOGUS'."},
        {"N:1:a\nF:20,field_action_delete\n", info_error_bad_flag, 1, nullptr},
        {"N:1:a\nF:field_action_delete\n", info_error_bad_flag, 1, nullptr},
        {"N:1:a\nF:-1,field_action_delete\n", info_error_bad_flag, 1, nullptr},
        {"N:1:a\nF:3,\n", info_error_bad_flag, 1, nullptr},
        {"N:1:a\nF: 3,field_action_delete\n", info_error_bad_flag, 1, nullptr},
        {"N:1:a\nI:VIS|BOGUS\n", info_error_bad_flag, 1, "Unknown field info-flag 'BOGUS'."},
        {"N:8:a\n", info_error_out_of_memory, 0, nullptr},
        {"N:3:a\nN:2:b\n", info_error_non_sequential, 1, nullptr},
        {"N:1:\n", info_error_parse, 0, nullptr},
        {"N:1\n", info_error_parse, 0, nullptr},
        {"# no record yet\nG:;:y\n", info_error_missing_record, 1, nullptr},
        {"V:2.8.1\nN:1:a\n", info_error_missing_record, 0, nullptr},
        {"N:1:a\nX:1\n", info_error_undefined_directive, 1, nullptr},
        {"N:1:a\nW:1:2\n", info_error_parse, 1, nullptr},
        {"N:1:a\nD:1:2:3:4:5:6:7\n", info_error_parse, 1, nullptr},
        {"N:1:a\nG:;:x\n", info_error_parse, 1, nullptr},
        {"N:1:a\n G:;:y\n", info_error_parse, 1, nullptr},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.text);
        // Captured per case, so a message cannot be mistaken for one from the case before.
        testing::internal::CaptureStderr();
        EXPECT_EQ(parse(c.text), c.error);
        const std::string shown = testing::internal::GetCapturedStderr();
        EXPECT_EQ(info_parse_line, c.line);
        if (c.message) {
            EXPECT_NE(shown.find(c.message), std::string::npos) << shown;
            // The second bad name sits on the same line, so its absence shows that parsing ended
            // at the first.
            EXPECT_EQ(shown.find("BOGUS2"), std::string::npos) << "the line stops at its first miss";
        } else {
            EXPECT_EQ(shown.find("Unknown"), std::string::npos) << shown;
        }
    }
}

TEST_F(FieldKindFile, PreferenceLinesSetTheDisplayGlyphOnceKindsExist) {
    char line[32];
    // The line is copied first because the preference parser takes a writable buffer.
    auto apply = [&line](const char* text) {
        std::strcpy(line, text);
        return apply_pref_line(line);
    };
    // The colour comes before the symbol, and both may be hexadecimal: 0x0C is 12 and 0x40 is '@'.
    // Zero is accepted as a symbol as well.
    EXPECT_EQ(apply("T:1:0x0C:0x40"), 0);
    EXPECT_EQ(field_kinds[1].display_colour, 12);
    EXPECT_EQ(field_kinds[1].display_symbol, '@');
    EXPECT_EQ(apply("T:1:0:0"), 0);
    EXPECT_EQ(field_kinds[1].display_symbol, 0);
    EXPECT_EQ(apply("T:7:3:65"), 0);
    EXPECT_EQ(field_kinds[7].display_symbol, 'A');
    for (const char* text : {"T:8:1:1", "T:-1:1:1", "T:1:1"}) EXPECT_EQ(apply(text), 1) << text;

    // Without kinds the line is accepted and ignored, while index 8 is an error once kinds exist.
    allocate_field_kinds(0);
    EXPECT_EQ(apply("T:1:2:3"), 0) << "before the first game there is nothing to set";
}

// Adds the limits that loading reads: 8 kinds and a field list of 40. The old limits are saved
// because array_limits is global and other tests use it.
class FieldKindLoad : public FieldKindFile {
protected:
    void SetUp() override {
        FieldKindFile::SetUp();
        saved = array_limits;
        array_limits.field_kind_count = KINDS;
        array_limits.field_list_size = 40;
    }
    void TearDown() override {
        array_limits = saved;
        FieldKindFile::TearDown();
    }
    ArrayLimits saved{};
};

// One load fills the kinds and also allocates the field pool. The capacity comes from the limit of
// 40, and the high water mark starts at 1 although no field has been placed.
TEST_F(FieldKindLoad, LoadsTheKindsAndSizesThePool) {
    TempLib lib;
    lib.write("edit/t_info.txt", "N:2:lock\nW:70:2:0\nF:10,field_action_delete\n");
    EXPECT_EQ(load_field_kinds(), 0);
    EXPECT_EQ(field_kind_count, KINDS);
    EXPECT_STREQ(field_kinds[2].name, "lock");
    EXPECT_EQ(field_kinds[2].actions[10], field_action_delete);
    EXPECT_EQ(field_capacity, 40);
    EXPECT_EQ(field_high_water, 1);
}

// Each expectation runs in a child process, so the quit does not end the test program. The library
// is empty for the first one; the second finds a file whose handler name is unknown, which is
// error 5.
TEST_F(FieldKindLoad, AMissingOrFaultyFileQuits) {
    TempLib lib;
    EXPECT_EXIT(load_field_kinds(), testing::ExitedWithCode(1), "Cannot open 't_info.txt' file.");
    lib.write("edit/t_info.txt", "N:1:a\nF:2,field_action_bogus\n");
    EXPECT_EXIT(load_field_kinds(), testing::ExitedWithCode(1),
                "Error 5 at line 1 of 't_info.txt'.(.|\n)*Record 1 contains a 'invalid flag specification' "
                "error.(.|\n)*Error in 't_info.txt' file.");
}

}  // namespace

/*
 * Feeds conditions, limit lines, quest lines and whole edit files to the parser and checks the
 * values, return codes and messages that come out. Condition and splitter tests call their
 * functions directly on a writable copy of the text, while the fixtures write files into a
 * temporary library and run them, or hand over single lines. Results land in globals such as
 * array_limits, quest_records and quest_text, so setup resets these before a test looks at them.
 * Standard error is captured from setup until shown() is first called, so output printed after
 * that call is no longer collected.
 */
#include "data/edit_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/array_limits.h"
#include "data/artifact_file.h"
#include "data/info_grammar.h"
#include "data/item_kind_file.h"
#include "data/monster_race_file.h"
#include "data/quests.h"
#include "data/temp_lib.h"
#include "platform/ibm_display.h"
#include "player/player_record.h"
#include "terminal/quit.h"

namespace {

// The evaluator takes a pointer to a writable cursor, so the text is copied into a buffer with its
// own NUL. The result becomes a std::string before that buffer goes away.
std::string evaluate(const std::string& text, const ConditionRules& rules = edit_condition_rules) {
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    char* cursor = buffer.data();
    char terminator;
    return evaluate_condition(&cursor, &terminator, rules);
}

TEST(EditCondition, OperatorsAndVariables) {
    display_module_name = "ibm";
    // With no quest records at all, $QUEST8 has nothing to look up and must still give "0" rather
    // than fail.
    quest_records.clear();
    // The numbers 8 and 3 differ on purpose: comparing $QUEST_NUMBER with $LEVEL gives "0" only if
    // the first value survives the formatting of the second.
    player->quest_index = 8;
    player->level = 3;
    player->realm1 = 0;
    struct Case {
        const char* condition;
        // Two failure texts appear here: "?x?x?" for a bracket that is never closed, and "?o?o?"
        // for an unknown or empty operator and for an unknown variable.
        const char* result;
    } cases[] = {
        {"[LEQ 10 9]", "1"},  // texts compare byte by byte
        {"[LEQ 9 10]", "0"},
        {"[LEQ a a]", "1"},
        {"[GEQ b a]", "1"},
        {"[GEQ a b]", "0"},
        {"[EQU a a a]", "1"},
        {"[EQU a a b]", "0"},
        {"[AND 1 0", "?x?x?"},
        {"[AND 1 1]", "1"},
        {"[AND 1 0]", "0"},
        {"[NOT 0 0]", "1"},
        {"[NOT]", "1"},
        {"[NOT 0 1]", "0"},
        {"[IOR]", "0"},
        {"[IOR 0 x]", "1"},
        {"[]", "?o?o?"},
        {"[XOR 1 1]", "?o?o?"},
        {"word", "word"},
        {"  1", "1"},
        {"$SYS", "ibm"},
        {"$NOPE", "?o?o?"},
        {"$VARIANT", "KESTRUNE"},
        {"$REALM1", "no magic"},
        {"$GRAF", "old"},
        {"[AND [EQU $SYS ibm] [NOT 0]]", "1"},
        {"[AND [EQU $SYS xxx] 1]", "0"},
        {"[EQU $QUEST_NUMBER 8]", "1"},
        // Two numeric variables keep their own values.
        {"[EQU $QUEST_NUMBER $LEVEL]", "0"},
        // No quest array yet: any quest reads as not taken.
        {"$QUEST8", "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(evaluate(c.condition), c.result) << c.condition;
}

// With a count of 10 the valid indexes are 0 to 9. Index 10, a negative one, one too large for an
// int and a missing number all read as "0", while index 9 gives its stored status.
TEST(EditCondition, QuestStatusStaysInsideTheArray) {
    array_limits.quest_count = 10;
    allocate_quest_array();
    quest_records[9].status = 2;
    for (const char* outside : {"$QUEST10", "$QUEST-1", "$QUEST99999999999", "$QUEST"}) EXPECT_EQ(evaluate(outside), "0");
    EXPECT_EQ(evaluate("$QUEST9"), "2");
    // The array is global, so it is emptied again for tests that expect no quests.
    quest_records.clear();
}

// Stands in for the variable lookup and knows no name, so even $SYS evaluates to "?o?o?" under
// these rules.
bool no_variables(const char*, std::string&) { return false; }

// The second member of the rules turns LEQ and GEQ into strict comparisons. Under the default
// rules "[LEQ a a]" is "1"; here it is "0", while "[GEQ b a]" stays true.
TEST(EditCondition, StrictOrderRulesMakeEqualNeighboursFalse) {
    const ConditionRules strict = {no_variables, true};
    EXPECT_EQ(evaluate("[LEQ a a]", strict), "0");
    EXPECT_EQ(evaluate("[GEQ a a]", strict), "0");
    EXPECT_EQ(evaluate("[GEQ b a]", strict), "1");
    EXPECT_EQ(evaluate("$SYS", strict), "?o?o?");
}

// The last field allowed by max keeps the rest uncut, so "a:b/c" with max 2 gives "a" and "b/c". A
// backslash protects the separator after it and stays in the field. In mode 1 a quoted character
// such as ':' is not cut, whereas mode 0 cuts inside the quotes. Empty text still counts as one
// field.
TEST(FieldSplitter, CutsAtColonsAndSlashes) {
    struct Case {
        const char* text;
        int max;
        int mode;
        std::vector<std::string> fields;
    } cases[] = {
        {"a:b/c", 3, 0, {"a", "b", "c"}},
        {"a:b/c", 2, 0, {"a", "b/c"}},
        {"a:b:c:d", 1, 0, {"a:b:c:d"}},
        {"", 5, 0, {""}},
        {"a::", 5, 0, {"a", "", ""}},
        {"a\\:b:c", 3, 0, {"a\\:b", "c"}},
        {"a\\", 3, 0, {"a\\"}},
        {"':':x", 3, 1, {"':'", "x"}},
        {"':':x", 3, 0, {"'", "'", "x"}},
        {"'", 3, 1, {"'"}},
        {"x:'/", 3, 1, {"x", "'/"}},
    };
    for (const Case& c : cases) {
        std::vector<char> buffer(c.text, c.text + std::strlen(c.text) + 1);
        // The splitter fills in up to max pointers, and the largest max in the table is 5, so
        // eight slots are enough.
        char* fields[8];
        int count = split_pref_fields(buffer.data(), c.max, fields, c.mode);
        // The pointers lead into the buffer, which lasts for one pass of the loop, so the fields
        // are copied for the comparison.
        std::vector<std::string> got(fields, fields + count);
        EXPECT_EQ(got, c.fields) << c.text << " max " << c.max << " mode " << c.mode;
    }
}

// Gives each test an empty library, default limits and a display module named "xxx", which makes
// "[EQU $SYS xxx]" true until a test changes the name.
class EditFile : public testing::Test {
protected:
    void SetUp() override {
        program_name = "dremoor";
        display_module_name = "xxx";
        array_limits = ArrayLimits{};
        testing::internal::CaptureStderr();
    }
    // Ends the capture even if the test never asked for the messages. Google Test allows one
    // capture of standard error at a time, so the next setup would abort otherwise.
    void TearDown() override { shown(); }

    // Fetching the captured text also ends the capture, so it is done once and the text is kept
    // for later calls.
    std::string shown() {
        if (!captured_) {
            captured_ = true;
            messages_ = testing::internal::GetCapturedStderr();
        }
        return messages_;
    }

    TempLib lib;
    bool captured_ = false;
    std::string messages_;
};

// Each "?:" line replaces the condition before it. The true "xxx" test is overridden by "?:0",
// which skips M:V:3, and "?:1" then lets M:F:4 through although no block was closed.
TEST_F(EditFile, ConditionsSelectLinesAndDoNotNest) {
    lib.write("edit/misc.txt",
              "# limits\n"
              "M:R:7\n"
              "?:[EQU $SYS ibm]\n"
              "M:K:5\n"
              "%:never.txt\n"
              "?:[EQU $SYS xxx]\n"
              "?:0\n"
              "M:V:3\n"
              "?:1\n"
              "M:F:4\n"
              "  M:T:9\n");
    EXPECT_EQ(process_edit_file("misc.txt", 0), 0);
    EXPECT_EQ(array_limits.race_count, 7);
    EXPECT_EQ(array_limits.item_kind_count, 0);
    EXPECT_EQ(array_limits.vault_count, 0);
    EXPECT_EQ(array_limits.terrain_count, 4);
    EXPECT_EQ(array_limits.field_kind_count, 0) << "a line that begins with white space is skipped";

    // Now the "ibm" part is read, including its "%:never.txt" line. That file does not exist, yet
    // the run returns 0 and prints nothing.
    display_module_name = "ibm";
    EXPECT_EQ(process_edit_file("misc.txt", 0), 0);
    EXPECT_EQ(array_limits.item_kind_count, 5);
    EXPECT_EQ(shown(), "");
}

TEST_F(EditFile, FailingIncludeStopsThereAndTheIncluderGoesOn) {
    lib.write("edit/misc.txt", "M:K:1\n%:part.txt\nM:R:2\n");
    lib.write("edit/part.txt", "M:V:3\n\nM:K\nM:F:4\n");
    EXPECT_EQ(process_edit_file("misc.txt", 0), 0);
    EXPECT_EQ(array_limits.vault_count, 3);
    EXPECT_EQ(array_limits.terrain_count, 0);
    EXPECT_EQ(array_limits.race_count, 2);
    EXPECT_EQ(shown(),
              "dremoor: Error 1 (parse error) at line 2 of 'part.txt'.\n"
              "dremoor: Parsing 'M:K'.\n");
}

// In the outermost file an error is returned to the caller and M:R:2 is not read. A file that
// cannot be opened gives -1 and adds no message.
TEST_F(EditFile, ErrorStopsTheFileAndReturnsItsCode) {
    lib.write("edit/misc.txt", "M:K:1\nZ:1\nM:R:2\n");
    EXPECT_EQ(process_edit_file("misc.txt", 0), info_error_parse);
    EXPECT_EQ(array_limits.race_count, 0);
    EXPECT_EQ(process_edit_file("absent.txt", 0), -1);
    EXPECT_EQ(shown(),
              "dremoor: Error 1 (parse error) at line 1 of 'misc.txt'.\n"
              "dremoor: Parsing 'Z:1'.\n");
}

// A name that makes the path too long is refused, even where the cut path
// would name a file that exists.
TEST_F(EditFile, APathCutShortIsNoFile) {
    lib.write("edit/misc.txt", "M:K:1\n");
    const std::string edit_dir = lib.path("edit/");
    // The directory, the slashes and the 8 letters of "misc.txt" add up to exactly 1023
    // characters. Cut there, the path would name the file written above, since repeated slashes
    // count as one.
    const std::string name = std::string(1023 - edit_dir.size() - 8, '/') + "misc.txt" + "-and-more";
    EXPECT_EQ(process_edit_file(name.c_str(), 0), -1);
    EXPECT_EQ(array_limits.item_kind_count, 0);
}

TEST(EditTextFile, APathCutShortCannotBeOpened) {
    TempLib lib;
    lib.write("edit/misc.txt", "M:K:1\n");
    const std::string edit_dir = lib.path("edit/");
    const std::string name = std::string(1023 - edit_dir.size() - 8, '/') + "misc.txt" + "-and-more";
    program_name = "dremoor";
    // The callback returns 0, so if the file were opened the call would not report an error. The
    // "/+" in the pattern matches the long run of slashes.
    EXPECT_EXIT(parse_edit_text_file(name.c_str(), [](FILE*, char*) { return 0; }), testing::ExitedWithCode(1),
                "Cannot open '/+misc.txt-and-more' file.");
}

// Only the innermost include is refused, which is why a single pair of messages appears. The
// levels above treat it as a failed include and go on to M:R:2, so the outermost call returns 0.
TEST_F(EditFile, SelfIncludeStopsAtTheDepthLimit) {
    lib.write("edit/loop.txt", "M:K:+1\n%:loop.txt\nM:R:2\n");
    EXPECT_EQ(process_edit_file("loop.txt", 0), 0);
    EXPECT_EQ(array_limits.race_count, 2);
    std::string messages = shown();
    EXPECT_EQ(messages,
              "dremoor: Error 1 (parse error) at line 1 of 'loop.txt'.\n"
              "dremoor: Parsing '%:loop.txt'.\n");
}

// Blank lines, comments and lines starting with white space are accepted and ignored. An include
// handled directly passes on the -1 of its missing file, whereas a whole file run continues after
// it.
TEST_F(EditFile, LinesOfTheirOwn) {
    struct Case {
        const char* line;
        int result;
    } cases[] = {
        {"", 0}, {"# note", 0}, {" M:K", 0}, {"MK", 1}, {"X:1", 1}, {"M:K", 1}, {"%:absent.txt", -1},
    };
    for (const Case& c : cases) {
        std::vector<char> buffer(c.line, c.line + std::strlen(c.line) + 1);
        EXPECT_EQ(apply_edit_line(buffer.data(), 0), c.result) << c.line;
    }
}

// Only the first letter of a word like "Kinds" matters, a slash separates as well as a colon, and
// an unknown letter such as X is accepted. A line without a value gives 1. Values are clamped:
// 70000 becomes 65535 and -3 becomes 0.
TEST_F(EditFile, LimitLines) {
    struct Case {
        const char* text;
        int result;
    } cases[] = {{"WS:60", 0}, {"W:5", 0}, {"X:5", 0}, {"K", 1}, {"Kinds:500", 0}, {"WN/7", 0},
                 {"O:70000", 0}, {"M:-3", 0}, {"WT:12:extra", 0}};
    for (const Case& c : cases) {
        std::vector<char> buffer(c.text, c.text + std::strlen(c.text) + 1);
        EXPECT_EQ(apply_limit_line(buffer.data()), c.result) << c.text;
    }
    EXPECT_EQ(array_limits.wilderness_size, 60u);
    EXPECT_EQ(array_limits.item_kind_count, 500);
    EXPECT_EQ(array_limits.wild_node_count, 7);
    EXPECT_EQ(array_limits.object_list_size, 65535) << "too large a value is held at the top";
    EXPECT_EQ(array_limits.monster_list_size, 0);
    EXPECT_EQ(array_limits.wild_kind_count, 12) << "the digits of \"12:extra\" count";
}

class QuestLines : public EditFile {
protected:
    void SetUp() override {
        // The base setup puts array_limits back to its defaults, so it has to run before the
        // counts below, and those must be set before the quest array is allocated.
        EditFile::SetUp();
        array_limits.quest_count = 89;
        array_limits.race_count = 900;
        array_limits.artifact_count = 10;
        allocate_quest_array();
        std::memset(quest_text, 0, sizeof quest_text);
        quest_text_lines = 0;
    }
    // Applies one quest line from a writable copy and returns its code.
    int apply(const std::string& text, int mode) {
        std::vector<char> buffer(text.begin(), text.end());
        buffer.push_back('\0');
        return apply_quest_line(buffer.data(), mode);
    }
};

// Mode 1 admits the text lines and mode 2 the quest records; with mode 0 a short "8:Q:1" passes
// because its fields are not examined. A line with nothing after the index is an error in all
// three modes.
TEST_F(QuestLines, ModesAdmitTheirLines) {
    EXPECT_EQ(apply("8:Q:1", 0), 0);
    EXPECT_EQ(apply("8:N:Name", 0), 0);
    for (int mode : {0, 1, 2}) EXPECT_EQ(apply("8", mode), info_error_too_few_arguments);
    EXPECT_EQ(apply("8:Q:1", 2), info_error_too_few_arguments);
    EXPECT_EQ(apply("8:Z:1", 0), info_error_parse);

    EXPECT_EQ(apply("8:Q:1:0:0:1:100:862:0", 2), 0);
    const QuestRecord& q = quest_records[8];
    EXPECT_EQ(q.type, 1);
    EXPECT_EQ(q.level, 100);
    EXPECT_EQ(q.race, 862);
    EXPECT_EQ(q.maximum_count, 1);
    EXPECT_EQ(q.current_count, 0);
    EXPECT_EQ(q.flags, 0);
    // Distinct numbers show the field order: type 7, monster count 2, current 3, maximum 4, level
    // 5, race 6, artifact 7 and flags 9. The record before it leaves out the flags, which then
    // read as 0.
    EXPECT_EQ(apply("8:Q:7:2:3:4:5:6:7:9", 2), 0);
    EXPECT_EQ(q.monster_count, 2);
    EXPECT_EQ(q.artifact, 7);
    EXPECT_EQ(q.flags, 9);

    EXPECT_EQ(apply("8:Q:1:0:0:1:100:5:0", 1), 0);
    EXPECT_EQ(q.race, 6) << "mode 1 ignores quest records";
    EXPECT_EQ(apply("8:N:Name", 1), 0);
    EXPECT_EQ(apply("8:T:First line", 1), 0);
    EXPECT_STREQ(q.name, "Name");
    EXPECT_STREQ(quest_text[0], "First line");
    EXPECT_EQ(apply("8:T:Second", 2), 0);
    EXPECT_EQ(quest_text_lines, 1);
}

// Applying a quest record also changes the race and artifact tables. Race 862 is made unique first
// and gains the questor flag; race 5 is not unique and stays unmarked.
TEST_F(QuestLines, QuestRecordsMarkTheirRaceAndArtifact) {
    monster_races.allocate(900);
    artifacts.allocate(10);
    monster_races.records[862].flags[0] = MONSTER1_UNIQUE;
    EXPECT_EQ(apply("8:Q:1:0:0:1:100:862:0", 2), 0);
    EXPECT_EQ(apply("9:Q:1:0:0:1:100:5:3", 2), 0);
    EXPECT_TRUE(monster_races.records[862].flags[0] & MONSTER1_QUESTOR);
    EXPECT_FALSE(monster_races.records[5].flags[0] & MONSTER1_QUESTOR) << "only a unique race is a questor";
    EXPECT_TRUE(artifacts.records[0].flags[2] & ITEM3_QUESTITEM) << "artifact 0 is marked too";
    EXPECT_TRUE(artifacts.records[3].flags[2] & ITEM3_QUESTITEM);
    monster_races.release();
    artifacts.release();
}

// The counts from setup are exclusive upper bounds: quest 89, race 900 and artifact 10 are each
// one too many. Mode 3 combines modes 1 and 2, so both kinds of line are checked.
TEST_F(QuestLines, IndexesOutsideTheirArraysAreRefused) {
    for (const char* line : {"89:N:x", "-1:N:x", "8:Q:1:0:0:1:1:900:0", "8:Q:1:0:0:1:1:-2:0",
                             "8:Q:1:0:0:1:1:5:10"})
        EXPECT_EQ(apply(line, 3), info_error_parse) << line;
    // A refused record is not stored in part: the race still has its initial value.
    EXPECT_EQ(quest_records[8].race, 0);
    quest_records.clear();
    EXPECT_EQ(apply("8:N:x", 2), info_error_parse) << "no quest array yet";
}

TEST_F(QuestLines, LongTextsAreCut) {
    EXPECT_EQ(apply("8:N:" + std::string(70, 'n'), 2), 0);
    EXPECT_EQ(std::string(quest_records[8].name), std::string(59, 'n'));
    for (int i = 0; i < 12; ++i) EXPECT_EQ(apply("8:T:" + std::string(90, static_cast<char>('a' + i)), 1), 0);
    EXPECT_EQ(quest_text_lines, 10);
    EXPECT_EQ(std::string(quest_text[0]), std::string(79, 'a'));
    EXPECT_EQ(std::string(quest_text[9]), std::string(79, 'j'));
}

TEST_F(QuestLines, QuestFileConditionsPickTheQuest) {
    lib.copy_fixture("quests", "edit");
    // The conditions in the quest file depend on the player's current quest, so this index decides
    // which quest gets filled in.
    player->quest_index = 9;
    EXPECT_EQ(process_edit_file("q_info.txt", 2), 0);
    EXPECT_STREQ(quest_records[9].name, "The Tower");
    EXPECT_EQ(quest_records[9].flags, 1);
    EXPECT_EQ(quest_records[8].name[0], '\0');
    EXPECT_EQ(quest_text_lines, 0);

    player->quest_index = 8;
    EXPECT_EQ(process_edit_file("q_info.txt", 1), 0);
    EXPECT_EQ(quest_records[8].level, 0) << "mode 1 reads no quest record";
    EXPECT_EQ(quest_text_lines, 2);
    EXPECT_STREQ(quest_text[1], "Find it on the fifth level.");

    // The line count is not reset between runs, so the tower's text follows the two lines already
    // stored and lands at index 2.
    player->quest_index = 9;
    EXPECT_EQ(process_edit_file("q_info.txt", 1), 0);
    EXPECT_STREQ(quest_text[2], "The tower has four floors.");
    player->quest_index = 0;
}

}  // namespace

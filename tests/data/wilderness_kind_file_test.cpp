#include "data/wilderness_kind_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "data/array_limits.h"
#include "data/info_grammar.h"
#include "data/temp_lib.h"
#include "terminal/memory.h"
#include "terminal/quit.h"
#include "terminal/terminal.h"
#include "world/wild_tree.h"

namespace {

struct WildernessFile : testing::Test {
    void SetUp() override {
        array_limits.wild_kind_count = 8;
        array_limits.wild_node_count = 500;
        array_limits.terrain_count = 140;
        array_limits.wilderness_size = 64;
        allocate_wilderness_arrays();
    }

    int parse(const std::string& text) {
        FILE* file = std::tmpfile();
        std::fputs(text.c_str(), file);
        std::rewind(file);
        char line[info_line_size];
        int result = parse_wilderness_text_file(file, line);
        std::fclose(file);
        return result;
    }
};

const char* const two_kinds =
    "# grass low, forest high\n"
    "N:1\nM:88\nW:0:150:0:255:0:255\nT:1:10\nF:FOREST1 | SWAMP2\nE:88:0:89:64:0:0:0:0\n"
    "N:2\nM:96\nW:150:255:0:255:0:255\nT:3:5\nE:1:96:99:100:0:0:0:0\n";

TEST_F(WildernessFile, RecordsFillAndJoinTheTree) {
    ASSERT_EQ(parse(two_kinds), 0);
    const WildGenRecord& grass = wild_gen_records[1];
    EXPECT_EQ(grass.map_feature, 88);
    EXPECT_EQ(grass.generator, WILD_GEN_PLASMA);
    EXPECT_EQ(grass.chance, 10);
    EXPECT_EQ(grass.flags, WILD_FOREST1 | WILD_SWAMP2);
    EXPECT_EQ(grass.data[3], 64);
    EXPECT_EQ(wild_tree_type(100, 0, 0), 1);
    EXPECT_EQ(wild_tree_type(200, 0, 0), 2);
}

TEST_F(WildernessFile, ASecondRecordWithoutWReusesThePreviousBox) {
    ASSERT_EQ(parse("N:1\nW:0:100:0:255:0:255\nT:1:1\nE:1:0:1:0:1:0:1:0\n"
                    "N:2\nT:1:1\nE:1:0:1:0:1:0:1:0\n"),
              0);
    int seen[3] = {};
    for (int i = 0; i < 200; ++i) ++seen[wild_tree_type(50, 0, 0)];
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[2], 0);
}

struct BadFile {
    const char* text;
    int error;
    int line;
};

TEST_F(WildernessFile, BadLinesGiveTheirErrors) {
    const std::string box = "W:0:100:0:255:0:255\n";
    const BadFile cases[] = {
        {"N:8\n", info_error_out_of_memory, 0},
        {"N:2\nN:1\n", info_error_non_sequential, 1},
        {"M:1\n", info_error_missing_record, 0},
        {"V:2.8.1\n", info_error_missing_record, 0},
        {"N:1\nV:2.8.1\n", info_error_undefined_directive, 1},
        {"N:1\nM:0\nM:140\n", info_error_parse, 2},
        {"N:1\nM:x\n", info_error_parse, 1},
        {"N:1\nW:1:2:3\n", info_error_parse, 1},
        {"N:1\nT:4:1\n", info_error_parse, 1},
        {"N:1\nF: FOREST1\n", info_error_bad_flag, 1},
        {"N:1\nF:FOREST1|JUNGLE\n", info_error_bad_flag, 1},
        // E: before any W: has no box to join the tree with.
        {"N:1\nT:1:1\nE:1:0:1:0:1:0:1:0\n", info_error_parse, 2},
        // A terrain feature beyond the terrain kinds.
        {"N:1\nW:0:9:0:9:0:9\nT:1:1\nE:150:0:1:0:1:0:1:0\n", info_error_parse, 3},
        // The whole space leaves nothing for the other kinds.
        {"N:1\nW:0:255:0:255:0:255\nT:1:1\nE:1:0:1:0:1:0:1:0\n", info_error_out_of_memory, 3},
        // No tree at all, or a kind with no root to join.
        {"", info_error_missing_record, -1},
        {"# nothing\n", info_error_missing_record, 0},
        {"N:1\nW:0:9:0:9:0:9\nT:1:1\n", info_error_missing_record, 2},
        {"N:2\nW:0:9:0:9:0:9\nT:1:1\nE:1:0:1:0:1:0:1:0\n", info_error_missing_record, 3},
        // A later "T:" makes the data a patch's: its base beyond the kinds,
        // or terrain beyond the terrain kinds where a plasma had none.
        {"N:1\nW:0:9:0:9:0:9\nT:1:1\nE:9:0:1:0:1:0:1:0\nT:3:10\n", info_error_parse, 4},
        {"N:1\nW:0:9:0:9:0:9\nT:1:1\nE:1:0:1:0:1:0:1:0\n"
         "N:2\nW:9:20:0:9:0:9\nT:1:1\nE:1:200:1:0:1:0:1:0\nT:3:1\n",
         info_error_parse, 8},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.text);
        SetUp();
        EXPECT_EQ(parse(c.text), c.error);
        EXPECT_EQ(info_parse_line, c.line);
    }
}

TEST_F(WildernessFile, PatchKindsMustRestOnARealBase) {
    const std::string plain = "N:1\nW:0:50:0:255:0:255\nT:1:1\nE:1:0:1:0:1:0:1:0\n";
    // 2 and 3 are built on each other: the chain never reaches a generator.
    EXPECT_EQ(parse(plain + "N:2\nW:50:100:0:255:0:255\nT:3:1\nE:3:1:1:1:0:0:0:0\n"
                            "N:3\nW:100:150:0:255:0:255\nT:3:1\nE:2:1:1:1:0:0:0:0\n"),
              info_error_parse);
    SetUp();
    EXPECT_EQ(parse(plain + "N:2\nW:50:100:0:255:0:255\nT:3:1\nE:0:1:1:1:0:0:0:0\n"), info_error_parse);
    SetUp();
    EXPECT_EQ(parse(plain + "N:2\nW:50:100:0:255:0:255\nT:3:1\nE:1:1:1:1:0:0:0:0\n"), 0);
}

// At start-up, through the file's error report: the shipped file with a
// line that turns its last kind into a patch of no kind, and an empty file.
// Bytes taken and not yet given back while the counting hooks are in.
size_t live_bytes = 0;

TEST_F(WildernessFile, AllocatingAgainGivesBackTheEarlierArrays) {
    alloc_hook = [](size_t size) -> void* {
        live_bytes += size;
        return std::malloc(size);
    };
    release_hook = [](void* memory, size_t size) -> void* {
        live_bytes -= size;
        std::free(memory);
        return nullptr;
    };
    allocate_wilderness_arrays();  // from here on the arrays come through the hooks
    live_bytes = 0;
    for (int i = 0; i < 3; ++i) allocate_wilderness_arrays();
    alloc_hook = nullptr;
    release_hook = nullptr;
    EXPECT_EQ(live_bytes, 0u);
}

TEST(WildernessLoad, FilesThatGiveNoSoundTreeAreRefused) {
    const ArrayLimits saved = array_limits;
    TempLib lib;
    lib.copy_shipped_lib();
    ASSERT_EQ(load_array_limits(), 0);
    const std::string shipped = lib.read("edit/w_info.txt");
    struct Case {
        std::string text;
        const char* report;
    };
    const Case cases[] = {
        {shipped + "T:3:10\n",
         "Error 1 at line [0-9]+ of 'w_info.txt'.(.|\n)*Record [0-9]+ contains a 'parse error' error.(.|\n)*"
         "Error in 'w_info.txt' file."},
        {"", "Error 3 at line -?[0-9]+ of 'w_info.txt'.(.|\n)*Error in 'w_info.txt' file."},
    };
    for (const Case& c : cases) {
        lib.write("edit/w_info.txt", c.text);
        // The report goes to standard error only with no screen, no log
        // hook and no quit hook of an earlier test.
        EXPECT_EXIT(
            {
                current_terminal = nullptr;
                log_hook = nullptr;
                set_quit_hook(nullptr);
                load_wilderness_types();
            },
            testing::ExitedWithCode(1), c.report);
    }
    lib.write("edit/w_info.txt", shipped);
    EXPECT_EQ(load_wilderness_types(), 0);
    array_limits = saved;
}

}  // namespace

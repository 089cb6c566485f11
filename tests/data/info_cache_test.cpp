/*
 * Loads the small widget array through the cache and checks when its compiled file is written,
 * reused, rebuilt or done without. A load takes the compiled file if it is current and well
 * formed; otherwise it parses the text file, writes a new compiled file and goes on with the
 * result. Tests make the cache stale by changing the widget limit, the file times or single bytes,
 * and then compare file contents, inode numbers and the loaded records.
 */
#include "data/info_cache.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>

#include "data/lib_paths.h"
#include "data/temp_lib.h"
#include "data/widget_array.h"
#include "terminal/quit.h"

namespace {

// Index 2 is left out, so the tests can see an empty record between two filled ones.
const char* widget_file =
    "# widgets for the cache tests\n"
    "V:2.8.1\n"
    "N:1:Spoon\n"
    "G:r:5\n"
    "D:A spoon.\n"
    "N:3:Fork\n"
    "G:B:9\n"
    "F:INT | DEX\n";

class InfoCache : public testing::Test {
protected:
    void SetUp() override {
        program_name = "dremoor";
        // The limit is the number of records, 0 to 4, and is stored in the compiled file, so
        // changing it makes that file stale.
        widget_limit = 5;
        widget_text_read_back = true;
        // This flag is global, and a failure left over from another test could silence the warning
        // that one test waits for.
        info_cache_write_failed = false;
        lib.write("edit/w_test.txt", widget_file);
    }

    void load() { ASSERT_EQ(load_info_array(widget_descriptor()), 0); }

    // Tells whether the compiled file was replaced: a rebuild puts a new file in its place, which
    // has another inode number. A missing file gives 0.
    ino_t raw_inode() const {
        struct stat status;
        return stat(lib.path("data/w_test.raw").c_str(), &status) == 0 ? status.st_ino : 0;
    }

    // Colour letters r and B are indexes 4 and 14, and INT and DEX are bits 1 and 3. A name offset
    // of 0 means the record has no name.
    void expect_widgets_loaded() const {
        ASSERT_EQ(widgets.size(), 5u);
        EXPECT_STREQ(widget_name(1), "Spoon");
        EXPECT_STREQ(widget_name(3), "Fork");
        EXPECT_EQ(widgets[1].colour, 4);
        EXPECT_EQ(widgets[1].value, 5);
        EXPECT_EQ(widgets[3].colour, 14);
        EXPECT_EQ(widgets[3].flags, 0b1010u);
        EXPECT_EQ(widgets[2].name, 0u);
    }

    TempLib lib;
};

uint32_t read_u32_at(const std::string& bytes, size_t at) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(bytes.data()) + at;
    return get_u32(p);
}

TEST_F(InfoCache, FirstLoadWritesTheCompiledFileAndReadsItBack) {
    load();
    expect_widgets_loaded();
    EXPECT_STREQ(widget_text(1), "A spoon.");

    std::string raw = lib.read("data/w_test.raw");
    // The header holds the version 2.8.1 and a zero byte, 5 records of 16 bytes, a header size of
    // 24 and a record block of 5 * 16 = 80 bytes. Numbers are stored low byte first.
    const unsigned char start[] = {2, 8, 1, 0, 5, 0, 16, 0, 24, 0, 0, 0, 80, 0, 0, 0};
    ASSERT_GE(raw.size(), sizeof start);
    EXPECT_EQ(std::memcmp(raw.data(), start, sizeof start), 0);
    // "Spoon" at 1 and "Fork" at 7, so one past the last NUL is 12.
    EXPECT_EQ(read_u32_at(raw, 16), 12u);
    // "A spoon." starts at offset 1 and its NUL is at 9, so the text block is 10 bytes long.
    EXPECT_EQ(read_u32_at(raw, 20), 10u);
    EXPECT_EQ(raw.size(), 24u + 80 + 12 + 10);
    EXPECT_EQ(widget_header.name_size, 12u);
    // The new file is written under a name containing the process id, and nothing of that name may
    // remain after the load.
    EXPECT_FALSE(lib.exists("data/w_test.raw." + std::to_string(getpid()) + ".new"));
}

// Another game starting on the same lib may be writing its own copy right now:
// a rebuild neither removes nor renames that half-written file.
TEST_F(InfoCache, RebuildLeavesAnotherWritersFileAlone) {
    lib.write("data/w_test.raw.new", "half of another game's cache");
    lib.write("data/w_test.raw.1.new", "half of another game's cache");
    load();
    expect_widgets_loaded();
    EXPECT_EQ(lib.read("data/w_test.raw.new"), "half of another game's cache");
    EXPECT_EQ(lib.read("data/w_test.raw.1.new"), "half of another game's cache");
    EXPECT_EQ(lib.read("data/w_test.raw").size(), 24u + 80 + 12 + 10);
}

TEST_F(InfoCache, RebuildsOnlyWhenStale) {
    load();
    ino_t first = raw_inode();
    load();
    EXPECT_EQ(raw_inode(), first) << "a current cache is not rewritten";
    expect_widgets_loaded();

    // From here on the text file counts as newer than the compiled one.
    lib.age("edit/w_test.txt", 10);
    load();
    ino_t touched = raw_inode();
    EXPECT_NE(touched, first) << "a newer text file rebuilds it";

    widget_limit = 7;
    load();
    EXPECT_NE(raw_inode(), touched) << "a changed limit rebuilds it";
    std::string raw = lib.read("data/w_test.raw");
    // Byte 4 is the low byte of the record count in the header.
    EXPECT_EQ(raw[4], 7);
    EXPECT_EQ(widgets.size(), 7u);
}

// Each case spoils one property that the loader has to check before using the file: its length,
// the header values, the offsets inside record 1, or the NUL that ends the name block. Record 1
// starts at byte 24 + 16, with its name offset first and its text offset 4 bytes later. A text
// offset of 10 is already outside, as the block has bytes 0 to 9.
TEST_F(InfoCache, DamagedCachesAreRebuilt) {
    load();
    const std::string good = lib.read("data/w_test.raw");
    using Damage = std::function<void(std::string&)>;
    struct Case {
        const char* what;
        Damage damage;
    } cases[] = {
        {"one byte short", [](std::string& b) { b.pop_back(); }},
        {"one byte long", [](std::string& b) { b.push_back('\0'); }},
        {"header only", [](std::string& b) { b.resize(24); }},
        {"empty", [](std::string& b) { b.clear(); }},
        {"other version", [](std::string& b) { b[1] = 9; }},
        {"other record size", [](std::string& b) { b[6] = 12; }},
        {"name size grown", [](std::string& b) { b[16] = 100; }},
        {"name size shrunk, text grown", [](std::string& b) { b[16] = 6; b[20] = 14; }},
        {"huge text size", [](std::string& b) { b[23] = 0x7f; }},
        {"name offset past its block", [](std::string& b) { b[24 + 16] = 40; }},
        {"text offset past its block", [](std::string& b) { b[24 + 16 + 4] = 10; }},
        {"name block not ended", [](std::string& b) { b[24 + 80 + 11] = 'x'; }},
    };
    for (const Case& c : cases) {
        std::string bytes = good;
        c.damage(bytes);
        lib.write("data/w_test.raw", bytes);
        // The damaged file is as new as the text file, so only its contents
        // can make it stale.
        lib.age("data/w_test.raw", 5);
        load();
        // Equal bytes prove that the file was rebuilt from the text, not just ignored.
        EXPECT_EQ(lib.read("data/w_test.raw"), good) << c.what;
        expect_widgets_loaded();
    }
}

// Without the text file there is no time to compare, so a cache that matches in all else is used.
// Once the limit changes to 6 the cache no longer fits, and with nothing to parse the load quits.
TEST_F(InfoCache, MissingTextFileKeepsAMatchingCache) {
    load();
    std::remove(lib.path("edit/w_test.txt").c_str());
    load();
    expect_widgets_loaded();

    widget_limit = 6;
    EXPECT_EXIT(load_info_array(widget_descriptor()), testing::ExitedWithCode(1),
                "dremoor: Cannot open 'w_test.txt' file.\n$");
}

// The descriptions are released after both kinds of load, the first one from the text and the
// second from the cache, while the names stay in memory.
TEST_F(InfoCache, TextBlockIsDroppedUnlessReadBack) {
    widget_text_read_back = false;
    load();
    EXPECT_EQ(widget_texts.bytes, nullptr);
    EXPECT_STREQ(widget_name(3), "Fork");
    load();
    EXPECT_EQ(widget_texts.bytes, nullptr);
}

TEST_F(InfoCache, UnwritableDataDirectoryWarnsOnceAndUsesTheParse) {
    // A plain file where the directory should be: nothing can be created in it.
    lib.write("not-a-dir", "");
    set_lib_dir_path(LibDir::Data, lib.path("not-a-dir").c_str());
    testing::internal::CaptureStderr();
    load();
    expect_widgets_loaded();
    EXPECT_STREQ(widget_text(1), "A spoon.");
    // The second load cannot write either, but comparing the whole output below shows that the
    // warning came only once.
    load();
    std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_EQ(shown, "dremoor: Cannot write the compiled files in '" + lib.path("not-a-dir") + "'.\n");
    expect_widgets_loaded();
}

// The bad line is number 2 counted from 0, and record 1 was the last one begun.
TEST_F(InfoCache, ParseErrorIsReportedAndQuits) {
    lib.write("edit/w_test.txt", "V:2.8.1\nN:1:a\nX:1\n");
    EXPECT_EXIT(load_info_array(widget_descriptor()), testing::ExitedWithCode(1),
                "Error 6 at line 2 of 'w_test.txt'.\n.*Record 1 contains a 'undefined directive' error.\n"
                ".*Parsing 'X:1'.\n.*Error in 'w_test.txt' file.\n$");
    // The load ran in a child process, but on the same directory, so a compiled file left by a
    // failed parse would be seen here.
    EXPECT_FALSE(lib.exists("data/w_test.raw"));
}

}  // namespace

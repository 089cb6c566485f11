/*
 * Checks the game's file helpers against real files: joining paths, reading and writing text
 * lines, binary blocks, locks, temporary files, whole-file replacement, and the confinement of
 * writes to one directory. The fixture gives a test its own directory, and files are prepared and
 * inspected with the standard library, so that a helper is not judged by another helper's work.
 * Two process-wide settings are changed along the way, the armed failure of a file operation and
 * the directory writes are confined to. A test that changes either must put it back, or later
 * tests would inherit it.
 */
#include "terminal/file_io.h"
#include "support/test_temp_dir.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A fresh directory per test, removed afterwards.
class FileIoTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = make_test_temp_dir("file-io");
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string path(const char* file) const { return (dir / file).string(); }

    // Writes through the standard library, so neither the confinement nor an armed failure affects
    // the preparation. The bytes reach the file as given, and it is closed on return.
    void write_raw(const char* file, const std::string& bytes) const {
        std::ofstream out(path(file), std::ios::binary);
        out << bytes;
    }

    // Every line read_text_line gives before it reports the end.
    std::vector<std::string> read_lines(const char* file, size_t size = text_line_size) const {
        // The end of the file and a line that does not fit stop the loop alike, so a caller sees a
        // refused line only as a shorter list. The buffer has exactly the size asked for, which
        // lets a sanitizer notice a write past it.
        std::vector<std::string> lines;
        FILE* f = open_text_file(path(file).c_str(), "r");
        EXPECT_NE(f, nullptr);
        if (!f) return lines;
        std::vector<char> buffer(size);
        while (read_text_line(f, buffer.data(), size) == 0) lines.emplace_back(buffer.data());
        EXPECT_STREQ(buffer.data(), "") << "a failed read leaves the buffer empty";
        close_text_file(f);
        return lines;
    }

    fs::path dir;
};

// The size counts the terminating NUL: "abc/de" is six characters and just fits in 7, while
// "abc/defgh" in 6 is cut to the five characters "abc/d" and reported as -1. A file name that
// starts with "/" or "~" replaces the directory, and an empty directory adds no slash.
TEST(FilePaths, JoinPath) {
    struct Case {
        const char* directory;
        const char* file;
        size_t size;
        const char* expected;
        int result;
    };
    const Case cases[] = {
        {"./lib/edit", "misc.txt", 1024, "./lib/edit/misc.txt", 0},
        {"./lib/edit", "/etc/misc.txt", 1024, "/etc/misc.txt", 0},
        {"./lib/edit", "~/misc.txt", 1024, "~/misc.txt", 0},
        {"", "misc.txt", 1024, "misc.txt", 0},
        {"abc", "de", 7, "abc/de", 0},
        {"abc", "defgh", 6, "abc/d", -1},
        {"abcdefgh", "x", 4, "abc", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.directory) + " + " + c.file);
        char buffer[1024];
        // The filler makes a missing NUL show up as trailing "#" characters in the comparison.
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(join_path(buffer, c.size, c.directory, c.file), c.result);
        EXPECT_STREQ(buffer, c.expected);
    }
    // Eight bytes hold seven characters: "save.new" has eight and is refused, "sav.new" has seven
    // and fits.
    char buffer[8];
    EXPECT_EQ(expand_file_path(buffer, sizeof buffer, "savefile.new"), -1);
    EXPECT_STREQ(buffer, "savefil");
    EXPECT_EQ(expand_file_path(buffer, sizeof buffer, "save.new"), -1);
    EXPECT_EQ(expand_file_path(buffer, sizeof buffer, "sav.new"), 0);
}

TEST_F(FileIoTest, NamesTooLongForAPathAreRefusedNotCut) {
    // Cut to 1023 characters this would be the file "keep" itself.
    std::string keep = path("keep");
    // The slashes and the name of "keep" make exactly 1023 characters, and ".new" brings the total
    // to 1027. A run of leading slashes still means the root, which is why a cut name would reach
    // the real file.
    std::string name = std::string(1023 - keep.size(), '/') + keep + ".new";
    write_raw("keep", "x");
    EXPECT_EQ(open_text_file(name.c_str(), "w"), nullptr);
    EXPECT_EQ(create_binary_file(name.c_str(), 0644), -1);
    EXPECT_EQ(open_binary_file(name.c_str(), O_WRONLY | O_TRUNC), -1);
    EXPECT_EQ(remove_file(name.c_str()), -1);
    EXPECT_EQ(rename_file(keep.c_str(), name.c_str()), -1);
    // The one byte still being there shows that no call truncated, removed or replaced the file.
    EXPECT_EQ(fs::file_size(keep), 1u);
}

TEST_F(FileIoTest, TextLinesExpandTabsAndDropNonPrinting) {
    // The NUL is added as a separate string because a literal turned into a std::string would end
    // at it. The bytes after it must still come through, giving "nulbyte".
    write_raw("lines.txt", std::string("a\tb\n"
                                       "abcdefgh\tz\n"
                                       "\tx\n"
                                       "dos line\r\n"
                                       "\x01" "o\x7f" "k\xff\xe9\n"
                                       "nul") + std::string(1, '\0') + "byte\n" +
                               "\n"
                               "no newline at the end");
    // Tabs advance to the next multiple of eight: after "a" seven spaces follow and "b" stands in
    // column 8, while after "abcdefgh" a full eight follow. The carriage return, control bytes and
    // bytes above "~" vanish. The last line has no newline and is not among the results.
    std::vector<std::string> expected = {
        "a       b", "abcdefgh        z", "        x", "dos line", "ok", "nulbyte", "",
    };
    EXPECT_EQ(read_lines("lines.txt"), expected);
}

TEST_F(FileIoTest, OverlongLineEndsTheFile) {
    // 1023 characters fit the 1024-byte buffer with its NUL; one more does not.
    write_raw("long.txt", std::string(1023, 'a') + "\n" + std::string(1024, 'b') + "\nafter\n");
    // The line of 1024 characters is reported like the end of the file, so "after" is never
    // reached.
    auto lines = read_lines("long.txt");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], std::string(1023, 'a'));
}

// A tab needs room for eight characters whatever it expands to. After "abc" it adds only five, yet
// 3 + 8 + 1 for the NUL makes 12, so a buffer of 11 is refused although the expanded line would
// need 9.
TEST_F(FileIoTest, TextLineMustFitTheCallersBuffer) {
    struct Case {
        const char* line;
        size_t size;
        bool fits;
    };
    const Case cases[] = {
        {"abcd\n", 5, true},
        {"abcde\n", 5, false},
        {"\t\n", 9, true},
        {"\t\n", 8, false},
        {"abc\t\n", 12, true},
        {"abc\t\n", 11, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " in " + std::to_string(c.size));
        write_raw("small.txt", c.line);
        EXPECT_EQ(read_lines("small.txt", c.size).size(), c.fits ? 1u : 0u);
    }
}

TEST_F(FileIoTest, AnyBytesGivePrintableLinesThatFit) {
    // Random files of short lines, tabs and stray bytes; buffers of exact
    // size on the heap so that a write past them shows under the sanitizer.
    std::mt19937 gen(20261227);
    // Tab and newline stand twice to be drawn twice as often, which keeps lines short and
    // expansions frequent. This is a plain array of characters without a closing NUL, so its
    // sizeof is the number of choices.
    const char pieces[] = {'a', 'Z', ' ', '\t', '\t', '\n', '\n', '\r', '\0', '\x7f', '\x80', '\xff', '\x1b'};
    for (int round = 0; round < 200; ++round) {
        std::string bytes;
        int length = static_cast<int>(gen() % 3000);
        for (int k = 0; k < length; ++k) bytes += pieces[gen() % sizeof pieces];
        write_raw("noise.txt", bytes);
        // The sizes sit at the edges of tab expansion: 1 holds nothing but the NUL, 8 is one short
        // of a single tab, 9 takes one and 17 takes two.
        for (size_t size : {size_t{1}, size_t{8}, size_t{9}, size_t{17}, text_line_size}) {
            // Round and size share one number: 30017 is round 3 with a buffer of 17.
            SCOPED_TRACE(round * 10000 + size);
            for (const std::string& line : read_lines("noise.txt", size)) {
                EXPECT_LT(line.size(), size);
                // Where char is signed, bytes from 0x80 up are negative and fail the first
                // comparison; where it is unsigned they fail the second.
                for (char c : line) EXPECT_TRUE(c >= ' ' && c <= '~') << int(c);
            }
        }
    }
}

// The writer adds the newline itself, so an empty string becomes an empty line that must come back
// as one. Closing a null stream gives -1 rather than crashing, and opening for writing does not
// create a missing directory.
TEST_F(FileIoTest, WrittenLinesReadBack) {
    FILE* f = open_text_file(path("dump.txt").c_str(), "w");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(write_text_line(f, "first"), 0);
    EXPECT_EQ(write_text_line(f, ""), 0);
    EXPECT_EQ(write_text_line(f, "third"), 0);
    EXPECT_EQ(close_text_file(f), 0);
    EXPECT_EQ(read_lines("dump.txt"), (std::vector<std::string>{"first", "", "third"}));
    EXPECT_EQ(close_text_file(nullptr), -1);
    EXPECT_EQ(open_text_file(path("missing/dump.txt").c_str(), "w"), nullptr);
}

TEST_F(FileIoTest, BinaryFilesAreCreatedExclusivelyWithTheirMode) {
    // The process's mask takes bits away from the mode of a new file, so a known one is set for
    // the call. It is put back before the first assertion that could leave the test.
    mode_t old_mask = umask(022);
    std::string name = path("scores.raw");
    int fd = create_binary_file(name.c_str(), 0644);
    umask(old_mask);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(close_file_handle(fd), 0);
    struct stat st {};
    ASSERT_EQ(stat(name.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    // The name exists now, and creating must refuse it instead of opening the old file.
    EXPECT_EQ(create_binary_file(name.c_str(), 0644), -1);
}

TEST_F(FileIoTest, BlocksOfAnySizeRoundTrip) {
    // The counts lie around the chunk size of 16384: nothing, a single byte, one byte less than a
    // chunk, exactly one, one with a remainder of 3616, and exactly three.
    for (size_t count : {size_t{0}, size_t{1}, size_t{16383}, size_t{16384}, size_t{20000}, size_t{49152}}) {
        SCOPED_TRACE(count);
        std::vector<unsigned char> data(count);
        // With i * 7 alone the pattern would repeat every 256 bytes and all chunks would look the
        // same. The second term shifts it, so byte 16384 holds 65 where byte 0 holds 0, and
        // swapped or repeated chunks are noticed.
        for (size_t i = 0; i < count; ++i) data[i] = static_cast<unsigned char>(i * 7 + i / 251);
        std::string name = path("block.raw");
        // The name is reused for each count, and creation refuses a file that exists.
        remove_file(name.c_str());
        int out = create_binary_file(name.c_str(), 0644);
        ASSERT_GE(out, 0);
        EXPECT_EQ(write_file_block(out, data.data(), count), 0);
        close_file_handle(out);
        EXPECT_EQ(fs::file_size(name), count);

        // The spare byte keeps the buffer from being empty when the count is 0; it is dropped
        // before the comparison.
        std::vector<unsigned char> back(count + 1);
        int in = open_binary_file(name.c_str(), O_RDONLY);
        ASSERT_GE(in, 0);
        EXPECT_EQ(read_file_block(in, back.data(), count), 0);
        back.resize(count);
        EXPECT_EQ(back, data);
        // Nothing is left: a further byte is a short read.
        unsigned char extra;
        // A short read gives 1, distinct from the -1 of a handle that cannot be used.
        EXPECT_EQ(read_file_block(in, &extra, 1), 1);
        // The reads have left the position at the end, and the next read has to start from the
        // front again.
        EXPECT_EQ(seek_file_handle(in, 0), 0);
        if (count > 16384) {
            // The file ends inside the remainder after one full chunk.
            std::vector<unsigned char> more(count + 1);
            // For 20000 bytes the first chunk comes whole, then 3617 are asked for and 3616 are
            // there. Data already read must not hide the shortage.
            EXPECT_EQ(read_file_block(in, more.data(), count + 1), 1);
        }
        close_file_handle(in);
    }
}

// The buffer is valid and the length is 1, so the handle alone is the reason for refusal. Callers
// can therefore pass on the -1 of a failed open without testing it first.
TEST(FileHandles, NegativeHandlesAreRefused) {
    char byte = 0;
    EXPECT_EQ(read_file_block(-1, &byte, 1), -1);
    EXPECT_EQ(write_file_block(-1, &byte, 1), -1);
    EXPECT_EQ(seek_file_handle(-1, 0), -1);
    EXPECT_EQ(lock_file_handle(-1), -1);
    EXPECT_EQ(sync_file_handle(-1), -1);
    EXPECT_EQ(set_handle_permissions(-1, 0644), -1);
    EXPECT_EQ(close_file_handle(-1), -1);
    EXPECT_EQ(open_binary_file("/nonexistent-dir/x.raw", O_RDONLY), -1);
}

TEST(FileHandles, SeekThatCannotLandReportsIt) {
    // A pipe has no position, so the system refuses the seek on a handle that is otherwise good.
    // That gives 1, not the -1 of a negative handle.
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    EXPECT_EQ(seek_file_handle(ends[0], 10), 1);
    close(ends[0]);
    close(ends[1]);
}

TEST_F(FileIoTest, LockIsExclusiveUntilTheHandleCloses) {
    write_raw("shared.lck", "");
    // Such locks belong to the open file and not to the process, so two opens here compete as two
    // programs would. Reading access is enough to take one.
    int first = open_binary_file(path("shared.lck").c_str(), O_RDONLY);
    int second = open_binary_file(path("shared.lck").c_str(), O_RDONLY);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    EXPECT_EQ(lock_file_handle(first), 0);
    // LOCK_NB makes the attempt fail at once; without it the test would wait forever for a lock
    // that it holds itself.
    EXPECT_NE(flock(second, LOCK_EX | LOCK_NB), 0) << "another open of the file must wait";
    close_file_handle(first);
    EXPECT_EQ(flock(second, LOCK_EX | LOCK_NB), 0);
    close_file_handle(second);
}

TEST_F(FileIoTest, TempFilesInADirectoryTakeTheModeTheyAreGiven) {
    char name[file_path_size];
    int handle = create_temp_file(dir.c_str(), name, sizeof name);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(fs::path(name).parent_path(), dir);
    // Until its mode is set the file is open to its owner alone. The mode is then changed through
    // the handle, so it is in place before the file is closed.
    EXPECT_EQ(file_permissions(name), 0600);
    EXPECT_EQ(set_handle_permissions(handle, 0640), 0);
    EXPECT_EQ(sync_file_handle(handle), 0);
    EXPECT_EQ(close_file_handle(handle), 0);
    EXPECT_EQ(file_permissions(name), 0640);
    EXPECT_EQ(sync_directory(dir.c_str()), 0);
    EXPECT_EQ(file_permissions(path("missing").c_str()), -1);
    EXPECT_EQ(create_temp_file(path("missing").c_str(), name, sizeof name), -1);
}

// The failure switch hits the nth call of its operation once, and only it.
TEST_F(FileIoTest, ChosenCallOfAnOperationFails) {
    // The count starts at the call after the arming. With 2 for writes, "a" goes through, "b"
    // reports 1 and "c" goes through again, so a test can aim at one step in a longer sequence.
    char name[file_path_size];
    int handle = create_temp_file(dir.c_str(), name, sizeof name);
    ASSERT_GE(handle, 0);
    fail_file_operation(FileOperation::write, 2);
    EXPECT_EQ(write_file_block(handle, "a", 1), 0);
    EXPECT_EQ(write_file_block(handle, "b", 1), 1);
    EXPECT_EQ(write_file_block(handle, "c", 1), 0);
    fail_file_operation(FileOperation::sync, 1);
    EXPECT_EQ(sync_file_handle(handle), 1);
    EXPECT_EQ(sync_file_handle(handle), 0);
    fail_file_operation(FileOperation::close, 1);
    EXPECT_EQ(close_file_handle(handle), 1);
    // The descriptor must be gone even after the reported failure, or callers that do not close
    // again would leak it.
    EXPECT_EQ(fcntl(handle, F_GETFD), -1) << "a failed close still gives the handle back";
    fail_file_operation(FileOperation::create, 1);
    // Temporary and ordinary creation share one operation: the failure is used up here, and the
    // binary file below is created normally.
    EXPECT_EQ(create_temp_file(dir.c_str(), name, sizeof name), -1);
    int created = create_binary_file(path("x.raw").c_str(), 0644);
    ASSERT_GE(created, 0) << "the failure hit one call only";
    close_file_handle(created);
    fail_file_operation(FileOperation::rename, 1);
    EXPECT_EQ(rename_file(path("x.raw").c_str(), path("y.raw").c_str()), -1);
    // The simulated failure must leave the disk as a real one would, with the file still under its
    // old name.
    EXPECT_TRUE(fs::exists(path("x.raw")));
    fail_file_operation(FileOperation::directory_sync, 1);
    EXPECT_EQ(sync_directory(dir.c_str()), -1);
    EXPECT_EQ(sync_directory(dir.c_str()), 0);
    // A count of 0 asks for no failure, so nothing stays armed for the next test.
    fail_file_operation(FileOperation::write, 0);
}

// Removing is judged by the outcome, so a missing file counts as success, while a rename needs its
// source to exist.
TEST_F(FileIoTest, RemoveAndRenameReportFailures) {
    std::string a = path("a.sav"), b = path("b.sav");
    write_raw("a.sav", "x");
    EXPECT_EQ(rename_file(a.c_str(), b.c_str()), 0);
    EXPECT_FALSE(fs::exists(a));
    EXPECT_TRUE(fs::exists(b));
    EXPECT_EQ(rename_file(a.c_str(), b.c_str()), -1) << "the source is gone";
    EXPECT_TRUE(fs::exists(b)) << "a failed rename leaves the target alone";

    EXPECT_EQ(remove_file(b.c_str()), 0);
    EXPECT_FALSE(fs::exists(b));
    EXPECT_EQ(remove_file(b.c_str()), 0) << "a missing file is already removed";
    fs::create_directory(path("sub"));
    // With a file inside, the directory cannot be removed as an empty one, so the call has to
    // report failure.
    write_raw("sub/keep", "x");
    EXPECT_EQ(remove_file(path("sub").c_str()), -1);
}

// A test confines the game's writes to one directory: every way of writing,
// removing or renaming a file is refused outside it, however the name gets
// there (an absolute name, "..", a link), while reading stays free. The
// process's own confinement is put back afterwards.
TEST_F(FileIoTest, ConfinedWritesStayInsideTheirDirectory) {
    const std::string inside = path("box");
    const std::string outside = path("beside");
    fs::create_directory(inside);
    fs::create_directory(outside);
    write_raw("beside/old", "kept");
    // The link lies inside the allowed directory but leads out of it, so a check of the name's
    // text alone would let "door/new" pass.
    fs::create_directory_symlink(outside, inside + "/door");
    confine_file_writes(inside.c_str());

    // One way of writing, reduced to whether both the open and the close succeeded. A failed open
    // needs no check of its own for handles, since closing -1 gives -1 and counts as refused.
    struct Write {
        const char* what;
        std::function<bool(const std::string&)> succeeds;
    };
    const std::vector<Write> writes = {
        {"text file", [](const std::string& name) { FILE* f = open_text_file(name.c_str(), "w");
                                                     return f && close_text_file(f) == 0; }},
        {"appended text", [](const std::string& name) { FILE* f = open_text_file(name.c_str(), "a");
                                                         return f && close_text_file(f) == 0; }},
        {"created binary", [](const std::string& name) { return close_file_handle(create_binary_file(name.c_str(), 0644)) == 0; }},
        {"opened for writing", [](const std::string& name) {
             return close_file_handle(open_binary_file(name.c_str(), O_RDWR | O_CREAT)) == 0; }},
        {"temp file", [](const std::string& name) {
             char made[file_path_size];
             // This helper picks its own file name, so only the directory part of the given name
             // is used.
             const int handle = create_temp_file(fs::path(name).parent_path().c_str(), made, sizeof made);
             return close_file_handle(handle) == 0; }},
    };
    const std::vector<std::pair<std::string, bool>> names = {
        {inside + "/new", true},
        {inside + "/deeper/../new2", false},  // no such directory, so nothing to write into
        {outside + "/new", false},
        {inside + "/../beside/new", false},
        {inside + "/door/new", false},
        {"/new-in-root", false},
        {"relative-name", false},
    };
    for (const Write& write : writes)
        for (const auto& [name, allowed] : names) {
            std::error_code ignored;
            // An earlier way of writing may have left the file, and exclusive creation would then
            // fail for the wrong reason. Most of these names do not exist, so errors are ignored.
            fs::remove(name, ignored);
            EXPECT_EQ(write.succeeds(name), allowed) << write.what << " at " << name;
        }
    std::vector<std::string> beside;
    // Listing the whole directory also finds files under names the test did not choose, such as
    // those of temporary files.
    for (const auto& entry : fs::directory_iterator(outside)) beside.push_back(entry.path().filename().string());
    EXPECT_EQ(beside, std::vector<std::string>{"old"}) << "nothing lands outside, through a link or not";
    EXPECT_FALSE(fs::exists("/new-in-root"));
    EXPECT_FALSE(fs::exists("relative-name"));

    const std::string old = outside + "/old";
    // The loop's last pass removed "new" and made only a temporary file with another name, so the
    // source for the renames is written afresh.
    write_raw("box/new", "x");
    EXPECT_EQ(remove_file(old.c_str()), -1);
    // Both ends of a rename are checked: a source outside is refused even with a target inside,
    // and the other way round. Only with both inside does it go through.
    EXPECT_EQ(rename_file(old.c_str(), (inside + "/moved").c_str()), -1);
    EXPECT_EQ(rename_file((inside + "/new").c_str(), (outside + "/moved").c_str()), -1);
    EXPECT_EQ(rename_file((inside + "/new").c_str(), (inside + "/moved").c_str()), 0);
    FILE* read = open_text_file(old.c_str(), "r");
    ASSERT_NE(read, nullptr) << "reading is not confined";
    close_text_file(read);
    EXPECT_EQ(close_file_handle(open_binary_file(old.c_str(), O_RDONLY)), 0);

    // This is the directory the test environment set before the first test, named again here
    // because the previous setting is not saved anywhere.
    confine_file_writes(test_temp_root().c_str());
}

// The file is created along with its name, which is what keeps the second call from choosing the
// first name again. The caller has to remove it. A buffer too small for the path gives -1.
TEST(FileTemp, TempPathNamesAFreshFileThatExists) {
    char first[file_path_size], second[file_path_size];
    ASSERT_EQ(make_temp_path(first, sizeof first), 0);
    ASSERT_EQ(make_temp_path(second, sizeof second), 0);
    EXPECT_STRNE(first, second);
    EXPECT_TRUE(fs::exists(first));
    EXPECT_EQ(fs::file_size(first), 0u);
    remove_file(first);
    remove_file(second);
    char tiny[8];
    EXPECT_EQ(make_temp_path(tiny, sizeof tiny), -1);
}

}  // namespace

namespace {

// A file that cannot be opened reads as empty, so comparing with expected text also shows that it
// exists.
std::string read_all(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Counting every entry reveals a temporary file left beside the target, whatever its name.
size_t entries_in(const fs::path& dir) {
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir)) ++n;
    return n;
}

TEST_F(FileIoTest, WholeFilesReplaceOrAppendKeepingTheirMode) {
    const std::string name = path("dump.prf");
    // Appending to a file that does not exist creates it. The length is passed separately and
    // covers the newline, without a NUL.
    ASSERT_EQ(write_file_whole(name.c_str(), "one\n", 4, true), 0);
    EXPECT_EQ(read_all(name), "one\n");
    EXPECT_EQ(file_permissions(name.c_str()), 0644) << "a new file";
    // A mode different from that of a new file, so that keeping the old bits can be told from
    // setting the default.
    chmod(name.c_str(), 0640);
    WholeTextFile text;
    ASSERT_NE(text.stream(), nullptr);
    std::fprintf(text.stream(), "%s=%d\n", "two", 2);
    // The text gathered in the stream is put after the old content here, because of the true; the
    // write below passes false and replaces both lines.
    ASSERT_EQ(text.finish(name.c_str(), true), 0);
    EXPECT_EQ(read_all(name), "one\ntwo=2\n");
    EXPECT_EQ(file_permissions(name.c_str()), 0640) << "the old file's bits";
    ASSERT_EQ(write_file_whole(name.c_str(), "three\n", 6, false), 0);
    EXPECT_EQ(read_all(name), "three\n");
    EXPECT_EQ(entries_in(dir), 1u);
    EXPECT_EQ(write_file_whole(path("missing/dump.prf").c_str(), "x", 1, true), -1);
    // The refused write neither made the missing directory nor left a file behind.
    EXPECT_EQ(entries_in(dir), 1u);
}

// Whichever step fails, the old file stays byte for byte and nothing is left beside it.
TEST_F(FileIoTest, AWholeFileThatFailsLeavesTheOldOne) {
    const std::string name = path("dump.prf");
    const FileOperation steps[] = {FileOperation::create, FileOperation::write, FileOperation::sync,
                                   FileOperation::close, FileOperation::rename};
    // Both modes meet each of the five steps. The old content is written anew every time, so no
    // round depends on the one before.
    for (bool append : {false, true})
        for (FileOperation step : steps) {
            write_raw("dump.prf", "old\n");
            fail_file_operation(step, 1);
            // Only a fresh file that could not be made leaves everything untouched.
            EXPECT_EQ(write_file_whole(name.c_str(), "new\n", 4, append), step == FileOperation::create ? -1 : -2);
            // Cleared before the checks, so a step that was never reached cannot fail in the next
            // round.
            fail_file_operation(step, 0);
            EXPECT_EQ(read_all(name), "old\n") << static_cast<int>(step) << append;
            EXPECT_EQ(entries_in(dir), 1u) << static_cast<int>(step) << append;
        }
    // An old file that exists but cannot be read is not appended to.
    if (::geteuid() != 0) {
        // Write permission alone: the file could be written but its old content not carried over,
        // and going on would lose it. The bits are restored afterwards so that the content can be
        // compared.
        chmod(name.c_str(), 0200);
        EXPECT_EQ(write_file_whole(name.c_str(), "new\n", 4, true), -1);
        chmod(name.c_str(), 0644);
        EXPECT_EQ(read_all(name), "old\n");
    }
}

}  // namespace

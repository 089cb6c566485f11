/*
 * Checks the savefile byte layer by writing values into the shared save_stream, decoding the bytes
 * independently, then reading them back through the shared load_stream. Since both streams are
 * global, a test opens the one it needs before using it, and a save begins with a header whose
 * fourth byte seeds the XOR chain. Reading must follow the order of writing, because the body
 * carries no type marks. The later tests cover the closing checksums, version comparison,
 * truncated input and the rows where load notes appear.
 */
#include "records/savefile_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/game_harness.h"

namespace {

// The bytes written after the header, and a buffer opened for reading with
// the header consumed.
std::vector<uint8_t> written_body() {
    return {save_stream.bytes.begin() + SAVEFILE_HEADER_BYTES, save_stream.bytes.end()};
}

// The header has to be consumed first, so that the next read starts at the first body byte.
void reopen_written() {
    open_load_stream(save_stream.bytes);
    read_savefile_header();
}

// Plain byte k is stored byte k XOR stored byte k - 1, from the first byte
// after the header on.
std::vector<uint8_t> unchain(const std::vector<uint8_t>& file) {
    std::vector<uint8_t> plain;
    // The first step XORs with the seed, the last header byte. With seed 0x9C, stored A8 BA gives
    // A8^9C = 34, then BA^A8 = 12. A file no longer than its header gives an empty result.
    for (size_t k = SAVEFILE_HEADER_BYTES; k < file.size(); ++k) plain.push_back(file[k] ^ file[k - 1]);
    return plain;
}

// One round trip: write runs right after the header, and read_back must consume exactly what write
// produced, or the loop's closing checks fail.
struct ByteCase {
    const char* name;
    uint8_t seed;
    std::function<void()> write;
    std::vector<uint8_t> plain;   // what the file holds once unchained
    std::vector<uint8_t> stored;  // when the case pins the stored bytes too
    std::function<void()> read_back;
};

TEST(SavefileStream, BytesIntegersAndTextsPassTheChainBothWays) {
    // Declared before the table because lambdas in it capture this string by reference and run
    // later, in the loop.
    const std::string forty(40, 'x');
    const std::vector<ByteCase> cases = {
        {"two equal bytes after a seed of 0", 0x00, [] { save_put_byte(0x41), save_put_byte(0x41); },
         {0x41, 0x41}, {0x41, 0x00},
         [] {
             EXPECT_EQ(read_savefile_byte(), 0x41);
             EXPECT_EQ(read_savefile_byte(), 0x41);
         }},
        {"a 16-bit value goes low byte first", 0x9C, [] { save_put_u16(0x1234); }, {0x34, 0x12}, {},
         [] {
             uint16_t value = 0;
             read_savefile_u16(value);
             EXPECT_EQ(value, 0x1234);
         }},
        {"signed values are two's complement", 0x37, [] { save_put_s16(-2), save_put_s32(-70000); },
         {0xFE, 0xFF, 0x90, 0xEE, 0xFE, 0xFF}, {},
         [] {
             int16_t small = 0;
             int32_t large = 0;
             read_savefile_s16(small);
             read_savefile_s32(large);
             EXPECT_EQ(small, -2);
             EXPECT_EQ(large, -70000);
         }},
        {"a 32-bit value lowest byte first, u8 keeps the low bits", 0xFF,
         [] { save_put_u32(0xA1B2C3D4), save_put_u8(0x1FF); }, {0xD4, 0xC3, 0xB2, 0xA1, 0xFF}, {},
         [] {
             uint32_t value = 0;
             uint8_t byte = 0;
             read_savefile_u32(value);
             read_savefile_u8(byte);
             EXPECT_EQ(value, 0xA1B2C3D4u);
             EXPECT_EQ(byte, 0xFF);
         }},
        {"a text longer than its capacity is cut and consumed whole", 0x10,
         [&] { save_put_text(forty.c_str()), save_put_byte(0x77); },
         [&] {
             std::vector<uint8_t> bytes(forty.begin(), forty.end());
             bytes.push_back(0);
             bytes.push_back(0x77);
             return bytes;
         }(),
         {},
         [&] {
             char buffer[32];
             // Filling the buffer with non-zero bytes means the terminator found below must come
             // from the read. Of the 32 bytes, 31 hold text and one the NUL; the other 9
             // characters must still be consumed for 0x77 to come next.
             std::memset(buffer, '?', sizeof buffer);
             read_savefile_text(buffer, sizeof buffer);
             EXPECT_EQ(std::string(buffer), forty.substr(0, 31));
             EXPECT_EQ(read_savefile_byte(), 0x77);
         }},
        {"an absent text is one NUL and reads back empty", 0x42, [] { save_put_text(nullptr); }, {0x00}, {},
         [] {
             char buffer[8] = "junk";
             read_savefile_text(buffer, sizeof buffer);
             EXPECT_STREQ(buffer, "");
         }},
    };
    for (const ByteCase& c : cases) {
        SCOPED_TRACE(c.name);
        open_save_stream();
        save_put_header(c.seed);
        c.write();
        const std::vector<uint8_t> file = save_stream.bytes;
        // Stops the test before the iterator arithmetic below could run past a short buffer.
        ASSERT_GE(file.size(), SAVEFILE_HEADER_BYTES);
        EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 4),
                  (std::vector<uint8_t>{SAVEFILE_MAJOR, SAVEFILE_MINOR, SAVEFILE_PATCH, c.seed}));
        EXPECT_EQ(unchain(file), c.plain);
        if (!c.stored.empty()) {
            EXPECT_EQ(written_body(), c.stored);
        }
        reopen_written();
        c.read_back();
        // Zero bytes left alone would also hold after reading too far, so past_end is checked as
        // well.
        EXPECT_EQ(savefile_bytes_left(), 0u);
        EXPECT_FALSE(load_stream.past_end);
    }
}

TEST(SavefileStream, TrailerHoldsBothSumsOfWhatFollowsTheHeader) {
    open_save_stream();
    save_put_header(0xC7);
    save_put_u32(SAVEFILE_REVISION);
    // The cast wraps modulo 65536, first at i = 68, where 66436 becomes 900.
    for (int i = 0; i < 300; ++i) save_put_u16(static_cast<uint16_t>(i * 977));
    save_put_text("a few words");
    save_put_trailer();
    const std::vector<uint8_t> file = save_stream.bytes;
    const std::vector<uint8_t> plain = unchain(file);  // plain[k - 4] is plain byte k
    ASSERT_GT(file.size(), 16u);

    uint32_t plain_sum = 0, stored_sum = 0;
    // For a file of n bytes, the plain sum covers bytes 4 to n - 9, stopping before the trailer.
    // The stored sum runs on to n - 5, so it also covers the four chained bytes of the plain sum
    // and leaves out only itself.
    for (size_t k = 4; k <= file.size() - 9; ++k) plain_sum += plain[k - 4];
    for (size_t k = 4; k <= file.size() - 5; ++k) stored_sum += file[k];
    // Builds a word lowest byte first. Widening to uint32_t before the shift keeps a high top byte
    // from shifting into the sign bit of an int.
    const auto word_at = [&](size_t k) {
        return uint32_t{plain[k - 4]} | uint32_t{plain[k - 3]} << 8 | uint32_t{plain[k - 2]} << 16 |
               uint32_t{plain[k - 1]} << 24;
    };
    EXPECT_EQ(word_at(file.size() - 8), plain_sum);
    EXPECT_EQ(word_at(file.size() - 4), stored_sum);

    // The reader keeps the same sums byte for byte.
    reopen_written();
    // Leaves out the 4 header bytes and the 8 trailer bytes, so the reader stops just before the
    // trailer, where its sum should match.
    skip_savefile_bytes(file.size() - 12);
    EXPECT_EQ(load_stream.sum_plain, plain_sum);
}

TEST(SavefileStream, VersionIsTakenFromTheFirstBytesAndComparedAsATriple) {
    // Stored 2.8.1 is a special case reported as 2.0.6. Opening the stream is enough to set the
    // version; no header read is needed.
    const uint8_t renamed[] = {2, 8, 1, 0};
    open_load_stream(renamed);
    EXPECT_EQ(savefile_version.major, 2);
    EXPECT_EQ(savefile_version.minor, 0);
    EXPECT_EQ(savefile_version.patch, 6);
    EXPECT_EQ(savefile_revision, 0u);

    struct Case {
        uint8_t major, minor, patch;
        bool older;
    };
    // A later part counts only when the earlier ones are equal: 3.1.0 is not older than 2.2.3
    // despite its smaller minor, and 1.9.9 is older despite its larger one.
    for (const Case& c : {Case{2, 2, 3, false}, Case{3, 1, 0, false}, Case{2, 2, 2, true}, Case{2, 1, 9, true},
                          Case{1, 9, 9, true}, Case{2, 3, 0, false}}) {
        set_savefile_version(c.major, c.minor, c.patch);
        EXPECT_EQ(savefile_older_than(2, 2, 3), c.older) << int(c.major) << '.' << int(c.minor) << '.' << int(c.patch);
    }
}

// Load notes are drawn on the terminal, so these tests run with a game harness whose screen rows
// can be read.
class SavefileNotes : public testing::Test {
protected:
    void SetUp() override { harness = std::make_unique<GameHarness>(DREMOOR_SOURCE_DIR "/lib"); }
    void TearDown() override { harness.reset(); }
    std::string row(int y) {
        std::string text = harness->row(y);
        // On a blank row the search returns npos, and adding 1 wraps it to 0, which gives an empty
        // string.
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
    std::unique_ptr<GameHarness> harness;
};

TEST_F(SavefileNotes, ReadingPastTheEndGivesZerosAndOneNote) {
    open_save_stream();
    save_put_header(0x5E);
    save_put_u16(0xBEEF);
    std::vector<uint8_t> cut = save_stream.bytes;
    // Drops the high byte of 0xBEEF, leaving 5 bytes: the header and the low byte.
    cut.pop_back();
    open_load_stream(cut);
    read_savefile_header();
    EXPECT_FALSE(savefile_ended_early());

    uint16_t value = 0xAAAA;
    // The low byte EF is still there and the missing high byte reads as zero. The 0xAAAA start
    // value shows that both bytes are overwritten.
    read_savefile_u16(value);
    EXPECT_EQ(value, 0x00EF);
    uint32_t later = 0xAAAAAAAA;
    read_savefile_u32(later);
    EXPECT_EQ(later, 0u);
    char text[16] = "junk";
    read_savefile_text(text, sizeof text);  // ends although no NUL is left
    EXPECT_STREQ(text, "");
    skip_savefile_bytes(SIZE_MAX);  // returns at once
    EXPECT_EQ(load_stream.position, cut.size());

    EXPECT_TRUE(savefile_ended_early());
    EXPECT_TRUE(savefile_ended_early());
    EXPECT_EQ(row(2), "Savefile ends too early!");
    EXPECT_EQ(row(3), "");  // shown once
}

TEST_F(SavefileNotes, NotesFillRowsTwoToTwentyThreeThenStartAgain) {
    open_load_stream({});
    // There are 22 rows, so note i lands on row 2 + i % 22. Notes 0 to 21 fill rows 2 to 23, and
    // note 22 replaces note 0 on row 2.
    for (int i = 0; i < 23; ++i) show_load_note(("note " + std::to_string(i)).c_str());
    EXPECT_EQ(row(1), "");
    EXPECT_EQ(row(2), "note 22");
    EXPECT_EQ(row(3), "note 1");
    EXPECT_EQ(row(23), "note 21");

    // Without a terminal nothing is drawn and nothing breaks.
    harness.reset();
    // TearDown resets the harness again afterwards, which does nothing on an empty pointer.
    show_load_note("unseen");
}

}  // namespace

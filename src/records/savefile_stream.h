// The savefile's byte layer: every byte is chained to the previous stored
// byte by exclusive-or and counted into two running sums; integers and texts
// on top of it; the version test of the reader; and the loader's notes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// The one layout the writer produces.
inline constexpr uint8_t SAVEFILE_MAJOR = 3;
inline constexpr uint8_t SAVEFILE_MINOR = 1;
inline constexpr uint8_t SAVEFILE_PATCH = 0;
inline constexpr uint32_t SAVEFILE_REVISION = 25;
inline constexpr size_t SAVEFILE_HEADER_BYTES = 4;

// One open savefile in memory: the writer appends to bytes, which the caller
// puts on disk in one go; the reader works on the whole file, so it knows
// where it ends.
struct SavefileStream {
    std::vector<uint8_t> bytes;
    size_t position = 0;  // reading: the next stored byte
    uint8_t chain = 0;    // the last byte stored or read
    uint32_t sum_plain = 0;
    uint32_t sum_stored = 0;
    // Reading went beyond the last byte: every later read gives 0.
    bool past_end = false;
    bool end_noted = false;
};

extern SavefileStream save_stream;  // the open write stream
extern SavefileStream load_stream;  // the open read stream

// The version and revision of the file being read (revision 0 where the file
// has none); tests set them to read single records of older layouts.
struct SavefileVersion {
    uint8_t major;
    uint8_t minor;
    uint8_t patch;
};
extern SavefileVersion savefile_version;
extern uint32_t savefile_revision;

// Writing.
void open_save_stream();
// The version and the chain seed, standing plain in the file; the sums then
// start from 0.
void save_put_header(uint8_t chain_seed);
void save_put_byte(uint8_t value);
void save_put_u8(uint32_t value);  // only the low 8 bits count
void save_put_u16(uint16_t value);
void save_put_s16(int16_t value);
void save_put_u32(uint32_t value);
void save_put_s32(int32_t value);
// The text's bytes and a NUL; a null text is the NUL alone.
void save_put_text(const char* text);
// The two sums, the second including the first word's bytes.
void save_put_trailer();

// Reading. Takes a copy of the file and its version from the first three
// bytes (2.8.1 stands for 2.0.6). A version that stores a revision reads as
// the current one until the layout reads the field; the others have
// revision 0.
void open_load_stream(std::span<const uint8_t> file);
// Sets the version as the file gives it, with the one renamed triple.
void set_savefile_version(uint8_t major, uint8_t minor, uint8_t patch);
// Consumes the four header bytes through the stream, then starts the chain
// from the fourth and both sums from 0.
void read_savefile_header();
uint8_t read_savefile_byte();
void read_savefile_u8(uint8_t& value);
void read_savefile_u16(uint16_t& value);
void read_savefile_s16(int16_t& value);
void read_savefile_u32(uint32_t& value);
void read_savefile_s32(int32_t& value);
// Keeps capacity - 1 characters and a NUL, and consumes the whole text.
void read_savefile_text(char* buffer, size_t capacity);
// Reads and drops count bytes, through the chain and the sums; a count
// beyond the file's end leaves the stream at its end, past it.
void skip_savefile_bytes(size_t count);
size_t savefile_bytes_left();
// True once a read went past the end, showing "Savefile ends too early!" the
// first time it is asked.
bool savefile_ended_early();
// Strictly older, compared as a triple.
bool savefile_older_than(int major, int minor, int patch);
// The file's version is exactly this one (2.8.1 reads as 2.0.6).
bool savefile_version_is(int major, int minor, int patch);
// Whether files of the version being read store a revision field.
bool savefile_has_revision();

// Shows "Invalid %s (%ld)!", naming the field and the value read, as a load
// note; false, for the reader to return.
bool show_invalid_note(const char* field, long value);

// One line of the loader's progress at column 0 of the next note row (2 to
// 23, round again), refreshed at once; nothing without a current terminal.
void show_load_note(const char* text);

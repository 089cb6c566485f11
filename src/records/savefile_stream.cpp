/*
 * Turns values into the savefile's bytes and back. A plain byte is stored XORed with the stored
 * byte before it, and both directions keep running sums of plain and stored bytes. Wider values go
 * low byte first through the single-byte functions, so chain and sums see every byte. Reading past
 * the end yields zeros and sets a flag, which callers query after a group of reads. Opening a load
 * stream also sets the version and revision that select older layouts.
 */
#include "records/savefile_stream.h"

#include <algorithm>

#include "terminal/format.h"
#include "terminal/prompts.h"
#include "terminal/terminal.h"

SavefileStream save_stream;
SavefileStream load_stream;
SavefileVersion savefile_version{};
uint32_t savefile_revision = 0;

namespace {

constexpr int first_note_row = 2;
constexpr int last_note_row = 23;
int note_row = first_note_row;

}  // namespace

void open_save_stream() { save_stream = SavefileStream{}; }

// With a chain of 0x10, the value 0x03 is stored as 0x13, which becomes the next chain; the reader
// gets 0x13 ^ 0x10 = 0x03 back.
void save_put_byte(uint8_t value) {
    save_stream.chain ^= value;
    save_stream.bytes.push_back(save_stream.chain);
    save_stream.sum_plain += value;
    save_stream.sum_stored += save_stream.chain;
}

void save_put_header(uint8_t chain_seed) {
    for (uint8_t value : {SAVEFILE_MAJOR, SAVEFILE_MINOR, SAVEFILE_PATCH, chain_seed}) {
        // A zero chain stores each header byte unchanged, which lets open_load_stream take the
        // version from the raw file. The last byte leaves the seed in the chain for the data that
        // follows.
        save_stream.chain = 0;
        save_put_byte(value);
    }
    save_stream.sum_plain = 0;
    save_stream.sum_stored = 0;
}

void save_put_u8(uint32_t value) { save_put_byte(static_cast<uint8_t>(value & 0xFF)); }

void save_put_u16(uint16_t value) {
    save_put_u8(value);
    save_put_u8(value >> 8);
}

void save_put_s16(int16_t value) { save_put_u16(static_cast<uint16_t>(value)); }

void save_put_u32(uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) save_put_u8(value >> shift);
}

void save_put_s32(int32_t value) { save_put_u32(static_cast<uint32_t>(value)); }

void save_put_text(const char* text) {
    if (text != nullptr)
        for (const char* c = text; *c != '\0'; ++c) save_put_byte(static_cast<uint8_t>(*c));
    save_put_byte(0);
}

// Writing the first sum changes the second, so the stored sum written here includes the four bytes
// of the plain sum.
void save_put_trailer() {
    save_put_u32(save_stream.sum_plain);
    save_put_u32(save_stream.sum_stored);
}

void set_savefile_version(uint8_t major, uint8_t minor, uint8_t patch) {
    // Files that say 2.8.1 were written by a 2.0.6 layout.
    if (major == 2 && minor == 8 && patch == 1) minor = 0, patch = 6;
    savefile_version = {major, minor, patch};
}

void open_load_stream(std::span<const uint8_t> file) {
    load_stream = SavefileStream{};
    load_stream.bytes.assign(file.begin(), file.end());
    const auto header = [&](size_t i) -> uint8_t { return i < file.size() ? file[i] : 0; };
    set_savefile_version(header(0), header(1), header(2));
    // Files without a revision count as revision 0, so tests for an old revision take the oldest
    // branch.
    savefile_revision = savefile_has_revision() ? SAVEFILE_REVISION : 0;
    note_row = first_note_row;
}

uint8_t read_savefile_byte() {
    if (load_stream.position >= load_stream.bytes.size()) {
        load_stream.past_end = true;
        return 0;
    }
    const uint8_t stored = load_stream.bytes[load_stream.position++];
    const uint8_t plain = stored ^ load_stream.chain;
    load_stream.chain = stored;
    load_stream.sum_plain += plain;
    load_stream.sum_stored += stored;
    return plain;
}

void read_savefile_header() {
    // Each read leaves the stored byte in the chain, so after the fourth the
    // chain is the seed that the writer started from.
    for (size_t i = 0; i < SAVEFILE_HEADER_BYTES; ++i) read_savefile_byte();
    load_stream.sum_plain = 0;
    load_stream.sum_stored = 0;
}

void read_savefile_u8(uint8_t& value) { value = read_savefile_byte(); }

void read_savefile_u16(uint16_t& value) {
    // The low byte is read in a statement of its own because the operands of | have no fixed order
    // of evaluation.
    const uint16_t low = read_savefile_byte();
    value = static_cast<uint16_t>(low | read_savefile_byte() << 8);
}

void read_savefile_s16(int16_t& value) {
    uint16_t bits;
    read_savefile_u16(bits);
    value = static_cast<int16_t>(bits);
}

void read_savefile_u32(uint32_t& value) {
    value = 0;
    for (int shift = 0; shift < 32; shift += 8) value |= uint32_t{read_savefile_byte()} << shift;
}

void read_savefile_s32(int32_t& value) {
    uint32_t bits;
    read_savefile_u32(bits);
    value = static_cast<int32_t>(bits);
}

// Reads up to the terminator even when the buffer is full, so the stream stays in step: with a
// capacity of 4, "abcdef" is kept as "abc".
void read_savefile_text(char* buffer, size_t capacity) {
    size_t kept = 0;
    for (;;) {
        const char c = static_cast<char>(read_savefile_byte());
        if (c == '\0' || load_stream.past_end) break;
        if (kept + 1 < capacity) buffer[kept++] = c;
    }
    if (capacity > 0) buffer[kept] = '\0';
}

void skip_savefile_bytes(size_t count) {
    const size_t reachable = std::min(count, savefile_bytes_left());
    // Skipped bytes are still decoded, since the chain and both sums depend on them.
    for (size_t i = 0; i < reachable; ++i) read_savefile_byte();
    if (reachable < count) load_stream.past_end = true;
}

size_t savefile_bytes_left() {
    return load_stream.bytes.size() - std::min(load_stream.position, load_stream.bytes.size());
}

bool savefile_ended_early() {
    // The note appears once per stream, while each further call still returns true.
    if (!load_stream.past_end) return false;
    if (!load_stream.end_noted) show_load_note("Savefile ends too early!");
    load_stream.end_noted = true;
    return true;
}

// The first differing part decides: 2.1.3 is older than 2.2.0 by its minor number, and the patch
// is not looked at.
bool savefile_older_than(int major, int minor, int patch) {
    if (savefile_version.major != major) return savefile_version.major < major;
    if (savefile_version.minor != minor) return savefile_version.minor < minor;
    return savefile_version.patch < patch;
}

bool savefile_version_is(int major, int minor, int patch) {
    return savefile_version.major == major && savefile_version.minor == minor && savefile_version.patch == patch;
}

bool savefile_has_revision() {
    return !savefile_older_than(2, 2, 8) && !savefile_version_is(2, 3, 0);
}

void show_load_note(const char* text) {
    if (current_terminal == nullptr) return;
    put_line(text, note_row, 0);
    terminal_refresh();
    note_row = note_row == last_note_row ? first_note_row : note_row + 1;
}

// Returns false in every case, so that a reader can show the note and fail in one statement.
bool show_invalid_note(const char* field, long value) {
    char text[96];
    format_into(text, sizeof text, "Invalid %s (%ld)!", field, value);
    show_load_note(text);
    return false;
}

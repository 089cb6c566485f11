// The compiled caches of the info arrays in the lib's "data" directory: read
// when current, otherwise rebuilt from the text file in "edit".
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "data/info_grammar.h"

// The 24-byte little-endian header of every compiled file.
struct InfoFileHeader {
    uint8_t version[4];
    uint16_t record_count;
    uint16_t record_size;
    uint32_t header_size;
    uint32_t array_size;
    uint32_t name_size;
    uint32_t text_size;
};

inline constexpr size_t info_header_size = 24;
// Only these leading bytes must equal the expected header; the two block
// sizes come from the file.
inline constexpr size_t info_header_compared = 16;

void encode_info_header(const InfoFileHeader& header, uint8_t* out);
InfoFileHeader decode_info_header(const uint8_t* in);
InfoFileHeader expected_info_header(uint16_t record_count, uint16_t record_size);

// Little-endian field helpers for the record writers and readers; inline,
// since the readers call them for every field of every record at start-up.
inline void put_u8(uint8_t*& out, uint8_t v) { *out++ = v; }
inline void put_u16(uint8_t*& out, uint16_t v) {
    *out++ = static_cast<uint8_t>(v);
    *out++ = static_cast<uint8_t>(v >> 8);
}
inline void put_u32(uint8_t*& out, uint32_t v) {
    put_u16(out, static_cast<uint16_t>(v));
    put_u16(out, static_cast<uint16_t>(v >> 16));
}
inline uint8_t get_u8(const uint8_t*& in) { return *in++; }
inline uint16_t get_u16(const uint8_t*& in) {
    uint16_t v = static_cast<uint16_t>(in[0] | in[1] << 8);
    in += 2;
    return v;
}
inline uint32_t get_u32(const uint8_t*& in) {
    uint32_t low = get_u16(in);
    return low | uint32_t{get_u16(in)} << 16;
}
inline void put_i16(uint8_t*& out, int16_t v) { put_u16(out, static_cast<uint16_t>(v)); }
inline void put_i32(uint8_t*& out, int32_t v) { put_u32(out, static_cast<uint32_t>(v)); }
inline int16_t get_i16(const uint8_t*& in) { return static_cast<int16_t>(get_u16(in)); }
inline int32_t get_i32(const uint8_t*& in) { return static_cast<int32_t>(get_u32(in)); }

// Sizes of the blocks a record's offsets point into, for the readers' checks.
struct InfoBlockSizes {
    uint32_t name_size;
    uint32_t text_size;
};

// True when a stored offset is 0 (none) or lies inside a block of that size.
inline bool info_offset_fits(uint32_t offset, uint32_t block_size) {
    return offset == 0 || offset < block_size;
}

// Everything the generic loader needs to know about one info array.
struct InfoArrayDescriptor {
    const char* text_file_name;  // "f_info.txt" in "edit"
    const char* raw_file_name;   // "f_info.raw" in "data"
    uint16_t record_size;        // bytes of one record in the compiled file
    // The array's count limit from "misc.txt".
    const uint16_t* count_limit;
    // Allocates count zeroed records (replacing the old array) and releases them.
    void (*allocate_records)(size_t count);
    void (*release_records)();
    // Parses the open text file into the records and the name and text blocks
    // below, using line (info_line_size bytes); 0 or an error code.
    int (*parse_text_file)(FILE* file, char* line);
    // Record index to or from record_size bytes, field by field. The reader
    // gives false when an offset does not lie inside its block.
    void (*write_record)(size_t index, uint8_t* out);
    bool (*read_record)(size_t index, const uint8_t* in, const InfoBlockSizes& sizes);
    // Monster races and vaults keep their text block for the run.
    bool text_read_back;
    // The name block always lives for the run; the text block only when read back.
    InfoTextBlock* names;
    InfoTextBlock* texts;
    // The header of the loaded array, kept for the run.
    InfoFileHeader* header;
    // Format (one "%s", the compiled file's name) of the quit when the new
    // compiled file cannot be opened; null for "Cannot load '%s' file.".
    const char* cannot_load_format;
};

// 0 when the text file cannot be examined or is not newer than the open
// compiled file, -1 when the compiled file's status cannot be read or the
// text file is newer.
int raw_file_is_current(int handle, const char* text_file_name);

// Reads an open compiled file into the array: 0, or -1 when it is stale or
// damaged in any way (header, length, short read, an offset outside its
// block); nothing of a refused file stays loaded.
int read_info_raw_file(int handle, const InfoArrayDescriptor& array);

// Loads the array from its current compiled file, or parses the text file,
// writes a new compiled file and reads it back. Every failure quits. 0.
int load_info_array(const InfoArrayDescriptor& array);

// True once a compiled file could not be written this run (warned once).
extern bool info_cache_write_failed;

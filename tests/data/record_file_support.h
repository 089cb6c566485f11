// Helpers for the record-file tests: parse a text into an array, and check
// that an array survives its compiled cache unchanged.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "data/info_cache.h"
#include "data/info_grammar.h"
#include "data/record_layout.h"
#include "data/temp_lib.h"

struct RecordParse {
    int code;
    int line;
    int record;
};

// Parses contents into limit fresh records of the array.
template <typename Record>
RecordParse parse_record_text(InfoArray<Record>& array, int (*parse)(FILE*, char*), size_t limit,
                              const std::string& contents) {
    array.allocate(limit);
    info_block_allocate(array.names, info_name_capacity);
    info_block_allocate(array.texts, info_text_capacity);
    FILE* file = std::tmpfile();
    std::fputs(contents.c_str(), file);
    std::rewind(file);
    char line[info_line_size];
    const int code = parse(file, line);
    std::fclose(file);
    return {code, info_parse_line, info_parse_record};
}

// The records' bytes as they stand in memory, and their names.
template <typename Record>
struct ArraySnapshot {
    std::vector<unsigned char> bytes;
    std::vector<std::string> names;

    explicit ArraySnapshot(const InfoArray<Record>& array) : bytes(array.count * sizeof(Record)) {
        if (!bytes.empty()) std::memcpy(bytes.data(), static_cast<const void*>(array.records), bytes.size());
        for (size_t i = 0; i < array.count; ++i) names.emplace_back(array.name_of(array.records[i]));
    }
    bool operator==(const ArraySnapshot&) const = default;
};

// Parses the fixture file directly, then loads it through the cache twice
// (a rebuild, then a read of the current cache): every field of every record
// and every name must come back as parsed.
template <typename Record>
void expect_cache_round_trip(InfoArray<Record>& array, const InfoArrayDescriptor& descriptor, uint16_t& limit,
                             uint16_t count, int (*parse)(FILE*, char*)) {
    TempLib lib;
    lib.copy_fixture(std::string("records/") + descriptor.text_file_name, "edit");
    limit = count;
    const std::string text = lib.read(std::string("edit/") + descriptor.text_file_name);
    ASSERT_EQ(parse_record_text(array, parse, count, text).code, 0);
    const ArraySnapshot<Record> parsed(array);
    array.release();

    ASSERT_EQ(load_info_array(descriptor), 0);
    ASSERT_TRUE(lib.exists(std::string("data/") + descriptor.raw_file_name));
    EXPECT_TRUE(ArraySnapshot<Record>(array) == parsed);
    array.release();
    ASSERT_EQ(load_info_array(descriptor), 0);
    EXPECT_TRUE(ArraySnapshot<Record>(array) == parsed);
}

// A record's bytes numbered 1, 2, 3...: read into the record and written back,
// every byte but the spare ones must return, and those must come back 0.
template <typename Record>
Record expect_layout_round_trip(void (*read)(const uint8_t*, Record&), void (*write)(const Record&, uint8_t*),
                                size_t size, const std::vector<size_t>& spare) {
    std::vector<uint8_t> pattern(size);
    for (size_t i = 0; i < size; ++i) pattern[i] = static_cast<uint8_t>(i + 1);
    Record record{};
    read(pattern.data(), record);
    std::vector<uint8_t> written(size + 4, 0xEE);
    write(record, written.data());
    for (size_t i = 0; i < size; ++i) {
        const bool is_spare = std::find(spare.begin(), spare.end(), i) != spare.end();
        EXPECT_EQ(written[i], is_spare ? 0 : pattern[i]) << "byte " << i;
    }
    // Nothing is written past the record's size.
    EXPECT_EQ(written[size], 0xEE);
    return record;
}

// Little-endian values of the numbered pattern at an offset.
inline uint16_t pattern16(size_t offset) {
    return static_cast<uint16_t>((offset + 1) | (offset + 2) << 8);
}
inline uint32_t pattern32(size_t offset) {
    return pattern16(offset) | static_cast<uint32_t>(pattern16(offset + 2)) << 16;
}

// What the record files share: one field list per record drives both the
// writer and the reader of its cached bytes, so the two cannot drift apart;
// and masks computed from the flag-keyword tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "data/info_cache.h"
#include "data/info_grammar.h"
#include "terminal/memory.h"

class RecordWriter {
public:
    explicit RecordWriter(uint8_t* out) : out_(out) {}
    void u8(uint8_t value) { put_u8(out_, value); }
    void u16(uint16_t value) { put_u16(out_, value); }
    void u32(uint32_t value) { put_u32(out_, value); }
    void s16(int16_t value) { put_i16(out_, value); }
    void s32(int32_t value) { put_i32(out_, value); }
    void zeros(size_t count) {
        while (count-- > 0) put_u8(out_, 0);
    }

private:
    uint8_t* out_;
};

class RecordReader {
public:
    explicit RecordReader(const uint8_t* in) : in_(in) {}
    void u8(uint8_t& value) { value = get_u8(in_); }
    void u16(uint16_t& value) { value = get_u16(in_); }
    void u32(uint32_t& value) { value = get_u32(in_); }
    void s16(int16_t& value) { value = get_i16(in_); }
    void s32(int32_t& value) { value = get_i32(in_); }
    void zeros(size_t count) { in_ += count; }

private:
    const uint8_t* in_;
};

// The mask of a keyword, taken from its table so that the two always agree;
// a keyword missing from the table fails to compile.
consteval uint32_t flag_mask(const FlagKeywordTable& table, std::string_view keyword) {
    for (size_t bit = 0; bit < table.size(); ++bit)
        if (table[bit] != nullptr && std::string_view(table[bit]) == keyword) return uint32_t{1} << bit;
    throw "flag keyword not in its table";
}

// One info array as the record files keep it: the typed records, the name and
// text blocks, the header of the loaded cache, and the record being parsed.
template <typename Record>
struct InfoArray {
    Record* records = nullptr;
    size_t count = 0;
    InfoTextBlock names;
    InfoTextBlock texts;
    InfoFileHeader header{};
    Record* current = nullptr;

    void allocate(size_t wanted) {
        release();
        records = static_cast<Record*>(mem_allocate(wanted * sizeof(Record)));
        if (records != nullptr) std::memset(static_cast<void*>(records), 0, wanted * sizeof(Record));
        count = wanted;
    }
    void release() {
        records = static_cast<Record*>(mem_release(records, count * sizeof(Record)));
        count = 0;
        current = nullptr;
    }
    const char* name_of(const Record& record) const {
        return names.bytes != nullptr && record.name < names.capacity ? names.bytes + record.name : "";
    }
    const char* text_of(const Record& record) const {
        return texts.bytes != nullptr && record.text < texts.capacity ? texts.bytes + record.text : "";
    }
    // An "N:" line: the record becomes current and takes its name.
    int begin_record(int index, const char* name) {
        if (index < 0 || static_cast<size_t>(index) >= count) return info_error_obsolete;
        current = &records[index];
        return store_info_text(names, current->name, name);
    }
};

// The descriptor's record functions for an array, from the record's writer
// and reader; the reader refuses a record whose offsets leave their blocks.
template <typename Record, InfoArray<Record>& array, void (*write)(const Record&, uint8_t*)>
void write_array_record(size_t index, uint8_t* out) {
    write(array.records[index], out);
}

template <typename Record, InfoArray<Record>& array, void (*read)(const uint8_t*, Record&)>
bool read_array_record(size_t index, const uint8_t* in, const InfoBlockSizes& sizes) {
    Record& record = array.records[index];
    read(in, record);
    return info_offset_fits(record.name, sizes.name_size) && info_offset_fits(record.text, sizes.text_size);
}

template <typename Record, InfoArray<Record>& array>
void allocate_array_records(size_t count) {
    array.allocate(count);
}

template <typename Record, InfoArray<Record>& array>
void release_array_records() {
    array.release();
}

template <typename Record, InfoArray<Record>& array>
int begin_array_record(void*, int index, const char* name) {
    return array.begin_record(index, name);
}

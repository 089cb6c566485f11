// The shared info-file grammar on its own: the line loop with its version,
// record and order checks, text storage into small (fixed or growing) blocks,
// flag keywords, colour letters and activation names. The first byte sets
// the record count, the block kind and whether a version line is needed.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "data/info_grammar.h"
#include "terminal/quit.h"

namespace {

struct Record {
    uint32_t name;
    uint32_t text;
    uint32_t flags[2];
};

constexpr FlagKeywordTable first_word = {"ALPHA", "BETA", "GAMMA"};
constexpr FlagKeywordTable second_word = {"DELTA", nullptr, "EPSILON"};

std::vector<Record> records;
InfoTextBlock names;
InfoTextBlock texts;

void quiet(const char*) {}

int begin(void*, int index, const char* name) {
    return store_info_text(names, records.at(static_cast<size_t>(index)).name, name);
}

int match(void* record, const char* keyword) {
    Record& r = *static_cast<Record*>(record);
    const FlagWordRef words[] = {{&first_word, &r.flags[0]}, {&second_word, &r.flags[1]}};
    return match_flag_keyword(keyword, words, "Unknown flag '%s'.");
}

int apply(void*, char letter, char* text) {
    Record& r = records.at(static_cast<size_t>(info_parse_record));
    switch (letter) {
        case 'D': return store_info_text(texts, r.text, text);
        case 'F': return apply_flag_keywords(text, match, &r);
        case 'G': return colour_letter_to_index(text[0]) < 0 ? info_error_parse : 0;
        case 'A': return activation_index_by_name(text) == 0 ? info_error_parse : 0;
        default: return info_error_undefined_directive;
    }
}

// Every stored offset must name a NUL-ended text inside its block.
void check_block(const InfoTextBlock& block, uint32_t offset) {
    if (offset >= block.capacity || !std::memchr(block.bytes + offset, '\0', block.capacity - offset)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    log_hook = quiet;
    uint8_t setup = data[0];
    records.assign(setup & 15, Record{});
    info_block_allocate(names, 64);
    info_block_allocate(texts, 256);
    names.grows = texts.grows = (setup & 16) != 0;

    InfoFileGrammar grammar;
    grammar.record_count = setup & 15;
    grammar.has_version_line = (setup & 32) == 0;
    grammar.begin_record = begin;
    grammar.apply_line = apply;
    grammar.names = &names;
    grammar.texts = &texts;

    FILE* file = std::tmpfile();
    if (!file) return 0;
    std::fwrite(data + 1, 1, size - 1, file);
    std::rewind(file);
    char line[info_line_size];
    int code = parse_info_lines(file, line, grammar);
    std::fclose(file);
    if (code < 0 || code > info_error_too_few_arguments) std::abort();
    if (names.used > names.capacity || texts.used > texts.capacity) std::abort();
    for (const Record& r : records) {
        check_block(names, r.name);
        check_block(texts, r.text);
    }
    info_block_release(names);
    info_block_release(texts);
    return 0;
}

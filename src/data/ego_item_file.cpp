/*
 * Fills the ego-item kinds from text lines or cached bytes, and describes both ways to the shared
 * loader. load_ego_item_kinds passes ego_item_descriptor to load_info_array, which reads records
 * back with read_ego_item_kind or parses the text with parse_ego_text_file. While parsing,
 * begin_ego has to run before ego_line, because it sets the current record that apply_ego_line
 * then fills.
 */
#include "data/ego_item_file.h"

#include "data/array_limits.h"

InfoArray<EgoItemKind> ego_item_kinds;

namespace {

// Shared by the "F" lines and match_ego_flag_name, so both use the same text for an unknown word.
constexpr const char* EGO_MISS = "Unknown ego-item flag '%s'.";

// One field list serves the writer and the reader, so the two cannot disagree on order or width.
// The two filler bytes put cost at offset 20 and the flags at 24. Changing the list changes the
// cached layout and has to go together with EGO_ITEM_KIND_BYTES.
template <typename Io, typename Ego>
void ego_fields(Io& io, Ego& ego) {
    io.u32(ego.name);
    io.u32(ego.text);
    io.u8(ego.slot);
    io.u8(ego.rating);
    io.u16(ego.random_powers);
    io.u8(ego.level);
    io.u8(ego.rarity);
    io.u8(ego.max_to_hit);
    io.u8(ego.max_to_damage);
    io.u8(ego.max_to_armour);
    io.u8(ego.max_pval);
    io.zeros(2);
    io.s32(ego.cost);
    for (auto& word : ego.flags) io.u32(word);
}

int begin_ego(void*, int index, const char* name) {
    const int error = ego_item_kinds.begin_record(index, name);
    // A record without an "E" line must end up with no random powers. current is touched only
    // after begin_record has succeeded.
    if (error == 0) ego_item_kinds.current->random_powers = 0;
    return error;
}

int ego_line(void*, char letter, char* text) {
    return apply_ego_line(letter, text, *ego_item_kinds.current);
}

}  // namespace

void write_ego_item_kind(const EgoItemKind& ego, uint8_t* out) {
    RecordWriter writer(out);
    ego_fields(writer, ego);
}

void read_ego_item_kind(const uint8_t* in, EgoItemKind& ego) {
    RecordReader reader(in);
    ego_fields(reader, ego);
}

int match_ego_flag_name(EgoItemKind& ego, const char* keyword) {
    return match_item_flag_word(ego.flags, keyword, EGO_MISS);
}

// The number lines are read into locals first, so one that lacks a number returns an error with
// ego unchanged.
int apply_ego_line(char letter, char* text, EgoItemKind& ego) {
    switch (letter) {
    case 'X': {
        int slot = 0;
        int rating = 0;
        if (std::sscanf(text, "%d:%d", &slot, &rating) != 2) return info_error_parse;
        ego.slot = static_cast<uint8_t>(slot);
        ego.rating = static_cast<uint8_t>(rating);
        return 0;
    }
    case 'E': {
        int powers = 0;
        if (std::sscanf(text, "%d", &powers) != 1) return info_error_parse;
        ego.random_powers = static_cast<uint16_t>(powers);
        return 0;
    }
    case 'W': {
        int level = 0;
        int rarity = 0;
        int ignored = 0;
        long cost = 0;
        // The third number has to be present to reach the cost, but it is not stored.
        if (std::sscanf(text, "%d:%d:%d:%ld", &level, &rarity, &ignored, &cost) != 4) return info_error_parse;
        // The level indexes the allocation table's per-level counts.
        if (level < 0 || level >= ALLOC_LEVELS || rarity < 0 || rarity > 255) return info_error_parse;
        // The range test has to come before this narrowing: a rarity of 256 would otherwise be
        // stored as 0.
        ego.level = static_cast<uint8_t>(level);
        ego.rarity = static_cast<uint8_t>(rarity);
        ego.cost = static_cast<int32_t>(cost);
        return 0;
    }
    case 'C': {
        int values[4] = {};
        if (std::sscanf(text, "%d:%d:%d:%d", &values[0], &values[1], &values[2], &values[3]) != 4)
            return info_error_parse;
        ego.max_to_hit = static_cast<uint8_t>(values[0]);
        ego.max_to_damage = static_cast<uint8_t>(values[1]);
        ego.max_to_armour = static_cast<uint8_t>(values[2]);
        ego.max_pval = static_cast<uint8_t>(values[3]);
        return 0;
    }
    case 'F':
        return parse_item_flag_line(text, ego.flags, EGO_MISS);
    default:
        return info_error_undefined_directive;
    }
}

// The records must be allocated beforehand, since their count is what the grammar is given.
int parse_ego_text_file(FILE* file, char* line) {
    InfoFileGrammar grammar;
    grammar.record_count = static_cast<int>(ego_item_kinds.count);
    grammar.begin_record = begin_ego;
    grammar.apply_line = ego_line;
    grammar.names = &ego_item_kinds.names;
    grammar.texts = &ego_item_kinds.texts;
    return parse_info_lines(file, line, grammar);
}

// count_limit is a pointer, so the count is taken when the array is loaded, not when this constant
// is set up. With text_read_back false the loader releases the text block instead of keeping it.
const InfoArrayDescriptor ego_item_descriptor = {
    .text_file_name = "e_info.txt",
    .raw_file_name = "e_info.raw",
    .record_size = EGO_ITEM_KIND_BYTES,
    .count_limit = &array_limits.ego_count,
    .allocate_records = allocate_array_records<EgoItemKind, ego_item_kinds>,
    .release_records = release_array_records<EgoItemKind, ego_item_kinds>,
    .parse_text_file = parse_ego_text_file,
    .write_record = write_array_record<EgoItemKind, ego_item_kinds, write_ego_item_kind>,
    .read_record = read_array_record<EgoItemKind, ego_item_kinds, read_ego_item_kind>,
    .text_read_back = false,
    .names = &ego_item_kinds.names,
    .texts = &ego_item_kinds.texts,
    .header = &ego_item_kinds.header,
    .cannot_load_format = nullptr,
};

// array_limits.ego_count has to be set before this call: it sizes the array and goes into the
// header that a cached file is compared with.
int load_ego_item_kinds() {
    return load_info_array(ego_item_descriptor);
}

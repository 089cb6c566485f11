/*
 * Reads terrain kinds from text lines and moves them to and from their cached bytes. The
 * descriptor at the end hands these functions to the shared loader, which works on the one
 * terrain_kinds array. A name line makes a record current, and a glyph line then fills its default
 * colour and symbol.
 */
#include "data/terrain_file.h"

#include "data/array_limits.h"

InfoArray<TerrainKind> terrain_kinds;

namespace {

// Writer and reader both run this list, so its order is the byte layout. The sizes add up to
// TERRAIN_KIND_BYTES: 4 + 4 + 6 + 2 = 16. A new field must change that constant too.
template <typename Io, typename Kind>
void terrain_kind_fields(Io& io, Kind& kind) {
    io.u32(kind.name);
    io.u32(kind.text);
    io.u8(kind.default_colour);
    io.u8(kind.default_symbol);
    io.u8(kind.display_colour);
    io.u8(kind.display_symbol);
    io.u8(kind.second_colour);
    io.u8(kind.second_symbol);
    io.zeros(2);
}

// Follows the current pointer unchecked, so begin_record must have set it first.
int terrain_line(void*, char letter, char* text) {
    return apply_terrain_line(letter, text, *terrain_kinds.current);
}

}  // namespace

void write_terrain_kind(const TerrainKind& kind, uint8_t* out) {
    RecordWriter writer(out);
    terrain_kind_fields(writer, kind);
}

void read_terrain_kind(const uint8_t* in, TerrainKind& kind) {
    RecordReader reader(in);
    terrain_kind_fields(reader, kind);
}

int parse_glyph_text(const char* text, uint8_t& colour, uint8_t& symbol) {
    // The second character stands where ':' is written; it is not examined.
    if (text[0] == '\0' || text[1] == '\0' || text[2] == '\0') return info_error_parse;
    const int index = colour_letter_to_index(text[2]);
    if (index < 0) return info_error_parse;
    symbol = static_cast<uint8_t>(text[0]);
    colour = static_cast<uint8_t>(index);
    return 0;
}

int apply_terrain_line(char letter, char* text, TerrainKind& kind) {
    // Fills the default pair alone; the display and second pairs keep their values.
    if (letter == 'G') return parse_glyph_text(text, kind.default_colour, kind.default_symbol);
    return info_error_undefined_directive;
}

int parse_terrain_text_file(FILE* file, char* line) {
    InfoFileGrammar grammar;
    // The count comes from the allocated array, so the records must be allocated before parsing.
    grammar.record_count = static_cast<int>(terrain_kinds.count);
    grammar.begin_record = begin_array_record<TerrainKind, terrain_kinds>;
    grammar.apply_line = terrain_line;
    grammar.names = &terrain_kinds.names;
    grammar.texts = &terrain_kinds.texts;
    return parse_info_lines(file, line, grammar);
}

const InfoArrayDescriptor terrain_descriptor = {
    .text_file_name = "f_info.txt",
    .raw_file_name = "f_info.raw",
    .record_size = TERRAIN_KIND_BYTES,
    .count_limit = &array_limits.terrain_count,
    .allocate_records = allocate_array_records<TerrainKind, terrain_kinds>,
    .release_records = release_array_records<TerrainKind, terrain_kinds>,
    .parse_text_file = parse_terrain_text_file,
    .write_record = write_array_record<TerrainKind, terrain_kinds, write_terrain_kind>,
    .read_record = read_array_record<TerrainKind, terrain_kinds, read_terrain_kind>,
    .text_read_back = false,
    .names = &terrain_kinds.names,
    .texts = &terrain_kinds.texts,
    .header = &terrain_kinds.header,
    .cannot_load_format = nullptr,
};

int load_terrain_kinds() {
    return load_info_array(terrain_descriptor);
}

/*
 * Reads vault templates and their maps from text lines, and moves the records to and from cached
 * bytes. Height and width come from one line and the map from others, so neither can be judged
 * alone; the two are compared once the whole text file is parsed. Cached records take another
 * path, where each map's extent is checked against the size of the text block.
 */
#include "data/vault_file.h"

#include <cstring>

#include "data/array_limits.h"

InfoArray<VaultTemplate> vault_templates;

namespace {

// One list for both directions: 4 + 4 + 4 single bytes = 12, which must stay equal to
// VAULT_TEMPLATE_BYTES.
template <typename Io, typename Vault>
void vault_template_fields(Io& io, Vault& vault) {
    io.u32(vault.name);
    io.u32(vault.text);
    io.u8(vault.kind);
    io.u8(vault.rating);
    io.u8(vault.height);
    io.u8(vault.width);
}

// Designers' notes ("Q:" and "T:" lines) may stand anywhere, even first.
bool vault_comment(const char* line) {
    return line[0] == 'Q' || line[0] == 'T';
}

int vault_line(void*, char letter, char* text) {
    return apply_vault_line(letter, text, *vault_templates.current, vault_templates.texts);
}

bool read_vault_record(size_t index, const uint8_t* in, const InfoBlockSizes& sizes) {
    // Fills the array's record and checks both offsets; the map test below needs the height and
    // width it has just read.
    if (!read_array_record<VaultTemplate, vault_templates, read_vault_template>(index, in, sizes))
        return false;
    const VaultTemplate& vault = vault_templates.records[index];
    // The map block comes after the records, so only its size can be checked
    // here: the whole map and its NUL must lie inside it.
    const uint64_t map_size = static_cast<uint64_t>(vault.height) * vault.width;
    // The strict comparison leaves room for the NUL: a 10 by 20 map at offset 1 fills bytes 1 to
    // 200, so the block needs at least 202. The sum is made in 64 bits and cannot wrap. A vault of
    // size zero needs no map.
    return map_size == 0 || (vault.text != 0 && vault.text + map_size < sizes.text_size);
}

}  // namespace

void write_vault_template(const VaultTemplate& vault, uint8_t* out) {
    RecordWriter writer(out);
    vault_template_fields(writer, vault);
}

void read_vault_template(const uint8_t* in, VaultTemplate& vault) {
    RecordReader reader(in);
    vault_template_fields(reader, vault);
}

int apply_vault_line(char letter, char* text, VaultTemplate& vault, InfoTextBlock& maps) {
    switch (letter) {
    case 'D':
        return store_info_text(maps, vault.text, text);
    case 'X': {
        int kind = 0;
        int rating = 0;
        int height = 0;
        int width = 0;
        // All four numbers must be read before any is stored, so a short line leaves the vault
        // unchanged.
        if (std::sscanf(text, "%d:%d:%d:%d", &kind, &rating, &height, &width) != 4) return info_error_parse;
        vault.kind = static_cast<uint8_t>(kind);
        vault.rating = static_cast<uint8_t>(rating);
        vault.height = static_cast<uint8_t>(height);
        vault.width = static_cast<uint8_t>(width);
        return 0;
    }
    default:
        return info_error_undefined_directive;
    }
}

bool vault_map_fits(const VaultTemplate& vault, const InfoTextBlock& maps) {
    const size_t wanted = static_cast<size_t>(vault.height) * vault.width;
    size_t length = 0;
    // Offset 0 means no map was stored and counts as length 0, which fits only a vault without
    // area. The search for the NUL is bounded by the rest of the block. A 3 by 5 vault wants
    // exactly 15 characters: 14 fail, and so do 16.
    if (vault.text != 0 && maps.bytes != nullptr && vault.text < maps.capacity)
        length = strnlen(maps.bytes + vault.text, maps.capacity - vault.text);
    return length == wanted;
}

int parse_vault_text_file(FILE* file, char* line) {
    InfoFileGrammar grammar;
    grammar.record_count = static_cast<int>(vault_templates.count);
    grammar.is_comment = vault_comment;
    grammar.begin_record = begin_array_record<VaultTemplate, vault_templates>;
    grammar.apply_line = vault_line;
    grammar.names = &vault_templates.names;
    grammar.texts = &vault_templates.texts;
    const int error = parse_info_lines(file, line, grammar);
    if (error != 0) return error;
    // A record's map is complete only at the end of the file.
    for (size_t index = 1; index < vault_templates.count; ++index) {
        const VaultTemplate& vault = vault_templates.records[index];
        // Record 0 is left out by the loop, and a record whose name offset is still 0 is passed
        // over here.
        if (vault.name != 0 && !vault_map_fits(vault, vault_templates.texts)) {
            // By now the parser has gone through the whole file, so the number is set to the vault
            // that failed.
            info_parse_record = static_cast<int>(index);
            return info_error_parse;
        }
    }
    return 0;
}

// Unlike a plain record array, this one reads through read_vault_record, which adds the map check
// to the usual offset checks.
const InfoArrayDescriptor vault_descriptor = {
    .text_file_name = "v_info.txt",
    .raw_file_name = "v_info.raw",
    .record_size = VAULT_TEMPLATE_BYTES,
    .count_limit = &array_limits.vault_count,
    .allocate_records = allocate_array_records<VaultTemplate, vault_templates>,
    .release_records = release_array_records<VaultTemplate, vault_templates>,
    .parse_text_file = parse_vault_text_file,
    .write_record = write_array_record<VaultTemplate, vault_templates, write_vault_template>,
    .read_record = read_vault_record,
    .text_read_back = true,
    .names = &vault_templates.names,
    .texts = &vault_templates.texts,
    .header = &vault_templates.header,
    .cannot_load_format = nullptr,
};

int load_vault_templates() {
    return load_info_array(vault_descriptor);
}

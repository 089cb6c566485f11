/*
 * Builds the table of field kinds straight from "t_info.txt", without a compiled cache.
 * load_field_kinds sizes the table from array_limits, lets the game make its field list, and then
 * has the text parsed. During parsing begin_record names a kind and makes it current, and
 * apply_line fills that kind, passing flag and action words to the two match functions.
 * field_kinds and field_kind_count must change together, because releasing the table depends on
 * the count.
 */
#include "data/field_kind_file.h"

#include <cstring>

#include "data/array_limits.h"
#include "data/info_grammar.h"
#include "data/lib_paths.h"
#include "data/record_layout.h"
#include "data/terrain_file.h"
#include "terminal/file_io.h"
#include "terminal/format.h"
#include "terminal/memory.h"
#include "terminal/message_log.h"
#include "terminal/quit.h"

FieldKind* field_kinds = nullptr;
uint16_t field_kind_count = 0;
FieldKindHooks field_kind_hooks = {nullptr, nullptr};

namespace {

constexpr FlagKeywordTable field_info_keywords = {
    "TEMP",     "FEAT",      "VIS",  "MARK",   "TRANS", "NO_LOOK", "NFT_LOOK", "MERGE",
    "NO_ENTER", "NO_MAGIC", "NO_OBJECT", "PERM", "IGNORE", "XXX12", "XXX13", "XXX14"};

// A keyword's place in the table gives its bit: "TEMP" is first and means 0x0001, "MERGE" is
// eighth and means 0x0080. These checks stop the build when a reordering moves one of the tested
// words.
static_assert(flag_mask(field_info_keywords, "TEMP") == FIELD_INFO_TEMP);
static_assert(flag_mask(field_info_keywords, "VIS") == FIELD_INFO_VIS);
static_assert(flag_mask(field_info_keywords, "MERGE") == FIELD_INFO_MERGE);
static_assert(flag_mask(field_info_keywords, "NO_ENTER") == FIELD_INFO_NO_ENTER);
static_assert(flag_mask(field_info_keywords, "PERM") == FIELD_INFO_PERM);
static_assert(flag_mask(field_info_keywords, "XXX14") == FIELD_INFO_XXX14);

// A field names its kind in a signed 16-bit number.
constexpr int greatest_kind_count = INT16_MAX + 1;

void release_kind_names() {
    for (uint16_t i = 0; i < field_kind_count && field_kinds; ++i) {
        FieldKind& kind = field_kinds[i];
        // The size handed back is worked out from the text, so a name must keep its length while
        // the kind owns it.
        if (kind.name) kind.name = static_cast<char*>(mem_release(kind.name, std::strlen(kind.name) + 1));
    }
}

struct FieldKindParse {
    FieldKind* current = nullptr;
};

int begin_record(void* context, int index, const char* name) {
    FieldKind& kind = field_kinds[index];
    // A kind that already has a name gives it up first, or that memory would be lost.
    if (kind.name) kind.name = static_cast<char*>(mem_release(kind.name, std::strlen(kind.name) + 1));
    const size_t size = std::strlen(name) + 1;
    kind.name = static_cast<char*>(mem_allocate(size));
    std::memcpy(kind.name, name, size);
    // Later lines reach the kind through this pointer, which holds because the table is not
    // reallocated while a file is parsed.
    static_cast<FieldKindParse*>(context)->current = &kind;
    return 0;
}

int match_info(void* kind, const char* keyword) {
    return match_field_info_flag_name(*static_cast<FieldKind*>(kind), keyword);
}

int match_action(void* kind, const char* word) {
    // The word lies in the line buffer, which the parser may cut in place.
    return match_field_action_name(*static_cast<FieldKind*>(kind), const_cast<char*>(word));
}

int apply_line(void* context, char letter, char* text) {
    FieldKind& kind = *static_cast<FieldKindParse*>(context)->current;
    // Sized for the "D" line, the longest, whose eight numbers match the eight bytes of data.
    int v[8];
    switch (letter) {
        case 'G':
            return parse_glyph_text(text, kind.default_colour, kind.default_symbol);
        case 'W':
            // Nothing is stored unless all three numbers are there, so a malformed line leaves the
            // kind as it was.
            if (std::sscanf(text, "%d:%d:%d", &v[0], &v[1], &v[2]) != 3) return info_error_parse;
            kind.priority = static_cast<uint8_t>(v[0]);
            kind.type = static_cast<uint8_t>(v[1]);
            kind.counter = static_cast<int16_t>(v[2]);
            return 0;
        case 'I':
            return apply_flag_keywords(text, match_info, &kind);
        case 'D':
            if (std::sscanf(text, "%d:%d:%d:%d:%d:%d:%d:%d", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6],
                            &v[7]) != 8)
                return info_error_parse;
            for (size_t i = 0; i < kind.data.size(); ++i) kind.data[i] = static_cast<uint8_t>(v[i]);
            return 0;
        case 'F':
            return apply_flag_keywords(text, match_action, &kind);
        default:
            return info_error_undefined_directive;
    }
}

}  // namespace

void allocate_field_kinds(int count) {
    // A count of 32768 gives the indices 0 to 32767, the last being the greatest signed 16-bit
    // number. The result also fits the unsigned count.
    if (count > greatest_kind_count) count = greatest_kind_count;
    if (count < 0) count = 0;
    // The names go first, while the old table and count still lead to them; the table itself is
    // then released with its old size.
    release_kind_names();
    mem_release(field_kinds, sizeof(FieldKind) * field_kind_count);
    field_kinds = static_cast<FieldKind*>(mem_allocate(sizeof(FieldKind) * static_cast<size_t>(count)));
    // If no table was obtained the count becomes 0, so loops over the kinds do nothing.
    field_kind_count = field_kinds ? static_cast<uint16_t>(count) : 0;
    // The null names matter: begin_record and release_kind_names release any name that is not
    // null.
    for (uint16_t i = 0; i < field_kind_count; ++i) field_kinds[i] = FieldKind{};
}

int match_field_info_flag_name(FieldKind& kind, const char* keyword) {
    // The matcher works on 32-bit words, so the flags pass through a wider copy. Nothing is lost
    // on the way back, as the table holds sixteen keywords.
    uint32_t word = kind.info;
    const FlagWordRef ref = {&field_info_keywords, &word};
    const int result = match_flag_keyword(keyword, {&ref, 1}, "Unknown field info-flag '%s'.");
    kind.info = static_cast<uint16_t>(word);
    return result;
}

// In "3,NAME" the comma becomes a NUL, leaving "3" as the slot and "NAME" for the lookup. A
// missing comma, a slot outside 0 to 19 or an empty name gives 1 without a message.
int match_field_action_name(FieldKind& kind, char* word) {
    char* comma = std::strchr(word, ',');
    if (comma == nullptr) return 1;
    *comma = '\0';
    const char* name = comma + 1;
    const int slot = read_info_number(word);
    if (slot < 0 || slot >= FIELD_ACTION_SLOT_COUNT || name[0] == '\0') return 1;
    const FieldActionRow* row = field_kind_hooks.find_action ? field_kind_hooks.find_action(name) : nullptr;
    if (row == nullptr) {
        char message[info_line_size + 64];
        format_into(message, sizeof message, "Unknown field info-flag '%s'.", name);
        show_message(message);
        return 1;
    }
    // The handler may itself be null, for "nothing"; that is why an unknown name is recognised by
    // a null row and not by a null handler.
    kind.actions[static_cast<size_t>(slot)] = row->handler;
    return 0;
}

int parse_field_kind_text_file(FILE* file, char* line) {
    FieldKindParse parse;
    InfoFileGrammar grammar;
    // Taken from the table as allocated, so allocate_field_kinds has to run before any parsing.
    grammar.record_count = field_kind_count;
    grammar.has_version_line = false;
    grammar.index_beyond_count_error = info_error_out_of_memory;
    grammar.begin_record = begin_record;
    grammar.apply_line = apply_line;
    grammar.context = &parse;
    return parse_info_lines(file, line, grammar);
}

int load_field_kinds() {
    // Replaces the table of an earlier game, so pointers into the old kinds or their names end
    // here.
    allocate_field_kinds(array_limits.field_kind_count);
    if (field_kind_hooks.allocate_field_list) field_kind_hooks.allocate_field_list(array_limits.field_list_size);
    parse_edit_text_file("t_info.txt", parse_field_kind_text_file);
    return 0;
}

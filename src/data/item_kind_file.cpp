/*
 * Parses item kinds from text and converts their records to and from compiled bytes.
 * load_item_kinds passes the descriptor to the generic loader, which calls back into the parser,
 * writer and reader named there. During a parse, begin_array_record handles each accepted "N:"
 * line, and the lines after it go through item_kind_line to apply_item_kind_line, which fills
 * item_kinds.current and the shared text block. The identity, combat, recharge and flag parsers
 * take plain references instead of a kind, so they do not depend on that array.
 */
#include "data/item_kind_file.h"

#include <cstdio>
#include <cstring>

#include "data/array_limits.h"
#include "data/terrain_file.h"
#include "terminal/message_log.h"

// Shared by the parser callbacks and the descriptor's functions, which reach it directly instead
// of through a context pointer.
InfoArray<ItemKind> item_kinds;

namespace {

constexpr const char* KIND_MISS = "Unknown object flag '%s'.";

// One field list serves both directions, with Io being a RecordWriter or a RecordReader, so the
// two cannot drift apart. The order of the calls is the layout of the compiled record: a change
// here alters the file format and must agree with ITEM_KIND_BYTES.
template <typename Io, typename Kind>
void item_kind_fields(Io& io, Kind& kind) {
    io.u32(kind.name);
    io.u32(kind.text);
    io.u8(kind.tval);
    io.u8(kind.sval);
    io.s16(kind.pval);
    io.s16(kind.to_hit);
    io.s16(kind.to_damage);
    io.s16(kind.to_armour);
    io.s16(kind.armour);
    io.u8(kind.dice);
    io.u8(kind.sides);
    io.s16(kind.weight);
    io.s32(kind.cost);
    for (auto& word : kind.flags) io.u32(word);
    for (auto& depth : kind.alloc_depth) io.u8(depth);
    for (auto& rarity : kind.alloc_rarity) io.u8(rarity);
    io.u8(kind.level);
    io.u8(kind.activation);
    io.s16(kind.recharge_base);
    io.s16(kind.recharge_dice);
    io.u8(kind.default_colour);
    io.u8(kind.default_symbol);
    io.u8(kind.display_colour);
    io.u8(kind.display_symbol);
    io.u8(kind.flavour);
    io.u8(kind.easy_know);
    io.u8(kind.aware);
    io.u8(kind.tried);
    // The fields from level to tried take 14 bytes; these two fill that tail up to 16.
    io.zeros(2);
}

// apply_flag_keywords passes a single pointer to its matcher, so the flags and the miss text
// travel together.
struct FlagLine {
    ItemFlags* flags;
    const char* miss_format;
};

int match_item_word(void* context, const char* keyword) {
    auto& line = *static_cast<FlagLine*>(context);
    return match_item_flag_word(*line.flags, keyword, line.miss_format);
}

// Points at the caller's fields, so words take effect as they are read. The error member carries
// the exact code out, because apply_flag_keywords reports any refused word as a bad flag.
struct RechargeLine {
    uint8_t* activation;
    int16_t* base;
    int16_t* dice;
    bool replace_activation;
    int error;
};

int apply_recharge_word(void* context, const char* word) {
    auto& line = *static_cast<RechargeLine*>(context);
    int base = 0;
    int dice = 0;
    // The longer form must be tried first: "50+D30" gives base 50 and dice 30, whereas a plain
    // "%d" would accept the same word and lose the dice.
    if (std::sscanf(word, "%d+D%d", &base, &dice) == 2) {
        *line.base = static_cast<int16_t>(base);
        *line.dice = static_cast<int16_t>(dice);
        return 0;
    }
    // A bare number such as "50" also clears the dice, so no random part from an earlier word
    // remains.
    if (std::sscanf(word, "%d", &base) == 1) {
        *line.base = static_cast<int16_t>(base);
        *line.dice = 0;
        return 0;
    }
    // The activation already set may come from this line or an earlier one, since it lives in the
    // caller's record. With replace_activation a new name takes its place instead.
    if (*line.activation != 0 && !line.replace_activation) {
        char message[info_line_size + 32];
        std::snprintf(message, sizeof message, "Too many activations: '%s'", word);
        show_message(message);
        line.error = info_error_parse;
        return 1;
    }
    const int activation = activation_index_by_name(word);
    // The lookup has already shown its own message, so just the code is recorded here.
    if (activation == 0) {
        line.error = info_error_bad_flag;
        return 1;
    }
    *line.activation = static_cast<uint8_t>(activation);
    return 0;
}

// "A:depth/rarity:..." into the four allocation slots.
int parse_allocation_line(char* text, ItemKind& kind) {
    // "5/2:20" puts depth 5 with rarity 2 in slot 0 and depth 20 with rarity 1 in slot 1. Slots
    // without an entry keep their values.
    int slot = 0;
    for (char* entry = text; entry != nullptr; ++slot) {
        char* next = std::strchr(entry, ':');
        // Cutting the entry off keeps the search for "/" inside it; otherwise "5:20/3" would give
        // the first entry the rarity of the second.
        if (next != nullptr) *next++ = '\0';
        // Tested before the slot is written, so a surplus entry cannot run past the arrays; the
        // earlier entries stay stored.
        if (slot >= ITEM_ALLOC_SLOTS) return info_error_undefined_directive;
        const int depth = read_info_number(entry);
        int rarity = 1;
        if (const char* slash = std::strchr(entry, '/'); slash != nullptr) {
            const int given = read_info_number(slash + 1);
            // A rarity of zero or less falls back to 1, so "5/0" means the same as "5".
            if (given > 0) rarity = given;
        }
        // Depths index the per-level counts of the allocation table, and a
        // rarity must fit its byte, or a kind would silently vanish.
        if (depth < 0 || depth >= ALLOC_LEVELS || rarity > 255) return info_error_parse;
        kind.alloc_depth[slot] = static_cast<uint8_t>(depth);
        kind.alloc_rarity[slot] = static_cast<uint8_t>(rarity);
        entry = next;
    }
    return 0;
}

int item_kind_line(void*, char letter, char* text) {
    // Dereferencing current relies on a record having begun, which parse_info_lines ensures by
    // refusing other lines before the first "N:" line.
    return apply_item_kind_line(letter, text, *item_kinds.current, item_kinds.texts);
}

}  // namespace

void write_item_kind(const ItemKind& kind, uint8_t* out) {
    // The writer advances through out without being given a length, so the caller must supply
    // ITEM_KIND_BYTES bytes.
    RecordWriter writer(out);
    item_kind_fields(writer, kind);
}

void read_item_kind(const uint8_t* in, ItemKind& kind) {
    RecordReader reader(in);
    item_kind_fields(reader, kind);
}

int parse_item_identity(const char* text, uint8_t& tval, uint8_t& sval, int16_t& pval) {
    int class_code = 0;
    int sub_class = 0;
    int value = 0;
    // Reading into locals first means a line lacking one of the three numbers leaves the outputs
    // unchanged.
    if (std::sscanf(text, "%d:%d:%d", &class_code, &sub_class, &value) != 3) return info_error_parse;
    tval = static_cast<uint8_t>(class_code);
    sval = static_cast<uint8_t>(sub_class);
    pval = static_cast<int16_t>(value);
    return 0;
}

int parse_item_combat(const char* text, int16_t& armour, uint8_t& dice, uint8_t& sides, int16_t& to_hit,
                      int16_t& to_damage, int16_t& to_armour) {
    int values[6] = {};
    // The "d" between dice and sides is literal: "4:2d5:1:-3:0" gives armour 4, dice 2d5, to-hit
    // 1, to-damage -3 and to-armour 0. Fewer than six numbers change nothing.
    if (std::sscanf(text, "%d:%dd%d:%d:%d:%d", &values[0], &values[1], &values[2], &values[3], &values[4],
                    &values[5]) != 6)
        return info_error_parse;
    armour = static_cast<int16_t>(values[0]);
    dice = static_cast<uint8_t>(values[1]);
    sides = static_cast<uint8_t>(values[2]);
    to_hit = static_cast<int16_t>(values[3]);
    to_damage = static_cast<int16_t>(values[4]);
    to_armour = static_cast<int16_t>(values[5]);
    return 0;
}

int parse_recharge_line(char* text, uint8_t& activation, int16_t& base, int16_t& dice, bool replace_activation) {
    RechargeLine line{&activation, &base, &dice, replace_activation, 0};
    if (apply_flag_keywords(text, apply_recharge_word, &line) == 0) return 0;
    // Prefers the code recorded by the word handler, which tells a second activation (parse error)
    // from an unknown name (bad flag). Words accepted before the failure stay applied.
    return line.error != 0 ? line.error : info_error_bad_flag;
}

int parse_item_flag_line(char* text, ItemFlags& flags, const char* miss_format) {
    FlagLine line{&flags, miss_format};
    return apply_flag_keywords(text, match_item_word, &line);
}

int match_item_flag_word(ItemFlags& flags, const char* keyword, const char* miss_format) {
    // Each table is paired with the flag word whose bits it names; swapping a pair would set the
    // right bit in the wrong word.
    const FlagWordRef words[] = {
        {&item_flags1_keywords, &flags[0]},
        {&item_flags2_keywords, &flags[1]},
        {&item_flags3_keywords, &flags[2]},
    };
    return match_flag_keyword(keyword, words, miss_format);
}

// Matches a single keyword with the same miss message as an "F:" line, without needing a line to
// cut up.
int match_item_flag_name(ItemKind& kind, const char* keyword) {
    return match_item_flag_word(kind.flags, keyword, KIND_MISS);
}

int apply_item_kind_line(char letter, char* text, ItemKind& kind, InfoTextBlock& texts) {
    switch (letter) {
    case 'I':
        return parse_item_identity(text, kind.tval, kind.sval, kind.pval);
    case 'W': {
        int level = 0;
        int ignored = 0;
        int weight = 0;
        long cost = 0;
        // The second number must be present although its value is dropped. Cost is read as long to
        // suit "%ld" and then narrowed to the 32-bit field.
        if (std::sscanf(text, "%d:%d:%d:%ld", &level, &ignored, &weight, &cost) != 4) return info_error_parse;
        kind.level = static_cast<uint8_t>(level);
        kind.weight = static_cast<int16_t>(weight);
        kind.cost = static_cast<int32_t>(cost);
        return 0;
    }
    case 'P':
        return parse_item_combat(text, kind.armour, kind.dice, kind.sides, kind.to_hit, kind.to_damage,
                                 kind.to_armour);
    case 'A':
        return parse_allocation_line(text, kind);
    case 'G':
        return parse_glyph_text(text, kind.default_colour, kind.default_symbol);
    case 'F':
        return parse_item_flag_line(text, kind.flags, KIND_MISS);
    case 'H':
        // Passing false makes a second activation name for the same kind an error.
        return parse_recharge_line(text, kind.activation, kind.recharge_base, kind.recharge_dice, false);
    case 'D':
        // Several "D:" lines of a kind join into one text, because kind.text is zero just for the
        // first of them.
        return store_info_text(texts, kind.text, text);
    default:
        return info_error_undefined_directive;
    }
}

int parse_item_kind_text_file(FILE* file, char* line) {
    // Kind names never fail for room: their block grows instead.
    item_kinds.names.grows = true;
    InfoFileGrammar grammar;
    // Takes the count from the array, so the records must be allocated before the parse.
    grammar.record_count = static_cast<int>(item_kinds.count);
    grammar.begin_record = begin_array_record<ItemKind, item_kinds>;
    grammar.apply_line = item_kind_line;
    // Handing both blocks to the loop lets it add the final NUL to their used sizes once the last
    // line is read.
    grammar.names = &item_kinds.names;
    grammar.texts = &item_kinds.texts;
    return parse_info_lines(file, line, grammar);
}

// The templates bind item_kinds at compile time, giving the loader plain function pointers that
// need no context. The count limit is given by address, so its value is looked up at load time
// instead of being fixed here.
const InfoArrayDescriptor item_kind_descriptor = {
    .text_file_name = "k_info.txt",
    .raw_file_name = "k_info.raw",
    .record_size = ITEM_KIND_BYTES,
    .count_limit = &array_limits.item_kind_count,
    .allocate_records = allocate_array_records<ItemKind, item_kinds>,
    .release_records = release_array_records<ItemKind, item_kinds>,
    .parse_text_file = parse_item_kind_text_file,
    .write_record = write_array_record<ItemKind, item_kinds, write_item_kind>,
    .read_record = read_array_record<ItemKind, item_kinds, read_item_kind>,
    .text_read_back = false,
    .names = &item_kinds.names,
    .texts = &item_kinds.texts,
    .header = &item_kinds.header,
    .cannot_load_format = nullptr,
};

int load_item_kinds() {
    // The item count in array_limits must be filled in beforehand, as the loader gets it through
    // the descriptor.
    return load_info_array(item_kind_descriptor);
}

#include "data/wilderness_kind_file.h"

#include <cstring>
#include <vector>

#include "data/array_limits.h"
#include "data/info_grammar.h"
#include "data/lib_paths.h"
#include "terminal/file_io.h"
#include "terminal/memory.h"
#include "terminal/quit.h"

WildGenRecord* wild_gen_records = nullptr;
uint8_t* wilderness_scratch = nullptr;
WildTreeBuilder wild_tree_builder = {nullptr, nullptr, nullptr};

namespace {

// The sizes the arrays were made with, for releasing them.
size_t wild_gen_record_count = 0;
size_t wilderness_scratch_size = 0;

constexpr FlagKeywordTable wilderness_flag_keywords = {
    "FOREST1", "FOREST2", "MOUNT1", "MOUNT2", "WASTE1", "WASTE2", "SWAMP1", "SWAMP2"};

struct WildParse {
    WildGenRecord* current = nullptr;
    int current_index = 0;
    bool have_box = false;
    WildBox box{};
    bool tree_started = false;  // record 1 is the tree's root; the rest join it
};

bool is_terrain(int value) { return value >= 0 && value < array_limits.terrain_count; }

// The terrain features among the generator data must be real terrain kinds.
bool generator_data_fits(const WildGenRecord& record) {
    switch (record.generator) {
        case WILD_GEN_PLASMA:
        case WILD_GEN_CHAIN:
            for (int i = 0; i < 8; i += 2)
                if (!is_terrain(record.data[i])) return false;
            return true;
        case WILD_GEN_PATCH:
            if (record.data[0] >= array_limits.wild_kind_count) return false;
            for (int i = 1; i < 4; ++i)
                if (!is_terrain(record.data[i])) return false;
            return true;
        default:
            return false;
    }
}

int begin_record(void* context, int index, const char*) {
    auto* parse = static_cast<WildParse*>(context);
    parse->current = &wild_gen_records[index];
    parse->current_index = index;
    return 0;
}

int match_flag(void* record, const char* keyword) {
    return match_wilderness_flag_name(*static_cast<WildGenRecord*>(record), keyword);
}

int apply_line(void* context, char letter, char* text) {
    auto* parse = static_cast<WildParse*>(context);
    WildGenRecord& record = *parse->current;
    int v[8];
    switch (letter) {
        case 'M':
            if (std::sscanf(text, "%d", &v[0]) != 1 || !is_terrain(v[0])) return info_error_parse;
            record.map_feature = static_cast<uint8_t>(v[0]);
            return 0;
        case 'W':
            if (std::sscanf(text, "%d:%d:%d:%d:%d:%d", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) != 6)
                return info_error_parse;
            for (int i = 0; i < 6; ++i) parse->box[i] = static_cast<uint8_t>(v[i]);
            parse->have_box = true;
            return 0;
        case 'T':
            if (std::sscanf(text, "%d:%d", &v[0], &v[1]) != 2) return info_error_parse;
            if (v[0] < WILD_GEN_PLASMA || v[0] > WILD_GEN_PATCH) return info_error_parse;
            record.generator = static_cast<uint8_t>(v[0]);
            record.chance = static_cast<uint8_t>(v[1]);
            return 0;
        case 'F':
            return apply_flag_keywords(text, match_flag, &record);
        case 'E': {
            if (std::sscanf(text, "%d:%d:%d:%d:%d:%d:%d:%d", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]) != 8)
                return info_error_parse;
            for (int i = 0; i < 8; ++i) record.data[i] = static_cast<uint8_t>(v[i]);
            // A kind needs its generator and its box before it can join the
            // tree, and a tree to join.
            if (!parse->have_box || !generator_data_fits(record)) return info_error_parse;
            uint16_t kind = static_cast<uint16_t>(parse->current_index);
            if (kind != 1 && !parse->tree_started) return info_error_missing_record;
            const auto join = kind == 1 ? wild_tree_builder.start : wild_tree_builder.add;
            const uint16_t joined = join ? join(parse->box, kind) : 0;
            if (joined == 0) return info_error_out_of_memory;
            parse->tree_started = true;
            return 0;
        }
        default:
            return info_error_undefined_directive;
    }
}

// A patch kind builds on its base kind first; the chain must end in a kind
// with a generator of its own.
bool base_chains_end(uint16_t count) {
    for (uint16_t kind = 1; kind < count; ++kind) {
        uint16_t at = kind;
        for (uint16_t steps = 0; wild_gen_records[at].generator == WILD_GEN_PATCH; ++steps) {
            at = wild_gen_records[at].data[0];
            if (at == 0 || at >= count || steps > count || wild_gen_records[at].generator == 0) {
                info_parse_record = kind;
                return false;
            }
        }
    }
    return true;
}

// A "T:" line after the "E:" line changes the generator that the data was
// checked for, so every kind is checked again once the file is read.
bool generators_fit_their_data(uint16_t count) {
    for (uint16_t kind = 1; kind < count; ++kind) {
        const WildGenRecord& record = wild_gen_records[kind];
        if (record.generator != 0 && !generator_data_fits(record)) {
            info_parse_record = kind;
            return false;
        }
    }
    return true;
}

}  // namespace

uint8_t wild_kind_chance_of(uint16_t kind) {
    return kind < array_limits.wild_kind_count ? wild_gen_records[kind].chance : 0;
}

int match_wilderness_flag_name(WildGenRecord& record, const char* keyword) {
    uint32_t word = record.flags;
    const FlagWordRef ref = {&wilderness_flag_keywords, &word};
    int result = match_flag_keyword(keyword, {&ref, 1}, "Unknown wilderness flag '%s'.");
    record.flags = static_cast<uint8_t>(word);
    return result;
}

int parse_wilderness_text_file(FILE* file, char* line) {
    WildParse parse;
    InfoFileGrammar grammar;
    grammar.record_count = array_limits.wild_kind_count;
    grammar.has_version_line = false;
    grammar.has_names = false;
    grammar.index_beyond_count_error = info_error_out_of_memory;
    grammar.begin_record = begin_record;
    grammar.apply_line = apply_line;
    grammar.context = &parse;
    // An empty file reads no line: the report must not show what was there.
    line[0] = '\0';
    int result = parse_info_lines(file, line, grammar);
    if (result) return result;
    // Without a tree no surface grid could ever be given a kind.
    if (!parse.tree_started) return info_error_missing_record;
    const uint16_t count = array_limits.wild_kind_count;
    return generators_fit_their_data(count) && base_chains_end(count) ? 0 : info_error_parse;
}

void allocate_wilderness_arrays() {
    const uint16_t nodes = array_limits.wild_node_count;
    const uint16_t kinds = array_limits.wild_kind_count;
    if (wild_tree_builder.allocate) wild_tree_builder.allocate(nodes);
    // Every new game loads the kinds again: the earlier arrays go first.
    mem_release(wild_gen_records, sizeof(WildGenRecord) * wild_gen_record_count);
    wild_gen_records = mem_allocate_cleared<WildGenRecord>(kinds);
    wild_gen_record_count = kinds;
    mem_release(wilderness_scratch, wilderness_scratch_size);
    wilderness_scratch_size = array_limits.wilderness_size;
    wilderness_scratch = mem_allocate_cleared<uint8_t>(wilderness_scratch_size);
}

int load_wilderness_types() {
    allocate_wilderness_arrays();
    parse_edit_text_file("w_info.txt", parse_wilderness_text_file);
    return 0;
}

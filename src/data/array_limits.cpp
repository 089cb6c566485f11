#include "data/array_limits.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "data/edit_file.h"
#include "data/info_grammar.h"
#include "terminal/format.h"

ArrayLimits array_limits{};

int load_array_limits() {
    process_edit_file("misc.txt", 0);
    return 0;
}

// Limits are stored in their widths; a value beyond them is held at the
// nearest end rather than wrapped into a small one.
static uint16_t read_u16_limit(const char* text) {
    return static_cast<uint16_t>(std::clamp(read_info_number(text), 0, int{UINT16_MAX}));
}

int apply_limit_line(char* text) {
    char* fields[2];
    if (split_pref_fields(text, 2, fields, 0) < 2) return info_error_parse;
    const char* key = fields[0];
    const char* value = fields[1];
    ArrayLimits& l = array_limits;
    switch (key[0]) {
        case 'Q': l.quest_count = read_u16_limit(value); break;
        case 'R': l.race_count = read_u16_limit(value); break;
        case 'K': l.item_kind_count = read_u16_limit(value); break;
        case 'V': l.vault_count = read_u16_limit(value); break;
        case 'F': l.terrain_count = read_u16_limit(value); break;
        case 'A': l.artifact_count = read_u16_limit(value); break;
        case 'E': l.ego_count = read_u16_limit(value); break;
        case 'O': l.object_list_size = read_u16_limit(value); break;
        case 'M': l.monster_list_size = read_u16_limit(value); break;
        case 'T': l.field_kind_count = read_u16_limit(value); break;
        case 'D': l.field_list_size = read_u16_limit(value); break;
        case 'W':
            switch (key[1]) {
                case 'S': l.wilderness_size = static_cast<uint32_t>(std::max(read_info_number(value), 0)); break;
                case 'N': l.wild_node_count = read_u16_limit(value); break;
                case 'T': l.wild_kind_count = read_u16_limit(value); break;
                case 'P': l.town_count = read_u16_limit(value); break;
                default: break;
            }
            break;
        default: break;
    }
    return 0;
}

// Least and greatest values that the level lists, the wilderness and the
// fixed quest slots need.
static constexpr uint32_t least_list_size = 1;
static constexpr uint32_t least_wilderness_size = 17;
static constexpr uint32_t greatest_wilderness_size = 256;
static constexpr uint32_t least_quest_count = 89;

struct LimitRange {
    const char* key;
    uint32_t value;
    uint32_t least;
    uint32_t greatest;
};

bool find_array_limit_fault(char* message, size_t size) {
    const ArrayLimits& l = array_limits;
    const LimitRange ranges[] = {
        {"O", l.object_list_size, least_list_size, UINT16_MAX},
        {"M", l.monster_list_size, least_list_size, UINT16_MAX},
        {"D", l.field_list_size, least_list_size, UINT16_MAX},
        {"WS", l.wilderness_size, least_wilderness_size, greatest_wilderness_size},
        {"Q", l.quest_count, least_quest_count, UINT16_MAX},
    };
    for (const LimitRange& range : ranges) {
        if (range.value < range.least)
            format_into(message, size, "The limit 'M:%s' of 'misc.txt' is %u but must be at least %u.",
                          range.key, range.value, range.least);
        else if (range.value > range.greatest)
            format_into(message, size, "The limit 'M:%s' of 'misc.txt' is %u but must be at most %u.",
                          range.key, range.value, range.greatest);
        else
            continue;
        return true;
    }
    return false;
}

// Feeds one record file's parser: the first byte picks the file kind, the
// rest is the text. Every parse must end in a code, never out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "data/artifact_file.h"
#include "data/ego_item_file.h"
#include "data/info_grammar.h"
#include "data/item_kind_file.h"
#include "data/monster_race_file.h"
#include "data/terrain_file.h"
#include "data/vault_file.h"
#include "terminal/quit.h"

namespace {

// Small limits, so that indexes at and past them are reached.
constexpr size_t RECORDS = 12;

void ignore_text(const char*) {}

template <typename Record>
int parse_into(InfoArray<Record>& array, int (*parse)(FILE*, char*), FILE* file) {
    array.allocate(RECORDS);
    info_block_allocate(array.names, info_name_capacity);
    info_block_allocate(array.texts, info_text_capacity);
    char line[info_line_size];
    return parse(file, line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    log_hook = ignore_text;
    FILE* file = std::tmpfile();
    if (file == nullptr) return 0;
    std::fwrite(data + 1, 1, size - 1, file);
    std::rewind(file);
    switch (data[0] % 6) {
    case 0: parse_into(terrain_kinds, parse_terrain_text_file, file); break;
    case 1: parse_into(vault_templates, parse_vault_text_file, file); break;
    case 2: parse_into(item_kinds, parse_item_kind_text_file, file); break;
    case 3: parse_into(artifacts, parse_artifact_text_file, file); break;
    case 4: parse_into(ego_item_kinds, parse_ego_text_file, file); break;
    default: parse_into(monster_races, parse_monster_race_text_file, file); break;
    }
    std::fclose(file);
    return 0;
}

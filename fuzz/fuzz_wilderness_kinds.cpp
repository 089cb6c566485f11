// Feeds the wilderness-kind parser. Every parse must end in a code, never out
// of bounds; a file it accepts must give a tree whose every lookup ends (on a
// kind, or on 0 where no box covers the values), and patch kinds whose bases
// end in a kind with a generator of its own.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/array_limits.h"
#include "data/info_grammar.h"
#include "data/wilderness_kind_file.h"
#include "game/floor_hooks.h"
#include "terminal/quit.h"
#include "terminal/rng.h"
#include "world/wild_tree.h"

namespace {

void ignore_text(const char*) {}

// The shipped limits, so that the shipped file seeds the corpus as it is.
void set_limits() {
    array_limits.terrain_count = 256;
    array_limits.wild_kind_count = 21;
    array_limits.wild_node_count = 2000;
    array_limits.wilderness_size = 16;
}

void check_patch_bases() {
    const uint16_t count = array_limits.wild_kind_count;
    for (uint16_t kind = 1; kind < count; ++kind) {
        uint16_t at = kind;
        for (int steps = 0; wild_gen_records[at].generator == WILD_GEN_PATCH; ++steps) {
            at = wild_gen_records[at].data[0];
            if (at == 0 || at >= count || steps > count) std::abort();
        }
        if (at != kind && wild_gen_records[at].generator == 0) std::abort();
    }
}

void check_lookups() {
    for (int h = 0; h < 256; h += 17)
        for (int p = 0; p < 256; p += 17)
            for (int l = 0; l < 256; l += 17) {
                const uint16_t kind = wild_tree_type(static_cast<uint8_t>(h), static_cast<uint8_t>(p),
                                                     static_cast<uint8_t>(l));
                if (kind >= array_limits.wild_kind_count) std::abort();
            }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    log_hook = ignore_text;
    set_limits();
    // The arrays are made once, as the game makes them, and zeroed for each
    // input as they would be new.
    static bool allocated = false;
    if (!allocated) {
        install_floor_hooks();
        allocate_wilderness_arrays();
        allocated = true;
    }
    std::memset(wild_gen_records, 0, sizeof(WildGenRecord) * array_limits.wild_kind_count);
    std::memset(wild_tree_nodes, 0, sizeof(WildTreeNode) * array_limits.wild_node_count);
    init_wild_tree(wild_tree_nodes, array_limits.wild_node_count);
    rng_seed(12345);

    FILE* file = std::tmpfile();
    if (file == nullptr) return 0;
    std::fwrite(data, 1, size, file);
    std::rewind(file);
    char line[info_line_size];
    const int result = parse_wilderness_text_file(file, line);
    std::fclose(file);
    if (result == 0) {
        check_patch_bases();
        check_lookups();
    }
    return 0;
}

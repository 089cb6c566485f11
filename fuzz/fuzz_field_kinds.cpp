// Feeds the field-kind parser, then lays every kind it made on a few grids
// and runs the pool over them: every slot, the countdown and compaction. Each
// parse must end in a code, and the pool must stay inside its records and
// keep its chains whole whatever the kinds hold.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "data/field_kind_file.h"
#include "data/info_grammar.h"
#include "game/floor_hooks.h"
#include "game/game_loop.h"
#include "level/field_pool.h"
#include "level/grid.h"
#include "terminal/quit.h"

namespace {

// Small limits, so that indexes at and past them are reached and the pool
// fills up.
constexpr int KINDS = 12;
constexpr int POOL = 24;

void ignore_text(const char*) {}

// Every live field is on exactly one chain, and the count agrees.
void check_chains() {
    int seen = 0;
    for (int y = 1; y <= 3; ++y)
        for (int x = 1; x <= 3; ++x)
            for (int16_t i = grid_at(y, x).field_head; i != 0; i = field_list[i].next) {
                if (i < 0 || i >= field_high_water || field_list[i].kind == 0 || ++seen > POOL) std::abort();
            }
    if (seen != field_live_count) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    install_floor_hooks();
    log_hook = ignore_text;
    if (dungeon_rows[0] == nullptr) allocate_dungeon_grid();
    FILE* file = std::tmpfile();
    if (file == nullptr) return 0;
    std::fwrite(data, 1, size, file);
    std::rewind(file);
    allocate_field_kinds(KINDS);
    char line[info_line_size];
    parse_field_kind_text_file(file, line);
    std::fclose(file);

    allocate_field_list(POOL);
    for (int round = 0; round < 3; ++round)
        for (int kind = 0; kind <= KINDS; ++kind) field_place(1 + kind % 3, 1 + (kind + round) % 3, kind);
    check_chains();
    for (int slot = 0; slot < FIELD_ACTION_SLOT_COUNT; ++slot)
        for (int y = 1; y <= 3; ++y)
            for (int x = 1; x <= 3; ++x) field_run_slot_list(&grid_at(y, x).field_head, slot, nullptr);
    for (game_turn = 0; game_turn < 50; game_turn += 10) field_process_turn();
    check_chains();
    field_compact(size % 5);
    check_chains();
    field_wipe_all();
    for (int y = 1; y <= 3; ++y)
        for (int x = 1; x <= 3; ++x)
            if (grid_at(y, x).field_head != 0) std::abort();
    return 0;
}

// Feeds the savefile's record readers, the player's blocks, the towns of
// the oldest files and the level block (a small level with lists of small
// capacity; its layers alone where the wilderness is made anew). The first
// byte picks the record kind and, above the kinds' count, the version and
// revision the bytes are read as, so that every older form is reached (a
// first byte below the count reads the current form); the rest are plain bytes, chained behind a header as the writer would
// store them, and read record after record until a reader fails or the bytes
// run out. Every reader must end with a result, stay inside its input and
// its arrays and the grid, and never hang.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "data/array_limits.h"
#include "data/artifact_file.h"
#include "data/ego_item_file.h"
#include "data/field_kind_file.h"
#include "data/item_kind_file.h"
#include "data/monster_race_file.h"
#include "data/quests.h"
#include "data/terrain_file.h"
#include "level/grid.h"
#include "level/field_pool.h"
#include "monster/monster_list.h"
#include "object/item.h"
#include "records/savefile_layout.h"
#include "records/savefile_level.h"
#include "records/savefile_player.h"
#include "records/savefile_records.h"
#include "records/savefile_stream.h"
#include "world/stores.h"
#include "world/towns.h"
#include "world/wild_blocks.h"

namespace {

// Small tables, so that the indexes at and past their ends are reached.
void set_up_tables() {
    item_kinds.allocate(8);
    const uint8_t classes[] = {0, TV_SWORD, TV_WAND, TV_STAFF, TV_SCROLL, TV_RING, TV_FOOD, TV_SHOT};
    for (size_t i = 1; i < item_kinds.count; ++i) {
        item_kinds.records[i].tval = classes[i];
        item_kinds.records[i].cost = static_cast<int32_t>(i % 3) * 100;
        item_kinds.records[i].dice = 2;
        item_kinds.records[i].sides = 5;
    }
    monster_races.allocate(4);
    monster_races.records[2].flags[0] = MONSTER1_UNIQUE;
    monster_races.records[3].flags = {0xFFFFFFFF, 0x0F0F0F0F, 0, 1, 2, 3, 0, 0, 0};
    artifacts.allocate(3);
    ego_item_kinds.allocate(4);
    allocate_field_kinds(6);
    quest_records.assign(3, QuestRecord{});
    allocate_towns(3);
    allocate_wild_blocks(16);
    wild_size = 9;  // one window, so that a map is a few hundred bytes
    array_limits.wild_kind_count = 4;
    terrain_kinds.allocate(64);
    allocate_dungeon_grid();
    allocate_item_list(12);
    allocate_monster_list(6);
    allocate_field_list(6);
}

// A file whose wilderness is made anew as it is read needs the whole lib
// (fuzz_savefile reads such files whole): of its level, the layers of a small
// rectangle are read here, kept and skipped.
bool read_level() {
    if (older_wilderness_rebuilt()) return read_grid_layers(8, 0, 10, 0) && skip_grid_layers(8, 0, 10, 0);
    wipe_item_list();
    wipe_monster_list();
    field_wipe_all();
    for (size_t i = 0; i < monster_races.count; ++i) monster_races.records[i].now_alive = 0;
    return read_dungeon() == 0;
}

using Reader = bool (*)();

const Reader readers[] = {
    [] { Item item{}; return read_item(item); },
    [] { MonsterRecord monster{}; return read_monster(monster); },
    [] { FieldRecord field{}; return read_field(field); },
    [] { return read_race_lore(3); },
    [] { return read_quest(1); },
    [] { return read_town(1); },
    [] {
        allocate_town_stores(towns[2], 1);
        return read_store(2, 0);
    },
    read_player,
    read_previous_character,
    read_level,
    [] { return read_towns() == 0; },
};

// The versions and revisions whose forms differ, the current one first.
struct Form {
    SavefileVersion version;
    uint32_t revision;
};
const Form forms[] = {
    {{3, 1, 0}, 25}, {{2, 0, 6}, 0},  {{2, 1, 0}, 0},  {{2, 1, 2}, 0},  {{2, 1, 3}, 0},  {{2, 2, 0}, 0},
    {{2, 2, 2}, 0},  {{2, 2, 3}, 0},  {{2, 2, 4}, 0},  {{2, 2, 8}, 2},  {{3, 1, 0}, 4},  {{3, 1, 0}, 6},
    {{3, 1, 0}, 7},  {{3, 1, 0}, 11}, {{3, 1, 0}, 14}, {{3, 1, 0}, 16}, {{3, 1, 0}, 18}, {{3, 1, 0}, 20},
    {{3, 1, 0}, 22}, {{3, 1, 0}, 24},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (set_up_tables(), true);
    (void)ready;
    if (size == 0) return 0;
    constexpr size_t reader_count = sizeof readers / sizeof readers[0];
    const Reader read = readers[data[0] % reader_count];
    const Form& form = forms[(data[0] / reader_count) % (sizeof forms / sizeof forms[0])];

    std::vector<uint8_t> file = {SAVEFILE_MAJOR, SAVEFILE_MINOR, SAVEFILE_PATCH, 0x3D};
    for (size_t i = 1; i < size; ++i) file.push_back(static_cast<uint8_t>(data[i] ^ file.back()));
    open_load_stream(file);
    read_savefile_header();
    savefile_version = form.version;
    savefile_revision = form.revision;
    empty_stock_cache();
    while (read() && savefile_bytes_left() > 0) {
    }
    return 0;
}

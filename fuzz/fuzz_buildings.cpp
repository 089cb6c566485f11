// Keys inside a town building: the input's first byte chooses one of the
// ten building entrances, the next ones the character's gold, level and
// what it carries; the rest are keys through the whole visit until they run
// out. It must not crash, loop without end or read a key past the input;
// the gold never falls below 0, and the casino's quick random mode is off
// again once the visit is over.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/field_kind_file.h"
#include "data/lib_paths.h"
#include "data/vault_file.h"
#include "data/wilderness_kind_file.h"
#include "game/floor_hooks.h"
#include "game/game_loop.h"
#include "game/program_entry.h"
#include "game/startup.h"
#include "level/field_pool.h"
#include "level/grid.h"
#include "level/level_gen.h"
#include "monster/monster_list.h"
#include "object/inventory.h"
#include "object/item.h"
#include "object/item_knowledge.h"
#include "object/pack.h"
#include "platform/ibm_display.h"
#include "platform/port_memory.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "support/fuzz_lib_copy.h"
#include "support/key_and_message_state.h"
#include "terminal/file_io.h"
#include "terminal/key_input.h"
#include "terminal/option_table.h"
#include "terminal/quit.h"
#include "terminal/rng.h"
#include "terminal/terminal.h"
#include "world/stores.h"
#include "world/town_buildings.h"
#include "world/towns.h"
#include "world/wild_blocks.h"

namespace fs = std::filesystem;

namespace {

struct GameEnded {};
void throw_instead_of_quitting(const char*) { throw GameEnded{}; }

int64_t fixed_clock() { return 1766000000; }

// The field kinds of the building entrances.
constexpr std::array<int, 10> entrance_kinds = {43, 44, 45, 46, 47, 48, 138, 139, 140, 141};
constexpr size_t header = 6;

StartOptions start_options;

void prepare() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    start_game_on_lib_copy("dremoor-fuzz-buildings", throw_instead_of_quitting);
    load_wilderness_types();
    load_field_kinds();
    load_vault_templates();
    quit_hook_release_windows(nullptr);
    current_terminal = nullptr;
    start_options.keep();
    seed_clock = fixed_clock;
}

void carry(int tval, bool known, int slot = -1) {
    const int kind = find_kind(tval, ANY_SVAL);
    if (kind == 0) return;
    Item item{};
    init_item_from_kind(item, kind);
    item.number = 1;
    if (known) item.ident |= IDENT_KNOWN;
    if (slot >= 0) {
        inventory[static_cast<size_t>(slot)] = item;
        ++player->equip_count;
        player->pack_weight += item.wgt;
    } else {
        add_to_pack(item);
    }
}

// A character of the gold, level and pack of the header's bytes, on a
// generated level, standing on the entrance of the chosen building of
// town 1.
int16_t set_up(const uint8_t* data) {
    start_options.give_back();
    reset_key_and_message_state();
    random_state = RandomState{};
    wipe_player_record();
    option_byte(opt::rogue_like_commands) = data[0] & 0x80 ? 0 : 1;
    set_current_race_and_class(data[1] % race_count, 0);
    player->race_id = static_cast<uint8_t>(data[1] % race_count);
    player->level = player->max_level = static_cast<int16_t>(1 + data[2] % 50);
    player->gold = static_cast<int32_t>(data[3]) * static_cast<int32_t>(data[4]) * 7;
    for (int i = 0; i < stat_count; ++i) player->stat_max[i] = player->stat_cur[i] = 15;
    if (data[5] & 1) player->stat_cur[0] = 8;
    player->hp = player->max_hp = 60;
    player->food = default_food;
    player->speed = 110;
    player->depth = player->max_depth = 5;
    player->playing = 1;
    game_turn = (data[5] & 2) ? 160000 : 10000;
    option_byte(opt::ironman_nightmare) = (data[5] & 4) ? 1 : 0;
    rng_seed(20261228);
    random_state.rng_quick_mode = 0;
    wipe_item_list();
    wipe_monster_list();
    field_wipe_all();
    switch_level_bounds(1);
    generate_level();
    if (data[5] & 8) carry(TV_SWORD, false, INVEN_WIELD);
    carry(TV_WAND, (data[5] & 16) != 0);
    carry(TV_STAFF, (data[5] & 16) != 0);
    carry(TV_ROD, true);
    carry(TV_SOFT_ARMOR, false);
    carry(TV_POTION, false);
    run_pending_updates();
    character_in_play = 1;

    const int16_t entrance = field_place(player->y, player->x, entrance_kinds[data[0] % entrance_kinds.size()]);
    if (entrance == 0) return 0;
    allocate_town_stores(towns[1], 1);
    towns[1].x = towns[1].y = 0;
    town_count = 2;
    player->town_index = 1;
    StoreRecord& building = towns[1].stores[0];
    building = StoreRecord{};
    building.owner = static_cast<uint8_t>(data[5] >> 5) % BUILDING_OWNERS;
    building.x = static_cast<uint16_t>(player->x);
    building.y = static_cast<uint16_t>(player->y);
    return entrance;
}

}  // namespace

extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < header) return 0;
    prepare();
    MemoryPort port;
    for (size_t i = header; i < size; ++i) port.add_key(pc_ascii_event(static_cast<char>(data[i] & 0x7f)), 1);
    ibm_display_reset_colours();
    ibm_display_start_with(&port);
    set_quit_hook(throw_instead_of_quitting);
    bool finished = false;
    try {
        if (const int16_t entrance = set_up(data)) enter_building(entrance);
        finished = true;
    } catch (const KeyScriptExhausted&) {
    } catch (const GameEnded&) {
    }
    if (player->gold < 0) std::abort();
    // A game cut short by the end of the keys may leave the quick mode on;
    // a visit that ended never does.
    if (finished && random_state.rng_quick_mode) std::abort();
    random_state.rng_quick_mode = 0;
    set_quit_hook(nullptr);
    quit_hook_release_windows(nullptr);
    current_terminal = nullptr;
    return 0;
}

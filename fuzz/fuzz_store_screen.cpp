// Keys typed inside a store or the home: the input's first byte chooses the
// store (bits 0 and 1: the start town's general store, the black market, an
// alchemist or the home), the key set (bit 2) and whether haggles are
// skipped (bit 3); the rest are keys for the visit, haggle offers included,
// until they run out. The store has stock from a fixed seed and the player
// gold and a pack. It must not crash, loop without end (libFuzzer's
// timeout) or read a key past the end; wherever the keys end, the stock
// holds no more stacks than its capacity, in its order, each of 1 to 99
// (a home's stacks may not pass it either), and the gold is not negative.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "data/field_kind_file.h"
#include "data/lib_paths.h"
#include "game/floor_hooks.h"
#include "game/game_loop.h"
#include "game/program_entry.h"
#include "game/startup.h"
#include "level/field_pool.h"
#include "level/grid.h"
#include "level/level_gen.h"
#include "level/terrain.h"
#include "object/inventory.h"
#include "object/item.h"
#include "object/item_knowledge.h"
#include "object/item_value.h"
#include "object/object_kinds.h"
#include "object/pack.h"
#include "platform/ibm_display.h"
#include "platform/port_memory.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "support/fuzz_lib_copy.h"
#include "support/key_and_message_state.h"
#include "terminal/file_io.h"
#include "terminal/option_table.h"
#include "terminal/quit.h"
#include "terminal/rng.h"
#include "terminal/terminal.h"
#include "world/building_kinds.h"
#include "world/store_screen.h"
#include "world/store_upkeep.h"
#include "world/stores.h"
#include "world/towns.h"
#include "world/wild_blocks.h"

namespace fs = std::filesystem;

namespace {

struct GameEnded {};
void throw_instead_of_quitting(const char*) { throw GameEnded{}; }

constexpr int store_kinds[] = {99, 6, 5, BUILDING_KIND_HOME};
constexpr int player_y = 10;
constexpr int player_x = 20;

StartOptions start_options;

// A copy of the shipped lib with its data and field kinds loaded, once.
void prepare() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    start_game_on_lib_copy("dremoor-fuzz-store", throw_instead_of_quitting);
    load_field_kinds();
    reset_visuals();
    quit_hook_release_windows(nullptr);
    current_terminal = nullptr;
    start_options.keep();
    if (dungeon_rows[0] == nullptr) allocate_dungeon_grid();
}

void carry(int tval, int sval, int number) {
    Item item{};
    init_item_from_kind(item, find_kind(tval, sval));
    item.number = static_cast<uint8_t>(number);
    mark_item_known(item);
    add_to_pack(item);
}

// A floor level, one town with the store's entrance under the player, and
// a warrior with gold and a few things to sell.
void set_up(int kind) {
    start_options.give_back();
    reset_key_and_message_state();
    random_state = RandomState{};
    rng_seed(20261228);
    wipe_player_record();
    clear_inventory();
    set_current_race_and_class(RACE_HUMAN, CLASS_WARRIOR);
    for (int i = 0; i < stat_count; ++i) player->stat_max[i] = player->stat_cur[i] = 18;
    player->y = player_y;
    player->x = player_x;
    player->gold = 5000;
    player->playing = 1;
    character_in_play = 1;
    game_turn = 200000;
    object_level = 0;
    grid_at = grid_in_dungeon;
    switch_level_bounds(1);
    wipe_item_list();
    field_wipe_all();
    for (int y = 0; y < DUNGEON_ROWS; ++y)
        for (int x = 0; x < DUNGEON_COLUMNS; ++x) dungeon_rows[y][x] = GridCell{GRID_GLOW, FEAT_FLOOR, 0, 0, 0, 0, 0};
    empty_stock_cache();
    allocate_towns(2);
    town_count = 2;
    allocate_town_stores(towns[1], 1);
    player->town_index = 1;
    init_store_record(1, 0, kind);
    StoreRecord& store = towns[1].stores[0];
    store.x = player_x;
    store.y = player_y;
    // Away a little: the first entry makes its stock in two turnovers.
    store.last_visit = game_turn - STORE_TURNOVER_TURNS;
    current_entrance = field_place(player_y, player_x, building_kinds[static_cast<size_t>(kind)].entrance);
    carry(TV_FOOD, 35, 5);
    carry(TV_POTION, 0, 3);
    carry(TV_SCROLL, 0, 2);
    carry(TV_WAND, 0, 2);
    carry(TV_SWORD, 4, 1);
    if (store_is_home(store)) {
        attach_store_stock(store);
        current_store = &store;
        for (int tval : {TV_FOOD, TV_LITE, TV_ARROW}) {
            Item item{};
            init_item_from_kind(item, find_kind(tval, 1));
            home_add_item(item);
        }
    }
}

bool store_order_holds(const StoreRecord& store) {
    for (int i = 1; i < store.stock_count; ++i) {
        const Item& a = store.stock[i - 1];
        const Item& b = store.stock[i];
        if (store_is_home(store)) {
            if (home_item_goes_before(b, a)) return false;
        } else if (b.tval > a.tval || (b.tval == a.tval && b.sval < a.sval)) {
            return false;
        }
    }
    return true;
}

void check(const StoreRecord& store) {
    if (store.stock_count > store.capacity || store.capacity > STORE_STOCK_SLOTS) std::abort();
    if (store.stock != nullptr) {
        for (int i = 0; i < store.stock_count; ++i)
            if (store.stock[i].number < 1 || store.stock[i].number > STOCK_STACK_MAX) std::abort();
        if (!store_order_holds(store)) std::abort();
    }
    if (player->gold < 0) std::abort();
}

}  // namespace

extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static std::vector<char*> arguments(*argv, *argv + *argc);
    static char no_leaks[] = "-detect_leaks=0";
    arguments.push_back(no_leaks);
    *argc = static_cast<int>(arguments.size());
    *argv = arguments.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    prepare();
    MemoryPort port;
    for (size_t i = 1; i < size; ++i) port.add_key(pc_ascii_event(static_cast<char>(data[i] & 0x7f)), 1);
    ibm_display_reset_colours();
    ibm_display_start_with(&port);
    set_quit_hook(throw_instead_of_quitting);
    set_up(store_kinds[data[0] & 3]);
    option_byte(opt::rogue_like_commands) = (data[0] & 4) == 0;
    option_byte(opt::auto_haggle) = (data[0] & 8) != 0;
    try {
        visit_store(current_entrance);
    } catch (const KeyScriptExhausted&) {
    } catch (const GameEnded&) {
    }
    check(towns[1].stores[0]);
    set_quit_hook(nullptr);
    quit_hook_release_windows(nullptr);
    current_terminal = nullptr;
    return 0;
}

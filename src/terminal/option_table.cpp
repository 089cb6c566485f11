/*
 * Defines the option rows with their defaults and keeps each value in two places: the entry in
 * option_table and a byte in the Player, Birth or World store. The row tests decide the store, and
 * make_store_slots numbers the rows within it at compile time. option_byte follows that numbering
 * to the byte, and sync_option_table copies between entry and byte, in a direction chosen for each
 * store. A change made on one side is not seen on the other until a sync. The cheat and autosave
 * flags stand outside these rows, in tables of their own.
 */
#include "terminal/option_table.h"

#include <cstring>

namespace {

// Input for default_option_table: row is the index to overwrite, so the list may have gaps, and
// its order does not matter as long as no row appears twice.
struct KeyedRow {
    int row;
    uint8_t page;
    uint8_t on;
    const char* key;
    const char* description;
};

// Page 1 User Interface, 2 Disturbance, 3 Game-Play, 4 Efficiency, 5 Display,
// 6 Birth, 7 Artificial Intelligence, 8 Testing.
constexpr KeyedRow keyed_rows[] = {
    {0, 1, 1, "rogue_like_commands", "Rogue-like commands"},
    {1, 1, 1, "quick_messages", "Activate quick messages"},
    {2, 1, 0, "other_query_flag", "Prompt for various information"},
    {3, 1, 1, "carry_query_flag", "Prompt before picking things up"},
    {4, 1, 0, "use_old_target", "Use old target by default"},
    {5, 1, 1, "always_pickup", "Pick things up by default"},
    {6, 1, 1, "always_repeat", "Repeat obvious commands"},
    {7, 5, 1, "depth_in_feet", "Show dungeon level in feet"},
    {8, 1, 1, "stack_force_notes", "Merge inscriptions when stacking"},
    {9, 1, 0, "stack_force_costs", "Merge discounts when stacking"},
    {10, 5, 1, "show_labels", "Show labels in object listings"},
    {11, 5, 1, "show_weights", "Show weights in object listings"},
    {14, 2, 0, "ring_bell", "Audible bell (on errors, etc)"},
    {15, 5, 1, "use_color", "Use color if possible (slow)"},
    {16, 2, 0, "find_ignore_stairs", "Run past stairs"},
    {17, 2, 0, "find_ignore_doors", "Run through open doors"},
    {18, 2, 1, "find_cut", "Run past known corners"},
    {19, 2, 1, "find_examine", "Run into potential corners"},
    {20, 2, 0, "disturb_move", "Disturb whenever any monster moves"},
    {21, 2, 1, "disturb_near", "Disturb whenever viewable monster moves"},
    {22, 2, 1, "disturb_panel", "Disturb whenever map panel changes"},
    {23, 2, 1, "disturb_state", "Disturb whenever player state changes"},
    {24, 2, 1, "disturb_minor", "Disturb whenever boring things happen"},
    {25, 2, 1, "disturb_other", "Disturb whenever random things happen"},
    {26, 2, 1, "disturb_traps", "Disturb when you leave detection radius"},
    {27, 2, 0, "alert_failure", "Alert user to various failures"},
    {28, 3, 1, "last_words", "Get last words when the character dies"},
    {29, 3, 1, "speak_unique", "Allow uniques to speak"},
    {30, 3, 1, "small_levels", "Allow unusually small dungeon levels"},
    {31, 3, 1, "empty_levels", "Allow empty 'arena' levels"},
    {32, 1, 0, "auto_haggle", "Auto-haggle in stores"},
    {33, 3, 0, "auto_scum", "Auto-scum for good levels"},
    {34, 1, 1, "stack_allow_items", "Allow weapons and armor to stack"},
    {35, 1, 1, "stack_allow_wands", "Allow wands/staffs/rods to stack"},
    {36, 1, 1, "expand_look", "Expand the power of the look command"},
    {37, 1, 1, "expand_list", "Expand the power of the list commands"},
    {38, 3, 1, "view_perma_grids", "Map remembers all perma-lit grids"},
    {39, 3, 0, "view_torch_grids", "Map remembers all torch-lit grids"},
    {40, 3, 0, "dungeon_align", "Generate dungeons with aligned rooms"},
    {41, 3, 1, "dungeon_stair", "Generate dungeons with connected stairs"},
    {46, 7, 1, "smart_packs", "Pack monsters use new AI"},
    {48, 4, 0, "view_reduce_lite", "Reduce lite-radius when running"},
    {49, 4, 0, "view_reduce_view", "Reduce view-radius in town"},
    {50, 4, 0, "avoid_abort", "Avoid checking for user abort"},
    {51, 4, 0, "avoid_other", "Avoid processing special colors"},
    {52, 4, 1, "flush_failure", "Flush input on various failures"},
    {53, 4, 0, "flush_disturb", "Flush input whenever disturbed"},
    {54, 4, 0, "flush_command", "Flush input before every command"},
    {55, 4, 1, "fresh_before", "Flush output before every command"},
    {56, 4, 1, "fresh_after", "Flush output after every command"},
    {57, 4, 0, "fresh_message", "Flush output after every message"},
    {58, 4, 1, "compress_savefile", "Compress messages in savefiles"},
    {59, 5, 1, "hilite_player", "Hilite the player with the cursor"},
    {60, 5, 0, "view_yellow_lite", "Use special colors for torch-lit grids"},
    {61, 5, 0, "view_bright_lite", "Use special colors for 'viewable' grids"},
    {62, 5, 0, "view_granite_lite", "Use special colors for wall grids (slow)"},
    {63, 5, 0, "view_special_lite", "Use special colors for floor grids (slow)"},
    {64, 8, 0, "show_hp_attacks", "See monster damage on attacks"},
    {65, 8, 1, "ident_rewards", "Always identify Chaos-Warrior rewards"},
    {66, 8, 0, "no_noise", "Fighting monsters don't make noise"},
    {67, 8, 0, "inscribe_unique", "Auto-inscribe uniques' drops"},
    {161, 5, 0, "plain_descriptions", "Plain object descriptions"},
    {162, 6, 0, "stupid_monsters", "Monsters behave stupidly"},
    {163, 1, 1, "auto_destroy", "No query to destroy known worthless items"},
    {164, 1, 1, "confirm_wear", "Confirm to wear/wield known cursed items"},
    {165, 1, 0, "confirm_stairs", "Prompt before exiting a dungeon level"},
    {166, 1, 0, "easy_open", "Automatically open doors"},
    {167, 1, 0, "easy_disarm", "Automatically disarm traps"},
    {168, 1, 0, "easy_floor", "Display floor stacks in a list"},
    {169, 1, 0, "use_command", "Allow unified use command"},
    {170, 5, 0, "center_player", "Always center on the player (*slow*)"},
    {171, 5, 0, "avoid_center", "Avoid centering while running"},
    {192, 6, 0, "vanilla_town", "Use 'vanilla' town without quests and wilderness"},
    {194, 6, 0, "ironman_shops", "Stores are permanently closed"},
    {195, 6, 0, "ironman_small_levels", "Always create unusually small dungeon levels"},
    {196, 6, 0, "ironman_downward", "Don't allow climbing upwards/recalling"},
    {197, 6, 0, "ironman_autoscum", "Permanently enable the autoscummer"},
    {198, 6, 0, "ironman_hard_quests", "Quest monsters get reinforcements"},
    {199, 6, 1, "ironman_few_arts", "Penalties for artifact-collecting"},
    {200, 6, 0, "ironman_empty_levels", "Always create empty 'arena' levels"},
    {201, 6, 1, "terrain_streams", "Create terrain 'streamers' in the dungeon"},
    {202, 6, 0, "ironman_drusk", "The good old days..."},
    {203, 6, 0, "munchkin_death", "Ask for saving death"},
    {204, 6, 0, "ironman_rooms", "Always generate very unusual rooms"},
    {205, 6, 1, "maximize_mode", "Maximize stats"},
    {206, 6, 1, "preserve_mode", "Preserve artifacts"},
    {207, 6, 0, "autoroller", "Specify 'minimal' stats"},
    {208, 6, 0, "point_based", "Generate character using a point system"},
    {209, 6, 1, "silly_monsters", "Allow silly monsters"},
    {210, 6, 0, "ironman_nightmare", "Nightmare mode (this isn't even remotely fair!)"},
    {225, 5, 1, "monster_light", "Allow monsters to carry lights"},
    {251, 3, 1, "auto_notes", "Automatically note important events"},
    {252, 3, 1, "take_notes", "Allow notes to be appended to a file"},
    {254, 8, 1, "testing_stack", "Allow objects to stack on floor"},
};

// A row without a key defaults on, except this one.
constexpr int unkeyed_row_off_by_default = 47;

// True for 32 rows: 162, 192 and 194 to 223. Rows without a key in that range count too, so giving
// one a key later does not change its store.
constexpr bool is_birth_row(int row) { return row == 162 || row == 192 || (row >= 194 && row <= 223); }

// Also 32 rows (2 + 5 + 8 + 15 + 2), none of them a birth row, so the order in which
// make_store_slots asks the two tests does not matter. Whatever neither test claims belongs to the
// player.
constexpr bool is_world_row(int row) {
    return row == 30 || row == 31 || (row >= 33 && row <= 37) || (row >= 40 && row <= 47) ||
           (row >= 224 && row <= 238) || row == 254 || row == 255;
}

struct StoreSlot {
    OptionStore store;
    uint8_t index;
};

// Each store numbers its rows in row order.
constexpr std::array<StoreSlot, option_row_count> make_store_slots() {
    std::array<StoreSlot, option_row_count> slots{};
    int counts[3] = {0, 0, 0};
    for (int row = 0; row < option_row_count; ++row) {
        OptionStore store = is_birth_row(row)   ? OptionStore::Birth
                            : is_world_row(row) ? OptionStore::World
                                                : OptionStore::Player;
        // Each store has its own counter. Rows 30 and 31 are World, so row 32 gets Player index
        // 30; rows 33 to 37 are World again, so row 38 gets 31. Moving a row to another store
        // shifts the indexes of later rows in both, and bytes kept by index would then belong to
        // different options.
        int& n = counts[static_cast<int>(store)];
        slots[row] = {store, static_cast<uint8_t>(n++)};
    }
    return slots;
}

constexpr std::array<StoreSlot, option_row_count> store_slots = make_store_slots();

// The last row of each store is pinned here, so a change to the row tests that shifts these
// indexes stops the build instead of silently renumbering the stores.
static_assert(store_slots[253].store == OptionStore::Player && store_slots[253].index == 191);
static_assert(store_slots[223].store == OptionStore::Birth && store_slots[223].index == 31);
static_assert(store_slots[255].store == OptionStore::World && store_slots[255].index == 31);
static_assert(store_slots[32].index == 30 && store_slots[38].index == 31);

const std::array<OptionEntry, option_row_count> default_option_table = [] {
    std::array<OptionEntry, option_row_count> table{};
    // Every row is filled first, so one without a key still has a null key, an empty description
    // and page 0. The keyed rows must come second, because they overwrite whole entries, default
    // value included.
    for (int row = 0; row < option_row_count; ++row)
        table[row] = {static_cast<uint8_t>(row == unkeyed_row_off_by_default ? 0 : 1), 0, nullptr, ""};
    for (const KeyedRow& k : keyed_rows) table[k.row] = {k.on, k.page, k.key, k.description};
    return table;
}();

}  // namespace

// Reads the constant table, so the answer stays the start-up default whatever option_table has
// been changed to.
bool option_default(int row) { return default_option_table[row].value != 0; }

// A working copy that syncs may change. It is initialised from the constant table, so it has to
// stay below it in this file.
std::array<OptionEntry, option_row_count> option_table = default_option_table;
WorldOptions world_options{};

OptionStore option_store_of(int row) { return store_slots[row].store; }

// option_byte does not check its index, so the highest index of each of these stores must be the
// last place of its array.
static_assert(store_slots[253].index == player_option_count - 1);
static_assert(store_slots[223].index == birth_option_count - 1);

// These start as zeros while option_table starts with the defaults. A first sync without a store's
// bit would therefore replace that store's defaults in the table by zeros.
static uint8_t own_player_options[player_option_count];
static uint8_t own_birth_options[birth_option_count];
// Arrays put here in place of these need at least player_option_count and birth_option_count
// bytes, in the order that store_slots gives.
OptionStores option_stores = {own_player_options, own_birth_options};

// Gives a reference, so one function serves both reading and writing; row must be a valid table
// index. For Player and Birth rows the reference leads into the array installed at the time of the
// call, so fetch it again after option_stores changes.
uint8_t& option_byte(int row) {
    const StoreSlot& slot = store_slots[row];
    switch (slot.store) {
        case OptionStore::Birth: return option_stores.birth[slot.index];
        case OptionStore::World: return world_options.values[slot.index];
        case OptionStore::Player: break;
    }
    return option_stores.player[slot.index];
}

static int sync_bit(OptionStore store) {
    switch (store) {
        case OptionStore::Birth: return OPTION_SYNC_BIRTH;
        case OptionStore::World: return OPTION_SYNC_WORLD;
        case OptionStore::Player: break;
    }
    return OPTION_SYNC_PLAYER;
}

// A store's bit in the mask means that the table wins and its values go to the bytes; without the
// bit the bytes win. With only OPTION_SYNC_BIRTH set, row 205 is written to birth byte 13, while
// row 0 is read back from player byte 0. Mask 0 loads the whole table from the stores, and after
// any call the two sides agree on every row.
void sync_option_table(int mask) {
    for (int row = 0; row < option_row_count; ++row) {
        uint8_t& byte = option_byte(row);
        if (mask & sync_bit(store_slots[row].store))
            byte = option_table[row].value;
        else
            option_table[row].value = byte;
    }
}

// Rows without a key are passed over before the comparison, since strcmp needs a real string. The
// match is exact and case-sensitive, and the cheat and autosave names are not found here.
int find_option_row(const char* key) {
    for (int row = 0; row < option_row_count; ++row)
        if (option_table[row].key && std::strcmp(option_table[row].key, key) == 0) return row;
    return -1;
}

uint8_t cheat_peek = 0, cheat_hear = 0, cheat_room = 0, cheat_xtra = 0, cheat_know = 0, cheat_live = 0;
uint8_t autosave_l = 0, autosave_t = 0;

// Each flag has a bit of its own, so all six fit into one mask, 0x3F when every one is on. A new
// entry needs the next free bit, 0x40.
const std::array<CheatOption, cheat_option_count> cheat_options = {{
    {&cheat_peek, 0x1, "cheat_peek", "Peek into object creation"},
    {&cheat_hear, 0x2, "cheat_hear", "Peek into monster creation"},
    {&cheat_room, 0x4, "cheat_room", "Peek into dungeon creation"},
    {&cheat_xtra, 0x8, "cheat_xtra", "Peek into something else"},
    {&cheat_know, 0x10, "cheat_know", "Know complete monster info"},
    {&cheat_live, 0x20, "cheat_live", "Allow player to avoid death"},
}};

// Built like the cheat table, with bits counted separately: 1 and 2 here overlap the first two
// cheat bits, so the two sets cannot share one mask.
const std::array<CheatOption, autosave_option_count> autosave_options = {{
    {&autosave_l, 1, "autosave_l", "Autosave when entering new levels"},
    {&autosave_t, 2, "autosave_t", "Timed autosave"},
}};

int16_t autosave_frequency = 0;
uint8_t delay_factor = 0;
uint8_t hitpoint_warning = 0;
uint8_t panel_scroll_x = 0;
uint8_t panel_scroll_y = 0;
uint32_t window_flags[8] = {};

// Places 4 and 5 have no name and hold null, which keeps the later names at their positions; code
// that prints the list has to skip them.
const std::array<const char*, window_flag_count> window_flag_names = {
    "Display inven/equip", "Display equip/inven", "Display spell list", "Display character",
    nullptr, nullptr, "Display messages", "Display overhead view",
    "Display monster recall", "Display object recall", "Display dungeon view", "Display snap-shot",
    "Display visible monsters", "Display script messages", "Display tarvek messages",
    "Display tarvek status",
};

// Steps through a cycle: 0 gives 50, 250 gives 500, and 25000 goes back to 0. The loop stops
// before the last step, so steps[i + 1] stays inside the array. A value that is not a step, such
// as 75, also gives 0.
int16_t next_autosave_frequency(int16_t frequency) {
    static constexpr int16_t steps[] = {0, 50, 100, 250, 500, 1000, 2500, 5000, 10000, 25000};
    constexpr int n = sizeof steps / sizeof steps[0];
    for (int i = 0; i + 1 < n; ++i)
        if (steps[i] == frequency) return steps[i + 1];
    return 0;
}

// The option table: 256 yes/no rows, 94 of them keyed and shown on eight
// pages, with the three stores that the game actually reads, the cheat and
// autosave flags and the numeric settings.
//
// The option bytes are read on every floor (the message line, the key reader,
// preference files, the whole game), so the table and the bytes' addresses
// live here, at the ground, in a module of their own. Two of the three stores
// are fields of the player record, which lives above: the game points
// option_stores at them at start (until then they are bytes of this module).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr int option_row_count = 256;
inline constexpr int option_page_count = 8;
inline constexpr int world_option_count = 32;

struct OptionEntry {
    uint8_t value;            // 0 off, 1 on; starts as the row's default
    uint8_t page;             // 0 for a row without a key, else 1..8
    const char* key;          // null for a row without a key
    const char* description;
};

extern std::array<OptionEntry, option_row_count> option_table;
// The value a row holds as the program starts.
bool option_default(int row);

// The world-option store: one byte per row of the world list.
struct WorldOptions {
    uint8_t values[world_option_count];
};
extern WorldOptions world_options;

// The keyed rows by their keys, so that code names the option it reads.
namespace opt {
enum Row : int {
    rogue_like_commands = 0, quick_messages = 1, other_query_flag = 2, carry_query_flag = 3,
    use_old_target = 4, always_pickup = 5, always_repeat = 6, depth_in_feet = 7,
    stack_force_notes = 8, stack_force_costs = 9, show_labels = 10, show_weights = 11,
    ring_bell = 14, use_color = 15, find_ignore_stairs = 16, find_ignore_doors = 17,
    find_cut = 18, find_examine = 19, disturb_move = 20, disturb_near = 21, disturb_panel = 22,
    disturb_state = 23, disturb_minor = 24, disturb_other = 25, disturb_traps = 26,
    alert_failure = 27, last_words = 28, speak_unique = 29, small_levels = 30, empty_levels = 31,
    auto_haggle = 32, auto_scum = 33, stack_allow_items = 34, stack_allow_wands = 35,
    expand_look = 36, expand_list = 37, view_perma_grids = 38, view_torch_grids = 39,
    dungeon_align = 40, dungeon_stair = 41, smart_packs = 46, view_reduce_lite = 48,
    view_reduce_view = 49, avoid_abort = 50, avoid_other = 51, flush_failure = 52,
    flush_disturb = 53, flush_command = 54, fresh_before = 55, fresh_after = 56,
    fresh_message = 57, compress_savefile = 58, hilite_player = 59, view_yellow_lite = 60,
    view_bright_lite = 61, view_granite_lite = 62, view_special_lite = 63, show_hp_attacks = 64,
    ident_rewards = 65, no_noise = 66, inscribe_unique = 67, plain_descriptions = 161,
    stupid_monsters = 162, auto_destroy = 163, confirm_wear = 164, confirm_stairs = 165,
    easy_open = 166, easy_disarm = 167, easy_floor = 168, use_command = 169, center_player = 170,
    avoid_center = 171, vanilla_town = 192, ironman_shops = 194, ironman_small_levels = 195,
    ironman_downward = 196, ironman_autoscum = 197, ironman_hard_quests = 198,
    ironman_few_arts = 199, ironman_empty_levels = 200, terrain_streams = 201,
    ironman_drusk = 202, munchkin_death = 203, ironman_rooms = 204, maximize_mode = 205,
    preserve_mode = 206, autoroller = 207, point_based = 208, silly_monsters = 209,
    ironman_nightmare = 210, monster_light = 225, auto_notes = 251, take_notes = 252,
    testing_stack = 254,
};
}  // namespace opt

// Which store holds a row's byte.
enum class OptionStore : uint8_t { Player, Birth, World };

// The masks of sync_option_table: a set bit copies table -> store.
inline constexpr int OPTION_SYNC_BIRTH = 0x1;
inline constexpr int OPTION_SYNC_WORLD = 0x2;
inline constexpr int OPTION_SYNC_PLAYER = 0x4;
inline constexpr int OPTION_SYNC_ALL = 0x7;

OptionStore option_store_of(int row);

inline constexpr size_t player_option_count = 192;
inline constexpr size_t birth_option_count = 32;

// Where the Player and Birth stores are: player_option_count and
// birth_option_count bytes, in row order within each store.
struct OptionStores {
    uint8_t* player;
    uint8_t* birth;
};
extern OptionStores option_stores;

// The row's byte in its store: what the game reads and writes in play.
uint8_t& option_byte(int row);
inline bool option_on(int row) { return option_byte(row) != 0; }

// For each row, a set mask bit copies the table's value into the row's store
// byte; a clear bit copies the store byte back into the table.
void sync_option_table(int mask);

// The table's row for a key, or -1.
int find_option_row(const char* key);

// A cheat or autosave row: a flag outside the player record with its bit.
struct CheatOption {
    uint8_t* flag;
    uint16_t bit;
    const char* key;
    const char* description;
};

extern uint8_t cheat_peek, cheat_hear, cheat_room, cheat_xtra, cheat_know, cheat_live;
extern uint8_t autosave_l, autosave_t;
inline constexpr int cheat_option_count = 6;
inline constexpr int autosave_option_count = 2;
extern const std::array<CheatOption, cheat_option_count> cheat_options;
extern const std::array<CheatOption, autosave_option_count> autosave_options;

// The numeric settings, kept in the savefile.
extern int16_t autosave_frequency;
extern uint8_t delay_factor;
extern uint8_t hitpoint_warning;
extern uint8_t panel_scroll_x;
extern uint8_t panel_scroll_y;
inline constexpr int window_flag_count = 16;
extern uint32_t window_flags[8];
extern const std::array<const char*, window_flag_count> window_flag_names;

// 0 -> 50 -> 100 -> ... -> 25000 -> 0; any other value gives 0.
int16_t next_autosave_frequency(int16_t frequency);

/*
 * Hands the lower floors their ways into the game by filling each hook object with pointers and
 * callbacks in one pass. Some hooks hold addresses inside the player record, so `player` must
 * point at its record before the pass and keep doing so afterwards. The callbacks instead read
 * `player` and the globals afresh at each call.
 */
#include "game/floor_hooks.h"

#include <cstring>
#include <string>

#include "data/edit_file.h"
#include "data/field_kind_file.h"
#include "data/pref_file.h"
#include "data/wilderness_kind_file.h"
#include "effect/projection_types.h"
#include "game/game_loop.h"
#include "game/program_entry.h"
#include "level/field_actions.h"
#include "level/field_pool.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "records/player_name.h"
#include "records/save_state.h"
#include "records/signals.h"
#include "terminal/key_input.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/prompts.h"
#include "world/wild_tree.h"

// Type numbers run up to and including projection_type_max, so a table with one colour per type
// needs one entry more; the build stops if the two drift apart.
static_assert(projection_colour_count == projection_type_max + 1);

namespace {

bool is(const char* name, const char* candidate) { return std::strcmp(name, candidate) == 0; }

// Answers whether the name is known, leaving value untouched when it is not. A race or class index
// out of range still answers true: the validity test only guards the table lookup.
bool shared_game_variable(const char* name, std::string& value) {
    if (is(name, "MONOCHROME")) value = monochrome_requested ? "ON" : "OFF";
    else if (is(name, "RACE")) value = race_index_valid(player->race_id) ? race_record(player->race_id).name : "";
    else if (is(name, "CLASS")) value = class_index_valid(player->class_id) ? class_record(player->class_id).name : "";
    else if (is(name, "PLAYER")) value = savefile_base_name;
    else return false;
    return true;
}

bool edit_game_variable(const char* name, std::string& value) {
    if (is(name, "REALM1")) value = realm_name(player->realm1);
    else if (is(name, "REALM2")) value = realm_name(player->realm2);
    else if (is(name, "TOWN")) value = std::to_string(player->town_index);
    else if (is(name, "LEVEL")) value = std::to_string(player->level);
    else if (is(name, "QUEST_NUMBER")) value = std::to_string(player->quest_index);
    else if (is(name, "LEAVING_QUEST")) value = std::to_string(leaving_quest);
    else return false;
    return true;
}

void mark_message_window() { player->window |= WINDOW_MESSAGES; }

// A key from the player: the game on disk is no longer current, and the
// interrupts counted so far are forgiven.
void on_key_read() {
    save_is_current = 0;
    forget_interrupts();
}

}  // namespace

void install_floor_hooks() {
    option_stores = {player->options, player->birth_options};
    message_line_hooks = {&player->skip_more, mark_message_window};
    typed_command_count = &player->command_count;
    key_read_hook = on_key_read;
    // Both callbacks have the same signature, so swapping them would compile without complaint.
    condition_variable_hooks = {shared_game_variable, edit_game_variable};
    projection_type_lookup = projection_type_by_name;
    field_kind_hooks = {find_field_action, allocate_field_list};
    wild_tree_builder = {allocate_wild_tree, start_wild_tree, add_wild_tree_box};
}

/*
 * Turns one key into one debug action through a table indexed by the key code. run_debug_command
 * copies the typed count into debug_count before it calls the action, and the actions, which take
 * no arguments, read it from there as a depth, an amount or an index. Small actions live here; the
 * others are calls into the effect, item and character code, wrapped in lambdas where they need
 * arguments.
 */
#include "debug/debug_commands.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "data/item_kind_file.h"
#include "data/monster_race_file.h"
#include "data/quests.h"
#include "debug/character_edits.h"
#include "debug/debug_input.h"
#include "debug/object_workshop.h"
#include "debug/spoiler_files.h"
#include "effect/detection.h"
#include "effect/item_identification.h"
#include "effect/item_transforms.h"
#include "effect/self_knowledge.h"
#include "effect/teleport.h"
#include "game/game_loop.h"
#include "game/interface_commands.h"
#include "level/field_pool.h"
#include "level/geometry.h"
#include "level/grid.h"
#include "level/level_changes.h"
#include "monster/monster_list.h"
#include "monster/monster_placement.h"
#include "monster/summoning.h"
#include "object/item.h"
#include "object/item_knowledge.h"
#include "object/item_placement.h"
#include "player/deferred_work.h"
#include "player/mutations.h"
#include "player/patron_rewards.h"
#include "player/player_record.h"
#include "player/timed_effects.h"
#include "player/vitals.h"
#include "records/save_load.h"
#include "records/text_viewer.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/prompts.h"
#include "world/wild_tree.h"

namespace {

constexpr uint8_t escape_key = 27;
constexpr int deepest_depth = 127;
constexpr int taken_quest = 1;
constexpr int quest_left_unfinished = 5;
constexpr uint8_t quest_fails_when_left = 0x04;
constexpr int cured_food = 14999;
constexpr int summon_tries = 10;
constexpr int zap_distance = 20;
constexpr int identify_know_mode = 3;

// The count typed before the debug command, read once its key is known.
int debug_count = 0;

// The text viewer draws over the whole screen, so the push and the pop have to stay paired.
void debug_help() {
    push_screen();
    browse_text_file("wizard.txt", nullptr, 0, 0);
    pop_screen();
}

// Undoes drains before it fills anything up: curses, stats and experience first, then hit points
// and mana to the maxima as they stand at that moment. The full redraw comes last so that it shows
// the finished state.
void debug_cure_all() {
    lift_all_curses();
    for (int stat : {STAT_STR, STAT_INT, STAT_WIS, STAT_CON, STAT_DEX, STAT_CHR}) restore_stat_value(stat);
    restore_drained_experience();
    // The fractions are cleared so that no part of a point is left above a full total.
    player->hp_fraction = 0;
    player->hp = player->max_hp;
    player->mana_fraction = 0;
    player->mana = player->max_mana;
    end_ailments();
    change_slowness_timer(0);
    change_food_level(cured_food);
    redraw_all_terminals();
}

// A positive count is the depth itself; otherwise the depth is asked for, and Escape leaves
// everything as it was. Depth 0 can be reached only through the prompt.
void debug_jump_to_level() {
    int depth = debug_count;
    if (depth <= 0) {
        long long typed = 0;
        if (!ask_debug_number("Jump to level (0-127): ", player->depth, 10, typed)) return;
        depth = static_cast<int>(std::clamp<long long>(typed, 0, deepest_depth));
    }
    // Needed for the count, which has not been limited yet: 200 becomes 127.
    depth = std::clamp(depth, 0, deepest_depth);
    show_message_formatted("You jump to dungeon level %d.", depth);
    // Saves before the depth changes, so an autosave still holds the level being left.
    if (autosave_l) save_game(true);
    player->depth = static_cast<int16_t>(depth);
    // The quest index is kept in leaving_quest before it is cleared below. Only a taken quest
    // whose flags say that leaving fails it changes its status.
    leaving_quest = player->quest_index;
    QuestRecord* quest = quest_by_index(leaving_quest);
    if (leaving_quest != 0 && quest != nullptr && quest->status == taken_quest && (quest->flags & quest_fails_when_left))
        quest->status = quest_left_unfinished;
    player->quest_index = 0;
    // Only a mark: the level is not changed inside this function.
    player->leaving = 1;
}

void debug_learn_kinds() {
    for (size_t kind = 1; kind < item_kinds.count; ++kind) {
        // The count is the deepest level to learn, so without one only kinds of level 0 are
        // marked. Each kind is made into a temporary item because mark_kind_aware works on an
        // item.
        if (item_kinds.records[kind].level > debug_count) continue;
        Item item{};
        init_item_from_kind(item, static_cast<int>(kind));
        mark_kind_aware(item);
    }
}

void debug_summon_random() {
    const int count = std::max(debug_count, 1);
    for (int i = 0; i < count; ++i)
        summon_monster_near(0, player->y, player->x, player->depth, 0, true, false, false);
}

// The count is the race index. Up to ten random grids next to the player are tried, and the first
// successful placement ends the command; if none works, nothing is said.
void debug_summon_named() {
    const int race = debug_count;
    if (race < 0 || static_cast<size_t>(race) >= monster_races.count) return;
    for (int i = 0; i < summon_tries; ++i) {
        int y = 0, x = 0;
        random_grid_near(y, x, player->y, player->x, 1);
        // The bounds test guards the grid_at below, and the player's own grid is never used.
        if (!in_level_bounds(y, x) || (y == player->y && x == player->x)) continue;
        const GridCell& cell = grid_at(y, x);
        // Terrain with bit 0x20 set is refused, as is a grid that already has a monster.
        if ((cell.feature & 0x20) != 0 || cell.monster != 0) continue;
        if (place_monster_of_race(y, x, race, true, true, false, false)) return;
    }
}

void debug_summon_pet() { summon_race_near(player->y, player->x, debug_count, true, true, true); }

void zap_monsters(bool nearby_only) {
    // Slots are numbered from 1, and a slot whose race is 0 is empty. With nearby_only, a monster
    // at distance 20 still goes and one at 21 stays.
    for (int i = 1; i < monster_top; ++i) {
        const MonsterRecord& monster = monster_list[i];
        if (monster.race == 0 || (nearby_only && monster.distance > zap_distance)) continue;
        remove_monster(i);
    }
    // Monsters may have carried light, so the lighting is worked out again after the removals.
    player->update |= UPDATE_MONSTER_LIGHTS;
}

void debug_wizard_light() {
    for (int y = level_min_y; y < level_max_y; ++y)
        for (int x = level_min_x; x < level_max_x; ++x) grid_at(y, x).info |= GRID_MARK | GRID_GLOW;
    enlighten_level();
}

void debug_experience() {
    // Without a count it asks for the current experience plus one: 500 points ask for 501 more.
    // The added one makes it work from 0 too.
    add_experience(debug_count != 0 ? debug_count : player->exp + 1);
}

// One array of actions indexed by the key code, as the command table is;
// the keys it leaves empty are not debug commands.
using DebugAction = void (*)();
// With 256 slots every uint8_t key is a valid index, and slots not set below stay null. The
// lambdas capture nothing, so they convert to plain function pointers.
const std::array<DebugAction, 256> debug_keys = [] {
    std::array<DebugAction, 256> t{};
    auto set = [&t](uint8_t key, DebugAction action) { t[key] = action; };
    set('"', spoiler_menu);
    set('?', debug_help);
    set('a', debug_cure_all);
    set('A', [] { show_message_formatted("Your alignment is %d.", static_cast<int>(player->alignment)); });
    set('b', debug_teleport_to_target);
    set('c', debug_create_object);
    set('C', [] { debug_make_artifact(debug_count); });
    set('d', [] { sense_everything_nearby(); });
    set('e', debug_edit_character);
    set('f', [] { identify_item_fully_prompt(); });
    set('F', [] {
        // The function accepts kind 0, so the test here is what keeps a missing count from laying
        // it.
        if (debug_count > 0) debug_set_terrain_nearby(debug_count);
    });
    set('g', [] { drop_good_items(player->y, player->x, std::max(debug_count, 1), false, identify_know_mode); });
    set('h', reroll_life_rating);
    set('H', debug_summon_horde);
    set('i', [] { identify_item_prompt(); });
    set('I', field_check_consistency);
    set('j', debug_jump_to_level);
    set('k', show_character_insight);
    set('l', debug_learn_kinds);
    set('L', [] { lose_mutation(debug_count); });
    set('m', map_surroundings);
    set('M', [] { gain_mutation(debug_count); });
    set('n', debug_summon_named);
    set('N', debug_summon_pet);
    set('o', object_workshop);
    set('p', [] { teleport_player_randomly(10); });
    set('r', [] { grant_patron_reward(debug_count); });
    set('s', debug_summon_random);
    set('t', [] { teleport_player_randomly(100); });
    set('u', debug_wizard_light);
    set('v', [] { drop_good_items(player->y, player->x, std::max(debug_count, 1), true, identify_know_mode); });
    set('w', [] {
        // At depth 0 the player is on the surface, where the key makes the wilderness map known
        // instead of lighting a level.
        if (player->depth != 0) enlighten_level();
        else debug_know_wilderness();
    });
    set('W', debug_query_wild_type);
    set('x', debug_experience);
    set('z', [] { zap_monsters(true); });
    set('Z', [] { zap_monsters(false); });
    set('_', [] { debug_wraithform(debug_count); });
    return t;
}();

}  // namespace

void run_debug_command() {
    uint8_t key = 0;
    if (!prompt_for_key("Debug Command: ", &key)) return;
    // Return, blank and Escape cancel without the "not a valid" message.
    if (key == '\r' || key == '\n' || key == ' ' || key == escape_key) return;
    debug_count = player->command_count;
    // The count has to be stored before this call, because the actions read it from debug_count.
    if (DebugAction action = debug_keys[key]) {
        action();
        return;
    }
    show_message("That is not a valid debug command.");
}

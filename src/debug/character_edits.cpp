/*
 * Changes the player, the level around them and the wilderness map directly for the debug keys.
 * Numbers that come from a typed count are checked against their table, and one that does not fit
 * ends the command without a message. An edit that other values or the screen depend on either
 * raises the player's update and redraw flags or calls the function that brings them up to date.
 */
#include "debug/character_edits.h"

#include <algorithm>
#include <cstdio>

#include "data/artifact_file.h"
#include "data/terrain_file.h"
#include "debug/debug_input.h"
#include "effect/teleport.h"
#include "game/interface_commands.h"
#include "game/targeting.h"
#include "level/geometry.h"
#include "level/grid.h"
#include "level/level_changes.h"
#include "monster/monster_list.h"
#include "monster/monster_placement.h"
#include "object/artifact_activation.h"
#include "object/item.h"
#include "player/birth.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "player/timed_effects.h"
#include "player/vitals.h"
#include "terminal/message_log.h"
#include "terminal/rng.h"
#include "world/wild_blocks.h"

namespace {

constexpr int lowest_stat = 3;
constexpr int highest_stat = 118;
constexpr const char* stat_labels[stat_count] = {"STR: ", "INT: ", "WIS: ", "DEX: ", "CON: ", "CHR: "};
constexpr int default_wraith_turns = 100;
constexpr int horde_tries = 999;
constexpr int horde_distance = 3;

// Stats, gold and experience in turn; Escape keeps what was already set.
void debug_edit_character_values() {
    char prompt[32];
    long long value = 0;
    for (int stat = 0; stat < stat_count; ++stat) {
        std::snprintf(prompt, sizeof prompt, "%s (3-118): ", stat_labels[stat]);
        if (!ask_debug_number(prompt, player->stat_max[stat], 3, value)) return;
        // Clamped while still a long long, then narrowed: 999 becomes 118 and -5 becomes 3.
        const auto set = static_cast<int16_t>(std::clamp<long long>(value, lowest_stat, highest_stat));
        // The current value is set along with the maximum, so a drained stat does not stay
        // drained.
        player->stat_max[stat] = player->stat_cur[stat] = set;
    }
    if (!ask_debug_number("Gold: ", player->gold, 9, value)) return;
    // Nine typed characters reach 999999999 at most, which fits an int32_t.
    player->gold = static_cast<int32_t>(std::clamp<long long>(value, 0, 999999999));
    if (!ask_debug_number("Experience: ", player->max_exp, 9, value)) return;
    player->max_exp = player->exp = static_cast<int32_t>(std::clamp<long long>(value, 0, 999999999));
    // The level depends on the experience just set, so this comes after both fields.
    update_experience_level();
}

// The kinds a horde may stand on: floor, the trap-free floors of the shapes
// and the open ground of the surface.
bool horde_may_stand_on(int feature) {
    return feature == 1 || (feature >= 8 && feature <= 15) || feature == 84 || feature == 86 || feature == 88 ||
           feature == 89 || feature == 94 || feature == 135;
}

}  // namespace

// The order matters: the new table is rolled, the flags are raised, and the pending work runs
// before the rating is shown, so the screen already agrees with the message.
void reroll_life_rating() {
    roll_hit_point_table();
    player->update |= UPDATE_HP;
    player->redraw |= REDRAW_HP;
    player->window |= WINDOW_CHARACTER;
    run_pending_updates_and_redraws();
    int die = player->hit_die;
    // Integer percentage from the last table entry. With a hit die of 10 and a last entry of 280
    // it is 56000 / 559, shown as 100.
    show_message_formatted("Current Life Rating is %d/100.",
                           200 * player->hp_table[max_player_level - 1] / (51 * die + 49));
}

void debug_edit_character() {
    debug_edit_character_values();
    redraw_all_terminals();
}

void debug_make_artifact(int artifact) {
    // The test for values below 1 comes first, so the cast never sees a negative number; record 0
    // is refused as well.
    if (artifact < 1 || static_cast<size_t>(artifact) >= artifacts.count) return;
    if (spawn_fixed_artifact(artifact, player->y, player->x)) show_message("Allocated.");
}

void debug_wraithform(int count) {
    show_message("Wraithform!");
    change_wraith_timer(count > 0 ? count : default_wraith_turns);
}

void debug_summon_horde() {
    int y = player->y, x = player->x;
    for (int tries = 0; tries < horde_tries; ++tries) {
        random_grid_near(y, x, player->y, player->x, horde_distance);
        if (y == player->y && x == player->x) break;
        // Must come before grid_at, since a grid drawn near the edge can lie outside the level.
        if (!in_level_bounds(y, x)) continue;
        const GridCell& cell = grid_at(y, x);
        if (horde_may_stand_on(cell.feature) && cell.object_head == 0 && cell.monster == 0 && cell.field_head == 0)
            break;
    }
    place_horde_at(y, x);
}

void debug_teleport_to_target() {
    if (player->target_monster == 0 || !target_still_valid()) return;
    teleport_player_near_grid(player->target_y, player->target_x, 0);
}

// Draws random grids in a square around the player and changes the first that is not yet of the
// kind. The square starts at radius 3 with 30 tries; each time the tries run out it grows by one
// and gets eight tries per step of radius, so radius 4 gets 32.
void debug_set_terrain_nearby(int kind) {
    if (kind < 0 || static_cast<size_t>(kind) >= terrain_kinds.count) return;
    // The interior must hold a grid besides the player's, or no try counts.
    if (level_max_y - level_min_y < 3 || level_max_x - level_min_x < 3 ||
        (level_max_y - level_min_y == 3 && level_max_x - level_min_x == 3))
        return;
    const int widest = std::max(level_max_y - level_min_y, level_max_x - level_min_x);
    int radius = 3;
    int tries = 30;
    for (;;) {
        const int y = player->y + rng_below(2 * radius + 1) - radius;
        const int x = player->x + rng_below(2 * radius + 1) - radius;
        // Keeps off the level's outermost grids and the player's own. Such a draw uses up no try,
        // which is why the loop relies on the size check above to end.
        if (y <= level_min_y || x <= level_min_x || y >= level_max_y - 1 || x >= level_max_x - 1 ||
            (y == player->y && x == player->x))
            continue;
        GridCell& cell = grid_at(y, x);
        if (cell.feature != kind) {
            // Objects and the monster are removed while the grid still has its old terrain, so
            // neither is left standing in the new one.
            if (cell.object_head != 0) delete_item(cell.object_head);
            if (cell.monster != 0) remove_monster(cell.monster);
            cell.info &= static_cast<uint8_t>(~GRID_MARK);
            set_grid_feature(y, x, kind);
            player->update |= UPDATE_VIEW | UPDATE_MONSTER_LIGHTS | UPDATE_MONSTERS;
            return;
        }
        // Only a grid that already has the wanted terrain uses up a try.
        if (--tries > 0) continue;
        // Every grid the search can reach is of the kind already.
        if (++radius > widest) return;
        tries = 8 * radius;
    }
}

void debug_know_wilderness() {
    for (int y = 0; y < wild_size; ++y)
        for (int x = 0; x < wild_size; ++x) wild_map_rows[y][x].flags |= WILD_KNOWN;
}

/*
 * Changes what the player knows of the level, the terrain of single grids and what the side
 * displays track. Mapping and enlightening set mark bits on the level's contents and forgetting
 * clears them; the map itself is not drawn here, as bits added to the player's update, redraw and
 * window fields leave that to later work. A terrain change during play is drawn at once instead.
 * Both mapping entry points end in one box scan, which clips its box before it touches a cell,
 * because the grid accessor checks no bounds.
 */
#include "level/level_changes.h"

#include <algorithm>
#include <cstdint>

#include "game/map_panel.h"
#include "level/field_pool.h"
#include "level/geometry.h"
#include "level/grid.h"
#include "level/level_gen.h"
#include "level/map_display.h"
#include "level/view.h"
#include "monster/monster_list.h"
#include "monster/monster_placement.h"
#include "monster/monster_visibility.h"
#include "object/item.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "player/virtues.h"
#include "terminal/key_input.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"

namespace {


// Every monster is shown as detected until the next repairs let it fade.
void mark_every_monster_detected() {
    // Slot 0 stands for no monster and a slot with race 0 is empty. The transient bits go in
    // before update_monster_view, so that they are already set when the monster's view is worked
    // out.
    for (int i = 1; i < monster_top; ++i) {
        MonsterRecord& monster = monster_list[i];
        if (monster.race == 0) continue;
        monster.transient |= TRANSIENT_SHOW | TRANSIENT_MARK;
        monster_repair_pending = 1;
        update_monster_view(i, false);
    }
}

// One scanned grid: known unless it is a wall or vein itself, and so are the
// walls around it.
void map_one_grid(int y, int x) {
    GridCell& cell = grid_at(y, x);
    const int f = cell.feature;
    // Secret doors and the range from magma to the collapsed archway leave before the neighbours
    // are looked at, so solid rock reveals nothing behind it. A wall becomes known through an open
    // grid beside it.
    if (f == FEAT_SECRET_DOOR || (f >= FEAT_MAGMA && f <= FEAT_COLLAPSED_ARCHWAY)) return;
    // Plain floors stay unknown to mapping.
    if (cell.feature > FEAT_DUSTY_FLAGSTONE) cell.info |= GRID_MARK;
    for (int i = 0; i < 8; ++i) {
        const int ny = y + ordered_row_step[static_cast<size_t>(i)];
        const int nx = x + ordered_column_step[static_cast<size_t>(i)];
        if (!in_level_bounds(ny, nx)) continue;
        GridCell& next = grid_at(ny, nx);
        if (next.feature >= FEAT_SECRET_DOOR) next.info |= GRID_MARK;
    }
}

// Scans rows y1..y2 and columns x1..x2, kept to the level's interior.
void map_box(int y1, int x1, int y2, int x2) {
    // The clip by one grid keeps the scan off the outer rows and columns, which can still be
    // marked as neighbours. On a level of 66 rows, a request for 0 to 65 becomes 1 to 64.
    y1 = std::max(y1, level_min_y + 1);
    x1 = std::max(x1, level_min_x + 1);
    y2 = std::min(y2, level_max_y - 2);
    x2 = std::min(x2, level_max_x - 2);
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) map_one_grid(y, x);
    player->redraw |= REDRAW_MAP;
    player->window |= WINDOW_OVERHEAD | WINDOW_DUNGEON;
}

// Every object lying on the level, not carried, seen or not.
void mark_floor_objects(uint8_t seen) {
    for (int i = 1; i < item_high_water && i < item_list_capacity; ++i) {
        Item& item = item_list[i];
        if (item.kind != 0 && item.held_by == 0) item.marked = seen;
    }
}

}  // namespace

void map_surroundings() {
    // The four sides are drawn separately, 31 to 40 rows and 31 to 50 columns away, so the player
    // is not reliably at the middle of the mapped box.
    const int y1 = player->y - (31 + rng_below(10));
    const int y2 = player->y + (31 + rng_below(10));
    const int x1 = player->x - (31 + rng_below(20));
    const int x2 = player->x + (31 + rng_below(20));
    map_box(y1, x1, y2, x2);
}

void map_level_or_surroundings() {
    if (player->depth > 0)
        map_box(level_min_y, level_min_x, level_max_y - 1, level_max_x - 1);
    else
        map_surroundings();
}

void enlighten_level() {
    adjust_virtue(VIRTUE_KNOWLEDGE, 1);
    adjust_virtue(VIRTUE_ENLIGHTENMENT, 1);
    mark_floor_objects(1);
    mark_every_monster_detected();
    // No neighbour step is needed here as in map_one_grid, since the walk covers the whole level,
    // border included.
    for (int y = level_min_y; y < level_max_y; ++y)
        for (int x = level_min_x; x < level_max_x; ++x) {
            GridCell& cell = grid_at(y, x);
            if (cell.feature > FEAT_DUSTY_FLAGSTONE) cell.info |= GRID_MARK;
        }
    player->update |= UPDATE_MONSTERS;
    player->redraw |= REDRAW_MAP;
    player->window |= WINDOW_OVERHEAD | WINDOW_DUNGEON;
}

void forget_whole_level() {
    for (int y = level_min_y; y < level_max_y; ++y)
        for (int x = level_min_x; x < level_max_x; ++x) grid_at(y, x).info &= static_cast<uint8_t>(~GRID_MARK);
    mark_floor_objects(0);
    for (int i = 1; i < field_capacity; ++i)
        if (field_list[i].kind != 0) field_list[i].info &= static_cast<uint16_t>(~FIELD_INFO_MARK);
    player->update |= UPDATE_VIEW | UPDATE_MONSTERS;
    player->redraw |= REDRAW_MAP;
    player->window |= WINDOW_OVERHEAD | WINDOW_DUNGEON;
}

void set_grid_feature(int y, int x, int feature) {
    grid_at(y, x).feature = static_cast<uint8_t>(feature);
    // While a level is being generated level_ready is 0, and the new terrain is merely stored.
    if (level_ready) memorize_and_redraw_grid(y, x);
}

void interrupt_player(bool leave_search) {
    // Redraw and update bits are raised just for a state that was active, so interrupting an idle
    // player asks for no drawing. The input flush at the end depends on its option alone.
    if (player->resting != 0) {
        player->resting = 0;
        player->redraw |= REDRAW_STATE;
    }
    if (player->command_repeat != 0) {
        player->command_repeat = 0;
        player->redraw |= REDRAW_STATE;
    }
    if (player->running != 0) {
        player->running = 0;
        // A run may have left the panel off centre on purpose.
        if (option_on(opt::center_player) && option_on(opt::avoid_center)) recenter_map_panel();
        player->update |= UPDATE_LIGHT;
    }
    if (leave_search && player->searching) {
        player->searching = 0;
        player->update |= UPDATE_BONUS;
        player->redraw |= REDRAW_STATE;
    }
    if (option_on(opt::flush_disturb)) request_input_flush();
}

void track_monster_health(int index) {
    player->health_monster = static_cast<int16_t>(index);
    player->redraw |= REDRAW_HEALTH;
}

void track_monster_race(int16_t race) {
    player->recall_race = race;
    player->window |= WINDOW_MONSTER_RECALL;
}

void track_item_kind(int16_t kind) {
    player->recall_kind = kind;
    player->window |= WINDOW_OBJECT_RECALL;
}

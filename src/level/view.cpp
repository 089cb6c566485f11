/*
 * Works out which grids the player sees, which of them are lit by the player, by monsters or by
 * items, and how many steps sound takes from the player to the grids around. The view walk fills
 * view_list and sets GRID_VIEW; monster light and the sound flow both read that flag, so the view
 * has to be current before they run. The view and light passes mark the earlier state with
 * GRID_TEMP, compare it with the new one and redraw the grids that changed. They share temp_list
 * with the sound flow as scratch space, and each user leaves its count at 0 for the next.
 */
#include "level/view.h"

#include "data/item_kind_file.h"
#include "data/monster_race_file.h"
#include "level/geometry.h"
#include "level/grid.h"
#include "level/map_display.h"
#include "level/sight_tables.h"
#include "monster/monster_list.h"
#include "monster/monster_visibility.h"
#include "object/item.h"
#include "object/item_flags.h"
#include "player/player_record.h"
#include "terminal/option_table.h"

// The grids that hold GRID_VIEW; list and flag are set and cleared together.
GridList<1536> view_list{};
// Scratch space: recompute_view appends to it without emptying it first, so it must come in with a
// count of 0.
GridList<2000> temp_list{};
// The grids lit at the last recompute. It is larger than temp_list, so copying the whole scratch
// list into it fits.
GridList<2500> monster_light_list{};

int16_t flow_centre_y = 0;
int16_t flow_centre_x = 0;
// A grid whose flow_stamp equals this was reached by the latest flow; its flow_cost is stale
// otherwise.
uint8_t flow_stamp_counter = 0;

namespace {

using Slopes = std::array<uint32_t, slope_bit_words>;

// Slopes 0..134: four full words and seven bits.
constexpr Slopes all_slopes = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0x7Fu};

// Tells whether at least one of an entry's slopes is still open.
bool any_common(const Slopes& mask, const Slopes& bits) {
    for (int w = 0; w < slope_bit_words; ++w)
        if (mask[w] & bits[w]) return true;
    return false;
}

void remove_slopes(Slopes& mask, const Slopes& bits) {
    for (int w = 0; w < slope_bit_words; ++w) mask[w] &= ~bits[w];
}

// The two comparisons give one step or none: from 5 toward 9 is 6, from 5 toward 5 stays 5.
int step_toward(int from, int to) { return from + (to > from) - (to < from); }

// A wall is seen by the light on its face toward the player.
bool neighbour_toward_player_glows(int y, int x) {
    // With the player and the wall both on the level, the grid between them is too, so no bounds
    // check is needed.
    return (grid_at(step_toward(y, player->y), step_toward(x, player->x)).info & GRID_GLOW) != 0;
}

// Whether the light sources lighting grids now stand out of the player's view.
bool light_source_hidden = false;

void note_light_source(int y, int x) {
    // Holds for the marking calls that follow, so it must be set anew before each source spreads
    // its light.
    light_source_hidden = !in_level_bounds(y, x) || (grid_at(y, x).info & GRID_VIEW) == 0;
}

bool item_carries_light(const Item& item) {
    uint32_t f1 = 0;
    uint32_t f2 = 0;
    uint32_t f3 = 0;
    item_flags(item, f1, f2, f3);
    return (f3 & ITEM3_LITE) != 0;
}

// The monster standing on a grid whose light changed may have come into or
// gone out of sight.
void relight_grid(int y, int x) {
    const GridCell& cell = grid_at(y, x);
    // Out of view a change of light shows nothing, so neither monster nor map is touched.
    if ((cell.info & GRID_VIEW) == 0) return;
    if (cell.monster != 0) update_monster_view(cell.monster, false);
    memorize_and_redraw_grid(y, x);
}

bool floor_passes_sound(int feature) {
    // Closed doors and see-through obstacles carry the wall bit but let sound by. Rubble, 49, has
    // the wall bit without the see-through bit and stops it.
    return !terrain_is_wall_like(feature) || feature == FEAT_CLOSED_DOOR || terrain_is_see_through(feature);
}

// One octant of the view: the grids of the view table whose slopes are not
// yet blocked, walked breadth-first.
void walk_octant(int octant, int radius, bool torch_grids) {
    const int py = player->y;
    const int px = player->x;
    // Each set bit is a slope still open. Walls clear bits as the walk goes outward, and each
    // octant starts with its own full mask.
    Slopes mask = all_slopes;
    const ViewGridEntry* const origin = &view_table[0];
    // Each entry is queued at most twice (as two grids' successor).
    std::array<const ViewGridEntry*, 2 * octant_grid_count> queue;
    int tail = 0;
    queue[tail++] = &view_table[1];
    queue[tail++] = &view_table[2];
    const ViewGridEntry* last_queued = origin;
    auto enqueue = [&](const ViewGridEntry* next) {
        // A successor that is the origin stands for none. Neighbouring entries can share a
        // successor, and comparing with the last one queued drops the repeat when they come one
        // after the other; a repeat that slips through only finds its grid already viewed.
        if (next == origin || next == last_queued || tail >= static_cast<int>(queue.size())) return;
        queue[tail++] = next;
        last_queued = next;
    };

    for (int head = 0; head < tail; ++head) {
        const ViewGridEntry* entry = queue[head];
        // An entry with no open slope is in shadow, and it queues no successors of its own.
        if (!any_common(mask, entry->slope_bits)) continue;
        const int y = py + entry->row_offset[octant];
        const int x = px + entry->column_offset[octant];
        if (!in_level_bounds(y, x)) {
            // The edge of the level casts a shadow just as a wall does.
            remove_slopes(mask, entry->slope_bits);
            continue;
        }
        GridCell& cell = grid_at(y, x);
        uint8_t info = cell.info;
        // Records that the grid was remembered before this view, which the blindness check in
        // recompute_view relies on. A grid reached again in a later octant leaves the loop before
        // the write below, so a mark made during this same walk is not taken for an old memory.
        if (info & GRID_MARK) info |= GRID_SEEN;
        const bool in_reach = entry->distance <= radius;

        if (!blocks_sight(cell)) {
            // Done before the check for an earlier octant: grids on the border belong to two
            // octants, and this one must still go on beyond them.
            enqueue(entry->next_along_axis);
            enqueue(entry->next_on_diagonal);
            // Seen already from an earlier octant.
            if (info & GRID_VIEW) continue;
            info |= GRID_VIEW;
            // GRID_TEMP is dropped wherever the player's light arrives or goes, since
            // recompute_view redraws only viewed grids without it. A grid seen before under the
            // same light keeps the bit and is left alone.
            if (in_reach) {
                if (!(info & GRID_PLAYER_LIT)) info = (info | GRID_PLAYER_LIT) & ~GRID_TEMP;
            } else if (info & GRID_PLAYER_LIT) {
                info &= static_cast<uint8_t>(~(GRID_PLAYER_LIT | GRID_TEMP));
            }
            const bool player_lit = (info & GRID_PLAYER_LIT) != 0;
            const bool glowing = (info & GRID_GLOW) != 0;
            // Plain floor lit only by the player is remembered just with the option on; other open
            // terrain is remembered under either light.
            const bool remember = cell.feature == FEAT_FLOOR ? (player_lit && torch_grids) || glowing : player_lit || glowing;
            if (remember) info |= GRID_MARK;
        } else {
            // Must come before the check for an earlier octant, as the wall has to block this
            // octant's mask too.
            remove_slopes(mask, entry->slope_bits);
            if (info & GRID_VIEW) continue;
            info |= GRID_VIEW;
            if (in_reach) {
                if (!(info & GRID_PLAYER_LIT)) info &= static_cast<uint8_t>(~GRID_TEMP);
                info |= GRID_PLAYER_LIT | GRID_MARK;
            } else {
                if (info & GRID_PLAYER_LIT) info &= static_cast<uint8_t>(~(GRID_PLAYER_LIT | GRID_TEMP));
                // Beyond the player's light, a glowing wall is remembered only if its near side
                // glows, so a lit room's wall is not learned from the dark outside.
                if ((info & GRID_GLOW) && neighbour_toward_player_glows(y, x)) info |= GRID_MARK;
            }
        }
        cell.info = info;
        view_list.append(y, x);
    }
}

}  // namespace

void recompute_view() {
    const int py = player->y;
    const int px = player->x;
    const int radius = player->light_radius;

    // The old view goes to the scratch list, marked, so that only grids whose
    // look changes are redrawn.
    for (int i = 0; i < view_list.count; ++i) {
        const int y = view_list.y[i];
        const int x = view_list.x[i];
        if (!in_level_bounds(y, x)) continue;
        GridCell& cell = grid_at(y, x);
        // The view list holds at most 1536 grids and the scratch list 2000, so an old view fits
        // when the scratch list starts empty.
        if ((cell.info & GRID_VIEW) && temp_list.count < temp_list.capacity) {
            temp_list.append(y, x);
            cell.info |= GRID_TEMP;
        }
        cell.info &= static_cast<uint8_t>(~GRID_VIEW);
    }
    view_list.count = 0;

    // A player off the level sees nothing, but the old view is still let go.
    if (in_level_bounds(py, px)) {
        // The octants begin at the neighbouring grids, so the player's own grid is lit and listed
        // by hand.
        GridCell& here = grid_at(py, px);
        here.info |= GRID_VIEW;
        // A light that went out leaves the player's own grid dark too.
        if (radius >= 1)
            here.info |= GRID_PLAYER_LIT;
        else
            here.info &= static_cast<uint8_t>(~GRID_PLAYER_LIT);
        if (here.info & GRID_MARK) here.info |= GRID_SEEN;
        view_list.append(py, px);
        const bool torch_grids = option_on(opt::view_torch_grids);
        for (int octant = 0; octant < octant_count; ++octant) walk_octant(octant, radius, torch_grids);
    }

    for (int i = 0; i < view_list.count; ++i) {
        const int y = view_list.y[i];
        const int x = view_list.x[i];
        GridCell& cell = grid_at(y, x);
        const bool seen_before = (cell.info & GRID_SEEN) != 0;
        cell.info &= static_cast<uint8_t>(~GRID_SEEN);
        // A blind player learns nothing new of the map.
        if (player->blindness != 0 && !seen_before) {
            // Takes back a mark the walk has just made, while grids remembered earlier go on to be
            // noted.
            cell.info &= static_cast<uint8_t>(~GRID_MARK);
            continue;
        }
        if (cell.info & (GRID_GLOW | GRID_MONSTER_LIT | GRID_PLAYER_LIT)) {
            note_grid_contents(cell);
            // What still has GRID_TEMP was in view before with the same player light and looks no
            // different.
            if (!(cell.info & GRID_TEMP)) redraw_grid(y, x);
        }
    }

    const bool perma_grids = option_on(opt::view_perma_grids);
    for (int i = 0; i < temp_list.count; ++i) {
        const int y = temp_list.y[i];
        const int x = temp_list.x[i];
        if (!in_level_bounds(y, x)) continue;
        GridCell& cell = grid_at(y, x);
        cell.info &= static_cast<uint8_t>(~(GRID_TEMP | GRID_SEEN));
        // What passes this point has dropped out of view.
        if (cell.info & GRID_VIEW) continue;
        // Glowing floor is forgotten on leaving view unless the option keeps it; walls stay on the
        // map.
        if ((cell.info & GRID_GLOW) && !perma_grids && !terrain_is_wall_like(cell.feature))
            cell.info &= static_cast<uint8_t>(~GRID_MARK);
        cell.info &= static_cast<uint8_t>(~GRID_PLAYER_LIT);
        redraw_grid(y, x);
    }
    temp_list.count = 0;
}

void mark_monster_lit_grid(int y, int x) {
    if (!in_level_bounds(y, x)) return;
    GridCell& cell = grid_at(y, x);
    // The second test also keeps a grid lit by several sources from entering the list twice.
    if ((cell.info & GRID_VIEW) == 0 || (cell.info & GRID_MONSTER_LIT) != 0) return;
    // A hidden source lights the floor the player sees, never the wall faces.
    if (blocks_sight(cell) && light_source_hidden) return;
    temp_list.append(y, x);
    cell.info |= GRID_MONSTER_LIT;
}

void light_around_monster(int y, int x, int radius) {
    // Goes by the wall bit alone, so see-through obstacles stop this light as well.
    auto open = [](int gy, int gx) { return in_level_bounds(gy, gx) && !terrain_is_wall_like(grid_at(gy, gx).feature); };
    mark_monster_lit_grid(y, x);
    if (radius < 1) return;
    for (int d = 0; d < 8; ++d) mark_monster_lit_grid(y + ordered_row_step[d], x + ordered_column_step[d]);
    if (radius < 2) return;
    // The four straight directions, then the four diagonals, of the search order.
    for (int d = 0; d < 4; ++d) {
        const int dy = ordered_row_step[d];
        const int dx = ordered_column_step[d];
        if (!open(y + dy, x + dx)) continue;
        // Marks a row of three across the direction. For a step of 0 rows and 1 column, that is
        // rows y - 1 to y + 1 at column x + 2.
        for (int side = -1; side <= 1; ++side) mark_monster_lit_grid(y + 2 * dy + side * dx, x + 2 * dx + side * dy);
        // The third row needs the second grid open as well, so light does not jump over a wall.
        if (radius < 3 || !open(y + 2 * dy, x + 2 * dx)) continue;
        for (int side = -1; side <= 1; ++side) mark_monster_lit_grid(y + 3 * dy + side * dx, x + 3 * dx + side * dy);
    }
    if (radius < 3) return;
    for (int d = 4; d < 8; ++d) {
        const int dy = ordered_row_step[d];
        const int dx = ordered_column_step[d];
        // Diagonals reach two steps even at radius 3, which keeps the lit area roughly round.
        if (open(y + dy, x + dx)) mark_monster_lit_grid(y + 2 * dy, x + 2 * dx);
    }
}

void recompute_monster_lights() {
    // A blind player sees no such light, so the old grids are put out and no new ones are looked
    // for.
    if (player->blindness != 0) {
        for (int i = 0; i < monster_light_list.count; ++i) {
            const int y = monster_light_list.y[i];
            const int x = monster_light_list.x[i];
            if (!in_level_bounds(y, x)) continue;
            grid_at(y, x).info &= static_cast<uint8_t>(~GRID_MONSTER_LIT);
            memorize_and_redraw_grid(y, x);
        }
        monster_light_list.count = 0;
        return;
    }

    // The old light is marked, so that grids lit before and after are left alone.
    for (int i = 0; i < monster_light_list.count; ++i) {
        const int y = monster_light_list.y[i];
        const int x = monster_light_list.x[i];
        if (!in_level_bounds(y, x)) continue;
        GridCell& cell = grid_at(y, x);
        cell.info = static_cast<uint8_t>((cell.info | GRID_TEMP) & ~GRID_MONSTER_LIT);
    }
    temp_list.count = 0;

    for (int i = 1; i < monster_top; ++i) {
        const MonsterRecord& monster = monster_list[i];
        if (monster.race == 0 || monster.distance > monster_light_range) continue;
        const uint32_t flags7 = monster_races.records[monster.race].flags[6];
        // The two flags add up: the first alone gives 1, the second 2, both together 3.
        const int radius = ((flags7 & MONSTER7_LITE_1) ? 1 : 0) + ((flags7 & MONSTER7_LITE_2) ? 2 : 0);
        if (radius == 0) continue;
        note_light_source(monster.y, monster.x);
        light_around_monster(monster.y, monster.x, radius);
    }

    const int py = player->y;
    const int px = player->x;
    for (int i = 1; i < item_high_water && item_list != nullptr; ++i) {
        const Item& item = item_list[i];
        if (item.kind == 0 || (item.y == 0 && item.x == 0)) continue;
        // Distance is tested first, so flags are worked out only for items close enough to matter.
        if (grid_distance(item.y, item.x, py, px) > monster_light_range || !item_carries_light(item)) continue;
        note_light_source(item.y, item.x);
        light_around_monster(item.y, item.x, 1);
    }
    // A later direct call lights as for a source in view.
    light_source_hidden = false;

    // This pass handles only grids that lost their light. It has to run before the list is
    // refilled below, which would lose track of them.
    for (int i = 0; i < monster_light_list.count; ++i) {
        const int y = monster_light_list.y[i];
        const int x = monster_light_list.x[i];
        if (!in_level_bounds(y, x)) continue;
        GridCell& cell = grid_at(y, x);
        if (cell.info & GRID_MONSTER_LIT) continue;
        cell.info &= static_cast<uint8_t>(~GRID_TEMP);
        relight_grid(y, x);
    }
    monster_light_list.count = 0;

    for (int i = 0; i < temp_list.count; ++i) {
        const int y = temp_list.y[i];
        const int x = temp_list.x[i];
        if (!in_level_bounds(y, x)) continue;
        GridCell& cell = grid_at(y, x);
        // The bit means lit before and still lit, so it is just cleared; without it the grid is
        // newly lit and needs drawing.
        if (cell.info & GRID_TEMP)
            cell.info &= static_cast<uint8_t>(~GRID_TEMP);
        else
            relight_grid(y, x);
        monster_light_list.append(y, x);
    }
    temp_list.count = 0;
}

void forget_sound_flow() {
    // No grid has these coordinates, so the next update can't find the old centre in view and
    // starts afresh.
    flow_centre_y = -1;
    flow_centre_x = -1;
}

void update_flow_from_player() {
    // The ring below would overwrite a scratch list still in use, so the update is put off.
    if (temp_list.count != 0) return;
    // Recomputed only once the player has lost sight of the old centre.
    if (in_level_bounds(flow_centre_y, flow_centre_x) && (grid_at(flow_centre_y, flow_centre_x).info & GRID_VIEW))
        return;
    const int py = player->y;
    const int px = player->x;
    if (!in_level_bounds(py, px)) return;
    flow_centre_y = static_cast<int16_t>(py);
    flow_centre_x = static_cast<int16_t>(px);

    // Stamps above 128 drop by 128, so 200 becomes 72, and the others become 0. The highest left
    // is 127, so none can be mistaken for the new stamp, 128.
    if (flow_stamp_counter == 255) {
        // Old stamps keep their order below the counter's new range.
        for (int y = level_min_y; y < level_max_y; ++y)
            for (int x = level_min_x; x < level_max_x; ++x) {
                GridCell& cell = grid_at(y, x);
                cell.flow_stamp = static_cast<uint8_t>(cell.flow_stamp > 128 ? cell.flow_stamp - 128 : 0);
            }
        flow_stamp_counter = 128;
    } else {
        ++flow_stamp_counter;
    }

    GridCell& start = grid_at(py, px);
    start.flow_stamp = flow_stamp_counter;
    start.flow_cost = 0;
    // The scratch list's arrays serve as a ring; its count stays 0.
    constexpr int ring = temp_list.capacity;
    int head = 0;
    int tail = 0;
    temp_list.y[tail] = static_cast<int16_t>(py);
    temp_list.x[tail] = static_cast<int16_t>(px);
    tail = 1;
    while (head != tail) {
        const int y = temp_list.y[head];
        const int x = temp_list.x[head];
        head = (head + 1) % ring;
        const int cost = grid_at(y, x).flow_cost + 1;
        // Sound goes no further than this limit; the farthest grids stamped have a cost of one
        // less.
        if (cost >= flow_cost_limit) continue;
        for (int d = 0; d < 8; ++d) {
            const int ny = y + ordered_row_step[d];
            const int nx = x + ordered_column_step[d];
            if (!in_level_bounds(ny, nx)) continue;
            GridCell& next = grid_at(ny, nx);
            // Each grid is stamped when first reached, and since the walk spreads outward evenly,
            // that first cost is also the lowest.
            if (next.flow_stamp == flow_stamp_counter || !floor_passes_sound(next.feature)) continue;
            next.flow_stamp = flow_stamp_counter;
            next.flow_cost = static_cast<uint8_t>(cost);
            const int after = (tail + 1) % ring;
            // With the ring full the grid keeps its stamp and cost, but sound does not spread on
            // from it.
            if (after == head) continue;
            temp_list.y[tail] = static_cast<int16_t>(ny);
            temp_list.x[tail] = static_cast<int16_t>(nx);
            tail = after;
        }
    }
}

void clear_view_grids() {
    for (int i = 0; i < view_list.count; ++i) {
        const int y = view_list.y[i];
        const int x = view_list.x[i];
        if (!in_level_bounds(y, x)) continue;
        // Only view and player light are taken away; what the player remembers of the grid stays.
        grid_at(y, x).info &= static_cast<uint8_t>(~(GRID_VIEW | GRID_PLAYER_LIT));
        redraw_grid(y, x);
    }
    view_list.count = 0;
}

void clear_monster_lights() {
    for (int i = 0; i < monster_light_list.count; ++i) {
        const int y = monster_light_list.y[i];
        const int x = monster_light_list.x[i];
        // Clears the flags without redrawing, unlike clear_view_grids.
        if (in_level_bounds(y, x)) grid_at(y, x).info &= static_cast<uint8_t>(~GRID_MONSTER_LIT);
    }
    monster_light_list.count = 0;
}

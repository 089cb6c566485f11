/*
 * Carries a bolt, beam, ball or breath from its source to what it hits. cast_projection wraps
 * run_call, which finds the starting grid, follows the path, gathers the affected grids in rings,
 * draws them, and then calls the stages in projection_routines: grids, items, monsters and lastly
 * the player. A stage can lead to another cast, so the record of affected monsters is saved around
 * each call and reflections are counted. Monsters queued as dying wait in a ring buffer until the
 * call that found it empty has finished its stages.
 */
#include "effect/projection.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "data/field_kind_file.h"
#include "data/monster_race_file.h"
#include "effect/projection_grid.h"
#include "effect/projection_monster.h"
#include "effect/projection_player.h"
#include "effect/projection_types.h"
#include "game/map_panel.h"
#include "level/field_actions.h"
#include "level/field_pool.h"
#include "level/geometry.h"
#include "level/grid.h"
#include "level/map_display.h"
#include "level/level_changes.h"
#include "monster/monster_death.h"
#include "monster/monster_damage.h"
#include "monster/monster_list.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"
#include "terminal/terminal.h"

ProjectionRoutines projection_routines = {projection_hit_grid, projection_hit_items, projection_hit_monster,
                                          projection_hit_player};
AffectedMonsters affected_monsters;

namespace {

// The pending deaths live for the run: never saved, never reset.
constexpr int ring_size = 100;
// Equal read and write positions mean an empty buffer, so one place stays unused and at most 99
// deaths can wait.
std::array<int16_t, ring_size> dying{};
int16_t dying_write = 0;
int16_t dying_read = 0;

int reflection_depth = 0;

// A ball covers at most 1257 grids: no line test passes beyond distance 20.
constexpr int area_capacity = 1257;
constexpr int ring_table_size = 32;
constexpr int ball_radius_max = 30;
constexpr int breath_span_max = 29;

// Grids are stored nearest ring first; those at distance d run from rings[d] up to but not
// including rings[d + 1]. With one grid at distance 0 and eight at distance 1, rings begins 0, 1,
// 9. The path grids of a beam come ahead and fall into ring 0.
struct ProjectionArea {
    std::array<int16_t, area_capacity> y{};
    std::array<int16_t, area_capacity> x{};
    int count = 0;
    std::array<int, ring_table_size> rings{};

    void add(int gy, int gx) {
        if (count >= area_capacity) return;
        y[static_cast<size_t>(count)] = static_cast<int16_t>(gy);
        x[static_cast<size_t>(count)] = static_cast<int16_t>(gx);
        ++count;
    }
};

bool inside_level(int y, int x) { return y >= level_min_y && y < level_max_y && x >= level_min_x && x < level_max_x; }
bool strictly_inside_level(int y, int x) {
    return y > level_min_y && y < level_max_y - 1 && x > level_min_x && x < level_max_x - 1;
}

bool shown_on_screen(int y, int x) {
    return y >= panel_row_min && y <= panel_row_max && x >= panel_col_min && x <= panel_col_max &&
           (grid_at(y, x).info & GRID_VIEW) != 0;
}

void refresh_if_asked() {
    if (option_on(opt::fresh_before)) terminal_refresh();
}

void wait_a_step(int delay) { terminal_control(terminal_control_delay, delay); }

void draw_point(int y, int x, int type) {
    const GlyphPicture picture = projection_bolt_picture(y, x, y, x, type);
    print_char_at_grid(picture.ch, picture.attr, y, x);
}

// A disintegration ball clears what it reaches before any stage runs.
void disintegrate_grid(int y, int x) {
    GridCell& cell = grid_at(y, x);
    field_clear_cell(cell);
    if (grid_accepts_object(cell)) {
        const int f = cell.feature;
        // A tree leaves stumps and other terrain becomes floor, but patterns and the features from
        // FEAT_DEEP_WATER to FEAT_STUMPS are kept.
        if (!(terrain_is_pattern(f) || (f >= FEAT_DEEP_WATER && f <= FEAT_STUMPS))) {
            const int next = terrain_is_tree(f) ? FEAT_STUMPS : FEAT_FLOOR;
            set_grid_feature(y, x, next);
        }
    }
    player->update |= UPDATE_VIEW | UPDATE_MONSTER_LIGHTS | UPDATE_MONSTERS | UPDATE_FLOW;
}

void build_ball(ProjectionArea& area, int cy, int cx, int radius, int type) {
    const bool disintegrate = type == GF_DISINTEGRATE;
    for (int d = 0; d <= radius; ++d) {
        for (int y = cy - d; y <= cy + d; ++y)
            for (int x = cx - d; x <= cx + d; ++x) {
                if (!inside_level(y, x) || grid_distance(cy, cx, y, x) != d) continue;
                // Grids are cleared from the centre outward while the rings are still being built,
                // so tests for farther grids meet the changed level. A permanent field shields its
                // grid and keeps it out of the area.
                if (disintegrate) {
                    if (!disintegration_line_clear(cy, cx, y, x)) continue;
                    if (field_list_flags(grid_at(y, x).field_head, FIELD_INFO_PERM) != 0) continue;
                    disintegrate_grid(y, x);
                } else if (!projection_line_clear(cy, cx, y, x)) {
                    continue;
                }
                area.add(y, x);
            }
        area.rings[static_cast<size_t>(d + 1)] = area.count;
    }
}

// The cone counts its steps by distance from the source, so that a diagonal
// breath is as wide as one along a row.
int build_breath(ProjectionArea& area, int sy, int sx, int cy, int cx, int radius) {
    const int span = grid_distance(sy, sx, cy, cx);
    // Keeps span plus radius within 29: with the centre 25 grids away, a radius of 10 is cut to 4.
    radius = std::max(0, std::min(radius, breath_span_max - span));
    int by = sy, bx = sx, line = 0, step = 0;
    for (int s = 0; s <= span + radius; ++s) {
        while (by != cy || bx != cx) {
            // The step is tried on copies and taken over only if it lies no farther than s from
            // the source.
            int ny = by, nx = bx, nline = line, nstep = step;
            step_projection_path(ny, nx, sy, sx, cy, cx, nline, nstep);
            if (grid_distance(sy, sx, ny, nx) > s) break;
            by = ny, bx = nx, line = nline, step = nstep;
        }
        // The half-width grows evenly up to the centre and then stays: radius 3 over a span of 6
        // gives 1 at step 2, 2 at step 5 and 3 from step 6 on.
        const int r = span == 0 ? 0 : (s <= span ? radius * s / span : radius);
        for (int c = 0; c <= r; ++c)
            for (int y = by - c; y <= by + c; ++y)
                for (int x = bx - c; x <= bx + c; ++x) {
                    if (!strictly_inside_level(y, x)) continue;
                    // A grid has one distance from the source and one from the path point, so
                    // these exact matches add it no more than once.
                    if (grid_distance(sy, sx, y, x) != s || grid_distance(by, bx, y, x) != c) continue;
                    if (!projection_line_clear(by, bx, y, x)) continue;
                    area.add(y, x);
                }
        area.rings[static_cast<size_t>(s + 1)] = area.count;
    }
    return span + radius + 1;
}

// Turns a bolt back from a reflecting monster toward the caster's square.
void reflect(int index, int sy, int sx, int damage, int type, uint16_t flags) {
    MonsterRecord& monster = monster_list[index];
    int ty = sy, tx = sx;
    // Nine tries for a random grid in the 3 by 3 block around the source that the monster has a
    // clear line to; if none fits, the source's own grid is the target.
    for (int draw = 0; draw < 9; ++draw) {
        const int y = sy - 1 + rng_below(3), x = sx - 1 + rng_below(3);
        if (inside_level(y, x) && line_of_sight_clear(monster.y, monster.x, y, x)) {
            ty = y, tx = x;
            break;
        }
    }
    if (monster.visible) {
        show_message("The attack bounces!");
        monster_races.records[monster.race].lore_flags[1] |= MONSTER2_REFLECTING;
    }
    ++reflection_depth;
    // The monster becomes the source. run_call has already cleared PF_JUMP from these flags, so
    // the bolt sets out from the monster's grid.
    cast_projection(index, 0, ty, tx, damage, type, flags);
    --reflection_depth;
}

void drain_dying_monsters() {
    // The write position is read afresh each turn, so monsters queued by a burst are handled in
    // the same loop. The read position moves only after a monster is dealt with; until then the
    // queue isn't empty, and a nested cast doesn't start draining too.
    while (dying_read != dying_write) {
        const int index = dying[static_cast<size_t>(dying_read)];
        // Another effect may have freed the slot for a living newcomer.
        const bool still_dying = index > 0 && index < monster_top && monster_list[index].race != 0 &&
                                 monster_list[index].hp < 0;
        if (still_dying) {
            burst_dying_monster(index, 136);
            resolve_monster_kill(index, true);
            remove_monster(index);
        }
        dying_read = static_cast<int16_t>((dying_read + 1) % ring_size);
    }
}

bool run_call(int who, int radius, int ty, int tx, int damage, int type, uint16_t flags) {
    // Noted before anything happens: a call that starts with deaths already waiting doesn't drain
    // them.
    const bool drains = dying_read == dying_write;
    const int cube = delay_factor * delay_factor * delay_factor;
    const bool blind = player->blindness != 0;
    if (type == GF_ROCKET) flags |= PF_STOP;

    bool jumped = false;
    int sy, sx;
    if (flags & PF_JUMP) {
        sy = ty, sx = tx;
        flags &= static_cast<uint16_t>(~PF_JUMP);
        jumped = true;
    } else if (who > 0 && who < monster_top && monster_list[who].race != 0) {
        sy = monster_list[who].y, sx = monster_list[who].x;
    } else {
        sy = player->y, sx = player->x;
        // Without a live monster as source the path starts from the player, and a number that
        // is_own_source doesn't accept is treated as the player's.
        if (!is_own_source(who)) who = 0;
    }
    if ((flags & PF_THROUGH) && sy == ty && sx == tx) flags &= static_cast<uint16_t>(~PF_THROUGH);
    // A negative radius asks for a breath. PF_HIDE keeps its flight undrawn and is cleared again
    // before the cone is shown.
    const bool breath = radius < 0;
    if (breath) {
        radius = -radius;
        flags |= PF_HIDE;
    } else {
        radius = std::min(radius, ball_radius_max);
    }

    ProjectionArea area;
    if (flags & PF_BEAM) area.add(sy, sx);
    ProjectionPath path;
    const int length = build_projection_path(path, sy, sx, ty, tx, flags);
    run_pending_updates_and_redraws();

    int y = sy, x = sx;
    bool drawn = false;
    for (int i = 0; i < length; ++i) {
        const int ny = path[static_cast<size_t>(i)].y, nx = path[static_cast<size_t>(i)].x;
        const GridCell& cell = grid_at(ny, nx);
        // Leaving before y and x move keeps the centre on the last grid passed, so a ball bursts
        // in front of the wall; with radius 0 the wall grid itself is reached.
        if (terrain_is_wall_like(cell.feature) && radius > 0) break;
        if (field_list_flags(cell.field_head, FIELD_INFO_NO_MAGIC) != 0) break;
        const int py = y, px = x;
        y = ny, x = nx;
        if (flags & PF_BEAM) area.add(y, x);
        if (blind || (flags & PF_HIDE)) continue;
        if (shown_on_screen(y, x)) {
            const GlyphPicture picture = projection_bolt_picture(py, px, y, x, type);
            print_char_at_grid(picture.ch, picture.attr, y, x);
            move_cursor_to_grid(y, x);
            refresh_if_asked();
            wait_a_step(cube);
            redraw_grid(y, x);
            refresh_if_asked();
            if (flags & PF_BEAM) draw_point(y, x, type);
            drawn = true;
        } else if (drawn) {
            wait_a_step(cube);
        }
    }

    // The centre comes back at distance 0 as the first grid of the area rings.
    if ((flags & PF_BEAM) && area.count > 0) --area.count;
    int rings;
    if (breath) {
        flags &= static_cast<uint16_t>(~PF_HIDE);
        rings = build_breath(area, sy, sx, y, x, radius);
    } else {
        build_ball(area, y, x, radius, type);
        rings = radius + 1;
    }
    if (area.count == 0) return false;

    if (!blind && !(flags & PF_HIDE)) {
        bool exploded = false;
        for (int t = 0; t < rings; ++t) {
            for (int i = t == 0 ? 0 : area.rings[static_cast<size_t>(t)]; i < area.rings[static_cast<size_t>(t + 1)]; ++i) {
                const int gy = area.y[static_cast<size_t>(i)], gx = area.x[static_cast<size_t>(i)];
                if (!shown_on_screen(gy, gx)) continue;
                draw_point(gy, gx, type);
                exploded = true;
            }
            move_cursor_to_grid(y, x);
            refresh_if_asked();
            if (drawn || exploded) wait_a_step(cube);
        }
        if (exploded) {
            for (int i = 0; i < area.count; ++i)
                if (shown_on_screen(area.y[static_cast<size_t>(i)], area.x[static_cast<size_t>(i)]))
                    redraw_grid(area.y[static_cast<size_t>(i)], area.x[static_cast<size_t>(i)]);
            move_cursor_to_grid(y, x);
            refresh_if_asked();
        }
    }

    // A ball takes a grid's distance from its ring. A breath takes it from the line through source
    // and centre, so grids along the middle count as 0 however far out they are.
    std::array<int, area_capacity> distances{};
    for (int i = 0, d = 0; i < area.count; ++i) {
        const size_t k = static_cast<size_t>(i);
        if (breath) {
            distances[k] = point_line_distance(area.y[k], area.x[k], sy, sx, y, x);
        } else {
            if (d + 1 < ring_table_size && area.rings[static_cast<size_t>(d + 1)] == i) ++d;
            distances[k] = d;
        }
    }

    bool noticed = false;
    if (flags & PF_GRID)
        for (int i = 0; i < area.count; ++i) {
            const size_t k = static_cast<size_t>(i);
            if (projection_routines.grid(who, distances[k], area.y[k], area.x[k], damage, type)) noticed = true;
            // The fields on the grid are told what has been noticed so far and can change it, so
            // the flag is read back afterwards.
            FieldProjectionNotice notice{who, distances[k], damage, type, static_cast<uint8_t>(noticed),
                                         static_cast<uint8_t>(grid_visible_to_player(area.y[k], area.x[k]))};
            field_run_slot_list(&grid_at(area.y[k], area.x[k]).field_head, FIELD_SLOT_MAGIC, &notice);
            noticed = notice.noticed != 0;
        }
    // Updates requested during the grid stage, or by a disintegrating ball, are carried out before
    // items and creatures are dealt with.
    if (player->update != 0) run_pending_updates();
    if (flags & PF_ITEM)
        for (int i = 0; i < area.count; ++i) {
            const size_t k = static_cast<size_t>(i);
            if (projection_routines.items(who, distances[k], area.y[k], area.x[k], damage, type)) noticed = true;
        }
    if (flags & PF_CREATURES) {
        affected_monsters.count = 0;
        // Only a single grid of radius 0 can be reflected, nine times in ten. At the depth limit
        // the bolt is neither sent back nor passed to the monster stage, which ends chains between
        // reflecting monsters.
        const int lone = area.count == 1 && radius == 0 && !breath ? grid_at(area.y[0], area.x[0]).monster : 0;
        if (lone > 0 && (monster_races.records[monster_list[lone].race].flags[1] & MONSTER2_REFLECTING) &&
            rng_below(10) != 0) {
            if (reflection_depth < projection_reflection_depth) reflect(lone, sy, sx, damage, type, flags);
        } else {
            for (int i = 0; i < area.count; ++i) {
                const size_t k = static_cast<size_t>(i);
                if (projection_routines.monster(who, distances[k], area.y[k], area.x[k], damage, type)) noticed = true;
            }
        }
    }
    if (who == 0 && !jumped && affected_monsters.count == 1) {
        // The index is read again from the grid, since the monster may have left it during the
        // stage.
        const int index = grid_at(affected_monsters.y, affected_monsters.x).monster;
        if (index > 0 && monster_list[index].visible) {
            track_monster_race(monster_list[index].race);
            track_monster_health(index);
        }
    }
    if (flags & PF_CREATURES)
        for (int i = 0; i < area.count; ++i) {
            const size_t k = static_cast<size_t>(i);
            if (projection_routines.player(who, distances[k], area.y[k], area.x[k], damage, type, radius)) noticed = true;
        }

    if (drains) drain_dying_monsters();
    return noticed;
}

}  // namespace

// Leaves the monster for drain_dying_monsters to finish off. If the buffer is full it is killed
// and removed at once, without the burst it would get there.
void queue_dying_monster(int index) {
    const int16_t next = static_cast<int16_t>((dying_write + 1) % ring_size);
    if (next == dying_read) {
        resolve_monster_kill(index, false);
        remove_monster(index);
        return;
    }
    dying[static_cast<size_t>(dying_write)] = static_cast<int16_t>(index);
    dying_write = next;
}

bool dying_monsters_queued() { return dying_read != dying_write; }

bool cast_projection(int source, int radius, int y, int x, int damage, int type, uint16_t flags) {
    // A nested call leaves the outer call's record of affected monsters alone.
    const AffectedMonsters outer = affected_monsters;
    const bool noticed = run_call(source, radius, y, x, damage, type, flags);
    affected_monsters = outer;
    return noticed;
}

// Takes the cross product of the point's offset and the line, divided by the line's length, which
// gives the sideways distance with the fraction dropped. For a line from (0, 0) to (0, 10) and the
// point (3, 5) it is 30 / 10, or 3. The line is treated as endless, and one of no length answers
// 0.
int point_line_distance(int y, int x, int y1, int x1, int y2, int x2) {
    const int g = grid_distance(y1, x1, y2, x2);
    if (g == 0) return 0;
    return std::abs(((y1 - y) * (x2 - x1) + (x1 - x) * (y1 - y2)) / g);
}

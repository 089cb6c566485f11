/*
 * Carries the player along in one direction, step after step, following corridors round their
 * bends and stopping where there is something to notice or a choice to make. The state of a run
 * lives in the player record: start_run fills it, run_should_stop reads the new surroundings after
 * a step and may change the direction, and continue_run joins the two and takes the step. Two
 * directions are kept: run_dir is where the next step goes, run_old_dir is the one the next scan
 * is centred on. Walls are judged by the grids the player has marked, so unknown ground counts as
 * open.
 */
#include "game/running.h"

#include <array>

#include "game/movement.h"
#include "game/targeting.h"
#include "level/geometry.h"
#include "level/grid.h"
#include "level/level_changes.h"
#include "monster/monster_list.h"
#include "object/item.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"

namespace {

// The eight directions clockwise from south-west, twice over, so that a
// direction's neighbours lie on both sides of its home entry.
constexpr std::array<int, 17> walk_around = {1, 2, 3, 6, 9, 8, 7, 4, 1, 2, 3, 6, 9, 8, 7, 4, 1};
// Where each keypad direction sits in walk_around. Homes run from 4 to 11, so offsets of up to 4
// either way stay inside the 17 entries. A step up the table turns left: 6 is at 11, and 12 holds
// 9. The entries for 0 and 5 are no directions and must not be used as a home.
constexpr std::array<int, 10> home_of = {0, 8, 9, 10, 7, 0, 11, 6, 5, 4};

// The steps a run may take; continue_run takes one off for each.
constexpr int16_t surface_run_steps = 32;
constexpr int16_t dungeon_run_steps = 1000;

int walk(int index) { return walk_around[static_cast<size_t>(index)]; }
int home(int d) { return home_of[static_cast<size_t>(d)]; }
bool diagonal(int d) { return d == 1 || d == 3 || d == 7 || d == 9; }
int next_y(int d, int y) { return y + keypad_row_step[static_cast<size_t>(d)]; }
int next_x(int d, int x) { return x + keypad_column_step[static_cast<size_t>(d)]; }

bool levitating() { return player->feather_fall != 0; }
bool resists_acid() { return player->immune_acid || player->resist_acid_perm || player->resist_acid; }
bool resists_poison() { return player->resist_poison_perm || player->resist_poison; }

// What this refuses, run_sees_wall treats as a wall once it is marked. The ranges rely on the
// numeric order of the FEAT_ constants, so renumbering terrain changes the answers.
bool open_for_running(int f) {
    if (f <= FEAT_CLOSED_DOOR || (f >= FEAT_DEEP_WATER && f <= FEAT_STUMPS) || f == FEAT_SHINGLE ||
        (f >= FEAT_TREES && f <= FEAT_SOFT_EARTH) || terrain_is_see_through(f))
        return true;
    if (f == FEAT_OPEN_SEA) return levitating();
    if (f == FEAT_SHALLOW_ACID) return levitating() || resists_acid();
    if (terrain_is_swamp(f)) return levitating() || resists_poison();
    return false;
}

// Terrain beside the path that a run passes by without a second look.
bool feature_is_boring(int f) {
    // Secret doors and quartz with hidden treasure pass as boring, since a stop beside them would
    // tell the player that something is there.
    if (f == FEAT_FLOOR || terrain_is_open_ground(f) || f == FEAT_PILLAR || f == FEAT_SECRET_DOOR ||
        (f >= FEAT_MAGMA && f <= FEAT_QUARTZ_HIDDEN_TREASURE) || (f >= FEAT_GRANITE && f <= FEAT_PERM_BOUNDARY) ||
        f == FEAT_SHALLOW_WATER || f == FEAT_GRASS || f == FEAT_STUMPS || (f >= FEAT_SHINGLE && f <= FEAT_SCREE) ||
        (f >= FEAT_BIRCH_WOOD && f <= FEAT_IRONWOOD) || terrain_is_high_ground(f))
        return true;
    const bool invulnerable = player->invulnerability != 0;
    // Hazards are passed by only when the player is protected from them. Poison resistance is
    // enough for shallow swamp, but deep swamp takes invulnerability.
    switch (f) {
        case FEAT_OPEN_DOOR:
        case FEAT_BROKEN_DOOR: return option_on(opt::find_ignore_doors);
        case FEAT_UP_STAIRS:
        case FEAT_DOWN_STAIRS: return option_on(opt::find_ignore_stairs);
        case FEAT_DEEP_WATER:
        case FEAT_OPEN_SEA: return levitating();
        case FEAT_DEEP_LAVA:
        case FEAT_SHALLOW_LAVA: return invulnerable || player->immune_fire;
        case FEAT_DEEP_ACID:
        case FEAT_SHALLOW_ACID: return invulnerable || player->immune_acid;
        case FEAT_DEEP_SWAMP: return invulnerable;
        case FEAT_SHALLOW_SWAMP: return invulnerable || resists_poison();
        default: return false;
    }
}

bool holds_seen_object(const GridCell& cell) {
    // The step count ends the walk even if the links form a loop.
    for (int16_t index = cell.object_head, steps = 0; index > 0 && index < item_list_capacity &&
                                                    steps < item_list_capacity;
         index = item_list[index].next_item, ++steps)
        if (item_list[index].marked) return true;
    return false;
}

}  // namespace

// Beyond the level counts as wall; an unmarked grid does not, whatever it really holds.
bool run_sees_wall(int d, int y, int x) {
    const int ny = next_y(d, y);
    const int nx = next_x(d, x);
    if (!in_level_bounds(ny, nx)) return true;
    const GridCell& cell = grid_at(ny, nx);
    return (cell.info & GRID_MARK) && !open_for_running(cell.feature);
}

// True for an unmarked grid that is wall-like or out of the player's sight, which lets a run go on
// through a corner it cannot yet judge.
bool run_sees_nothing(int d, int y, int x) {
    const int ny = next_y(d, y);
    const int nx = next_x(d, x);
    if (!in_level_bounds(ny, nx)) return false;
    const GridCell& cell = grid_at(ny, nx);
    return !(cell.info & GRID_MARK) && (terrain_is_wall_like(cell.feature) || !grid_visible_to_player(ny, nx));
}

// Needs a direction from 1 to 9 other than 5. It looks ahead-left and ahead-right, first from the
// player's grid (short) and then from one step on (deep). Walls on both sides make it a corridor;
// otherwise the run starts in open-area mode, remembering which side, if either, has a wall:
// run_break_first for the left, run_break_second for the right.
void start_run(int d) {
    PlayerRecord& p = *player;
    p.running = p.depth == 0 ? surface_run_steps : dungeon_run_steps;
    p.run_dir = p.run_old_dir = static_cast<int16_t>(d);
    p.run_open_area = 1;
    p.run_break_first = p.run_break_second = 0;
    const int y = p.y, x = p.x;
    const int ahead_y = next_y(d, y), ahead_x = next_x(d, x);
    const int h = home(d);
    bool short_left = false, deep_left = false, short_right = false, deep_right = false;
    if (run_sees_wall(walk(h + 1), y, x)) {
        p.run_break_first = 1;
        short_left = true;
    } else if (run_sees_wall(walk(h + 1), ahead_y, ahead_x)) {
        p.run_break_first = 1;
        deep_left = true;
    }
    if (run_sees_wall(walk(h - 1), y, x)) {
        p.run_break_second = 1;
        short_right = true;
    } else if (run_sees_wall(walk(h - 1), ahead_y, ahead_x)) {
        p.run_break_second = 1;
        deep_right = true;
    }
    if (!(p.run_break_first && p.run_break_second)) return;
    p.run_open_area = 0;
    // A corridor may bend at once, so run_old_dir is turned towards the bend while run_dir keeps
    // the first step as asked. Running east (6) with a wall two grids ahead, one close on the left
    // and none close on the right, run_old_dir becomes walk(9), which is 2, and the next scan is
    // centred on south.
    if (diagonal(d)) {
        if (deep_left && !deep_right)
            p.run_old_dir = static_cast<int16_t>(walk(h - 1));
        else if (deep_right && !deep_left)
            p.run_old_dir = static_cast<int16_t>(walk(h + 1));
    } else if (run_sees_wall(walk(h), ahead_y, ahead_x)) {
        if (short_left && !short_right)
            p.run_old_dir = static_cast<int16_t>(walk(h - 2));
        else if (short_right && !short_left)
            p.run_old_dir = static_cast<int16_t>(walk(h + 2));
    }
}

bool run_should_stop() {
    PlayerRecord& p = *player;
    // On the outer edge the run ends before any neighbour is looked at.
    if (!in_level_interior(p.y, p.x)) return true;
    const int prev = p.run_old_dir;
    // A damaged record may hold no direction here: the run simply ends.
    if (prev < 1 || prev > 9 || prev == 5) return true;
    // A straight step brings three new neighbours into reach and a diagonal one five, so the scan
    // covers one or two directions either side of the last.
    const int m = diagonal(prev) ? 2 : 1;
    const int h = home(prev);
    int option = 0, option2 = 0, check_dir = 0;
    for (int i = -m; i <= m; ++i) {
        const int n = walk(h + i);
        const int y = next_y(n, p.y), x = next_x(n, p.x);
        if (!in_level_bounds(y, x)) continue;
        const GridCell& cell = grid_at(y, x);
        if (cell.monster > 0 && cell.monster < monster_list_capacity && monster_list[cell.monster].visible) return true;
        if (holds_seen_object(cell)) return true;
        if (grid_has_known_trap(cell)) return true;
        bool blocks = false;
        // Unmarked grids are left as not blocking, so they count as ways to go.
        if (cell.info & GRID_MARK) {
            if (!feature_is_boring(cell.feature)) return true;
            blocks = terrain_is_wall_like(cell.feature) && !terrain_is_see_through(cell.feature);
        }
        if (blocks) {
            // Negative offsets lie to the right and positive ones to the left; a wall met on a
            // side is remembered for the checks after the scan.
            if (p.run_open_area) {
                if (i < 0) p.run_break_second = 1;
                if (i > 0) p.run_break_first = 1;
            }
            continue;
        }
        if (p.run_open_area) continue;
        // In a corridor, the first opening becomes option. A second is accepted only if it is next
        // to the first, and a third ends the run as a junction.
        if (option == 0) {
            option = n;
        } else if (option2 != 0) {
            return true;
        } else if (option != walk(h + i - 1)) {
            // Two openings that do not touch are a fork, and the player must choose.
            return true;
        } else if (diagonal(n)) {
            // Of two adjacent openings, option ends up as the straight one and option2 as the
            // diagonal, with check_dir on the far side of option from option2. Heading 6 with 6
            // and 9 open gives option 6, option2 9 and check_dir 3.
            check_dir = walk(h + i - 2);
            option2 = n;
        } else {
            check_dir = walk(h + i + 1);
            option2 = option;
            option = n;
        }
    }

    // Open area: stop when a wall followed on one side gives way, or when a wall shows up on one
    // side while the other has one too. The grid straight ahead is left to the final test.
    if (p.run_open_area) {
        for (int i = -m; i < 0; ++i) {
            const int n = walk(h + i);
            if (!in_level_bounds(next_y(n, p.y), next_x(n, p.x))) continue;
            const bool wall = run_sees_wall(n, p.y, p.x);
            if (!wall && p.run_break_second) return true;
            if (wall && p.run_break_first) return true;
        }
        for (int i = m; i > 0; --i) {
            const int n = walk(h + i);
            if (!in_level_bounds(next_y(n, p.y), next_x(n, p.x))) continue;
            const bool wall = run_sees_wall(n, p.y, p.x);
            if (!wall && p.run_break_first) return true;
            if (wall && p.run_break_second) return true;
        }
    } else if (option == 0) {
        // A dead end.
        return true;
    } else if (option2 == 0) {
        // A single way on is followed even when it turns, which takes the run round plain bends.
        p.run_dir = p.run_old_dir = static_cast<int16_t>(option);
    } else if (option_on(opt::find_examine) && !option_on(opt::find_cut)) {
        // Goes straight into the possible corner without judging it, and centres the next scan on
        // the diagonal.
        p.run_dir = static_cast<int16_t>(option);
        p.run_old_dir = static_cast<int16_t>(option2);
    } else {
        // Looks from one step along option. Walls both ahead and towards check_dir mean a closed
        // corner; otherwise it may be a room or a junction, and the run goes on only if
        // find_examine is set and nothing is known yet ahead or diagonally.
        const int y = next_y(option, p.y), x = next_x(option, p.x);
        if (!run_sees_wall(option, y, x) || !run_sees_wall(check_dir, y, x)) {
            if (option_on(opt::find_examine) && run_sees_nothing(option, y, x) && run_sees_nothing(option2, y, x)) {
                p.run_dir = static_cast<int16_t>(option);
                p.run_old_dir = static_cast<int16_t>(option2);
            } else {
                return true;
            }
        } else if (option_on(opt::find_cut)) {
            // Cuts the known corner by stepping diagonally; the branch below walks into it and
            // turns on the next step.
            p.run_dir = p.run_old_dir = static_cast<int16_t>(option2);
        } else {
            p.run_dir = static_cast<int16_t>(option);
            p.run_old_dir = static_cast<int16_t>(option2);
        }
    }
    return run_sees_wall(p.run_dir, p.y, p.x);
}

// A direction starts a new run, and 0 carries on the one under way. The first step skips
// run_should_stop, so things already beside the player do not prevent a start.
void continue_run(int direction) {
    if (direction != 0) {
        if (run_sees_wall(direction, player->y, player->x)) {
            show_message("You cannot run in that direction.");
            interrupt_player(false);
            return;
        }
        player->update |= UPDATE_LIGHT;
        start_run(direction);
    } else if (run_should_stop()) {
        interrupt_player(false);
        return;
    }
    // Keeps a direction that is no real step, such as one from a damaged record, from reaching
    // step_player.
    if (player->run_dir < 1 || player->run_dir > 9 || player->run_dir == 5) {
        interrupt_player(false);
        return;
    }
    player->energy_used = 100;
    --player->running;
    step_player(player->run_dir, false);
}

// Confusion or a prompt that gives no direction returns before any run state or energy is set
// here.
void run_command() {
    if (player->confusion) {
        show_message("You are too confused!");
        return;
    }
    int direction = 0;
    if (prompt_direction(&direction, false)) continue_run(direction);
}

/*
 * Connects two points of the level, either by a random walk (dig_tunnel) or by splitting the way
 * at displaced midpoints until short stretches remain (dig_tunnel_recursive). Both append crossed
 * grids to the lists in level_build: granite to tunnel_grids, room entries to wall_piercings, and
 * meetings with existing corridors to door_candidates. Recorded granite stays granite while
 * digging, but walls change at once, since an entry hardens the outer walls beside it. In the
 * recursive method tunnel_step_check decides the fate of each grid, and a cleared ok flag ends the
 * detours of one stretch.
 */
#include "level/level_gen_tunnels.h"

#include <cstdlib>

#include "level/geometry.h"
#include "level/level_gen.h"
#include "level/level_changes.h"
#include "level/level_gen_helpers.h"
#include "terminal/rng.h"

namespace {

int sign_of(int n) { return (n > 0) - (n < 0); }

// A random offset of up to one grid that leaves (x, y) off solid granite,
// within 50 tries; when none does, the grid itself becomes outer granite
// so that the next pass can pierce it.
void step_off_solid_granite(int& x, int& y) {
    for (int tries = 0; tries < 50; ++tries) {
        int dy = rng_below(3) - 1;
        int dx = rng_below(3) - 1;
        // An offset that leaves the level becomes no move, so the lookup below stays inside; on
        // solid granite that try is simply spent.
        if (!strictly_inside_level_bounds(y + dy, x + dx)) dy = dx = 0;
        if (grid_at(y + dy, x + dx).feature != FEAT_SOLID_GRANITE) {
            x += dx;
            y += dy;
            return;
        }
    }
    grid_at(y, x).feature = FEAT_OUTER_GRANITE;
}

// Turns the outer walls round an entry into solid walls, so that no later
// tunnel enters the room right next to it.
template <typename Write>
void solidify_walls_around(int y, int x, Write write) {
    for (int ty = y - 1; ty <= y + 1; ++ty)
        for (int tx = x - 1; tx <= x + 1; ++tx)
            if (grid_at(ty, tx).feature == FEAT_OUTER_GRANITE) write(ty, tx);
}

// The midpoint of a recursive tunnel's off-centre split.
int wander(int n) { return (2 * rng_below(n + 2) - n - 1) / 2; }

// Detours of one top-level stretch are bounded in depth by the ok flag, but
// each detour may branch in two; this caps the breadth as well.
int segment_budget = 0;

}  // namespace

// Gives a step along one axis only; when both axes differ, chance picks one. The step is zero only
// when the two points coincide.
void step_toward(int& dy, int& dx, int y1, int x1, int y2, int x2) {
    dy = sign_of(y2 - y1);
    dx = sign_of(x2 - x1);
    if (dy != 0 && dx != 0) {
        if (rng_below(2) == 0)
            dy = 0;
        else
            dx = 0;
    }
}

void random_direction(int& dy, int& dx) {
    static constexpr int row_steps[4] = {1, -1, 0, 0};
    static constexpr int column_steps[4] = {0, 0, 1, -1};
    const int d = rng_below(4);
    dy = row_steps[d];
    dx = column_steps[d];
}

// row1 and col1 serve as the walker's current position. Blocked steps count toward the limit of
// 2001 as well, so a walker that cannot get through gives up, and the tunnel may end short of its
// goal.
void dig_tunnel(int row1, int col1, int row2, int col2) {
    LevelBuildRecord& build = *level_build;
    const int start_y = row1;
    const int start_x = col1;
    bool door_recorded = false;
    int dy = 0;
    int dx = 0;
    step_toward(dy, dx, row1, col1, row2, col2);
    for (int steps = 0; (row1 != row2 || col1 != col2) && steps < 2001; ++steps) {
        if (rng_below(100) < build.tunnel_change_chance) {
            step_toward(dy, dx, row1, col1, row2, col2);
            if (rng_below(100) < build.tunnel_random_chance) random_direction(dy, dx);
        }
        int ty = row1 + dy;
        int tx = col1 + dx;
        // Draws again until the step stays inside; heading for the target brings the walker back
        // from the edge.
        while (!strictly_inside_level_bounds(ty, tx)) {
            step_toward(dy, dx, row1, col1, row2, col2);
            if (rng_below(100) < build.tunnel_random_chance) random_direction(dy, dx);
            ty = row1 + dy;
            tx = col1 + dx;
        }
        GridCell& cell = grid_at(ty, tx);
        const int feature = cell.feature;
        // The position stays, and so does the direction until the change roll above picks a new
        // one.
        if (terrain_is_permanent(feature) || feature == FEAT_SOLID_GRANITE) continue;
        if (feature == FEAT_OUTER_GRANITE) {
            // The grid behind the wall must not be wall itself, or the tunnel would run along the
            // wall or into a corner instead of entering.
            const int beyond = grid_at(ty + dy, tx + dx).feature;
            if (beyond == FEAT_PERM_BOUNDARY || beyond == FEAT_PERM_OUTER || beyond == FEAT_OUTER_GRANITE ||
                beyond == FEAT_SOLID_GRANITE)
                continue;
            row1 = ty;
            col1 = tx;
            build.wall_piercings.append(row1, col1);
            // The 3 by 3 square includes the pierced grid itself, which turns solid too; its entry
            // in wall_piercings is what identifies it as the opening.
            solidify_walls_around(row1, col1, [](int y, int x) { grid_at(y, x).feature = FEAT_SOLID_GRANITE; });
        } else if ((cell.info & GRID_ROOM) != 0) {
            row1 = ty;
            col1 = tx;
        } else if (feature >= FEAT_GRANITE) {
            row1 = ty;
            col1 = tx;
            // The map is not changed here, so a walker crossing its own path records the grid a
            // second time.
            build.tunnel_grids.append(row1, col1);
            door_recorded = false;
        } else {
            row1 = ty;
            col1 = tx;
            // One candidate for each stretch of open grids; digging through granite again clears
            // the flag.
            if (!door_recorded) {
                build.door_candidates.append(row1, col1);
                door_recorded = true;
            }
            // Stopping needs more than 10 rows or columns from the start. With a continue chance
            // of 15, each later corridor grid then ends the tunnel in 85 cases of 100.
            if (rng_below(100) >= build.tunnel_continue_chance &&
                (std::abs(row1 - start_y) > 10 || std::abs(col1 - start_x) > 10))
                break;
        }
    }
}

bool tunnel_step_check(int& x, int& y, bool affect_walls) {
    if (!strictly_inside_level_bounds(y, x)) return true;
    const int feature = grid_at(y, x).feature;
    if (feature == FEAT_GRANITE) {
        level_build->tunnel_grids.append(y, x);
        return true;
    }
    // Side grids come with affect_walls false, so widening a tunnel takes in granite but never
    // opens or alters a wall.
    if (!affect_walls) return true;
    if (feature == FEAT_OUTER_GRANITE) {
        level_build->wall_piercings.append(y, x);
        solidify_walls_around(y, x, [](int ty, int tx) { set_grid_feature(ty, tx, FEAT_SOLID_GRANITE); });
        // Must follow the hardening, which has just turned this grid solid along with its
        // neighbours.
        set_grid_feature(y, x, FEAT_FLOOR);
        return true;
    }
    if (feature == FEAT_SOLID_GRANITE) {
        step_off_solid_granite(x, y);
        return false;
    }
    return true;
}

void tunnel_side_checks(int x, int y) {
    static constexpr int column_steps[4] = {-1, 1, 0, 0};
    static constexpr int row_steps[4] = {0, 0, -1, 1};
    for (int d = 0; d < 4; ++d) {
        int tx = x + column_steps[d];
        int ty = y + row_steps[d];
        tunnel_step_check(tx, ty, false);
    }
}

namespace {

// A leg grid that the check moved is joined to its neighbours on the leg by
// straight stretches.
void check_leg_grid(int x, int y, int px, int py, int nx, int ny, int type, int depth, bool& ok) {
    int cx = x;
    int cy = y;
    if (!tunnel_step_check(cx, cy, true)) {
        tunnel_short_segment(cx, cy, px, py, 1, depth, ok);
        tunnel_short_segment(cx, cy, nx, ny, 1, depth, ok);
    }
    // Every second grid along the leg records its four neighbours, which gives the widened tunnel
    // ragged sides.
    if (type == 3 && ((cx + cy) & 1) != 0) tunnel_side_checks(x, y);
}

}  // namespace

void tunnel_short_segment(int x1, int y1, int x2, int y2, int type, int depth, bool& ok) {
    if (!ok) return;
    // Shared by all nested calls of one stretch, so detours that branch in two cannot multiply
    // without end.
    if (--segment_budget < 0) {
        ok = false;
        return;
    }
    ++depth;
    if (type == 1) {
        const int length = grid_distance(y1, x1, y2, x2);
        // Also guards the divisions in the two helpers below.
        if (length == 0) return;
        // Integer steps along the line: with length 8 and x2 - x1 = 3, i = 4 gives x1 + 1.
        auto point_x = [&](int i) { return x1 + i * (x2 - x1) / length; };
        auto point_y = [&](int i) { return y1 + i * (y2 - y1) / length; };
        for (int i = 0; i <= length; ++i) {
            int x = point_x(i);
            int y = point_y(i);
            if (tunnel_step_check(x, y, true)) continue;
            if (depth > 50) {
                ok = false;
                return;
            }
            // The check moved this point off solid granite, so two detours tie it to the line
            // points before and after it.
            tunnel_short_segment(x, y, point_x(i - 1), point_y(i - 1), 1, depth, ok);
            tunnel_short_segment(x, y, point_x(i + 1), point_y(i + 1), 1, depth, ok);
        }
        return;
    }
    if (type != 2 && type != 3) return;
    const int left = x1 < x2 ? x1 : x2;
    const int right = x1 < x2 ? x2 : x1;
    // The horizontal leg runs on y1 and the vertical one on x2, so the corner grid (x2, y1) is
    // checked twice.
    for (int x = left; x <= right; ++x) check_leg_grid(x, y1, x - 1, y1, x + 1, y1, type, depth, ok);
    const int top = y1 < y2 ? y1 : y2;
    const int bottom = y1 < y2 ? y2 : y1;
    for (int y = top; y <= bottom; ++y) check_leg_grid(x2, y, x2, y - 1, x2, y + 1, type, depth, ok);
}

// Halves the way until a piece is within cutoff. A false result from either half passes up through
// every level, and a false first half keeps the second from being dug.
bool dig_tunnel_recursive(int x1, int y1, int x2, int y2, int type, int cutoff) {
    if (grid_distance(y1, x1, y2, x2) <= cutoff) {
        bool ok = true;
        // Refilled for each stretch, so a costly one does not use up the budget of the next.
        segment_budget = 2000;
        tunnel_short_segment(x1, y1, x2, y2, type, 0, ok);
        return true;
    }
    const int hx = (x2 - x1) / 2;
    const int hy = (y2 - y1) / 2;
    // Each coordinate is displaced in proportion to the extent of the other axis, which bends the
    // tunnel sideways. For hx = 10 and hy = 0, xm is exact and ym shifts by -5 to 5.
    int xm = x1 + hx + wander(std::abs(hy));
    int ym = y1 + hy + wander(std::abs(hx));
    if (!strictly_inside_level_bounds(ym, xm)) {
        xm = (x1 + x2) / 2;
        ym = (y1 + y2) / 2;
    }
    if (grid_at(ym, xm).feature == FEAT_SOLID_GRANITE) step_off_solid_granite(xm, ym);
    if (grid_at(ym, xm).feature == FEAT_FLOOR) {
        if (!dig_tunnel_recursive(x1, y1, xm, ym, type, cutoff)) return false;
        // Floor inside a room does not stop the tunnel; in a corridor only rolls of 96 to 100
        // carry on, and otherwise the meeting point becomes a door candidate.
        if ((grid_at(ym, xm).info & GRID_ROOM) != 0 || 1 + rng_below(100) > 95) {
            const bool reached = dig_tunnel_recursive(xm, ym, x2, y2, type, cutoff);
            tunnel_step_check(xm, ym, true);
            return reached;
        }
        level_build->door_candidates.append(ym, xm);
        tunnel_step_check(xm, ym, true);
        return false;
    }
    if (!dig_tunnel_recursive(x1, y1, xm, ym, type, cutoff)) return false;
    const bool reached = dig_tunnel_recursive(xm, ym, x2, y2, type, cutoff);
    tunnel_step_check(xm, ym, true);
    return reached;
}

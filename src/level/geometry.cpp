#include "level/geometry.h"

#include <algorithm>
#include <cstdlib>

#include "data/item_kind_file.h"
#include "effect/projection_types.h"
#include "level/field_pool.h"
#include "level/sight_tables.h"
#include "monster/monster_list.h"
#include "object/item.h"
#include "player/player_record.h"
#include "terminal/rng.h"

namespace {

// The distance of every step of the slope lines, by (major, minor) offset: a
// path asks it once per grid.
constexpr auto step_distance = [] {
    std::array<std::array<uint8_t, sight_radius + 1>, sight_radius + 1> table{};
    for (int major = 0; major <= sight_radius; ++major)
        for (int minor = 0; minor <= sight_radius; ++minor)
            table[major][minor] = static_cast<uint8_t>(offset_distance(major, minor));
    return table;
}();

bool monster_is_pet(int16_t index) { return (monster_list[index].status & STATUS_PET) != 0; }

bool let_through_at_random(const GridCell& cell) {
    return terrain_is_see_through(cell.feature) && coin_ring_next() == 1;
}

bool on_or_outside_border(int y, int x) {
    return y <= level_min_y || x <= level_min_x || y >= level_max_y - 1 || x >= level_max_x - 1;
}

// The interior of the level, read once per walk: the blockers are called
// through pointers, after which the bounds would be read again.
struct Interior {
    int min_y = level_min_y;
    int min_x = level_min_x;
    int end_y = level_max_y - 1;
    int end_x = level_max_x - 1;

    bool excludes(int y, int x) const { return y <= min_y || x <= min_x || y >= end_y || x >= end_x; }
};

// Where the slope lines of one octant land on the level, seen from (y1, x1)
// toward a target offset (dy, dx) of at most range 20 on each axis.
struct LineFrame {
    int y1;
    int x1;
    int sy;
    int sx;
    bool column_major;
    int major;  // |offset| along the dominant axis; ties go to the rows
    int minor;

    LineFrame(int from_y, int from_x, int dy, int dx)
        : y1(from_y), x1(from_x), sy(dy < 0 ? -1 : 1), sx(dx < 0 ? -1 : 1),
          column_major(std::abs(dy) < std::abs(dx)), major(std::max(std::abs(dy), std::abs(dx))),
          minor(std::min(std::abs(dy), std::abs(dx))) {}

    int first_line() const { return first_line_through[major][minor]; }
    int last_line() const { return last_line_through[major][minor]; }
    bool has_line() const { return first_line() <= last_line(); }

    void grid_of(int line, int step, int& y, int& x) const {
        const PathStep& s = slope_lines[line][step];
        if (column_major) {
            y = y1 + sy * s.minor;
            x = x1 + sx * s.major;
        } else {
            y = y1 + sy * s.major;
            x = x1 + sx * s.minor;
        }
    }
};

// Offsets toward (y2, x2), shortened to range 20 along the same direction.
LineFrame frame_in_range(int y1, int x1, int y2, int x2) {
    int dy = y2 - y1;
    int dx = x2 - x1;
    const int d = grid_distance(y1, x1, y2, x2);
    if (d > sight_radius) {
        dy = dy * sight_radius / d;
        dx = dx * sight_radius / d;
    }
    return LineFrame(y1, x1, dy, dx);
}

enum class WalkEnd { target, border, lines_exhausted };

// Follows the lines through the frame's target, jumping to the step's
// alternative when its grid blocks. Leaves line and step where it ended.
template <typename Blocks>
WalkEnd walk_lines(const LineFrame& frame, Blocks blocks, int& line, int& step) {
    const int ty = frame.y1 + frame.sy * (frame.column_major ? frame.minor : frame.major);
    const int tx = frame.x1 + frame.sx * (frame.column_major ? frame.major : frame.minor);
    const Interior interior;
    line = frame.first_line();
    step = 0;
    while (line <= frame.last_line()) {
        // An alternative is entered before the target on its line, so a
        // walk never runs off a line's end; the bound only keeps it so.
        if (step >= slope_line_length[line]) return WalkEnd::lines_exhausted;
        int y = 0;
        int x = 0;
        frame.grid_of(line, step, y, x);
        if (y == ty && x == tx) return WalkEnd::target;
        if (interior.excludes(y, x)) return WalkEnd::border;
        if (blocks(grid_at(y, x))) {
            const PathStep& s = slope_lines[line][step];
            line = s.alternative_line;
            step = s.alternative_step;
        } else {
            ++step;
        }
    }
    return WalkEnd::lines_exhausted;
}

// The line a path follows: the one the walk ended on, or the middle line
// through the target when every line was blocked.
template <typename Blocks>
int choose_path_line(const LineFrame& frame, Blocks blocks) {
    int line = 0;
    int step = 0;
    walk_lines(frame, blocks, line, step);
    if (line > frame.last_line()) line = (frame.first_line() + frame.last_line()) / 2;
    return line;
}

bool blocks_missile(const GridCell& cell) { return blocks_sight(cell) || cell.monster != 0; }

// The line walker with its blocker known here, so that it can be inlined.
template <typename Blocks>
bool line_clear(int y1, int x1, int y2, int x2, Blocks blocks) {
    const int d = grid_distance(y1, x1, y2, x2);
    if (d == 0) return true;
    if (d > sight_radius) return false;
    const LineFrame frame(y1, x1, y2 - y1, x2 - x1);
    int line = 0;
    int step = 0;
    return walk_lines(frame, blocks, line, step) == WalkEnd::target;
}

}  // namespace

bool blocks_sight(const GridCell& cell) {
    return terrain_is_wall_like(cell.feature) && !let_through_at_random(cell);
}

bool blocks_projection_line(const GridCell& cell) {
    return blocks_sight(cell) || field_list_flags(cell.field_head, FIELD_INFO_NO_MAGIC) != 0;
}

bool blocks_disintegration(const GridCell& cell) {
    return terrain_is_permanent(cell.feature) || cell.feature == FEAT_OUTCROP ||
           field_list_flags(cell.field_head, FIELD_INFO_PERM) != 0;
}

bool blocks_projection_path(const GridCell& cell, uint16_t projection_flags) {
    if (blocks_projection_line(cell)) return true;
    if (cell.monster == 0) return false;
    return (projection_flags & PF_STOP) != 0 ||
           ((projection_flags & PF_STOP_AT_PET) != 0 && monster_is_pet(cell.monster));
}

bool line_clear_with(int y1, int x1, int y2, int x2, LineBlocker blocker) {
    return line_clear(y1, x1, y2, x2, blocker);
}

bool line_of_sight_clear(int y1, int x1, int y2, int x2) {
    return line_clear(y1, x1, y2, x2, [](const GridCell& cell) { return blocks_sight(cell); });
}

bool projection_line_clear(int y1, int x1, int y2, int x2) {
    return line_clear(y1, x1, y2, x2, [](const GridCell& cell) { return blocks_projection_line(cell); });
}

bool disintegration_line_clear(int y1, int x1, int y2, int x2) {
    return line_clear(y1, x1, y2, x2, [](const GridCell& cell) { return blocks_disintegration(cell); });
}

int build_projection_path(ProjectionPath& path, int y1, int x1, int y2, int x2, uint16_t projection_flags) {
    if (y1 == y2 && x1 == x2) return 0;
    const LineFrame frame = frame_in_range(y1, x1, y2, x2);
    if (!frame.has_line()) return 0;
    auto blocks = [projection_flags](const GridCell& cell) { return blocks_projection_path(cell, projection_flags); };
    const int line = choose_path_line(frame, blocks);

    // A line steps through a grid per row and one per column, so the reach
    // is measured as range from the start, not as a count of grids: a
    // count would leave near targets off the zig-zag lines out of reach.
    const int length = slope_line_length[line];
    int stored = 0;
    for (int i = 0; i < length; ++i) {
        int y = 0;
        int x = 0;
        frame.grid_of(line, i, y, x);
        if (on_or_outside_border(y, x)) break;
        const PathStep& at = slope_lines[line][i];
        if (step_distance[at.major][at.minor] > projection_path_range) break;
        path[i] = PathGrid{static_cast<uint16_t>(y), static_cast<uint16_t>(x)};
        stored = i + 1;
        if ((projection_flags & PF_THROUGH) == 0 && y == y2 && x == x2) break;
        if (blocks(grid_at(y, x))) break;
    }
    return stored;
}

bool projection_reaches(int y1, int x1, int y2, int x2) {
    ProjectionPath path;
    const int count = build_projection_path(path, y1, x1, y2, x2, 0);
    return count > 0 && path[count - 1].y == y2 && path[count - 1].x == x2;
}

void step_projection_path(int& y, int& x, int y1, int x1, int y2, int x2, int& line, int& step) {
    if (y1 == y2 && x1 == x2) {
        y = y1;
        x = x1;
        return;
    }
    const LineFrame frame = frame_in_range(y1, x1, y2, x2);
    if (!frame.has_line()) {
        y = y1;
        x = x1;
        return;
    }
    // A line kept from elsewhere that is no line starts the walk afresh.
    if (step == 0 || line < 0 || line >= slope_count) {
        line = choose_path_line(frame, blocks_missile);
        step = 0;
    } else if (step >= slope_line_length[line]) {
        step = slope_line_length[line] - 1;
    }
    frame.grid_of(line, step, y, x);
    ++step;
}

void random_grid_near(int& out_y, int& out_x, int y, int x, int d) {
    for (int tries = 1; tries <= 1000; ++tries) {
        const int ny = y + rng_below(2 * d + 1) - d;
        const int nx = x + rng_below(2 * d + 1) - d;
        if (on_or_outside_border(ny, nx)) continue;
        if (d > 1 && grid_distance(y, x, ny, nx) > d) continue;
        if (!line_of_sight_clear(y, x, ny, nx)) continue;
        // The last try's grid is never taken.
        if (tries == 1000) break;
        out_y = ny;
        out_x = nx;
        return;
    }
    out_y = y;
    out_x = x;
}

bool grid_visible_to_player(int y, int x) {
    if (player->blindness != 0) return false;
    if (!in_level_bounds(y, x)) return false;
    const GridCell& cell = grid_at(y, x);
    if (cell.info & GRID_PLAYER_LIT) return true;
    constexpr uint8_t lit = GRID_GLOW | GRID_MONSTER_LIT;
    if ((cell.info & GRID_VIEW) == 0 || (cell.info & lit) == 0) return false;
    if (!terrain_is_wall_like(cell.feature)) return true;
    // A wall is seen by the light on its face toward the player.
    const int ny = y + (player->y > y) - (player->y < y);
    const int nx = x + (player->x > x) - (player->x < x);
    return (grid_at(ny, nx).info & lit) != 0;
}

bool player_in_darkness() { return !grid_visible_to_player(player->y, player->x); }

bool grid_accepts_object(const GridCell& cell) {
    if (terrain_is_fixed(cell.feature)) return false;
    // A broken chain may not run on for ever, nor off the list.
    int remaining = item_list_capacity;
    for (int i = cell.object_head; i > 0 && i < item_list_capacity && remaining > 0; --remaining) {
        const Item& item = item_list[i];
        if (item.flags3 & ITEM3_INSTA_ART) return false;
        i = item.next_item;
    }
    return true;
}

bool grid_has_known_trap(const GridCell& cell) {
    int16_t head = cell.field_head;
    return *field_find_known_type(&head, FIELD_TYPE_TRAP) != 0;
}

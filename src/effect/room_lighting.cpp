/*
 * Floods outward from a grid, then lights or darkens what the flood reached. The flood fills a
 * shared list and marks each listed grid with GRID_TEMP so that it is taken once; a consumer then
 * walks the list, clears the marks and empties it. The two halves must run as a pair, since a
 * leftover list or mark would leak into the next flood. Lighting can also wake sleeping monsters.
 */
#include "effect/room_lighting.h"

#include <algorithm>
#include <string>

#include "data/monster_race_file.h"
#include "effect/projection.h"
#include "effect/projection_types.h"
#include "level/geometry.h"
#include "level/grid.h"
#include "level/map_display.h"
#include "monster/monster_list.h"
#include "monster/monster_names.h"
#include "monster/monster_visibility.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "terminal/message_log.h"
#include "terminal/rng.h"

std::array<FloodGrid, flood_list_capacity> flood_list{};
int flood_count = 0;

namespace {

constexpr int flood_reach = 18;
constexpr int open_reach = 9;  // beyond it only room-like grids are followed
constexpr int crowded_walls = 4;
constexpr int narrow_run = 3;
constexpr int wake_percent = 25;
constexpr int unique_wake_percent = 10;
constexpr int questor_wake_percent = 100;

// The neighbours in the order the flood takes them: below, above, right,
// left, below-right, above-left, above-right, below-left.
constexpr std::array<int, 8> flood_dy = {1, -1, 0, 0, 1, -1, -1, 1};
constexpr std::array<int, 8> flood_dx = {0, 0, 1, -1, 1, -1, 1, -1};

bool is_wall_at(int y, int x) { return terrain_is_wall_like(grid_at(y, x).feature); }

// The listed grid itself and its eight neighbours inside the level, each
// with its list mark cleared before the visitor sees it.
template <typename Visit>
void for_listed_blocks(Visit visit) {
    // Walls are never listed, so they are reached here as neighbours of open grids. Blocks
    // overlap, so a visitor can meet one grid up to nine times and must bear repeats. Clearing a
    // mark early does not disturb the loop, which follows the list and not the marks.
    for (int i = 0; i < flood_count; ++i) {
        const int y = flood_list[static_cast<size_t>(i)].y, x = flood_list[static_cast<size_t>(i)].x;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (!in_level_bounds(y + dy, x + dx)) continue;
                grid_at(y + dy, x + dx).info &= static_cast<uint8_t>(~GRID_TEMP);
                visit(y + dy, x + dx);
            }
        }
    }
    flood_count = 0;
}

void wake_in_new_light(int index) {
    MonsterRecord& monster = monster_list[index];
    if (monster.sleep == 0) return;
    const uint32_t flags1 = monster_races.records[monster.race].flags[0];
    // Questor is tested first, so a unique questor gets 100 and not 10. With a chance of 25, rolls
    // 0 to 24 wake the monster.
    const int chance = (flags1 & MONSTER1_QUESTOR)  ? questor_wake_percent
                       : (flags1 & MONSTER1_UNIQUE) ? unique_wake_percent
                                                    : wake_percent;
    if (rng_below(100) >= chance) return;
    monster.sleep = 0;
    if (!monster.visible) return;
    std::string name;
    describe_monster_subject(name, monster);
    show_message_formatted("%^s wakes up.", name.c_str());
    if (player->health_monster == index) player->redraw |= REDRAW_HEALTH;
}

void flood_from(int y, int x) {
    flood_list_add(y, x);
    // The list is also the queue: flood_count grows while the loop runs, and the marks stop a grid
    // from joining twice. If the starting grid is refused, a wall for instance, nothing is added
    // and the flood ends at once.
    for (int i = 0; i < flood_count; ++i) {
        const int fy = flood_list[static_cast<size_t>(i)].y, fx = flood_list[static_cast<size_t>(i)].x;
        for (size_t k = 0; k < flood_dy.size(); ++k) flood_list_add(fy + flood_dy[k], fx + flood_dx[k]);
    }
}

}  // namespace

int count_wall_neighbours(int y, int x) {
    int walls = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if ((dy != 0 || dx != 0) && in_level_bounds(y + dy, x + dx) && is_wall_at(y + dy, x + dx)) ++walls;
    return walls;
}

int count_open_run(int y, int x) {
    int run = 0, longest = 0;
    // The second lap joins a run that crosses the starting direction. If just the first, second
    // and last neighbours are open, lap one ends with a run of 1 and lap two carries it to 3. With
    // no wall around, the answer counts the ring twice.
    for (int lap = 0; lap < 2; ++lap) {
        for (const int direction : circular_direction_order) {
            const int ny = y + keypad_row_step[static_cast<size_t>(direction)];
            const int nx = x + keypad_column_step[static_cast<size_t>(direction)];
            if (!in_level_bounds(ny, nx)) continue;
            run = is_wall_at(ny, nx) ? 0 : run + 1;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

void flood_list_add(int y, int x) {
    if (flood_count >= flood_list_capacity || !in_level_interior(y, x)) return;
    GridCell& cell = grid_at(y, x);
    if ((cell.info & GRID_TEMP) || terrain_is_wall_like(cell.feature)) return;
    const int distance = grid_distance(player->y, player->x, y, x);
    if (distance > flood_reach) return;
    // A distant grid is dropped only when both tests hold. A straight corridor has 6 walls and
    // open runs of 1, so it goes; a room's corner has 5 walls but a run of 3, so it stays.
    if (distance > open_reach && count_wall_neighbours(y, x) > crowded_walls && count_open_run(y, x) < narrow_run)
        return;
    cell.info |= GRID_TEMP;
    flood_list[static_cast<size_t>(flood_count++)] = {static_cast<int16_t>(y), static_cast<int16_t>(x)};
}

void light_listed_grids() {
    for_listed_blocks([](int y, int x) {
        GridCell& cell = grid_at(y, x);
        // Setting the glow first makes an overlapping visit skip the monster, so a sleeper gets
        // one waking roll. A grid that already glowed gives none.
        if (!(cell.info & GRID_GLOW)) {
            cell.info |= GRID_GLOW;
            if (cell.monster != 0) {
                const int index = cell.monster;
                // Visibility is refreshed before the waking, which reads it to decide on the
                // message.
                update_monster_view(index, false);
                wake_in_new_light(index);
            }
        }
        memorize_and_redraw_grid(y, x);
    });
}

void darken_listed_grids() {
    for_listed_blocks([](int y, int x) {
        GridCell& cell = grid_at(y, x);
        cell.info &= static_cast<uint8_t>(~GRID_GLOW);
        if (cell.monster != 0) update_monster_view(cell.monster, false);
        if (cell.feature == FEAT_FLOOR) {
            // The mark goes before the redraw, which may set it again for a floor still in view.
            // Other terrain keeps its mark.
            cell.info &= static_cast<uint8_t>(~GRID_MARK);
            memorize_and_redraw_grid(y, x);
        } else {
            redraw_grid(y, x);
        }
    });
}

void light_room_at(int y, int x) {
    flood_from(y, x);
    light_listed_grids();
}

void darken_room_at(int y, int x) {
    flood_from(y, x);
    darken_listed_grids();
}

bool brighten_surroundings(int damage, int radius) {
    // Blindness holds back the message alone; the ball and the lighting still happen.
    if (!player->blindness) show_message("You are surrounded by a white light.");
    cast_projection(0, radius, player->y, player->x, damage, GF_LITE_WEAK, PF_GRID | PF_CREATURES);
    light_room_at(player->y, player->x);
    return true;
}

bool darken_surroundings(int damage, int radius) {
    if (!player->blindness) show_message("Darkness surrounds you.");
    cast_projection(0, radius, player->y, player->x, damage, GF_DARK_WEAK, PF_GRID | PF_CREATURES);
    darken_room_at(player->y, player->x);
    return true;
}

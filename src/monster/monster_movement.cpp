/*
 * Works out which way a monster steps and hands back keypad directions in order of preference; the
 * step itself is not made here. choose_monster_move starts from the player's grid, lets
 * aim_along_flow bend that aim along the flow, then lets pack tactics or flight replace it before
 * fill_list turns the result into five directions. The vector passed between these functions is
 * the monster's position minus the target's, so negating it means running away. The searches
 * change their in-out arguments only when they have found something, which is what lets the caller
 * fall back on the earlier vector. choose_ally_moves is a separate path that heads for an enemy
 * monster and fills only three directions.
 */
#include "monster/monster_movement.h"

#include <cstdlib>

#include "data/monster_race_file.h"
#include "level/geometry.h"
#include "level/grid.h"
#include "monster/monster_list.h"
#include "monster/monster_reactions.h"
#include "monster/spell_choice.h"
#include "player/player_record.h"
#include "terminal/option_table.h"

namespace {

// The longer leg plus half the shorter, rounded down: 5 rows and 3 columns give 5 + 1 = 6.
constexpr int ring_distance(int dy, int dx) {
    const int ay = dy < 0 ? -dy : dy, ax = dx < 0 ? -dx : dx;
    return ay > ax ? ay + ax / 2 : ax + ay / 2;
}

// Builds, for each distance from 1 to 9, the offsets lying at exactly that ring_distance; entry 0
// stays empty. The order of the offsets matters, because both searches that walk the rings keep
// the first of equally good grids, so reordering them changes where monsters go.
constexpr std::array<DistanceRing, 10> make_rings() {
    std::array<DistanceRing, 10> rings{};
    for (int d = 1; d <= 9; ++d) {
        DistanceRing& ring = rings[static_cast<size_t>(d)];
        auto add_row = [&](int row) {
            // True only for the top and bottom rows of the ring, the only ones where column 0
            // belongs to it. They are filled from left to right; the other rows run outwards from
            // the middle, first left and then right.
            if (ring_distance(row, 0) == d) {
                for (int c = -d; c <= d; ++c)
                    if (ring_distance(row, c) == d) ring.offsets[static_cast<size_t>(ring.count++)] = {row, c};
                return;
            }
            for (int c = -1; c >= -d; --c)
                if (ring_distance(row, c) == d) ring.offsets[static_cast<size_t>(ring.count++)] = {row, c};
            for (int c = 1; c <= d; ++c)
                if (ring_distance(row, c) == d) ring.offsets[static_cast<size_t>(ring.count++)] = {row, c};
        };
        // Rows above the centre come first, nearest first, then the centre row and those below.
        for (int row = -1; row >= -d; --row) add_row(row);
        for (int row = 0; row <= d; ++row) add_row(row);
    }
    return rings;
}

// The eight neighbours in the reverse of the direction order.
constexpr std::array<int, 8> reverse_direction_order = {7, 9, 1, 3, 4, 6, 8, 2};

// A row gives the best direction and then four fallbacks, whose order depends on one further test
// of the vector.
struct MoveRow {
    int first;
    bool by_axes;  // the condition: ay > ax; otherwise the sign named below
    bool by_dy;    // dy < 0; otherwise dx < 0
    std::array<int, 4> when;
    std::array<int, 4> otherwise;
};
// By the key of the vector: 8 for dy < 0, 4 for dx > 0, 2 for a steep one,
// 1 for a flat one. Keys 3, 7, 11 and 15 cannot occur.
constexpr std::array<MoveRow, 16> move_rows = {{
    {9, true, false, {8, 6, 7, 3}, {6, 8, 3, 7}},    // 0
    {6, false, true, {3, 9, 2, 8}, {9, 3, 8, 2}},    // 1
    {8, false, false, {9, 7, 6, 4}, {7, 9, 4, 6}},   // 2
    {0, false, false, {0, 0, 0, 0}, {0, 0, 0, 0}},   // 3
    {7, true, false, {8, 4, 9, 1}, {4, 8, 1, 9}},    // 4
    {4, false, true, {1, 7, 2, 8}, {7, 1, 8, 2}},    // 5
    {8, false, false, {9, 7, 6, 4}, {7, 9, 4, 6}},   // 6
    {0, false, false, {0, 0, 0, 0}, {0, 0, 0, 0}},   // 7
    {3, true, false, {2, 6, 1, 9}, {6, 2, 9, 1}},    // 8
    {6, false, true, {3, 9, 2, 8}, {9, 3, 8, 2}},    // 9
    {2, false, false, {3, 1, 6, 4}, {1, 3, 4, 6}},   // 10
    {0, false, false, {0, 0, 0, 0}, {0, 0, 0, 0}},   // 11
    {1, true, false, {2, 4, 3, 7}, {4, 2, 7, 3}},    // 12
    {4, false, true, {1, 7, 2, 8}, {7, 1, 8, 2}},    // 13
    {2, false, false, {3, 1, 6, 4}, {1, 3, 4, 6}},   // 14
    {0, false, false, {0, 0, 0, 0}, {0, 0, 0, 0}},   // 15
}};

const MonsterRace& race_of(const MonsterRecord& monster) { return monster_races.records[monster.race]; }

// Leaves out the outermost rows and columns of the level, so the ring searches never pick a grid
// on its edge.
bool strictly_inside(int y, int x) {
    return y > level_min_y && y < level_max_y - 1 && x > level_min_x && x < level_max_x - 1;
}

bool in_view(int y, int x) { return (grid_at(y, x).info & GRID_VIEW) != 0; }

bool ally(const MonsterRecord& monster) { return (monster.status & (STATUS_PET | STATUS_FRIENDLY)) != 0; }

// Takes monster minus target, so a positive dy means the target lies above. With dy = 3 and dx =
// -8 the vector is flat (8 > 2 * 3), the key is 1, dy < 0 fails, and the list becomes 6, 9, 3, 8,
// 2.
void fill_list(int dy, int dx, DirectionList& list) {
    const int ay = std::abs(dy), ax = std::abs(dx);
    int key = 0;
    if (dy < 0) key += 8;
    if (dx > 0) key += 4;
    if (ay > 2 * ax) key += 2;
    else if (ax > 2 * ay) key += 1;
    const MoveRow& row = move_rows[static_cast<size_t>(key)];
    const bool condition = row.by_axes ? ay > ax : row.by_dy ? dy < 0 : dx < 0;
    const std::array<int, 4>& rest = condition ? row.when : row.otherwise;
    list[0] = row.first;
    for (size_t i = 0; i < rest.size(); ++i) list[i + 1] = rest[i];
}

// The neighbours of the player a pack may stand on, for the pack's nerve.
int open_grids_round_player(const MonsterRace& race) {
    // Runs from 0 to 8. Grids held by other monsters still count, since only the terrain is looked
    // at.
    int count = 0;
    for (int d : reverse_direction_order) {
        const int y = player->y + keypad_row_step[static_cast<size_t>(d)];
        const int x = player->x + keypad_column_step[static_cast<size_t>(d)];
        if (!in_level_bounds(y, x)) continue;
        const int feature = grid_at(y, x).feature;
        if (terrain_is_solid_wall(feature)) continue;
        if (monster_can_cross_terrain(feature, race)) ++count;
    }
    return count;
}

}  // namespace

const std::array<DistanceRing, 10> distance_rings = make_rings();

// Decides between flight and approach. Pets answer only to the follow distance: at -10 they back
// off while within 10, and their fear is not consulted. For others, distance beyond 25 overrules
// even fear, and within 5 only fear makes them run; in between, the two sides' strength is
// compared.
bool monster_will_flee(int index) {
    const MonsterRecord& monster = monster_list[index];
    if (monster.status & STATUS_PET)
        return player->pet_follow_distance < 0 && monster.distance <= -player->pet_follow_distance;
    if (monster.distance > 25) return false;
    if (monster.fear) return true;
    if (monster.distance <= 5) return false;
    const int p_level = player->level;
    // The slot number adds 8 levels to half of the list, so monsters of one race do not all lose
    // heart at once. Race level 10 in slot 8 gives 10 + 8 + 25 = 43: it stands against a level 38
    // player and flees from a level 47 one without a look at hit points.
    const int m_level = race_of(monster).level + (index & 8) + 25;
    if (m_level > p_level + 4) return false;
    if (m_level + 4 <= p_level) return true;
    // In 64 bits: both products pass 32 bits for the strongest on both sides.
    const int64_t p = int64_t{p_level} * player->max_hp + 4 * int64_t{player->hp};
    // Cross-multiplied form of level + 4 * hp / max_hp on both sides, so full health is worth four
    // levels. A level 40 player at full health rates 44; a monster of m_level 42 rates 44 at half
    // health and stays, but 43 at a quarter and flees.
    const int64_t m = int64_t{m_level} * monster.max_hp + 4 * int64_t{monster.hp};
    return p * monster.max_hp > m * player->max_hp;
}

// Moves the target so that the monster follows the flow round obstacles. The target stays as given
// for wall-passers, for grids the flow has not reached, for monsters in view and, pets apart, when
// the flow cost exceeds 32 or the race's vision.
void aim_along_flow(int index, int& target_y, int& target_x) {
    const MonsterRecord& monster = monster_list[index];
    const MonsterRace& race = race_of(monster);
    if (race.flags[1] & (MONSTER2_PASS_WALL | MONSTER2_KILL_WALL)) return;
    const GridCell& here = grid_at(monster.y, monster.x);
    const GridCell& centre = grid_at(player->y, player->x);
    if (here.flow_stamp == 0 && centre.flow_stamp > 0) return;
    if (!(monster.status & STATUS_PET) && (here.flow_cost > 32 || here.flow_cost > race.vision)) return;
    if (here.info & GRID_VIEW) return;
    int best_stamp = 0, best_cost = 999;
    for (int d : reverse_direction_order) {
        const int y = monster.y + keypad_row_step[static_cast<size_t>(d)];
        const int x = monster.x + keypad_column_step[static_cast<size_t>(d)];
        if (!in_level_bounds(y, x)) return;
        const GridCell& cell = grid_at(y, x);
        // A neighbour must be at least as fresh and at least as cheap as the best so far. Equals
        // replace it, so the straight directions, which come last in the order, win ties over the
        // diagonals.
        if (cell.flow_stamp == 0 || cell.flow_stamp < best_stamp || cell.flow_cost > best_cost) continue;
        best_stamp = cell.flow_stamp;
        best_cost = cell.flow_cost;
        // The point lies 16 steps from the player, far enough to outweigh a small offset between
        // the two. With the monster 5 rows below the player and direction 6 chosen, dy = 5 and dx
        // = -16, which fill_list reads as flat, so 6 comes first. The point may fall outside the
        // level, so use it for a vector and not as a grid.
        target_y = player->y + 16 * keypad_row_step[static_cast<size_t>(d)];
        target_x = player->x + 16 * keypad_column_step[static_cast<size_t>(d)];
    }
}

// Refines a flight already aimed at a grid: the incoming vector names that grid, the outgoing one
// the best adjacent step towards it. On false the vector is untouched and still leads to the
// original grid.
bool flee_along_flow(int index, int& vector_y, int& vector_x) {
    const MonsterRecord& monster = monster_list[index];
    const MonsterRace& race = race_of(monster);
    const int point_y = monster.y - vector_y, point_x = monster.x - vector_x;
    const GridCell& here = grid_at(monster.y, monster.x);
    if (here.flow_stamp < grid_at(player->y, player->x).flow_stamp || here.flow_cost > 32 ||
        here.flow_cost > race.vision)
        return false;
    int best_stamp = 0, best_score = -1, best_y = 0, best_x = 0;
    for (int d : reverse_direction_order) {
        const int y = monster.y + keypad_row_step[static_cast<size_t>(d)];
        const int x = monster.x + keypad_column_step[static_cast<size_t>(d)];
        if (!in_level_bounds(y, x)) continue;
        const GridCell& cell = grid_at(y, x);
        if (cell.flow_stamp == 0 || cell.flow_stamp < best_stamp) continue;
        // Rewards closeness to the aimed grid and a high flow cost, which means a long way from
        // the player. Distance 7 with cost 9 scores 500 - 50 = 450; with cost 1 it scores only
        // 250.
        int score = 5000 / (grid_distance(y, x, point_y, point_x) + 3) - 500 / (cell.flow_cost + 1);
        // The clamp keeps a poor neighbour above the starting -1, so a score below 0 after the
        // loop can only mean that no neighbour qualified.
        if (score < 0) score = 0;
        if (score < best_score) continue;
        best_stamp = cell.flow_stamp;
        best_score = score;
        best_y = y;
        best_x = x;
    }
    if (best_score < 0) return false;
    vector_y = monster.y - best_y;
    vector_x = monster.x - best_x;
    return true;
}

// Looks outwards ring by ring for a grid far from the player that can be reached in a clear line.
// Unlike find_hiding_grid it accepts grids in view and grids with a monster on them.
bool find_safe_grid(int index, int& vector_y, int& vector_x) {
    const MonsterRecord& monster = monster_list[index];
    const GridCell& here = grid_at(monster.y, monster.x);
    const int player_stamp = grid_at(player->y, player->x).flow_stamp;
    int best = 0, best_y = 0, best_x = 0;
    for (int d = 1; d <= 9; ++d) {
        const DistanceRing& ring = distance_rings[static_cast<size_t>(d)];
        for (int i = 0; i < ring.count; ++i) {
            const int y = monster.y + ring.offsets[static_cast<size_t>(i)].dy;
            const int x = monster.x + ring.offsets[static_cast<size_t>(i)].dx;
            if (!strictly_inside(y, x)) continue;
            const GridCell& cell = grid_at(y, x);
            if (terrain_is_wall_like(cell.feature) || cell.flow_stamp < player_stamp) continue;
            // Allows a detour of two cost units per step of ring distance; anything dearer
            // probably lies on the far side of an obstacle.
            if (cell.flow_cost > here.flow_cost + 2 * d) continue;
            if (!bolt_path_clear(monster.y, monster.x, y, x, false)) continue;
            const int distance = grid_distance(y, x, player->y, player->x);
            // Also rejects the player's own grid, whose distance is 0, so best stays 0 only if
            // nothing was found.
            if (distance <= best) continue;
            best_y = y;
            best_x = x;
            // A grid out of view is weighted five times, while later candidates are tested by
            // plain distance. A hidden grid 6 away stores 30, and only one more than 30 away could
            // then replace it.
            best = in_view(y, x) ? distance : 5 * distance;
        }
        // Checked after a whole ring, so a good grid nearby ends the search: for a monster 8 away,
        // ring 3 is the last once best exceeds 11.
        if (best > monster.distance + d) break;
    }
    if (best == 0) return false;
    vector_y = monster.y - best_y;
    vector_x = monster.x - best_x;
    return true;
}

// Finds an empty grid out of the player's view for a lurking pack. The first ring with a candidate
// settles it, so the hiding place is close to the monster; within that ring the one nearest the
// player wins, though not one adjacent to him.
bool find_hiding_grid(int index, int& vector_y, int& vector_x) {
    const MonsterRecord& monster = monster_list[index];
    int best = 999, best_y = 0, best_x = 0;
    for (int d = 1; d <= 9; ++d) {
        const DistanceRing& ring = distance_rings[static_cast<size_t>(d)];
        for (int i = 0; i < ring.count; ++i) {
            const int y = monster.y + ring.offsets[static_cast<size_t>(i)].dy;
            const int x = monster.x + ring.offsets[static_cast<size_t>(i)].dx;
            if (!strictly_inside(y, x)) continue;
            const GridCell& cell = grid_at(y, x);
            if (terrain_is_wall_like(cell.feature) || cell.monster != 0) continue;
            if ((y == player->y && x == player->x) || in_view(y, x)) continue;
            if (!bolt_path_clear(monster.y, monster.x, y, x, false)) continue;
            const int distance = grid_distance(y, x, player->y, player->x);
            if (distance <= 1 || distance >= best) continue;
            best = distance;
            best_y = y;
            best_x = x;
        }
        if (best < 999) {
            vector_y = monster.y - best_y;
            vector_x = monster.x - best_x;
            return true;
        }
    }
    return false;
}

// Fills all five entries and returns true, or returns false with the list untouched when there is
// nowhere to go. Flight is judged before the aim is changed, and the pack tactics apply only to
// monsters that stand their ground and are neither pets nor friends.
bool choose_monster_move(int index, DirectionList& list) {
    const MonsterRecord& monster = monster_list[index];
    const MonsterRace& race = race_of(monster);
    const bool stupid = option_on(opt::stupid_monsters);
    int target_y = player->y, target_x = player->x;
    const bool flees = monster_will_flee(index);
    aim_along_flow(index, target_y, target_x);
    int dy = monster.y - target_y, dx = monster.x - target_x;
    bool done = false;

    if (!stupid && !flees && !ally(monster)) {
        const bool pack = (race.flags[0] & MONSTER1_FRIENDS) && (race.flags[2] & MONSTER3_ANIMAL) &&
                          !(race.flags[1] & (MONSTER2_PASS_WALL | MONSTER2_KILL_WALL));
        if (pack && option_on(opt::smart_packs)) {
            const int whole = player->max_hp + player->max_mana;
            // Scales the player's remaining hit points and mana to 0..8; 80 left of 160 gives 4.
            // The pack hides when no more than that many grids round the player are open, so it
            // waits out a strong player in a corridor but comes for a weak one. The test on whole
            // avoids a division by zero.
            const int nerve = whole > 0 ? 8 * (player->hp + player->mana) / whole : 0;
            if (open_grids_round_player(race) <= nerve && find_hiding_grid(index, dy, dx)) done = true;
        }
        if (!done && (race.flags[0] & MONSTER1_FRIENDS)) {
            int ty = player->y, tx = player->x;
            for (int i = 0; i < 8; ++i) {
                // The slot number sets where the search round the player begins, so group members
                // spread out to surround him: slot 11 starts at entry 3.
                const int d = direction_order[static_cast<size_t>((index + i) % 8)];
                const int y = player->y + keypad_row_step[static_cast<size_t>(d)];
                const int x = player->x + keypad_column_step[static_cast<size_t>(d)];
                // Already standing at its post, the monster turns on the player himself.
                if (monster.y == y && monster.x == x) {
                    ty = player->y;
                    tx = player->x;
                    break;
                }
                // Stored before the checks, so if all eight grids are unsuitable the last one
                // tried remains the target.
                ty = y;
                tx = x;
                if (!in_level_bounds(y, x)) continue;
                const GridCell& cell = grid_at(y, x);
                if (terrain_is_wall_like(cell.feature) || cell.monster != 0) continue;
                break;
            }
            dy = monster.y - ty;
            dx = monster.x - tx;
            done = true;
        }
    }
    if (stupid || (monster.status & STATUS_PET)) {
        if (flees) dy = -dy, dx = -dx;
    } else if (!done && flees) {
        // The result of flee_along_flow can be ignored: if it fails, the vector to the safe grid
        // still stands. With no safe grid either, the monster simply turns its back on its target.
        if (find_safe_grid(index, dy, dx)) flee_along_flow(index, dy, dx);
        else dy = -dy, dx = -dx;
    }
    // Under the stupid option a zero vector goes through as key 0, giving 9, 6, 8, 3, 7, so the
    // monster still moves.
    if (!stupid && dy == 0 && dx == 0) return false;
    fill_list(dy, dx, list);
    return true;
}

// Takes the first suitable enemy in list order, not the nearest. The monster must be a reference
// into monster_list, because it is told apart from the others by address. Only the first three
// entries of the list are written.
bool choose_ally_moves(const MonsterRecord& monster, DirectionList& list) {
    const MonsterRace& race = race_of(monster);
    const int follow = player->pet_follow_distance;
    for (int i = 1; i < monster_top; ++i) {
        const MonsterRecord& other = monster_list[i];
        if (&other == &monster || other.race == 0 || !monsters_are_enemies(monster, other)) continue;
        if (std::abs(other.y - monster.y) + std::abs(other.x - monster.x) > 20) continue;
        if (monster.status & STATUS_PET) {
            // With a negative follow distance the pet leaves alone enemies that close to the
            // player, as going there would break its own distance. Otherwise it skips those that
            // are both farther from the player than itself and beyond the follow distance.
            if (follow < 0 && other.distance <= -follow) continue;
            if (follow >= 0 && other.distance > monster.distance && other.distance > follow) continue;
        }
        if (!(race.flags[1] & (MONSTER2_PASS_WALL | MONSTER2_KILL_WALL)) &&
            !projection_reaches(monster.y, monster.x, other.y, other.x))
            continue;
        // Target minus monster, the opposite sign to the vectors fill_list takes, so the two must
        // not be mixed.
        const int dy = other.y - monster.y, dx = other.x - monster.x;
        // Any offset on both axes puts the diagonal first, however flat: one row up and 15 columns
        // right gives 9, 6, 8.
        std::array<int, 3> codes;
        if (dx == 0) codes = dy < 0 ? std::array<int, 3>{8, 7, 9} : std::array<int, 3>{2, 1, 3};
        else if (dy == 0) codes = dx > 0 ? std::array<int, 3>{6, 9, 3} : std::array<int, 3>{4, 7, 1};
        else if (dy < 0) codes = dx < 0 ? std::array<int, 3>{7, 4, 8} : std::array<int, 3>{9, 6, 8};
        else codes = dx < 0 ? std::array<int, 3>{1, 4, 2} : std::array<int, 3>{3, 6, 2};
        for (size_t k = 0; k < codes.size(); ++k) list[k] = codes[k];
        return true;
    }
    return false;
}

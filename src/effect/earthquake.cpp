/*
 * Reshapes part of a level in two ways: a blast that ruins nearly every grid in its radius, and a
 * quake that shakes a random few. Both make the player forget the area, change terrain through
 * reshape_grid with a rule of their own, and end by requesting a refresh. The quake works in
 * passes over a ShakenMap: mark the grids, move or hurt the player, then the monsters, and only
 * then alter the terrain. That order lets creatures get clear before rock fills their grids.
 */
#include "effect/earthquake.h"

#include <algorithm>
#include <array>
#include <string>

#include "data/field_kind_file.h"
#include "data/monster_race_file.h"
#include "effect/teleport.h"
#include "game/map_panel.h"
#include "level/field_actions.h"
#include "level/field_pool.h"
#include "level/geometry.h"
#include "level/grid.h"
#include "level/map_display.h"
#include "monster/monster_list.h"
#include "monster/monster_names.h"
#include "monster/monster_placement.h"
#include "monster/monster_visibility.h"
#include "object/item.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "player/timed_effects.h"
#include "player/vitals.h"
#include "terminal/message_log.h"
#include "terminal/rng.h"

namespace {

// quake_area clamps to this, which keeps its loops and the neighbours of shaken grids inside the
// ShakenMap.
constexpr int max_quake_radius = 12;
constexpr int shaken_side = 32;
constexpr int shaken_centre = 16;  // offsets -12..+13 of the centre fit either side
// Cleared over the whole radius, even on grids whose terrain stays. With GRID_VAULT gone, the
// grids no longer count as part of a vault.
constexpr uint8_t forgotten_bits = GRID_MARK | GRID_GLOW | GRID_VAULT | GRID_MONSTER_LIT;

// Whether an area effect may reshape the level here at all.
bool level_refuses_reshaping() { return player->quest_index != 0 || player->depth == 0; }

bool is_player_grid(int y, int x) { return y == player->y && x == player->x; }

bool holds_permanent_field(const GridCell& cell) { return field_list_flags(cell.field_head, FIELD_INFO_PERM) != 0; }

// Rock of a quake or a blast, from a draw below 100: granite, quartz, magma.
uint8_t rock_from_draw(int draw) {
    // That makes 20 in 100 granite, 50 quartz and 30 magma.
    if (draw < 20) return FEAT_GRANITE;
    if (draw < 70) return FEAT_QUARTZ;
    return FEAT_MAGMA;
}

// The grid loses its fields and, where it may be altered, its objects, and
// takes the terrain the rule picks (drawn only for such a grid).
void reshape_grid(int y, int x, uint8_t (*pick)(const GridCell& cell)) {
    field_clear_grid(y, x);
    GridCell& cell = grid_at(y, x);
    if (!grid_accepts_object(cell)) return;
    // The objects go before the terrain changes, so none is left lying inside new rock.
    delete_items_at(y, x);
    // The rule sees the old terrain, which quake_feature needs to tell a wall from a floor.
    cell.feature = pick(cell);
}

uint8_t ruin_feature(const GridCell&) {
    // One draw serves twice: 100 to 199 is floor, and the lower half goes on to choose the rock.
    // So 150 gives floor, 15 granite, 60 quartz and 80 magma.
    const int draw = rng_below(200);
    return draw < 100 ? rock_from_draw(draw) : FEAT_FLOOR;
}

// Walls fall open, anything else fills with rock.
uint8_t quake_feature(const GridCell& cell) {
    return terrain_is_wall_like(cell.feature) ? FEAT_FLOOR : rock_from_draw(rng_below(100));
}

// The caller names the monster update it needs: the blast asks for UPDATE_MONSTERS, the quake for
// UPDATE_DISTANCE.
void request_level_refresh(uint32_t monster_update) {
    player->update |= UPDATE_VIEW | UPDATE_MONSTER_LIGHTS | monster_update | UPDATE_FLOW;
    player->redraw |= REDRAW_MAP;
    player->window |= WINDOW_OVERHEAD | WINDOW_DUNGEON;
}

// Marks of shaken grids, stored relative to the quake's centre and all clear at first. A grid
// outside the map reads as unshaken and setting it does nothing, so callers need no range check.
class ShakenMap {
public:
    ShakenMap(int cy, int cx) : cy_(cy), cx_(cx) {}
    bool covers(int y, int x) const {
        return std::abs(y - cy_) < shaken_centre && std::abs(x - cx_) < shaken_centre;
    }
    bool at(int y, int x) const { return covers(y, x) && cells_[index(y, x)]; }
    void set(int y, int x, bool shaken) {
        if (covers(y, x)) cells_[index(y, x)] = shaken;
    }

private:
    // Valid only where covers() holds, which at() and set() test first. The centre lands on 16 *
    // 32 + 16 = 528.
    size_t index(int y, int x) const {
        return static_cast<size_t>((y - cy_ + shaken_centre) * shaken_side + (x - cx_ + shaken_centre));
    }
    int cy_, cx_;
    std::array<bool, shaken_side * shaken_side> cells_{};
};

// One of the neighbours that pass the test, each as likely as the others:
// whether there was one.
template <typename Safe>
bool choose_safe_neighbour(int y, int x, Safe safe, int& sy, int& sx) {
    // The k-th candidate replaces the choice with chance 1 in k, which evens out. With three, the
    // first survives with 1/2 * 2/3 = 1/3. With none, sy and sx are left untouched.
    int candidates = 0;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const int ny = y + dy, nx = x + dx;
            // The bounds test must come before safe(), because the tests passed in read the grid.
            if ((dy == 0 && dx == 0) || !in_level_bounds(ny, nx) || !safe(ny, nx)) continue;
            if (rng_below(++candidates) == 0) {
                sy = ny;
                sx = nx;
            }
        }
    }
    return candidates > 0;
}

// Runs before any monster is moved, so the player has first choice of the free grids.
void crush_player(ShakenMap& shaken) {
    int sy = 0, sx = 0;
    // Shaken neighbours are refused because their terrain is about to change too.
    const bool safe = choose_safe_neighbour(player->y, player->x, [&](int y, int x) {
        const GridCell& cell = grid_at(y, x);
        return !terrain_is_wall_like(cell.feature) && cell.monster == 0 && !shaken.at(y, x) &&
               field_list_flags(cell.field_head, FIELD_INFO_NO_ENTER) == 0;
    }, sy, sx);
    static const char* const quake_texts[] = {"The cave ceiling collapses!", "The cave floor twists in an unnatural way!",
                                              "The cave quakes!  You are pummeled with debris!"};
    show_message(quake_texts[rng_below(3)]);
    int damage = 0;
    // With a way out the player is always moved, even when the blast is dodged; only the damage
    // and the stun depend on the draw.
    if (safe) {
        switch (rng_below(3)) {
        case 0: show_message("You nimbly dodge the blast!"); break;
        case 1:
            show_message("You are bashed by rubble!");
            damage = dice_sum(10, 4);
            // Adds 1 to 50 to the stun already there.
            change_stun_level(player->stun + rng_below(50) + 1);
            break;
        default:
            show_message("You are crushed between the floor and ceiling!");
            damage = dice_sum(10, 4);
            change_stun_level(player->stun + rng_below(50) + 1);
            break;
        }
        const int oy = player->y, ox = player->x;
        field_run_slot_list(&grid_at(oy, ox).field_head, FIELD_SLOT_PLAYER_LEAVE, nullptr);
        player->y = static_cast<int16_t>(sy);
        player->x = static_cast<int16_t>(sx);
        field_run_slot_list(&grid_at(sy, sx).field_head, FIELD_SLOT_PLAYER_ENTER, nullptr);
        redraw_grid(oy, ox);
        redraw_grid(sy, sx);
        keep_player_in_panel();
    } else {
        show_message("You are severely crushed!");
        // With nowhere to go the damage is a flat 300, without stun or a move.
        damage = 300;
    }
    // Matters when the player could not move: the grid loses its mark and is kept from filling
    // with rock. After a move, the grid left behind stays marked and is reshaped.
    shaken.set(player->y, player->x, false);
    // Comes last, once position and marks are settled; a dodge leaves 0 and skips it.
    if (damage > 0) damage_player(damage, "an earthquake");
}

void crush_monster(ShakenMap& shaken, int y, int x) {
    const int index = grid_at(y, x).monster;
    MonsterRecord& monster = monster_list[index];
    const MonsterRace& race = monster_races.records[monster.race];
    if (race.flags[0] & MONSTER1_QUESTOR) {
        // A quest monster is neither hurt nor moved, and clearing the mark keeps the terrain under
        // it as it is.
        shaken.set(y, x, false);
        return;
    }
    // These stay put unharmed with the mark still set, so the grid around them is reshaped all the
    // same.
    if (race.flags[1] & (MONSTER2_KILL_WALL | MONSTER2_PASS_WALL)) return;
    int sy = 0, sx = 0;
    bool safe = false;
    // A monster that never moves gets no search, so it is treated as having no way out and dies.
    if (!(race.flags[0] & MONSTER1_NEVER_MOVE)) {
        safe = choose_safe_neighbour(y, x, [&](int ny, int nx) {
            const int feature = grid_at(ny, nx).feature;
            return grid_free_for_monster(ny, nx) && !shaken.at(ny, nx) &&
                   !terrain_is_pattern(feature) && fields_let_monster_enter(ny, nx);
        }, sy, sx);
    }
    std::string name;
    describe_monster_subject(name, monster);
    show_message_formatted("%^s wails out in pain!", name.c_str());
    // Without a way out the damage is one more than the hit points, so 20 becomes -1 and the test
    // below always catches it. A monster left at exactly 0 lives on.
    const int damage = safe ? dice_sum(4, 8) : monster.hp + 1;
    monster.sleep = 0;
    monster.hp = static_cast<int16_t>(monster.hp - damage);
    if (monster.hp < 0) {
        show_message_formatted("%^s is embedded in the rock!", name.c_str());
        delete_monster_at(y, x);
        return;
    }
    if (!safe) return;
    // The index stays the same, so the two grids and the monster's own position must change
    // together before its view is updated.
    grid_at(y, x).monster = 0;
    grid_at(sy, sx).monster = static_cast<int16_t>(index);
    monster.y = static_cast<int16_t>(sy);
    monster.x = static_cast<int16_t>(sx);
    update_monster_view(index, true);
    redraw_grid(y, x);
    redraw_grid(sy, sx);
}

}  // namespace

bool blast_area_to_ruin(int cy, int cx, int radius) {
    if (level_refuses_reshaping()) return false;
    bool caught = false;
    for (int y = cy - radius; y <= cy + radius; ++y) {
        for (int x = cx - radius; x <= cx + radius; ++x) {
            if (!in_level_interior(y, x) || grid_distance(cy, cx, y, x) > radius) continue;
            GridCell& cell = grid_at(y, x);
            // Done before the skips below, so the centre and the player's grid are forgotten too.
            cell.info &= static_cast<uint8_t>(~forgotten_bits);
            if (is_player_grid(y, x)) {
                caught = true;
                continue;
            }
            // The centre keeps its terrain, its objects and any monster on it.
            if (y == cy && x == cx) continue;
            if (cell.monster != 0) {
                const int index = cell.monster;
                MonsterRecord& monster = monster_list[index];
                if (monster_races.records[monster.race].flags[0] & MONSTER1_QUESTOR) {
                    // A quest monster must not be lost: it is healed and sent off by 2 * radius +
                    // 1, more than the width of the blast, so 31 for a radius of 15. If it cannot
                    // be moved, its grid is left alone.
                    monster.hp = monster.max_hp;
                    if (!teleport_monster_away(index, 2 * radius + 1)) continue;
                } else {
                    delete_monster_at(y, x);
                }
            }
            // Tested after the monster has been dealt with, so a permanent field saves the grid
            // but not whoever stood there.
            if (holds_permanent_field(cell)) continue;
            reshape_grid(y, x, ruin_feature);
        }
    }
    // Kept until the loop is over. Either resistance prevents the blindness, which otherwise grows
    // by 10 to 20 turns.
    if (caught) {
        show_message("There is a searing blast of light!");
        if (!player->resist_light && !player->resist_blindness)
            change_blindness_timer(player->blindness + rng_below(11) + 10);
    }
    request_level_refresh(UPDATE_MONSTERS);
    return true;
}

bool quake_area(int cy, int cx, int radius) {
    if (level_refuses_reshaping()) return false;
    radius = std::min(radius, max_quake_radius);
    ShakenMap shaken(cy, cx);
    bool player_hurt = false;
    for (int y = cy - radius; y <= cy + radius; ++y) {
        for (int x = cx - radius; x <= cx + radius; ++x) {
            if (!in_level_interior(y, x) || grid_distance(cy, cx, y, x) > radius) continue;
            grid_at(y, x).info &= static_cast<uint8_t>(~forgotten_bits);
            // The centre is never shaken. Elsewhere draws of 85 to 99 mark the grid, 15 in 100.
            if ((y == cy && x == cx) || rng_below(100) <= 84) continue;
            shaken.set(y, x, true);
            if (is_player_grid(y, x)) player_hurt = true;
        }
    }
    if (player_hurt) crush_player(shaken);
    // A monster that escapes goes to an unmarked grid, so this scan cannot strike it a second
    // time.
    for (int y = cy - radius; y <= cy + radius; ++y)
        for (int x = cx - radius; x <= cx + radius; ++x)
            if (shaken.at(y, x) && in_level_interior(y, x) && grid_at(y, x).monster != 0) crush_monster(shaken, y, x);
    for (int y = cy - radius; y <= cy + radius; ++y) {
        for (int x = cx - radius; x <= cx + radius; ++x) {
            if (!shaken.at(y, x) || !in_level_interior(y, x) || is_player_grid(y, x)) continue;
            if (!holds_permanent_field(grid_at(y, x))) reshape_grid(y, x, quake_feature);
        }
    }
    request_level_refresh(UPDATE_DISTANCE);
    return true;
}

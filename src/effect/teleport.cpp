/*
 * Moves the player and monsters by teleport, shifts the player one level up or down, and starts or
 * cancels recall. Most teleports draw random grids through search_around with a landing test
 * suited to the mover; a monster then goes through move_monster_to. The player moves in two
 * halves, put_player_on and settle_player, so that monsters can follow to the new position before
 * the view is worked out again. Level shifts and recall only set fields of the player record here,
 * such as depth, leaving and recall_timer.
 */
#include "effect/teleport.h"

#include <algorithm>

#include "data/field_kind_file.h"
#include "data/monster_race_file.h"
#include "game/map_panel.h"
#include "game/targeting.h"
#include "level/field_actions.h"
#include "level/field_pool.h"
#include "level/geometry.h"
#include "level/grid.h"
#include "level/level_gen.h"
#include "level/map_display.h"
#include "monster/monster_list.h"
#include "monster/monster_placement.h"
#include "monster/monster_visibility.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "player/virtues.h"
#include "records/save_load.h"
#include "terminal/key_input.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/prompts.h"
#include "terminal/rng.h"
#include "world/level_quests.h"
#include "world/stores.h"
#include "world/towns.h"
#include "world/block_cache.h"
#include "world/wild_blocks.h"

namespace {

constexpr int player_teleport_sound = 9;
constexpr int monster_teleport_sound = 14;
constexpr int level_shift_sound = 24;
constexpr int max_teleport_distance = 200;
// Only draws inside the allowed ring count towards this; those search_around redraws are free.
constexpr int draws_per_pass = 500;
constexpr int player_passes = 100;
constexpr int monster_passes = 101;  // given up only after more than 100
constexpr int follower_passes = 499;
constexpr int follower_first_distance = 2;
constexpr int dungeon_entrance_kind = 9;
constexpr int deepest_sinking_depth = 126;  // below it the floor gives no way down
// Worked out from the keyword table at compile time. It is tested against word 5 of a race's
// flags.
constexpr uint32_t race_teleports = flag_mask(monster_flags6_keywords, "TPORT");
const char* const teleport_refused = "A mysterious force prevents you from teleporting!";

bool is_player_grid(int y, int x) { return y == player->y && x == player->x; }

bool refuses_entry(const GridCell& cell) { return field_list_flags(cell.field_head, FIELD_INFO_NO_ENTER) != 0; }

// Bounds come first because grid_at is read next. Vault grids and grids whose fields forbid entry
// are refused, then either empty floor or see-through terrain without a monster will do.
bool player_may_land(int y, int x) {
    if (!in_level_interior(y, x) || is_player_grid(y, x)) return false;
    const GridCell& cell = grid_at(y, x);
    if (refuses_entry(cell) || (cell.info & GRID_VAULT)) return false;
    return grid_is_empty_floor_like(cell) || (terrain_is_see_through(cell.feature) && cell.monster == 0);
}

// What a monster arriving by teleport needs of a grid, vaults aside.
bool monster_may_land(int y, int x) {
    if (!in_level_interior(y, x) || !grid_free_for_monster(y, x)) return false;
    return !terrain_is_pattern(grid_at(y, x).feature) && fields_let_monster_enter(y, x);
}

// Vaults are closed to monsters sent away unless the player is inside a quest.
// teleport_monster_to_player uses monster_may_land directly, so a follower may land in a vault.
bool monster_may_land_away(int y, int x) {
    if (!monster_may_land(y, x)) return false;
    return player->quest_index != 0 || (grid_at(y, x).info & GRID_VAULT) == 0;
}

// The coordinates mean something only when found is set.
struct Landing {
    int y = 0;
    int x = 0;
    bool found = false;
};

// Passes of counted draws in the square of half-width distance round the
// centre; a draw whose distance lies outside [minimum, distance] is drawn
// again uncounted. Each failed pass halves the minimum and doubles the
// distance.
template <typename Accept>
Landing search_around(int cy, int cx, int distance, int minimum, int passes, Accept accept) {
    for (int pass = 0; pass < passes; ++pass) {
        // The counter moves only for draws inside the ring. Grids off the level still count, since
        // the accept test is what turns them down, so a pass ends even near the level's edge.
        for (int counted = 0; counted < draws_per_pass;) {
            const int y = cy - distance + rng_below(2 * distance + 1);
            const int x = cx - distance + rng_below(2 * distance + 1);
            const int d = grid_distance(cy, cx, y, x);
            if (d < minimum || d > distance) continue;
            ++counted;
            if (accept(y, x)) return {y, x, true};
        }
        // A search starting at 100 with minimum 33 goes on to 16 and 200, then 8 and 200, until
        // the minimum reaches 0. A distance of 0 stays 0, so such a search only ever tries the
        // centre.
        minimum /= 2;
        distance = std::min(distance * 2, max_teleport_distance);
    }
    return {};
}

void move_monster_to(int index, int y, int x) {
    MonsterRecord& monster = monster_list[index];
    const int oy = monster.y, ox = monster.x;
    play_sound_event(monster_teleport_sound);
    GridCell& to = grid_at(y, x);
    field_run_slot_list(&to.field_head, FIELD_SLOT_MONSTER_LEAVE, &monster);
    // The index in the grid and the coordinates in the record must change together:
    // call_followers, for one, finds monsters through the grid, while searches start from the
    // record.
    grid_at(oy, ox).monster = 0;
    grid_at(y, x).monster = static_cast<int16_t>(index);
    monster.y = static_cast<int16_t>(y);
    monster.x = static_cast<int16_t>(x);
    // Called once the record holds the new position, as the monster may have come into view or
    // gone out of it.
    update_monster_view(index, true);
    field_run_slot_list(&grid_at(y, x).field_head, FIELD_SLOT_MONSTER_ENTER, &monster);
    redraw_grid(oy, ox);
    redraw_grid(y, x);
    // A race that carries light has moved its light with it, so the lit grids must be worked out
    // again.
    if (monster_races.records[monster.race].flags[6] & (MONSTER7_LITE_1 | MONSTER7_LITE_2))
        player->update |= UPDATE_MONSTER_LIGHTS;
}

// The first half of the player's move: the old grid left, the new one entered.
void put_player_on(int y, int x) {
    const int oy = player->y, ox = player->x;
    play_sound_event(player_teleport_sound);
    // Run while the player record still names the old grid; the matching enter slot runs only
    // after the coordinates have changed.
    field_run_slot_list(&grid_at(oy, ox).field_head, FIELD_SLOT_PLAYER_LEAVE, nullptr);
    player->y = static_cast<int16_t>(y);
    player->x = static_cast<int16_t>(x);
    // At depth 0 the wilderness position must follow the player, and the cache is recentred round
    // it before grid_at is asked for the new grid.
    if (player->depth == 0) {
        player->wild_y = y;
        player->wild_x = x;
        recentre_wild_cache();
    }
    field_run_slot_list(&grid_at(y, x).field_head, FIELD_SLOT_PLAYER_ENTER, nullptr);
    // Only the old grid is redrawn here. The new one waits for settle_player, which must follow
    // each call.
    redraw_grid(oy, ox);
}

// The second half: the map and everything that depends on the position.
void settle_player() {
    redraw_grid(player->y, player->x);
    keep_player_in_panel();
    // The flags are set and then carried out at once, so view, distances and lights fit the new
    // position when the teleport returns.
    player->update |= UPDATE_VIEW | UPDATE_MONSTER_LIGHTS | UPDATE_DISTANCE | UPDATE_FLOW;
    player->window |= WINDOW_OVERHEAD | WINDOW_DUNGEON;
    run_pending_updates_and_redraws();
}

// Awake monsters next to where the player stood that can teleport at will.
void call_followers(int oy, int ox) {
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if ((dy == 0 && dx == 0) || !in_level_bounds(oy + dy, ox + dx)) continue;
            const int index = grid_at(oy + dy, ox + dx).monster;
            if (!monster_is_live(index)) continue;
            const MonsterRecord& monster = monster_list[index];
            const MonsterRace& race = monster_races.records[monster.race];
            // The race must be able to teleport and not resist it, and the monster must be awake.
            // teleport_monster_to_player then rolls its chance and aims at the player's current
            // position, so the player must already have been moved.
            if ((race.flags[5] & race_teleports) && !(race.flags[2] & MONSTER3_RES_TELE) && monster.sleep == 0)
                teleport_monster_to_player(index);
        }
    }
}

}  // namespace

void teleport_player_randomly(int distance) {
    if (player->anti_teleport) {
        show_message(teleport_refused);
        return;
    }
    distance = std::clamp(distance, 0, max_teleport_distance);
    // Up to 50 the minimum is half the distance, beyond that a third: 50 gives 25 and 60 gives 20.
    const int minimum = distance <= 50 ? distance / 2 : distance / 3;
    const Landing landing =
        search_around(player->y, player->x, distance, minimum, player_passes, player_may_land);
    // If all passes fail the player stays put, with no message and nothing changed.
    if (!landing.found) return;
    // Kept because put_player_on overwrites the position, and the followers are looked for round
    // the old grid.
    const int oy = player->y, ox = player->x;
    put_player_on(landing.y, landing.x);
    call_followers(oy, ox);
    settle_player();
}

// Unlike the random teleport, this accepts only empty floor, does not test for vaults or fields,
// and calls no followers.
void teleport_player_near_grid(int y, int x, int radius) {
    if (player->anti_teleport) {
        show_message(teleport_refused);
        return;
    }
    radius = std::max(radius, 0);
    // A square that holds no grid worth a draw (off the level, or only the
    // player's own grid) would be drawn from for ever: such draws count
    // towards a wider radius as well, and a square wider than the level
    // that still has no landing gives up.
    const int widest = std::max(level_max_y - level_min_y, level_max_x - level_min_x);
    int failures = 0, passed_over = 0;
    for (;;) {
        if (radius > widest) return;
        // Equals the number of grids in the square, (2 * radius + 1) squared: 1 for radius 0, 9
        // for radius 1 and 25 for radius 2. The radius grows once either count goes past it.
        const int limit = (4 * radius + 4) * radius + 1;
        const int ty = y - radius + rng_below(2 * radius + 1);
        const int tx = x - radius + rng_below(2 * radius + 1);
        if (!in_level_interior(ty, tx) || is_player_grid(ty, tx)) {
            if (++passed_over > limit) {
                ++radius;
                failures = passed_over = 0;
            }
            continue;
        }
        if (grid_is_empty_floor_like(grid_at(ty, tx))) {
            put_player_on(ty, tx);
            settle_player();
            return;
        }
        if (++failures > limit) {
            ++radius;
            failures = passed_over = 0;
        }
    }
}

bool teleport_monster_away(int index, int distance) {
    if (!monster_is_live(index)) return false;
    // True below half hit points, counted in whole tenths; the max_hp test guards the division.
    // Valor drops when the tenths are under a roll of 1 to 5: at 30 of 100 the tenths are 3, so a
    // 4 or 5 costs a point, 2 chances in 5. This comes before the search, so it applies even if
    // the monster finds no landing.
    if (player->max_hp > 0 && player->hp * 10 / player->max_hp <= 4) {
        const int c = rng_below(5) + 1;
        if (player->hp * 10 / player->max_hp < c) adjust_virtue(VIRTUE_VALOR, -1);
    }
    const MonsterRecord& monster = monster_list[index];
    distance = std::clamp(distance, 0, max_teleport_distance);
    const Landing landing =
        search_around(monster.y, monster.x, distance, distance / 2, monster_passes, monster_may_land_away);
    if (!landing.found) return false;
    move_monster_to(index, landing.y, landing.x);
    return true;
}

void teleport_monster_to_player(int index) {
    if (!monster_is_live(index)) return;
    // A race of level 0 counts as level 1.
    const int level = std::max<int>(monster_races.records[monster_list[index].race].level, 1);
    // The roll is 1 to 100, so a level 30 race follows 30 times in 100 and one of level 100 or
    // more always passes.
    if (rng_below(100) + 1 > level) return;
    const Landing landing =
        search_around(player->y, player->x, follower_first_distance, 1, follower_passes, monster_may_land);
    if (landing.found) move_monster_to(index, landing.y, landing.x);
}

bool cast_dimension_door() {
    int x = 0, y = 0;
    if (!prompt_map_grid(&x, &y)) return false;
    // Charged as soon as a grid is picked, before the jump is judged: level 30 pays 30 energy.
    // Cancelling the prompt costs nothing.
    player->energy = static_cast<int16_t>(player->energy + player->level - 60);
    if (!in_level_bounds(y, x)) return false;
    const GridCell& cell = grid_at(y, x);
    // The roll stands last, so it is made only for a grid that qualifies. At level 20 the reach is
    // 22 and the jump slips 1 time in 200.
    const bool lands = !terrain_is_wall_like(cell.feature) && cell.monster == 0 && !is_player_grid(y, x) &&
                       !(cell.info & GRID_VAULT) &&
                       grid_distance(player->y, player->x, y, x) <= player->level + 2 &&
                       rng_below(player->level * player->level / 2) != 0;
    if (lands) {
        // Radius 0 tries the chosen grid itself first; if it is not empty floor, the radius widens
        // after two failures.
        teleport_player_near_grid(y, x, 0);
        return true;
    }
    show_message("You fail to exit the astral plane correctly!");
    // A slip costs a further 100 energy on top of the charge above and throws the player up to 10
    // grids, or farther if the search has to widen.
    player->energy = static_cast<int16_t>(player->energy - 100);
    teleport_player_randomly(10);
    return true;
}

void shift_player_level() {
    const bool downward_only = option_on(opt::ironman_downward);
    const bool quest_here = quest_on_level(player->depth) != 0;
    // Downward only, the bottom of the dungeon has no way on.
    if (player->quest_index != 0 || (quest_here && player->depth > 1 && downward_only) ||
        (downward_only && player->depth > deepest_sinking_depth)) {
        show_message("There is no effect.");
        return;
    }
    // recall_possible gives its own message, so nothing more is said here.
    if (!recall_possible()) return;
    if (player->anti_teleport) {
        show_message(teleport_refused);
        return;
    }
    // Down is certain from the surface and in downward-only play. Otherwise a quest on this level
    // or a depth past the limit forces the player up, and elsewhere it is an even chance.
    const bool down = player->depth == 0 || downward_only ||
                      (!quest_here && player->depth <= deepest_sinking_depth && rng_below(2) != 0);
    show_message(down ? "You sink through the floor." : "You rise up through the ceiling.");
    // Saved before leaving and depth change, so the save still holds the level the player is on.
    if (autosave_l) save_game(true);
    player->leaving = 1;
    player->depth = static_cast<int16_t>(player->depth + (down ? 1 : -1));
    play_sound_event(level_shift_sound);
}

// Any depth below the surface will do. On the surface the player must be in a town, and without
// the vanilla town option that town must have a dungeon entrance among its stores. Failure prints
// the message, so callers just return.
bool recall_possible() {
    if (player->depth != 0) return true;
    if (player->town_index > 0 && player->town_index < town_count) {
        if (option_on(opt::vanilla_town)) return true;
        const TownRecord& town = towns[player->town_index];
        for (int s = 0; town.stores != nullptr && s < town.store_count; ++s)
            if (town.stores[s].kind == dungeon_entrance_kind) return true;
    }
    show_message("Nothing happens.");
    return false;
}

void toggle_recall(int delay) {
    if (option_on(opt::ironman_downward)) {
        show_message("Nothing happens.");
        return;
    }
    if (!recall_possible()) return;
    // The question comes last in the condition, so it is asked only above the deepest level
    // reached and outside quests. It comes before the timer is looked at, so it is asked both when
    // starting recall and when cancelling it.
    if (player->depth > 0 && player->depth < player->max_depth && player->quest_index == 0 &&
        ask_yes_no("Reset recall depth? "))
        player->max_depth = player->depth;
    // A timer that is not zero means recall is already running; a second use stops it and the
    // delay is ignored.
    if (player->recall_timer != 0) {
        player->recall_timer = 0;
        show_message("A tension leaves the air around you...");
    } else {
        player->recall_timer = static_cast<int16_t>(delay);
        show_message("The air about you becomes charged...");
    }
    player->redraw |= REDRAW_STATUS_LETTERS;
}

// Gives a delay of 15 to 35 turns.
void start_recall_random_delay() { toggle_recall(rng_below(21) + 15); }

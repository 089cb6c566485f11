/*
 * Carries out the player's commands on nearby grids, on stairs and for resting. The grid commands
 * share one path: a repeat count is taken where the command allows it, aim_at_neighbour turns a
 * direction into a grid, bounds and contents are checked, and a worker acts. A worker's true
 * answer means the job is unfinished and may be repeated; false leads to interrupt_player. Digging
 * and trap work first go to a field's own handler where one answers, and terrain changes by
 * digging pass through set_tunnel_result. Much of the effect is only flagged in the player's
 * update, redraw and leaving members.
 */
#include "game/dungeon_commands.h"

#include <array>
#include <cstdlib>
#include <cstring>

#include "data/field_kind_file.h"
#include "game/door_commands.h"
#include "game/melee.h"
#include "game/movement.h"
#include "game/targeting.h"
#include "level/field_handlers.h"
#include "level/field_pool.h"
#include "level/geometry.h"
#include "level/grid.h"
#include "level/level_changes.h"
#include "level/traps.h"
#include "object/inventory.h"
#include "object/item.h"
#include "object/item_placement.h"
#include "object/pack.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "player/virtues.h"
#include "player/vitals.h"
#include "records/save_load.h"
#include "terminal/key_input.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/prompts.h"
#include "terminal/rng.h"
#include "terminal/terminal.h"

namespace {

constexpr uint32_t wall_change_updates = UPDATE_VIEW | UPDATE_MONSTER_LIGHTS | UPDATE_MONSTERS | UPDATE_FLOW;
constexpr int tunnel_sound = 21;
constexpr int steady_hand_skill = 5;
constexpr int pack_slot_last = 22;
constexpr int rest_max = 9999;
constexpr int rest_long = 100;
// The two negative values are codes, not turn counts; they travel through command_count into
// resting unchanged.
constexpr int16_t rest_as_needed = -2;
constexpr int16_t rest_until_full = -1;
constexpr uint16_t trap_gives_no_experience = 0x20;
constexpr int search_one_in = 4;

// What rubble leaves behind, by the ground kind of its neighbours; 0 for
// kinds that are not counted.
constexpr std::array<uint8_t, 256> rubble_ground_kind = [] {
    // Kinds left at 0 are ignored by rubble_leaves, so a neighbouring wall has no say in the
    // ground.
    std::array<uint8_t, 256> t{};
    auto map = [&t](std::initializer_list<int> from, uint8_t to) {
        for (int f : from) t[static_cast<size_t>(f)] = to;
    };
    // Stairs, doors and pattern grids count as plain floor, so cleared rubble cannot turn into a
    // second staircase or a piece of pattern.
    map({FEAT_FLOOR, FEAT_OPEN_DOOR, FEAT_BROKEN_DOOR, FEAT_UP_STAIRS, FEAT_DOWN_STAIRS, FEAT_PATTERN_START,
         FEAT_PATTERN_1, FEAT_PATTERN_2, FEAT_PATTERN_3, FEAT_PATTERN_4, FEAT_PATTERN_HEART, FEAT_PATTERN_FADED,
         FEAT_PATTERN_EXIT, FEAT_PATTERN_TAINTED, FEAT_IRONWOOD},
        FEAT_FLOOR);
    // Deep kinds map to their shallow form, here and for lava, acid and swamp, so digging does not
    // open deep terrain.
    map({FEAT_DEEP_WATER, FEAT_SHALLOW_WATER, FEAT_OPEN_SEA, FEAT_SHINGLE}, FEAT_SHALLOW_WATER);
    map({FEAT_DEEP_LAVA, FEAT_SHALLOW_LAVA}, FEAT_SHALLOW_LAVA);
    map({FEAT_DEEP_ACID, FEAT_SHALLOW_ACID}, FEAT_SHALLOW_ACID);
    map({FEAT_STUMPS, FEAT_TREES, FEAT_BIRCH_WOOD, FEAT_JUNGLE_CLEARING, FEAT_LEAF_DRIFT, FEAT_MUD,
         FEAT_CINDER_PATCH},
        FEAT_STUMPS);
    map({FEAT_GRASS, FEAT_OUTCROP, FEAT_PINE_WOOD, FEAT_DRY_TUSSOCK}, FEAT_GRASS);
    map({FEAT_SCREE, FEAT_SCRUB, FEAT_PEBBLE_BEACH, FEAT_SNOWFIELD, FEAT_SOFT_EARTH}, FEAT_SOFT_EARTH);
    map({FEAT_DEEP_SWAMP, FEAT_SHALLOW_SWAMP}, FEAT_SHALLOW_SWAMP);
    return t;
}();

bool is_wall_like_at(int y, int x) { return terrain_is_wall_like(grid_at(y, x).feature); }

bool in_dungeon() { return player->depth > 0; }

void finish_unless_repeating(bool repeat) {
    if (!repeat) interrupt_player(false);
}

void sometimes_search() {
    if (rng_below(search_one_in) == 0) search_adjacent();
}

// The feature rubble leaves: the first ground kind around that is met at
// least as often as the average kind.
int rubble_leaves(int y, int x) {
    std::array<uint8_t, 8> kinds{};
    std::array<int, 8> counts{};
    int distinct = 0;
    int total = 0;
    for (size_t d = 0; d < 8; ++d) {
        const int ny = y + ordered_row_step[d];
        const int nx = x + ordered_column_step[d];
        // Neighbours on the lowest row or column, or from the maximum less one onward, are not
        // consulted.
        if (ny <= level_min_y || ny >= level_max_y - 1 || nx <= level_min_x || nx >= level_max_x - 1) continue;
        const uint8_t kind = rubble_ground_kind[grid_at(ny, nx).feature];
        if (kind == 0) continue;
        // Kinds are kept in the order they are met; a new one takes the next free slot. Eight
        // neighbours cannot overfill eight slots.
        int slot = 0;
        while (slot < distinct && kinds[static_cast<size_t>(slot)] != kind) ++slot;
        if (slot == distinct) kinds[static_cast<size_t>(distinct++)] = kind;
        ++counts[static_cast<size_t>(slot)];
        ++total;
    }
    if (distinct == 0) return FEAT_FLOOR;
    // This compares a count with total / distinct without dividing. For 2 grass, 5 floor and 1
    // water, met in that order, grass gives 2 * 3 = 6, below 8, and floor gives 15, so floor wins.
    // The largest count cannot lie below the average, so the line after the loop is only a
    // fallback.
    for (int slot = 0; slot < distinct; ++slot)
        if (counts[static_cast<size_t>(slot)] * distinct >= total) return kinds[static_cast<size_t>(slot)];
    return kinds[0];
}

// One chop or dig at a grid that needs power above threshold + a roll below
// spread; done gives the new feature and the success text.
bool dig_through(int y, int x, int threshold, int spread, int feature) {
    // The grid changes only once the roll is won. With skill 110, threshold 10 and spread 400,
    // rolls 0..99 succeed, one in four; skill at or below the threshold cannot succeed at all.
    return player->skill_dig > threshold + rng_below(spread) && set_tunnel_result(y, x, feature);
}

// False means the trees are gone and the job is done; true asks for another turn. A failed chop
// also has a one in four chance of searching the surroundings.
bool chop_trees(int y, int x, int spread, int feature, const char* done, const char* more, int nature) {
    if (dig_through(y, x, 10, spread, feature)) {
        show_message(done);
        adjust_virtue(VIRTUE_DILIGENCE, 1);
        adjust_virtue(VIRTUE_NATURE, nature);
        return false;
    }
    show_message(more);
    sometimes_search();
    return true;
}

// The order of the tests matters: permanent terrain is refused before any material is considered,
// and each later branch takes only what the earlier ones left. True means keep digging.
bool tunnel_by_terrain(int y, int x) {
    const int f = grid_at(y, x).feature;
    if (!terrain_is_wall_like(f)) {
        show_message("You see nothing there through which to tunnel.");
        return false;
    }
    if (terrain_is_permanent(f)) {
        show_message("This seems to be permanent rock.");
        return false;
    }
    if (terrain_is_tree(f))
        return chop_trees(y, x, 400, f == FEAT_SCRUB ? FEAT_SOFT_EARTH : FEAT_STUMPS,
                          "You have cleared away the trees.", "You chop away at the tree.", -1);
    if (f == FEAT_JUNGLE)
        return chop_trees(y, x, 800, FEAT_JUNGLE_CLEARING, "You have cleared away the jungle.",
                          "You chop away at the undergrowth.", -2);
    if (terrain_is_granite(f) || f == FEAT_OUTCROP || f == FEAT_SCREE ||
        f == FEAT_PILLAR) {
        // Scree and outcrops leave natural ground behind; granite and pillars leave floor.
        const int after = f == FEAT_SCREE ? FEAT_SOFT_EARTH : f == FEAT_OUTCROP ? FEAT_STUMPS : FEAT_FLOOR;
        if (dig_through(y, x, 40, 1600, after)) {
            show_message("You have finished the tunnel.");
            adjust_virtue(VIRTUE_DILIGENCE, 1);
            return false;
        }
        const char* what = f == FEAT_PILLAR ? "pillar" : f == FEAT_OUTCROP || f == FEAT_SCREE ? "rock face"
                                                                                                : "granite wall";
        show_message_formatted("You tunnel into the %s.", what);
        return true;
    }
    if (f >= FEAT_MAGMA && f <= FEAT_QUARTZ_TREASURE) {
        // Within this range of features the odd numbers are quartz and the even ones magma, so
        // renumbering them would break the test. Quartz needs more skill: 20 plus a roll below
        // 800, against 10 plus one below 400.
        const bool quartz = (f & 1) != 0;
        const bool treasure = terrain_is_treasure_vein(f);
        if (quartz ? dig_through(y, x, 20, 800, FEAT_FLOOR) : dig_through(y, x, 10, 400, FEAT_FLOOR)) {
            if (treasure) {
                // The gold comes after dig_through has already made the grid floor.
                place_gold_at(y, x);
                show_message("You have found something!");
                adjust_virtue(VIRTUE_NATURE, -1);
            } else {
                show_message("You have finished the tunnel.");
                adjust_virtue(VIRTUE_DILIGENCE, 1);
            }
            return false;
        }
        show_message(quartz ? "You tunnel into the quartz vein." : "You tunnel into the magma vein.");
        return true;
    }
    if (f == FEAT_RUBBLE) {
        // Rubble has no threshold: skill 50 wins on rolls 0..49 of 200, one in four. The
        // neighbours are examined only after a win.
        if (player->skill_dig > rng_below(200) && set_tunnel_result(y, x, rubble_leaves(y, x))) {
            show_message("You have removed the rubble.");
            if (rng_below(10) == 0) {
                // The object is placed whether or not the player sees the grid; only the message
                // depends on sight.
                if (grid_visible_to_player(y, x)) show_message("You have found something!");
                place_random_item_at(y, x, false, false);
            }
            return false;
        }
        show_message("You dig in the rubble.");
        return true;
    }
    // This takes the wall-like features above FEAT_SEALED_TOMB that no branch above claimed; what
    // remains after it gives up without a message.
    if (f > FEAT_SEALED_TOMB) {
        if (dig_through(y, x, 30, 1200, FEAT_FLOOR)) {
            show_message("You have finished the tunnel.");
            return false;
        }
        show_message("You tunnel into the granite wall.");
        sometimes_search();
        return true;
    }
    return false;
}

// The field's answer to which interaction it offers, -1 when none answers.
FieldInteractAnswer field_interaction(int y, int x, int16_t** link) {
    // The answer starts at -1 for the case that no handler writes to it. The link goes back to the
    // caller, which can run the interaction on the very field that answered.
    FieldInteractAnswer answer = -1;
    *link = field_run_slot_first(&grid_at(y, x).field_head, FIELD_SLOT_INTERACT_KIND, &answer);
    return **link != 0 ? answer : -1;
}

}  // namespace

// The grid a command points at, by direction; false when none was given,
// after which the command ends.
bool aim_at_neighbour(bool allow_here, int* y, int* x, int* direction) {
    // The resulting grid may lie outside the level, so callers must test in_level_bounds before
    // using grid_at.
    if (!prompt_direction(direction, allow_here)) {
        interrupt_player(false);
        return false;
    }
    *y = player->y + keypad_row_step[static_cast<size_t>(*direction)];
    *x = player->x + keypad_column_step[static_cast<size_t>(*direction)];
    return true;
}

void monster_in_the_way(int y, int x) {
    player->energy_used = 100;
    show_message("There is a monster in the way!");
    attack_monster_at(y, x);
}

// Finds the keypad direction whose step from the player lands on the grid; 0 means the grid is not
// within one step.
int direction_toward(int y, int x) {
    for (int d = 1; d <= 9; ++d)
        if (player->y + keypad_row_step[static_cast<size_t>(d)] == y &&
            player->x + keypad_column_step[static_cast<size_t>(d)] == x)
            return d;
    return 0;
}

int count_adjacent_traps(int* out_y, int* out_x, bool include_own) {
    int count = 0;
    // The player's own grid comes last in the direction order, so stopping at 8 leaves it out.
    const size_t grids = include_own ? direction_order.size() : 8;
    for (size_t d = 0; d < grids; ++d) {
        const int y = player->y + ordered_row_step[d];
        const int x = player->x + ordered_column_step[d];
        // Only traps the player knows of count; the outputs stay untouched when there are none, so
        // callers set them first.
        if (!in_level_bounds(y, x) || !grid_has_known_trap(grid_at(y, x))) continue;
        ++count;
        *out_y = y;
        *out_x = x;
    }
    return count;
}

namespace {

// Leaving by a staircase of the feature; the new level gets the other kind
// under the player.
void take_stairs(int feature, int depth_change) {
    const bool up = feature == FEAT_UP_STAIRS;
    if (grid_at(player->y, player->x).feature != feature) {
        show_message(up ? "I see no up staircase here." : "I see no down staircase here.");
        return;
    }
    // The question is asked only below the surface, and a refusal leaves everything as it was.
    if (in_dungeon() && option_on(opt::confirm_stairs) && !ask_yes_no("Really leave the level? ")) return;
    player->energy_used = 0;
    show_message(up ? "You enter a maze of up staircases." : "You enter a maze of down staircases.");
    // The save comes before the depth and the leaving flag change, so it records the player still
    // on the old level.
    if (autosave_l) save_game(true);
    (up ? player->create_down_stair : player->create_up_stair) = 1;
    // The move is only requested here: the flag and the new depth are set, and no level is built
    // in this function.
    player->leaving = 1;
    player->depth = static_cast<int16_t>(player->depth + depth_change);
}

}  // namespace

void command_stairs_up() { take_stairs(FEAT_UP_STAIRS, -1); }
void command_stairs_down() { take_stairs(FEAT_DOWN_STAIRS, 1); }

void command_search() {
    take_count_as_repeat();
    player->energy_used = 100;
    search_adjacent();
}

// Also used by command_rest to drop the stance. The bonuses are flagged for recalculation in both
// directions.
void toggle_search_stance() {
    player->searching = !player->searching;
    player->update |= UPDATE_BONUS;
    player->redraw |= REDRAW_STATE;
    if (player->searching) player->redraw |= REDRAW_SPEED;
}

bool disarm_trap_field(int y, int x, int direction) {
    int16_t* link = field_find_known_type(&grid_at(y, x).field_head, FIELD_TYPE_TRAP);
    if (*link == 0) {
        show_message("Error condition:  Trying to disarm a non-existent trap.");
        return false;
    }
    player->energy_used = 100;
    // Name, power and the experience flag are read before the handler runs, because a successful
    // disarm may take the field away.
    const int16_t index = *link;
    const int kind = field_list[index].kind;
    const char* name = kind > 0 && kind < field_kind_count && field_kinds[kind].name ? field_kinds[kind].name : "trap";
    const int power = trap_power(field_list[index]);
    const bool no_experience = (field_list[index].info & trap_gives_no_experience) != 0;
    FieldInteractPower skill = handiwork_skill(player->skill_disarm);
    // A false answer from the handler means the trap was disarmed, true that it resisted. The
    // skill is passed by address, so the test further down uses whatever value the handler left in
    // it.
    if (!field_run_slot(link, FIELD_SLOT_INTERACT, &skill)) {
        show_message_formatted("You have disarmed the %s.", name);
        // Experience is the square of the trap's power: power 5 gives 25.
        add_experience(no_experience ? 0 : power * power);
        return false;
    }
    // As with chests, skill 20 keeps clear of the trap in 15 failures out of 20, and skill 5 or
    // less in none.
    if (skill > steady_hand_skill && rng_below(skill) + 1 > steady_hand_skill) {
        if (option_on(opt::flush_failure)) request_input_flush();
        show_message_formatted("You failed to disarm the %s.", name);
        return true;
    }
    show_message_formatted("You set off the %s!", name);
    // The trap is set off by moving the player in the chosen direction, not by running its effect
    // from here.
    step_player(direction, option_on(opt::easy_disarm));
    return false;
}

// Refuses a grid that is no longer wall-like, which makes dig_through fail too. The mark is
// cleared before the feature changes, so the player's memory of the old wall does not linger.
bool set_tunnel_result(int y, int x, int feature) {
    if (!is_wall_like_at(y, x)) return false;
    grid_at(y, x).info &= static_cast<uint8_t>(~GRID_MARK);
    set_grid_feature(y, x, feature);
    player->update |= wall_change_updates;
    return true;
}

// The turn and the sound are spent before the grid is looked at, so digging at a wall the player
// has not memorised costs as much as a real attempt.
bool try_tunnel(int y, int x) {
    player->energy_used = 100;
    play_sound_event(tunnel_sound);
    if (!(grid_at(y, x).info & GRID_MARK)) {
        show_message("You see nothing there.");
        return false;
    }
    int16_t* link = nullptr;
    bool repeat = false;
    // A field that offers tunnelling replaces the terrain rules altogether, and its handler's
    // answer decides the repeat.
    if (field_interaction(y, x, &link) == FIELD_INTERACT_TUNNEL) {
        FieldInteractPower skill = player->skill_dig;
        repeat = field_run_slot(link, FIELD_SLOT_INTERACT, &skill);
    } else {
        repeat = tunnel_by_terrain(y, x);
    }
    // When the wall has fallen by terrain digging, set_tunnel_result has already asked for these
    // updates; this covers a wall still standing.
    if (is_wall_like_at(y, x)) player->update |= wall_change_updates;
    return repeat;
}

void command_tunnel() {
    take_count_as_repeat();
    int y = 0, x = 0, direction = 0;
    if (!aim_at_neighbour(false, &y, &x, &direction)) return;
    if (!in_level_bounds(y, x)) {
        show_message("You cannot tunnel outside the wilderness.");
        interrupt_player(false);
        return;
    }
    const GridCell& cell = grid_at(y, x);
    bool repeat = false;
    // Closed doors are named first to get their own message. These refusals cost no turn, unlike
    // attacking a monster or calling try_tunnel.
    if (cell.feature == FEAT_CLOSED_DOOR)
        show_message("You cannot tunnel through doors.");
    else if (!terrain_is_wall_like(cell.feature) || is_pattern_grid(y, x))
        show_message("You cannot tunnel through air.");
    else if (cell.feature == FEAT_IRONWOOD)
        show_message("You cannot tunnel through that.");
    else if (cell.monster != 0)
        monster_in_the_way(y, x);
    else
        repeat = try_tunnel(y, x);
    finish_unless_repeating(repeat);
}

void command_disarm() {
    if (option_on(opt::easy_disarm)) {
        int trap_y = 0, trap_x = 0, chest_y = 0, chest_x = 0;
        const int traps = count_adjacent_traps(&trap_y, &trap_x, true);
        const int chests = count_adjacent_chests(&chest_y, &chest_x, true);
        // A direction is preset only when one trap or chest is in reach, the player's own grid
        // included; with more, the player has to choose.
        if (traps + chests == 1)
            player->command_dir = static_cast<int16_t>(traps ? direction_toward(trap_y, trap_x)
                                                             : direction_toward(chest_y, chest_x));
    }
    take_count_as_repeat();
    int y = 0, x = 0, direction = 0;
    if (!aim_at_neighbour(true, &y, &x, &direction)) return;
    if (!in_level_bounds(y, x)) {
        show_message("You see nothing there to disarm.");
        interrupt_player(false);
        return;
    }
    const GridCell& cell = grid_at(y, x);
    const int chest = chest_at_grid(y, x);
    bool repeat = false;
    if (!grid_has_known_trap(cell) && chest == 0) {
        show_message("You see nothing there to disarm.");
    } else if (cell.monster != 0) {
        show_message("There is a monster in the way!");
        attack_monster_at(y, x);
    } else if (chest != 0) {
        // A chest comes before a trap on the same grid, so the trap must wait for the chest to be
        // out of the way.
        repeat = try_disarm_chest(y, x, chest);
    } else {
        repeat = disarm_trap_field(y, x, direction);
    }
    finish_unless_repeating(repeat);
}

void command_alter() {
    take_count_as_repeat();
    int y = 0, x = 0, direction = 0;
    if (!aim_at_neighbour(true, &y, &x, &direction)) return;
    if (!in_level_bounds(y, x)) {
        show_message("You attack the empty air.");
        interrupt_player(false);
        return;
    }
    // The turn is charged before anything is chosen, so striking empty air inside the level costs
    // one, while aiming outside it does not.
    player->energy_used = 100;
    const int f = grid_at(y, x).feature;
    int16_t* link = nullptr;
    bool repeat = false;
    if (grid_at(y, x).monster != 0) {
        attack_monster_at(y, x);
    } else if (const FieldInteractAnswer answer = field_interaction(y, x, &link); answer >= 0) {
        // A field that answers keeps the terrain branches below from running, even when its answer
        // is none of these three.
        if (answer == FIELD_INTERACT_TUNNEL)
            repeat = try_tunnel(y, x);
        else if (answer == FIELD_INTERACT_DISARM)
            repeat = disarm_trap_field(y, x, direction);
        else if (answer == FIELD_INTERACT_OPEN)
            repeat = try_open_door(y, x);
    } else if (f == FEAT_PILLAR || (f >= FEAT_SECRET_DOOR && f <= FEAT_PERM_BOUNDARY) ||
               (f >= FEAT_TREES && f <= FEAT_SCREE) || terrain_is_tree(f) || f == FEAT_JUNGLE) {
        repeat = try_tunnel(y, x);
    } else if (f == FEAT_CLOSED_DOOR) {
        repeat = try_open_door(y, x);
    } else if (f == FEAT_OPEN_DOOR || f == FEAT_BROKEN_DOOR) {
        repeat = try_close_door(y, x);
    } else {
        show_message("You attack the empty air.");
    }
    finish_unless_repeating(repeat);
}

// Gives the first matching slot from 0 to 22 and leaves out_slot alone when there is none. The
// test on kind skips empty slots.
bool find_spike(int* out_slot) {
    for (int slot = 0; slot <= pack_slot_last; ++slot)
        if (inventory[static_cast<size_t>(slot)].kind != 0 && inventory[static_cast<size_t>(slot)].tval == TV_SPIKE) {
            *out_slot = slot;
            return true;
        }
    return false;
}

void command_spike() {
    int y = 0, x = 0, direction = 0;
    if (!aim_at_neighbour(false, &y, &x, &direction)) return;
    // The bounds are tested first because grid_at must not be asked for a grid outside the level.
    if (!in_level_bounds(y, x) || grid_at(y, x).feature != FEAT_CLOSED_DOOR) {
        show_message("You see nothing there to spike.");
        if (!in_level_bounds(y, x)) interrupt_player(false);
        return;
    }
    int slot = 0;
    // Spikes are looked for before the monster check, so a player without any does not attack
    // whatever stands in the door.
    if (!find_spike(&slot)) {
        show_message("You have no spikes!");
        return;
    }
    if (grid_at(y, x).monster != 0) {
        monster_in_the_way(y, x);
        return;
    }
    player->energy_used = 100;
    show_message("You jam the door with a spike.");
    make_locked_or_jammed_door(y, x, 1, true);
    // The order matters: the slot is removed last, so its number still means the spikes while the
    // remaining amount is reported.
    change_pack_quantity(slot, -1);
    report_pack_item(slot);
    remove_empty_pack_slot(slot);
}

namespace {

// A running recall timer counts as something to wait for, so resting until recall is not treated
// as idle.
bool nothing_to_recover() {
    const PlayerRecord& p = *player;
    return p.hp >= p.max_hp && p.mana >= p.max_mana && !p.blindness && !p.confusion && !p.poison && !p.fear &&
           !p.bleeding && !p.stun && !p.slowness && !p.paralysis && !p.hallucination && !p.recall_timer;
}

}  // namespace

void command_rest() {
    // A count given with the command skips the question and is used as the number of turns.
    if (player->command_count == 0) {
        char answer[5] = "&";
        // The buffer holds four characters and the terminator. Text that is no number reads as 0
        // and, like 0 itself, ends the command before a turn is spent.
        if (!prompt_for_text("Rest (0-9999, '*' for HP/SP, '&' as needed): ", answer, 4)) return;
        int value = 0;
        if (answer[0] == '&')
            value = rest_as_needed;
        else if (answer[0] == '*')
            value = rest_until_full;
        else if ((value = std::atoi(answer)) <= 0)
            return;
        player->command_count = static_cast<int16_t>(std::min(value, rest_max));
    }
    if (player->command_count > rest_max) player->command_count = rest_max;
    // The negative codes are not above 100, so open-ended rests escape this loss. The next one is
    // separate: 500 turns with nothing to recover costs 2 in all.
    if (player->command_count > rest_long) adjust_virtue(VIRTUE_DILIGENCE, -1);
    if (nothing_to_recover()) adjust_virtue(VIRTUE_DILIGENCE, -1);
    player->energy_used = 100;
    // Resting and searching do not go together, so the stance is dropped first.
    if (player->searching) toggle_search_stance();
    // The count moves into resting and is then cleared, so it does not also repeat the command.
    player->resting = player->command_count;
    player->command_count = 0;
    player->update |= UPDATE_BONUS;
    player->redraw |= REDRAW_STATE;
    // The flags set above are worked off at once, so the screen shows the resting state before the
    // turn passes.
    run_pending_work();
    terminal_refresh();
}

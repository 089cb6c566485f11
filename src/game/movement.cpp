/*
 * Carries out the player's walk and stay commands and what follows from them: fights, doors,
 * traps, searching and the pile underfoot. walk_command sets the turn's energy and hands a
 * direction to step_player, which settles a monster on the target grid first, then fields, then
 * terrain, then the Pattern, and moves the player once nothing refuses. The shared state is the
 * player record: helpers lower energy_used to 0 for a free refusal or add to it for slow ground,
 * so the cost must be set before the step. A completed move ends with a search and then the floor
 * objects.
 */
#include "game/movement.h"

#include <array>
#include <cstring>
#include <string>

#include "data/monster_race_file.h"
#include "game/door_commands.h"
#include "game/dungeon_commands.h"
#include "game/map_panel.h"
#include "game/melee.h"
#include "game/targeting.h"
#include "level/field_pool.h"
#include "level/geometry.h"
#include "level/grid.h"
#include "level/level_gen.h"
#include "level/level_gen_helpers.h"
#include "level/level_changes.h"
#include "level/map_display.h"
#include "level/view.h"
#include "monster/monster_list.h"
#include "monster/monster_names.h"
#include "monster/monster_visibility.h"
#include "monster/summoning.h"
#include "object/inventory.h"
#include "object/item.h"
#include "object/item_names.h"
#include "game/item_commands.h"
#include "object/item_selector.h"
#include "object/pack.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "player/vitals.h"
#include "terminal/format.h"
#include "terminal/key_input.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/prompts.h"
#include "terminal/rng.h"
#include "terminal/string_pool.h"
#include "world/block_cache.h"
#include "world/wild_blocks.h"

// Order matters here. The leave slots run while the player record still holds the old position,
// and the enter slots run once it holds the new one, so a field handler reading player->y and
// player->x sees the grid it belongs to. Neither grid's monster entry is touched; a caller
// swapping places with a monster must do that beforehand.
void place_player_at(int y, int x) {
    const int old_y = player->y;
    const int old_x = player->x;
    field_run_slot_list(&grid_at(old_y, old_x).field_head, FIELD_SLOT_PLAYER_LEAVE, nullptr);
    player->y = static_cast<int16_t>(y);
    player->x = static_cast<int16_t>(x);
    // On the surface the wilderness position is the same pair of coordinates, and the block cache
    // is recentred on it before grid_at is used for the new grid.
    if (player->depth == 0) {
        player->wild_x = x;
        player->wild_y = y;
        recentre_wild_cache();
    }
    field_run_slot_list(&grid_at(y, x).field_head, FIELD_SLOT_PLAYER_ENTER, nullptr);
    // Both grids are redrawn after the coordinates change, so that the old one no longer shows the
    // player and the new one does.
    redraw_grid(y, x);
    redraw_grid(old_y, old_x);
    keep_player_in_panel();
    player->update |= UPDATE_VIEW | UPDATE_FLOW | UPDATE_DISTANCE | UPDATE_MONSTER_LIGHTS;
    player->window |= WINDOW_OVERHEAD | WINDOW_DUNGEON;
}

namespace {

constexpr int blocked_sound = 15;
constexpr int gold_sound = 27;
constexpr int trap_detect_reach = 29;
// Capacity of the easy_floor list in collect_floor_objects; objects beyond it do not lengthen the
// list.
constexpr int floor_list_max = 23;
constexpr int search_frequency_always = 50;
// Added to the 100 that walk_command sets, so a step onto such ground costs 110.
constexpr int extra_terrain_energy = 10;

int feature_at(int y, int x) { return grid_at(y, x).feature; }

bool pattern_guarded(int f) { return f == FEAT_PATTERN_HEART || f == FEAT_PATTERN_FADED || f == FEAT_PATTERN_TAINTED; }

// Any one of these conditions makes refused steps cost their energy and skips the question at the
// start of the Pattern.
bool player_unsteady() { return player->confusion || player->stun || player->hallucination; }

// A refused step costs nothing only when the player could tell it would fail.
void refusal_costs_nothing_unless_unsteady() {
    if (!player_unsteady()) player->energy_used = 0;
}

// The player saw what is on the grid: memorised, or lit by the player's own light.
bool player_sees_grid(const GridCell& cell) {
    // A memorised grid counts even for a blind player; the player's own light counts only with
    // sight.
    return (cell.info & GRID_MARK) || (!player->blindness && (cell.info & GRID_PLAYER_LIT));
}

// Harm for stepping where the Pattern forbids, and maybe its guardian.
bool pattern_harm(int damage, const char* cause, int one_in, int y, int x) {
    damage_player(damage, cause);
    if (rng_below(one_in) == 0) summon_pattern_guardian(y, x);
    return true;
}

// A perception of 40 searches on one roll in 10, and 0 on one in 50. From 50 up the first test
// succeeds by itself, which also keeps rng_below from being given zero or a negative range. Search
// mode adds a second, separate search.
void auto_search() {
    if (player->skill_perception >= search_frequency_always || rng_below(search_frequency_always - player->skill_perception) == 0)
        search_adjacent();
    if (player->searching) search_adjacent();
}

enum class MonsterStep { Ignored, Attacked, Refused, PushedPast };

// A monster on the target grid: an unseen one inside rock is passed over as
// if it were not there; a visible pet or friend is pushed past; any other is
// fought.
MonsterStep step_into_monster(GridCell& cell, int y, int x, bool can_pass) {
    const int16_t index = cell.monster;
    MonsterRecord& monster = monster_list[index];
    const bool blocking = terrain_is_wall_like(cell.feature);
    if (!monster.visible && blocking && !can_pass) return MonsterStep::Ignored;
    // The order of these tests counts: pattern_step_allowed may ask, hurt and summon, so it is
    // reached only for a monster the player would spare. It is also the only Pattern check for a
    // swap, because step_player does not repeat it after PushedPast.
    if (!player_spares_monster(monster) || !pattern_step_allowed(player->y, player->x, y, x) ||
        (blocking && !can_pass)) {
        attack_monster_at(y, x);
        return MonsterStep::Attacked;
    }
    monster.sleep = 0;
    std::string name;
    describe_monster(name, monster, 0);
    track_monster_race(monster.race);
    if (monster.visible) track_monster_health(index);
    // The roll runs from 1 to 1000 and 667 or more attacks, so this blade turns on a spared
    // monster in 334 cases of 1000.
    if (is_stormbringer(inventory[INVEN_WIELD]) && rng_below(1000) + 1 > 666) {
        attack_monster_at(y, x);
        return MonsterStep::Attacked;
    }
    GridCell& here = grid_at(player->y, player->x);
    // The swap would put the monster on the player's present grid. If that is wall-like, as when
    // the player is passing through rock, only a monster that passes walls can take it; otherwise
    // the step is refused without cost.
    if (terrain_is_wall_like(here.feature) &&
        !(monster_races.records[monster.race].flags[1] & MONSTER2_PASS_WALL)) {
        show_message_formatted("%^s is in your way!", name.c_str());
        player->energy_used = 0;
        return MonsterStep::Refused;
    }
    show_message_formatted("You push past %s.", name.c_str());
    // The player record still holds the old position here, which is where the monster goes. Grid
    // entries and the monster's own coordinates must change together, before update_monster_view
    // works from them.
    here.monster = index;
    cell.monster = 0;
    monster.y = player->y;
    monster.x = player->x;
    update_monster_view(index, true);
    return MonsterStep::PushedPast;
}

// The wall, rubble or pillar in the way; the step has already stopped.
void report_blocking_terrain(GridCell& cell, int y, int x) {
    interrupt_player(false);
    if (player_sees_grid(cell)) {
        switch (cell.feature) {
            case FEAT_RUBBLE: show_message("There is rubble blocking your way."); break;
            case FEAT_JUNGLE: show_message("The jungle is impassable."); break;
            case FEAT_PILLAR: show_message("There is a pillar blocking your way."); break;
            default: show_message("There is a wall blocking your way."); break;
        }
        refusal_costs_nothing_unless_unsteady();
    } else {
        show_message("You feel something blocking your way.");
        cell.info |= GRID_MARK;
        redraw_grid(y, x);
    }
    play_sound_event(blocked_sound);
}

// A closed door in the way: whether the player goes on through it.
bool closed_door_lets_through(GridCell& cell, int y, int x, bool can_pass) {
    if (can_pass) {
        // With easy_open even a player who could pass through tries the door first; if
        // try_open_door returns false the step goes on through the closed door.
        if (option_on(opt::easy_open) && try_open_door(y, x)) {
            interrupt_player(false);
            return false;
        }
        return true;
    }
    interrupt_player(false);
    if (player_sees_grid(cell)) {
        if (option_on(opt::easy_open)) {
            // The result is not needed: for a player who cannot pass, the attempt takes the place
            // of the step either way.
            try_open_door(y, x);
            return false;
        }
        show_message("There is a closed door blocking your way.");
        refusal_costs_nothing_unless_unsteady();
    } else {
        show_message("You feel a closed door blocking your way.");
        cell.info |= GRID_MARK;
        redraw_grid(y, x);
    }
    play_sound_event(blocked_sound);
    return false;
}

// The terrain rules of a step: whether the player moves onto the grid.
bool terrain_admits(GridCell& cell, int y, int x, bool can_pass, bool jump) {
    const int f = cell.feature;
    // Trees and the slow ground below are settled before the wall test, so they admit the player
    // even if terrain_is_wall_like would also match them. Rangers pay nothing extra for trees, but
    // do for the other slow terrain.
    if (terrain_is_tree(f)) {
        if (player->class_id != CLASS_RANGER) player->energy_used += extra_terrain_energy;
        return true;
    }
    if (f == FEAT_OUTCROP || f == FEAT_SCREE || f == FEAT_PINE_WOOD || f == FEAT_IRONWOOD) {
        player->energy_used += extra_terrain_energy;
        return true;
    }
    if (terrain_is_open_ground(f) || terrain_is_high_ground(f)) return true;
    if (f == FEAT_CLOSED_DOOR) return closed_door_lets_through(cell, y, x, can_pass);
    // Jump reverses the option: a plain walk disarms a known trap when easy_disarm is on, and a
    // jump does so when it is off. Disarming replaces the step; in the other two cases the player
    // walks onto the trap.
    if (jump != option_on(opt::easy_disarm) && grid_has_known_trap(cell)) {
        disarm_trap_field(y, x, direction_toward(y, x));
        return false;
    }
    if (!terrain_is_wall_like(f) || can_pass) return true;
    report_blocking_terrain(cell, y, x);
    return false;
}

void move_player_to(int y, int x, bool jump) {
    place_player_at(y, x);
    if (player->depth == 0) player->redraw |= REDRAW_DEPTH;
    // A run stops when it leaves the area covered by the last trap detection: a distance of 29
    // goes on, 30 interrupts. Clearing traps_detected makes this happen once per detection.
    if (option_on(opt::disturb_traps) && player->traps_detected && player->running &&
        grid_distance(player->trap_detect_y, player->trap_detect_x, y, x) > trap_detect_reach) {
        interrupt_player(false);
        player->traps_detected = 0;
    }
    auto_search();
    // Jump reverses always_pickup in the same way: a plain walk picks up when the option is on, a
    // jump when it is off.
    collect_floor_objects(jump != option_on(opt::always_pickup));
}


// "Pick up %s? [y/n/k] ": y, n or k, or Escape.
char ask_pickup(const char* name) {
    show_message(nullptr);
    char line[200];
    format_into(line, sizeof line, "Pick up %s? [y/n/k] ", name);
    put_line(line, 0, 0);
    char answer = 0;
    for (;;) {
        const uint8_t key = read_key();
        // The test for a nonzero key is needed because strchr finds the terminator when asked for
        // 0. With quick_messages any key ends the question, and offer_pickup treats whatever is
        // not y or k as a no.
        if (option_on(opt::quick_messages) || key == key_escape || (key && std::strchr("YyNnKk", key))) {
            answer = static_cast<char>(key);
            break;
        }
        ring_alert_bell();
    }
    put_line("", 0, 0);
    return answer;
}

// The pickup question for one object, or no question without carry_query_flag.
void offer_pickup(int index, const char* name) {
    if (!option_on(opt::carry_query_flag)) {
        pickup_floor_item(index);
        return;
    }
    const char answer = ask_pickup(name);
    if (answer == 'y' || answer == 'Y')
        pickup_floor_item(index);
    else if ((answer == 'k' || answer == 'K') && destroy_item(item_list[index], item_list[index].number))
        delete_item(index);
}

bool pack_takes_floor_item(const Item& item) { return pack_has_room(item); }

}  // namespace

bool is_pattern_grid(int y, int x) { return terrain_is_pattern(feature_at(y, x)); }

// Cases run from the special grids to the plain path sections, and later ones rely on earlier
// returns. A step wholly off the Pattern, or one that follows it, passes silently. Others ask
// first: a no refuses without harm, a yes hurts the player and allows the step. Because of these
// effects it should be called once per step, after the other checks have passed.
bool pattern_step_allowed(int from_y, int from_x, int to_y, int to_x) {
    const int c = feature_at(from_y, from_x);
    const int n = feature_at(to_y, to_x);
    if (!terrain_is_pattern(c) && !terrain_is_pattern(n)) return true;
    if (n == FEAT_PATTERN_START) {
        if (terrain_is_pattern(c) || player_unsteady()) return true;
        return ask_yes_no("If you start walking the Pattern, you must walk the whole way. Ok? ");
    }
    if (pattern_guarded(n)) {
        if (terrain_is_pattern(c)) return true;
        if (!ask_yes_no("Really step onto the Pattern here? ")) return false;
        return pattern_harm(100, "Stepping onto the Pattern", 3, to_y, to_x);
    }
    // The exit can be entered or left freely, so this must come before the rules for stepping off
    // the start and the guarded grids.
    if (n == FEAT_PATTERN_EXIT || c == FEAT_PATTERN_EXIT) return true;
    if (c == FEAT_PATTERN_START) {
        if (terrain_is_pattern(n)) return true;
        if (!ask_yes_no("Really step off of the Pattern? ")) return false;
        return pattern_harm(10, "Stepping off of the Pattern", 6, to_y, to_x);
    }
    if (pattern_guarded(c)) {
        if (terrain_is_pattern(n)) return true;
        if (!ask_yes_no("Really step off of the Pattern? ")) return false;
        return pattern_harm(100, "Stepping off of the Pattern", 2, to_y, to_x);
    }
    // Steps with neither grid on the Pattern returned at the top, so n is a Pattern grid here, and
    // not the start, the exit or a guarded one.
    if (!terrain_is_pattern(c)) {
        if (!ask_yes_no("Really step onto the Pattern here? ")) return false;
        return pattern_harm(25, "Stepping onto the Pattern", 6, to_y, to_x);
    }
    // c is a path section: only on along the walking order, or staying put.
    const int next = c == FEAT_PATTERN_4 ? FEAT_PATTERN_1 : c + 1;
    if (n == next || n == c) return true;
    if (!terrain_is_pattern(n)) {
        if (!ask_yes_no("Really step off of the Pattern? ")) return false;
        return pattern_harm(50, "Stepping off of the Pattern", 3, to_y, to_x);
    }
    if (!ask_yes_no("Really stray from the proper path? ")) return false;
    return pattern_harm(25, "Walking backwards along the Pattern", 5, to_y, to_x);
}

// The guardian is found by its data rather than a fixed index: the first race with "Pattern" in
// its name and the symbol v. The search ends there whether or not the summoning succeeds, and
// without such a race nothing happens.
void summon_pattern_guardian(int y, int x) {
    for (size_t race = 1; race < monster_races.count; ++race) {
        const MonsterRace& record = monster_races.records[race];
        const char* name = monster_races.name_of(record);
        if (!name || !std::strstr(name, "Pattern") || record.display_symbol != 'v') continue;
        if (summon_race_near(y, x, static_cast<int>(race), false, false, false)) show_message("You hear a bell chime.");
        return;
    }
}

void search_adjacent() {
    // The penalties multiply and use whole-number division: a skill of 60 becomes 6 when blind,
    // and 0 when confused as well, at which point no grid can pass its roll.
    int chance = player->skill_search;
    if (player->blindness || player_in_darkness()) chance /= 10;
    if (player->confusion || player->hallucination) chance /= 10;
    for (int y = player->y - 1; y <= player->y + 1; ++y)
        for (int x = player->x - 1; x <= player->x + 1; ++x) {
            // Every one of the nine grids, the player's own included, gets a separate roll, and a
            // failed roll skips its traps, doors and chests together.
            if (rng_below(100) >= chance || !in_level_bounds(y, x)) continue;
            GridCell& cell = grid_at(y, x);
            int trap_y = 0, trap_x = 0;
            // Traps are counted around the player before and after this grid's detection; only a
            // higher count means something new, so traps already known give no message.
            const int known_before = count_adjacent_traps(&trap_y, &trap_x, true);
            field_detect_type(cell.field_head, FIELD_TYPE_TRAP);
            if (count_adjacent_traps(&trap_y, &trap_x, true) > known_before) {
                show_message("You have found a trap.");
                interrupt_player(false);
            }
            if (cell.feature == FEAT_SECRET_DOOR) {
                place_closed_or_locked_door(y, x);
                cell.info |= GRID_MARK;
                redraw_grid(y, x);
                show_message("You have found a secret door.");
                interrupt_player(false);
            }
            // The step counter ends the walk even if the links of the pile form a loop; an index
            // outside the item list ends it too.
            for (int16_t index = cell.object_head, steps = 0; index > 0 && index < item_list_capacity &&
                                                            steps < item_list_capacity;
                 index = item_list[index].next_item, ++steps) {
                Item& chest = item_list[index];
                if (chest.tval != TV_CHEST || chest.pval <= 0 || chest_trap_bits(chest.pval) == 0) continue;
                // A discovered chest is marked known below, so later searches pass over it without
                // a message or an interruption.
                if (chest.ident & IDENT_KNOWN) continue;
                show_message("You have discovered a trap on the chest!");
                chest.ident |= IDENT_KNOWN;
                interrupt_player(false);
            }
        }
}

bool has_auto_pickup_inscription(const Item& item) {
    if (!pack_has_room(item) || item.inscription == 0) return false;
    const char* text = interned_string_text(item.inscription);
    // Each equals sign is tried in turn, so "=x=g" matches at the second one. After a final equals
    // sign s[1] is the terminator, which is still inside the string.
    for (const char* s = text ? std::strchr(text, '=') : nullptr; s; s = std::strchr(s + 1, '='))
        if (s[1] == 'g') return true;
    return false;
}

// A negative slot means the pack did not take the object, which then stays on the floor. The name
// comes from the pack slot, so the message tells what is now carried there, and the floor object
// is deleted last.
void pickup_floor_item(int index) {
    const int slot = add_to_pack(item_list[index]);
    if (slot < 0) return;
    char name[160];
    describe_item(name, sizeof name, inventory[static_cast<size_t>(slot)], true, 3);
    show_message_formatted("You have %s (%c).", name, inventory_slot_letter(slot));
    delete_item(index);
}

// Gold and objects inscribed for pickup are taken even when pickup is false. With easy_floor the
// rest is gathered during the walk and settled afterwards in one message or menu; without it each
// object is reported or offered in turn.
void collect_floor_objects(bool pickup) {
    keep_player_in_panel();
    player->update |= UPDATE_MONSTERS;
    player->redraw |= REDRAW_MAP;
    player->window |= WINDOW_OVERHEAD;
    // The pending work of the move is done first, so that messages and questions appear over a
    // screen showing the player's new position.
    run_pending_updates_and_redraws();

    std::array<int16_t, floor_list_max> floor_list{};
    int floor_count = 0;
    int pickable = 0;
    char name[160];
    GridCell& cell = grid_at(player->y, player->x);
    int16_t index = cell.object_head;
    for (int steps = 0; index > 0 && index < item_list_capacity && steps < item_list_capacity; ++steps) {
        // The object may vanish below: its next link is read first.
        const int16_t next = item_list[index].next_item;
        Item& item = item_list[index];
        describe_item(name, sizeof name, item, true, 3);
        interrupt_player(false);
        if (item.tval == TV_GOLD) {
            show_message_formatted("You have found %ld gold pieces worth of %s.", static_cast<long>(item.pval), name);
            play_sound_event(gold_sound);
            player->gold += item.pval;
            player->redraw |= REDRAW_GOLD;
            player->window |= WINDOW_CHARACTER;
            delete_item(index);
        } else if (has_auto_pickup_inscription(item)) {
            pickup_floor_item(index);
        } else if (option_on(opt::easy_floor)) {
            // From the 24th object on the last slot is overwritten and the count stays at 23, so
            // the write never leaves the array.
            floor_list[static_cast<size_t>(floor_count < floor_list_max ? floor_count : floor_list_max - 1)] = index;
            if (floor_count < floor_list_max) ++floor_count;
            if (pack_has_room(item)) ++pickable;
        } else if (!pickup) {
            show_message_formatted("You see %s.", name);
        } else if (!pack_has_room(item)) {
            show_message_formatted("You have no room for %s.", name);
        } else {
            offer_pickup(index, name);
        }
        index = next;
    }

    if (floor_count == 0) return;
    // The buffer holds the last object the walk described, which may have been gold or one already
    // picked up, so the single listed object is described afresh.
    if (floor_count == 1) describe_item(name, sizeof name, item_list[floor_list[0]], true, 3);
    if (!pickup) {
        if (floor_count == 1)
            show_message_formatted("You see %s.", name);
        else
            show_message_formatted("You see a pile of %d items.", floor_count);
        return;
    }
    if (pickable == 0) {
        if (floor_count == 1)
            show_message_formatted("You have no room for %s.", name);
        else
            show_message("You have no room for any of the objects on the floor.");
        return;
    }
    if (floor_count == 1) {
        offer_pickup(floor_list[0], name);
        return;
    }
    // The hook is global state read by item selection: it must be set before choose_item and
    // cleared afterwards, or later selections would be filtered by pack room too.
    item_tester_hook = pack_takes_floor_item;
    int chosen = 0;
    // A floor object comes back as minus its index, so -12 stands for item 12.
    if (choose_item(&chosen, "Get which item? ", "You see nothing there.", 4) && chosen < 0) pickup_floor_item(-chosen);
    item_tester_hook = nullptr;
}

// Expects energy_used to be set already, since it only clears it or adds to it. Every refusal
// returns before move_player_to, so the player record keeps its position.
void step_player(int direction, bool jump) {
    const int y = player->y + keypad_row_step[static_cast<size_t>(direction)];
    const int x = player->x + keypad_column_step[static_cast<size_t>(direction)];

    // The accessor never sees a grid outside the bounds: below ground the
    // edge is a permanent wall the player knows.
    if (!in_level_bounds(y, x)) {
        interrupt_player(false);
        show_message(player->depth == 0 ? "You cannot leave the wilderness." : "There is a wall blocking your way.");
        player->energy_used = 0;
        return;
    }

    GridCell& cell = grid_at(y, x);
    // Permanent terrain stops even a player in wraith form or able to pass walls; can_pass carries
    // that through all the later checks.
    const bool can_pass = (player->wraith_form || player->passes_walls) &&
                          !terrain_is_permanent(cell.feature);
    const bool no_enter = field_list_flags(cell.field_head, FIELD_INFO_NO_ENTER) != 0;

    if (cell.monster != 0 && monster_is_live(cell.monster)) {
        switch (step_into_monster(cell, y, x, can_pass)) {
            case MonsterStep::PushedPast: move_player_to(y, x, jump); return;
            case MonsterStep::Attacked:
            case MonsterStep::Refused: return;
            case MonsterStep::Ignored: break;
        }
    }

    // The energy is not given back here, so trying to cross such a field uses the turn.
    if (no_enter && !can_pass) {
        show_message("You can't cross that!");
        interrupt_player(false);
        return;
    }
    if (!terrain_admits(cell, y, x, can_pass, jump)) return;
    // Asked last, because the answer may cost hit points: a step that a wall or door would stop
    // must not harm the player first.
    if (!pattern_step_allowed(player->y, player->x, y, x)) {
        refusal_costs_nothing_unless_unsteady();
        interrupt_player(false);
        return;
    }
    move_player_to(y, x, jump);
}

void take_count_as_repeat() {
    if (player->command_count == 0) return;
    // The execution now under way is the first of the count: a count of 5 leaves 4 repeats. The
    // count is then cleared, so a later call does not start the series again.
    player->command_repeat = static_cast<int16_t>(player->command_count - 1);
    player->redraw |= REDRAW_STATE;
    player->command_count = 0;
}

void walk_command(bool jump) {
    take_count_as_repeat();
    int direction = 0;
    if (prompt_direction(&direction, false)) {
        // Set only once a direction is given, so a cancelled prompt uses no energy, and before
        // step_player, which may change it.
        player->energy_used = 100;
        step_player(direction, jump);
    } else {
        interrupt_player(false);
    }
}

// Staying takes a full turn and runs the grid's enter slots again, so fields underfoot act on a
// player who does not move.
void stay_command(bool pickup) {
    take_count_as_repeat();
    player->energy_used = 100;
    auto_search();
    collect_floor_objects(pickup);
    field_run_slot_list(&grid_at(player->y, player->x).field_head, FIELD_SLOT_PLAYER_ENTER, nullptr);
}

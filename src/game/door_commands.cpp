/*
 * Carries out opening and closing from the key command to the changed grid. A command may preset
 * the direction when just one target is near, then asks for one, checks the grid and hands over to
 * a worker, whose true answer keeps the command repeating; otherwise interrupt_player ends it. A
 * chest's state sits in its pval: above 0 it is locked and perhaps trapped, below 0 disarmed, at 0
 * emptied. That is why spring_chest_trap must run before open_chest, which clears the value.
 */
#include "game/door_commands.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "effect/ancient_curse.h"
#include "game/dungeon_commands.h"
#include "game/movement.h"
#include "game/targeting.h"
#include "level/field_pool.h"
#include "level/geometry.h"
#include "level/grid.h"
#include "level/level_changes.h"
#include "level/level_gen.h"
#include "monster/summoning.h"
#include "object/item.h"
#include "object/item_knowledge.h"
#include "object/item_placement.h"
#include "object/kind_allocation.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "player/timed_effects.h"
#include "player/vitals.h"
#include "terminal/key_input.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"


namespace {

constexpr uint32_t door_updates = UPDATE_VIEW | UPDATE_MONSTER_LIGHTS | UPDATE_MONSTERS;
constexpr int door_open_sound = 22;
constexpr int door_close_sound = 23;
constexpr int chest_explosion_sound = 64;
constexpr int trap_set_off_sound = 55;
constexpr int least_chance = 2;        // out of 100: even the clumsiest may succeed
constexpr int steady_hand_skill = 5;   // below this a failure always sets the trap off

// Gives nullptr for index 0, an index beyond item_list or an object that is no chest, so each
// worker needs to test only the pointer.
Item* chest_record(int chest) {
    return chest > 0 && chest < item_list_capacity && item_list[chest].tval == TV_CHEST ? &item_list[chest]
                                                                                         : nullptr;
}

// A roll of 0..99 must fall below skill - difficulty, with a floor of 2. Skill 45 against 20
// succeeds 25 times in 100; skill 5 against 20 gives -15, raised to 2.
bool lock_roll(int32_t skill, int difficulty) {
    return rng_below(100) < std::max<int32_t>(skill - difficulty, least_chance);
}

void report_failure(const char* text) {
    if (option_on(opt::flush_failure)) request_input_flush();
    show_message(text);
}

// Memorised neighbours holding the door feature; the last goes out.
int count_adjacent_doors(int* out_y, int* out_x, int feature) {
    int count = 0;
    for (size_t d = 0; d < 8; ++d) {
        const int y = player->y + ordered_row_step[d];
        const int x = player->x + ordered_column_step[d];
        if (!in_level_bounds(y, x)) continue;
        const GridCell& cell = grid_at(y, x);
        // Doors the player has not memorised are passed over, so the preset direction cannot give
        // them away.
        if (!(cell.info & GRID_MARK) || cell.feature != feature) continue;
        ++count;
        *out_y = y;
        *out_x = x;
    }
    return count;
}

// Chests of any kind on the eight grids around the player.
int count_chests_around(int* out_y, int* out_x) {
    int count = 0;
    for (size_t d = 0; d < 8; ++d) {
        const int y = player->y + ordered_row_step[d];
        const int x = player->x + ordered_column_step[d];
        // The bounds test has to come first, since chest_at_grid reads the grid cell. Emptied
        // chests count here, unlike in count_adjacent_chests.
        if (!in_level_bounds(y, x) || chest_at_grid(y, x) == 0) continue;
        ++count;
        *out_y = y;
        *out_x = x;
    }
    return count;
}

// With no candidate or several, command_dir stays as it was; the y and x passed then may be just
// the caller's zeros.
void remember_direction_of_single(int count, int y, int x) {
    if (count == 1) player->command_dir = static_cast<int16_t>(direction_toward(y, x));
}

}  // namespace

int chest_at_grid(int y, int x) {
    // The pile is linked through next_item and ends at 0. The step limit ends the walk even if the
    // links form a loop.
    for (int16_t index = grid_at(y, x).object_head, steps = 0;
         index > 0 && index < item_list_capacity && steps < item_list_capacity;
         index = item_list[index].next_item, ++steps)
        if (item_list[index].tval == TV_CHEST) return index;
    return 0;
}

int count_adjacent_chests(int* out_y, int* out_x, bool trapped_only) {
    int count = 0;
    for (size_t d = 0; d < direction_order.size(); ++d) {
        const int y = player->y + ordered_row_step[d];
        const int x = player->x + ordered_column_step[d];
        if (!in_level_bounds(y, x)) continue;
        const int chest = chest_at_grid(y, x);
        // A pval of 0 marks an emptied chest. A disarmed one is negative and still passes this
        // test.
        if (chest == 0 || item_list[chest].pval == 0) continue;
        // An unidentified chest is left out whatever it holds, so the count does not reveal a trap
        // the player has not learned of.
        if (trapped_only && (!(item_list[chest].ident & IDENT_KNOWN) || chest_trap_bits(item_list[chest].pval) == 0))
            continue;
        ++count;
        *out_y = y;
        *out_x = x;
    }
    return count;
}

// Each pair of conditions costs its tenth once, and the two pairs multiply: skill 60 becomes 6
// when blind, and 0 when blind and confused, as the division drops fractions.
int32_t handiwork_skill(int skill) {
    int32_t result = skill;
    if (player->blindness || player_in_darkness()) result /= 10;
    if (player->confusion || player->hallucination) result /= 10;
    return result;
}

// True means the lock held and the player may try again; an opened door, or a grid without a
// closed door, gives false.
bool try_open_door(int y, int x) {
    player->energy_used = 100;
    GridCell& cell = grid_at(y, x);
    if (cell.feature != FEAT_CLOSED_DOOR) return false;
    // The result is a link into the grid's field list; a link holding 0 means no door field, so
    // the door opens without a roll.
    int16_t* lock = field_find_type(&cell.field_head, FIELD_TYPE_DOOR);
    if (*lock != 0) {
        FieldInteractPower skill = handiwork_skill(player->skill_disarm);
        field_run_slot(lock, FIELD_SLOT_INTERACT, &skill);
        // Success is judged by the door field being gone, not by the handler's answer. The field
        // is looked up afresh because the handler may have changed the list that lock points into.
        if (*field_find_type(&grid_at(y, x).field_head, FIELD_TYPE_DOOR) != 0) {
            if (option_on(opt::flush_failure)) request_input_flush();
            return true;
        }
        if (player->depth > 0) add_experience(1);
    }
    // A lock's own handler may have opened the door already.
    if (grid_at(y, x).feature == FEAT_CLOSED_DOOR) set_grid_feature(y, x, FEAT_OPEN_DOOR);
    player->update |= door_updates;
    play_sound_event(door_open_sound);
    return false;
}

// Expects an open or broken door, which command_close and command_alter check beforehand. The turn
// is spent even on a broken one, and no path asks for a repeat.
bool try_close_door(int y, int x) {
    player->energy_used = 100;
    if (grid_at(y, x).feature == FEAT_BROKEN_DOOR) {
        show_message("The door appears to be broken.");
        return false;
    }
    set_grid_feature(y, x, FEAT_CLOSED_DOOR);
    player->update |= door_updates;
    play_sound_event(door_close_sound);
    return false;
}

bool try_pick_chest_lock(int y, int x, int chest) {
    player->energy_used = 100;
    Item* item = chest_record(chest);
    if (item == nullptr) return false;
    // The pval doubles as the lock's difficulty. A disarmed or emptied chest has none above 0 and
    // opens without a roll.
    if (item->pval > 0) {
        if (lock_roll(handiwork_skill(player->skill_disarm), item->pval)) {
            show_message("You have picked the lock.");
            add_experience(1);
        } else {
            report_failure("You failed to pick the lock.");
            return true;
        }
    }
    // Picking the lock does not disarm the trap, so it goes off here. It must precede open_chest,
    // which zeroes pval and with it the trap; an explosion zeroes pval itself, and open_chest then
    // finds nothing.
    spring_chest_trap(y, x, chest);
    open_chest(y, x, chest);
    return false;
}

bool try_disarm_chest(int y, int x, int chest) {
    player->energy_used = 100;
    Item* item = chest_record(chest);
    if (item == nullptr) return false;
    const int32_t skill = handiwork_skill(player->skill_disarm);
    if (!(item->ident & IDENT_KNOWN)) {
        show_message("I don't see any traps.");
        return false;
    }
    if (item->pval <= 0 || chest_trap_bits(item->pval) == 0) {
        show_message("The chest is not trapped.");
        return false;
    }
    if (lock_roll(skill, item->pval)) {
        show_message("You have disarmed the chest.");
        // The experience is taken while pval is still positive. Negating it, 20 to -20, marks the
        // chest as disarmed yet keeps the 20 that open_chest uses as the level of its contents.
        add_experience(item->pval);
        item->pval = static_cast<int16_t>(-item->pval);
        return false;
    }
    // A second roll decides whether the failure is harmless. With skill 20, rolls 6..20 of 1..20
    // are, so 15 in 20; at skill 5 or less no roll is made and the trap goes off.
    if (skill > steady_hand_skill && rng_below(skill) + 1 > steady_hand_skill) {
        report_failure("You failed to disarm the chest.");
        return true;
    }
    show_message("You set off a trap!");
    play_sound_event(trap_set_off_sound);
    spring_chest_trap(y, x, chest);
    return false;
}

void spring_chest_trap(int y, int x, int chest) {
    Item* item = chest_record(chest);
    if (item == nullptr || item->pval <= 0) return;
    // The bits are copied once, so clearing pval below does not stop the remaining checks. They
    // are independent, and one chest can do several of these things in turn.
    const uint8_t bits = chest_trap_bits(item->pval);
    for (auto [bit, stat] : {std::pair{CHEST_STR_NEEDLE, STAT_STR}, std::pair{CHEST_CON_NEEDLE, STAT_CON}}) {
        if (!(bits & bit)) continue;
        show_message("A small needle has pricked you!");
        damage_player(dice_sum(1, 4), "a poison needle");
        drain_stat(stat);
    }
    if (bits & CHEST_POISON_GAS) {
        show_message("A puff of green gas surrounds you!");
        // The new dose is added to the poison still running: 10 to 30 more turns on the timer.
        // Paralysis below works alike.
        if (!player->resist_poison_perm && !player->resist_poison)
            change_poison_timer(player->poison + 10 + rng_below(21));
    }
    if (bits & CHEST_PARALYSE_GAS) {
        show_message("A puff of yellow gas surrounds you!");
        if (!player->free_action) change_paralysis_timer(player->paralysis + 10 + rng_below(21));
    }
    if (bits & CHEST_SUMMON) {
        show_message("You are enveloped in a cloud of smoke!");
        // Three to five summonings, each choosing its way separately. At depth 30 a roll of 1..29
        // out of 100 takes the first way, so 29 in 100.
        for (int n = 3 + rng_below(3); n > 0; --n) {
            if (1 + rng_below(100) < player->depth)
                summon_random_monsters_near_player();
            else
                summon_monster_near(0, y, x, player->depth, 0, true, false, false);
        }
    }
    if (bits & CHEST_EXPLODE) {
        show_message("There is a sudden explosion!");
        show_message("Everything inside the chest is destroyed!");
        // Emptying the chest here is what makes the message true: open_chest sees 0 and drops
        // nothing.
        item->pval = 0;
        play_sound_event(chest_explosion_sound);
        damage_player(dice_sum(5, 8), "an exploding chest");
    }
}

// The classes a chest's objects are drawn from; 0 is any class.
constexpr std::array<uint8_t, 8> chest_themes = {TV_SWORD, TV_BOOTS, TV_RING, TV_STAFF,
                                                 TV_POTION, TV_CLOAK, TV_ROD, 0};
constexpr int chest_item_goodness = 15;
constexpr int largest_small_chest = 3;

void open_chest(int y, int x, int chest) {
    Item* item = chest_record(chest);
    if (item == nullptr) return;
    // An emptied chest (exploded, or opened before) holds nothing, and
    // draws nothing for what it does not hold.
    if (item->pval == 0) {
        item->ident |= IDENT_KNOWN;
        return;
    }
    // The filter and hook must be in place before prepare_kind_selection. One class is drawn for
    // the whole chest, not for each object.
    set_kind_filter(chest_themes[static_cast<size_t>(rng_below(8))], ANY_SVAL);
    kind_hook = kind_filter_hook;
    prepare_kind_selection();
    const bool small = item->sval <= largest_small_chest;
    // The subtype sets the number of drops: 1, 2 and 3 give 2, 4 and 6, then 4 gives 0 and 5 gives
    // 2 again.
    const int count = 2 * (item->sval % 4);
    object_level = static_cast<int16_t>(std::abs(item->pval));
    for (int n = 0; n < count; ++n) {
        Item made{};
        const bool gold = small && rng_below(4) == 0;
        // Gold takes one drop in four, and in small chests only. An object that cannot be made is
        // skipped without another try, so fewer than count may fall.
        if (gold ? !make_gold_item(made, 0) : !make_random_item(made, chest_item_goodness, nullptr)) continue;
        drop_item_near(made, -1, y, x);
    }
    // The level, hook and selection are shared with all other object making, so they are put back
    // before leaving; otherwise later objects would still be drawn from this chest's class.
    object_level = base_level;
    kind_hook = nullptr;
    prepare_kind_selection();
    // The drops may have moved the list; the chest is where it was.
    item = chest_record(chest);
    if (item == nullptr) return;
    item->pval = 0;
    item->ident |= IDENT_KNOWN;
}

void command_open() {
    if (option_on(opt::easy_open)) {
        int door_y = 0, door_x = 0, chest_y = 0, chest_x = 0;
        const int doors = count_adjacent_doors(&door_y, &door_x, FEAT_CLOSED_DOOR);
        const int chests = count_chests_around(&chest_y, &chest_x);
        // Doors and chests are counted together: one of each leaves the choice to the player.
        if (doors + chests == 1)
            remember_direction_of_single(1, doors ? door_y : chest_y, doors ? door_x : chest_x);
    }
    take_count_as_repeat();
    int y = 0, x = 0, direction = 0;
    if (!aim_at_neighbour(false, &y, &x, &direction)) return;
    if (!in_level_bounds(y, x)) {
        interrupt_player(false);
        return;
    }
    const GridCell& cell = grid_at(y, x);
    const int chest = chest_at_grid(y, x);
    bool repeat = false;
    // Finding nothing to open costs no turn. A monster is dealt with before the chest or door, and
    // a chest is tried before a door on the same grid.
    if (cell.feature != FEAT_CLOSED_DOOR && chest == 0) {
        show_message("You see nothing there to open.");
    } else if (cell.monster != 0) {
        monster_in_the_way(y, x);
    } else if (chest != 0) {
        repeat = try_pick_chest_lock(y, x, chest);
    } else {
        repeat = try_open_door(y, x);
    }
    if (!repeat) interrupt_player(false);
}

void command_close() {
    if (option_on(opt::easy_open)) {
        int door_y = 0, door_x = 0;
        remember_direction_of_single(count_adjacent_doors(&door_y, &door_x, FEAT_OPEN_DOOR), door_y, door_x);
    }
    take_count_as_repeat();
    int y = 0, x = 0, direction = 0;
    if (!aim_at_neighbour(false, &y, &x, &direction)) return;
    if (!in_level_bounds(y, x)) {
        show_message("You see nothing there to close.");
        interrupt_player(false);
        return;
    }
    const GridCell& cell = grid_at(y, x);
    if (cell.feature != FEAT_OPEN_DOOR && cell.feature != FEAT_BROKEN_DOOR) {
        show_message("You see nothing there to close.");
    } else if (cell.monster != 0) {
        monster_in_the_way(y, x);
    } else {
        try_close_door(y, x);
    }
    // Closing has nothing to retry, so every path past the checks ends the repeat.
    interrupt_player(false);
}

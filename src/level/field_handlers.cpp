/*
 * Carries out what a field does when something happens to it: a monster meets a rune or a stuck
 * door, the player digs or bashes, remains decay or rise, a projection passes. Each handler gets
 * the link that holds the field's index and an untyped data pointer, through which it reads its
 * input and writes its answer. Many handlers delete their own field. Removal zeroes the record and
 * leaves the link holding the next field, so coordinates and strengths are used or copied before
 * it.
 */
#include "level/field_handlers.h"

#include <algorithm>
#include <cstdio>

#include "data/field_kind_file.h"
#include "data/monster_race_file.h"
#include "effect/directional_effects.h"
#include "effect/projection_types.h"
#include "level/field_actions.h"
#include "level/field_pool.h"
#include "level/geometry.h"
#include "level/level_changes.h"
#include "level/level_gen.h"
#include "level/map_display.h"
#include "monster/monster_list.h"
#include "monster/summoning.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"
#include "level/grid.h"
#include "world/store_screen.h"
#include "world/town_buildings.h"

namespace {

// The stat-adjustment table of the carrying limit, which also drives bashing.
constexpr int bash_strength_table = 12;

// Gives an empty string, never null, for a missing table, a kind out of range or a nameless kind,
// so callers can pass the result straight to a format.
const char* kind_name(const FieldRecord& field) {
    if (field_kinds == nullptr || field.kind <= 0 || field.kind >= field_kind_count) return "";
    const char* name = field_kinds[field.kind].name;
    return name ? name : "";
}

// Door changes open or close lines of sight and paths.
void request_door_updates() { player->update |= UPDATE_VIEW | UPDATE_MONSTER_LIGHTS | UPDATE_MONSTERS | UPDATE_FLOW; }

// A failed attempt shows on look.
void mark_failed_attempt(FieldRecord& field) {
    field.info |= FIELD_INFO_NFT_LOOK;
    field.info &= static_cast<uint16_t>(~FIELD_INFO_NO_LOOK);
}

// Race 0 counts as no race, like a number past the table; the callers treat null as a monster that
// can do nothing to a rune or door.
const MonsterRace* race_of(const MonsterRecord& monster) {
    if (monster.race <= 0 || static_cast<size_t>(monster.race) >= monster_races.count) return nullptr;
    return &monster_races.records[monster.race];
}

// A rune gives way now and then to a monster above the first level; one that
// never strikes never breaks it.
bool rune_breaks(const FieldMonsterAsk& ask) {
    // A request already refused stays refused, and the rune is then not rolled for.
    if (ask.monster == nullptr || !ask.allowed) return false;
    const MonsterRace* race = race_of(*ask.monster);
    if (race == nullptr || (race->flags[0] & MONSTER1_NEVER_BLOW)) return false;
    // With rolls from 1 to 550, a race of level 56 breaks the rune on 1 to 55, one time in ten; at
    // level 1 no roll is low enough.
    return rng_below(550) + 1 < race->level;
}

// The request of a monster at a rune: whether the rune breaks, the move
// staying allowed; a rune that holds refuses it.
bool rune_gives_way(void* data) {
    if (data == nullptr) return false;
    FieldMonsterAsk& ask = *static_cast<FieldMonsterAsk*>(data);
    if (rune_breaks(ask)) return true;
    // Only a rune that holds writes to the request. On true the caller must delete the rune
    // itself.
    ask.allowed = 0;
    return false;
}

// Whether the monster may try a lock or jam: a pet only while pets may open
// doors.
bool monster_tries_door(const MonsterRecord& monster, uint32_t ability) {
    const MonsterRace* race = race_of(monster);
    if (race == nullptr || !(race->flags[1] & ability)) return false;
    return !(monster.status & STATUS_PET) || (player->pet_flags & PET_OPEN_DOORS);
}

// A monster allowed so far, with the ability, overcomes the strength of a
// lock or jam by its hit points.
bool monster_forces_door(const FieldMonsterAsk& ask, const FieldRecord& field, uint32_t ability) {
    if (ask.monster == nullptr || !ask.allowed || !monster_tries_door(*ask.monster, ability)) return false;
    // The strength counts squared: against a counter of 10 the roll must exceed 100, so a monster
    // needs at least 102 hit points to have a chance.
    return rng_below(ask.monster->hp) > field.counter * field.counter;
}

void request_door_updates_if_seen(int y, int x) {
    if (grid_visible_to_player(y, x)) request_door_updates();
}

// Places the race of the remains next to their grid, marked as risen.
bool raise_remains(const FieldRecord& field, bool pet) {
    // False means that nothing was placed. The remains are left alone either way, so the callers
    // delete them whatever the result.
    const int race = corpse_race(field);
    if (race == 0 || !summon_race_near(field.y, field.x, race, false, false, pet)) return false;
    // The summons reports no index, so the new monster is taken from monster_last_placed, which
    // has to be read before anything else is placed.
    if (monster_is_live(monster_last_placed)) monster_list[monster_last_placed].status |= STATUS_CLONE;
    return true;
}

}  // namespace

void field_action_glyph_warding(int16_t* link, void* data) {
    if (!rune_gives_way(data)) return;
    // This reference goes on naming the same record, which is zeroed by the removal; the mark on
    // the grid is therefore tested first.
    const FieldRecord& field = field_list[*link];
    if (grid_at(field.y, field.x).info & GRID_MARK) show_message("The rune of protection is broken!");
    field_remove_at_link(link);
}

void field_action_glyph_explode(int16_t* link, void* data) {
    if (!rune_gives_way(data)) return;
    const int16_t index = *link;
    const FieldRecord& field = field_list[index];
    if (field.y == player->y && field.x == player->x) {
        show_message("The rune explodes!");
        // The level is halved in whole numbers before the dice are added: at level 30 with a dice
        // total of 28 the damage is (15 + 28) * 2 = 86.
        launch_ball_in_direction(GF_MANA, 0, (player->level / 2 + dice_sum(7, 7)) * 2, 2);
    } else {
        show_message("An explosive rune was disarmed.");
    }
    // The ball may have changed this grid's list: delete by index.
    field_remove(index);
}

int corpse_race(const FieldRecord& field) {
    const int race = field.data[1] * 256 + field.data[2];
    return race >= 1 && static_cast<size_t>(race) < monster_races.count ? race : 0;
}

// Without data the remains keep the data bytes copied from their kind.
void field_action_corpse_init(int16_t* link, void* data) {
    if (data == nullptr) return;
    FieldRecord& field = field_list[*link];
    // The race is split over two bytes: 600 becomes 2 and 88, which corpse_race joins again as 2 *
    // 256 + 88.
    const auto race = static_cast<uint16_t>(*static_cast<const FieldCorpseRace*>(data));
    field.data[1] = static_cast<uint8_t>(race >> 8);
    field.data[2] = static_cast<uint8_t>(race & 0xFF);
    // The bounds are tested before the grid is read. The redraw waits until the race is stored,
    // and is skipped for a grid out of view.
    if (strictly_inside_level_bounds(field.y, field.x) && (grid_at(field.y, field.x).info & GRID_VIEW))
        redraw_grid(field.y, field.x);
}

// The race stays in the data bytes.
void field_action_corpse_load(int16_t*, void*) {}

void field_action_corpse_decay(int16_t* link, void*) {
    const int16_t index = *link;
    const FieldRecord& field = field_list[index];
    // Settled before anything rises, and it governs the message alone: unseen remains rise or
    // decay just the same.
    const bool told = (grid_at(field.y, field.x).info & GRID_VIEW) && option_on(opt::disturb_minor);
    // The name belongs to the kind table and not to the record, so it outlasts any change to the
    // field.
    const char* name = kind_name(field);
    // When raising is switched on but fails, for want of a valid race or of room, control falls
    // through to the ordinary decay message.
    if (option_on(opt::ironman_nightmare) && raise_remains(field, false)) {
        if (told) show_message_formatted("The %s rises.", name);
    } else if (told) {
        show_message_formatted("The %s decays.", name);
    }
    // The risen monster may have changed what lies here: delete by index.
    field_remove(index);
}

void field_action_corpse_raise(int16_t* link, void* data) {
    const int16_t index = *link;
    // Without data the risen monster is no pet.
    const bool pet = data != nullptr && *static_cast<const FieldRaiseAllegiance*>(data) != 0;
    raise_remains(field_list[index], pet);
    // The remains are used up even when nothing rose, so field_run_raise_slot counts them as
    // deleted in both cases.
    field_remove(index);
}

void field_action_corpse_look(int16_t* link, void* data) {
    if (data == nullptr) return;
    const FieldRecord& field = field_list[*link];
    FieldLookText& look = *static_cast<FieldLookText*>(data);
    const int race = corpse_race(field);
    // With no valid race there is no record to name, so the text is the kind's name alone.
    if (race == 0) {
        std::snprintf(look.text, sizeof look.text, "%s", kind_name(field));
        return;
    }
    const MonsterRace& record = monster_races.records[race];
    const char* race_name = monster_races.name_of(record);
    // A unique's name follows the kind, joined by "of"; an ordinary race name stands in front of
    // it.
    if (record.flags[0] & MONSTER1_UNIQUE)
        std::snprintf(look.text, sizeof look.text, "%s of %s", kind_name(field), race_name);
    else
        std::snprintf(look.text, sizeof look.text, "%s %s", race_name, kind_name(field));
}

void field_action_wall_tunnel(int16_t* link, void* data) {
    const FieldInteractPower skill = data ? *static_cast<const FieldInteractPower*>(data) : 0;
    // A skill of 40 or less can never finish, and missing data counts as 0. A skill of 840
    // succeeds on rolls 0 to 799, half of the 1600.
    if (rng_below(1600) + 40 < skill) {
        field_remove_at_link(link);
        show_message("You have finished the tunnel.");
    } else {
        show_message("You tunnel into it.");
    }
}

void field_action_wall_gf(int16_t* link, void* data) {
    if (data == nullptr) return;
    FieldProjectionNotice& notice = *static_cast<FieldProjectionNotice*>(data);
    if (notice.type != GF_KILL_WALL) return;
    // The notice is only ever raised here, never cleared, so what an earlier field set in it
    // survives.
    if (notice.visible) notice.noticed = 1;
    field_remove_at_link(link);
}

// The three interaction handlers change no field. Each overwrites the one answer, so if several
// run on it the last one stands.
void field_action_interact_tunnel(int16_t*, void* data) {
    if (data) *static_cast<FieldInteractAnswer*>(data) = FIELD_INTERACT_TUNNEL;
}

void field_action_interact_disarm(int16_t*, void* data) {
    if (data) *static_cast<FieldInteractAnswer*>(data) = FIELD_INTERACT_DISARM;
}

void field_action_interact_open(int16_t*, void* data) {
    if (data) *static_cast<FieldInteractAnswer*>(data) = FIELD_INTERACT_OPEN;
}

void field_action_counter_init(int16_t* link, void* data) {
    FieldRecord& field = field_list[*link];
    const FieldCounterAmount amount = data ? *static_cast<const FieldCounterAmount*>(data) : 0;
    // The cap of two data bytes reaches 65535, past what the counter holds.
    const int cap = std::min(field.data[6] * 256 + field.data[7], static_cast<int>(FIELD_COUNTER_MAX));
    // Added in 64 bits, so that an amount near the 32-bit limits cannot overflow before it is
    // compared with the cap.
    const int64_t sum = static_cast<int64_t>(field.counter) + amount;
    // With data bytes 6 and 7 at 1 and 44 the cap is 300: a counter of 250 plus 100 stops at 300,
    // and 250 minus 300 falls below zero and ends the field. A sum of exactly 0 is stored and the
    // field stays.
    if (sum > cap) {
        field.counter = static_cast<int16_t>(cap);
    } else if (sum < 0) {
        field.counter = 0;
        // The exit handler may delete the field, after which the link holds another one; the index
        // still tells which record to check.
        const int16_t index = *link;
        if (field_run_slot(link, FIELD_SLOT_EXIT, nullptr) && field_list[index].kind != 0) field_remove(index);
    } else {
        field.counter = static_cast<int16_t>(sum);
    }
}

void make_locked_or_jammed_door(int y, int x, int32_t power, bool jammed) {
    GridCell& cell = grid_at(y, x);
    const int16_t* found = field_find_type(&cell.field_head, FIELD_TYPE_DOOR);
    cell.feature = FEAT_CLOSED_DOOR;
    int32_t strength = 0;
    // A search without a match returns the list's end link, which holds 0, so the value is tested
    // as well as the pointer.
    if (found != nullptr && *found != 0) {
        const int16_t index = *found;
        const int kind = field_list[index].kind;
        // A lock and a jam may replace each other; any other field of the door type blocks the new
        // one.
        if (kind != FIELD_KIND_LOCK && kind != FIELD_KIND_JAM) {
            show_message("Cannot make door! Already one there!");
            return;
        }
        // Read before the removal zeroes the counter. A lock of 5 given a power of 10 hands 15 to
        // the new field, even if that is a jam.
        strength = field_list[index].counter;
        field_remove(index);
    }
    if (field_place(y, x, jammed ? FIELD_KIND_JAM : FIELD_KIND_LOCK) == 0) {
        show_message("Cannot make door! Too many fields.");
        return;
    }
    FieldCounterAmount amount = strength + power;
    // The link was set by field_place just above and is good only until the next placement or
    // removal, so the creation slot runs at once.
    field_run_slot(field_newest_link, FIELD_SLOT_INIT, &amount);
}

void field_action_door_unlock(int16_t* link, void* data) {
    FieldRecord& field = field_list[*link];
    const FieldInteractPower skill = data ? *static_cast<const FieldInteractPower*>(data) : 0;
    // A skill of 40 against a counter of 15 gives 25 chances in 100; a lock stronger than the
    // skill still leaves 2. Failure does not change the counter, so repeated tries have the same
    // odds.
    const int32_t chance = std::max<int32_t>(2, skill - field.counter);
    if (rng_below(100) < chance) {
        show_message("The door is unlocked.");
        // The door changes while the record still holds its coordinates.
        set_grid_feature(field.y, field.x, FEAT_OPEN_DOOR);
        field_remove_at_link(link);
    } else {
        show_message("You failed to unlock the door.");
        mark_failed_attempt(field);
    }
}

void field_action_door_bash(int16_t* link, void* data) {
    FieldRecord& field = field_list[*link];
    const FieldInteractPower power = data ? *static_cast<const FieldInteractPower*>(data) : 0;
    const int strength = stat_adjustment(bash_strength_table, player->stat_index[STAT_STR]);
    // A power of 200 and a strength value of 30 give a range of 20 + 15 = 35; against a counter of
    // 20 the rolls 21 to 34 succeed. A range no larger than the counter plus one cannot.
    if (rng_below(power / 10 + strength / 2) > field.counter) {
        show_message("The door crashes open!");
        set_grid_feature(field.y, field.x, rng_below(100) < 50 ? FEAT_BROKEN_DOOR : FEAT_OPEN_DOOR);
        field_remove_at_link(link);
    } else {
        mark_failed_attempt(field);
    }
}

void field_action_door_lock_monster(int16_t* link, void* data) {
    if (data == nullptr) return;
    FieldMonsterAsk& ask = *static_cast<FieldMonsterAsk*>(data);
    const FieldRecord& field = field_list[*link];
    const int y = field.y;
    const int x = field.x;
    // This test reads the allowed flag, so the flag may be cleared only after it.
    if (monster_forces_door(ask, field, MONSTER2_OPEN_DOOR)) {
        set_grid_feature(y, x, FEAT_OPEN_DOOR);
        request_door_updates_if_seen(y, x);
        field_remove_at_link(link);
    }
    // Opened or not, the monster enters on a later turn.
    ask.allowed = 0;
}

void field_action_door_jam_monster(int16_t* link, void* data) {
    if (data == nullptr) return;
    FieldMonsterAsk& ask = *static_cast<FieldMonsterAsk*>(data);
    const FieldRecord& field = field_list[*link];
    const int y = field.y;
    const int x = field.x;
    // Unlike a lock, a jam that gives way leaves the flag set, so the monster is not held back by
    // this field.
    if (!monster_forces_door(ask, field, MONSTER2_BASH_DOOR)) {
        ask.allowed = 0;
        return;
    }
    show_message("You hear a door burst open!");
    if (option_on(opt::disturb_minor)) interrupt_player(false);
    set_grid_feature(y, x, rng_below(100) < 50 ? FEAT_BROKEN_DOOR : FEAT_OPEN_DOOR);
    request_door_updates_if_seen(y, x);
    field_remove_at_link(link);
}

void field_action_door_gf(int16_t* link, void* data) {
    if (data == nullptr) return;
    FieldProjectionNotice& notice = *static_cast<FieldProjectionNotice*>(data);
    const FieldRecord& field = field_list[*link];
    const int y = field.y;
    const int x = field.x;
    // Both types remove the door itself along with its lock or jam, seen or not; sight only
    // decides the message and the notice.
    if (notice.type == GF_KILL_WALL || notice.type == GF_KILL_DOOR) {
        if (notice.visible) {
            show_message(notice.type == GF_KILL_WALL ? "The door turns into mud!" : "There is a bright flash of light!");
            notice.noticed = 1;
        }
        grid_at(y, x).info &= static_cast<uint8_t>(~GRID_MARK);
        set_grid_feature(y, x, FEAT_FLOOR);
        // Asked for without a sight test, unlike the doors that monsters open.
        request_door_updates();
        field_remove_at_link(link);
    } else if (notice.type == GF_KILL_TRAP) {
        if (notice.visible) {
            show_message("Click!");
            notice.noticed = 1;
        }
        // Only the lock or jam goes; the door stays closed on its grid.
        field_remove_at_link(link);
    }
}

void field_action_door_store(int16_t* link, void*) {
    interrupt_player(false);
    // What is passed on is the index of the entrance's field, which stays in its list.
    visit_store(*link);
}

void field_action_door_build(int16_t* link, void*) {
    interrupt_player(false);
    enter_building(*link);
}

/*
 * Runs the monsters' share of a game turn: it goes down the monster list, charges energy, and
 * gives a whole turn to each monster near enough to sense the player. Within a turn the order is
 * fields underfoot, sleep, recovery, breeding, speech, casting, then movement, and many stages can
 * end the turn early. Movement first builds a list of direction codes, then tries them one by one
 * until one uses the turn. A single set of notes collects what happened across those tries, and
 * the lore and the pending player updates are derived from it afterwards. A monster can die or
 * change race while it acts, so its race index is saved beforehand and compared again after risky
 * calls.
 */
#include "monster/monster_turns.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "data/field_kind_file.h"
#include "data/item_kind_file.h"
#include "data/monster_race_file.h"
#include "level/field_actions.h"
#include "level/field_pool.h"
#include "level/geometry.h"
#include "level/grid.h"
#include "level/level_changes.h"
#include "level/map_display.h"
#include "monster/monster_list.h"
#include "monster/monster_melee.h"
#include "monster/monster_movement.h"
#include "monster/monster_names.h"
#include "monster/monster_reactions.h"
#include "monster/monster_spells.h"
#include "monster/monster_visibility.h"
#include "monster/summoning.h"
#include "object/item.h"
#include "object/item_flags.h"
#include "object/item_names.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "player/virtues.h"
#include "records/text_tables.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"

// These totals are reset and rebuilt during run_monster_turns, so code called in the middle of a
// pass sees only the pets counted so far.
int32_t pet_count = 0;
int32_t pet_level_total = 0;
int32_t pet_alignment = 0;
MonsterCastRoutines monster_cast_routines = {monster_cast_at_player, monster_cast_at_monster};

namespace {

// Distance limits in grids. Beyond acting_distance a monster still pays its energy but does
// nothing; near_distance bounds the view and aggravation test as well as the heavy steps.
constexpr int acting_distance = 99;
constexpr int near_distance = 20;
constexpr int flow_cost_most = 31;
constexpr uint8_t lore_byte_cap = 255;

// The record is shared by all monsters of the race, so lore written through this reference holds
// for the whole race.
MonsterRace& race_of(const MonsterRecord& monster) { return monster_races.records[monster.race]; }

// Stops at 255, because a byte counter that wrapped to 0 would make the player forget.
void count_lore(uint8_t& counter) {
    if (counter < lore_byte_cap) ++counter;
}

bool is_player_at(int y, int x) { return player->y == y && player->x == x; }

// The lore of the race the recall window shows, to notice a change.
struct RecallSnapshot {
    // Race 0 marks an empty snapshot, taken when no valid race is being recalled.
    int16_t race = 0;
    std::array<uint32_t, 6> flags{};
    std::array<uint8_t, 6> counters{};
};

// Copies the values instead of keeping a reference, since the pass changes the same race record
// that is compared afterwards.
RecallSnapshot take_recall_snapshot() {
    RecallSnapshot snapshot;
    const int16_t race = player->recall_race;
    if (race <= 0 || static_cast<size_t>(race) >= monster_races.count) return snapshot;
    const MonsterRace& r = monster_races.records[race];
    snapshot.race = race;
    snapshot.flags = r.lore_flags;
    snapshot.counters = {r.lore_innate_casts, r.lore_spell_casts, r.lore_blows[0],
                         r.lore_blows[1],     r.lore_blows[2],    r.lore_blows[3]};
    return snapshot;
}

// Whether the monster senses the player enough to act.
bool senses_player(const MonsterRecord& monster, int32_t previous_pets) {
    // Any one of four grounds is enough: the race's own vision, nearness with view or aggravation,
    // pets on the level, or a fresh flow trail.
    const MonsterRace& race = race_of(monster);
    if (monster.distance <= race.vision) return true;
    const GridCell& cell = grid_at(monster.y, monster.x);
    if (monster.distance <= near_distance && ((cell.info & GRID_VIEW) || player->aggravation)) return true;
    // Once the player has pets, every monster that reaches this test acts, whether or not it
    // perceives the player. The count must come from the previous pass, as the current one is
    // still being built.
    if (previous_pets > 0) return true;
    // Only a stamp equal to the one on the player's grid counts; a cost with another stamp belongs
    // to a different flow. The cost must also stay below the race's vision: with vision 20, a cost
    // of 19 passes and 20 does not.
    return cell.flow_stamp == grid_at(player->y, player->x).flow_stamp && cell.flow_cost <= flow_cost_most &&
           cell.flow_cost < race.vision;
}

// Sleep falls by the player's noise: whether the monster is still asleep.
bool stays_asleep(int index, MonsterRecord& monster, MonsterRace& race) {
    // Returns false for a monster that wakes here, so it goes on to act in the same turn.
    if (monster.sleep == 0) return false;
    // The roll is cubed before it is compared with the noise, so a little noise rarely disturbs
    // anyone: noise 1000000 lets rolls 0 to 100 out of 1024 through. Aggravation forces a roll of
    // 0, and the nightmare option halves the roll, which cuts the cube to about an eighth.
    int roll = player->aggravation ? 0 : rng_below(1024);
    if (option_on(opt::ironman_nightmare)) roll /= 2;
    const uint64_t cube = static_cast<uint64_t>(roll) * static_cast<uint64_t>(roll) * static_cast<uint64_t>(roll);
    // Nearer monsters lose more sleep for each successful roll: 100 at distance 1, 10 at distance
    // 10, 2 at distance 40, and 1 from distance 50 on.
    if (cube <= player->noise) {
        // A monster met before its distance was recomputed carries 0.
        int reduction = monster.distance > 49 ? 1 : 100 / std::max<int>(1, monster.distance);
        // Taking off the whole remaining sleep makes the test below fail, so aggravation wakes the
        // monster at once.
        if (player->aggravation) reduction = monster.sleep;
        if (monster.sleep > reduction) {
            monster.sleep = static_cast<int16_t>(monster.sleep - reduction);
            if (monster.visible) count_lore(race.lore_ignores);
        } else {
            monster.sleep = 0;
            // An unseen or disguised monster wakes silently and teaches nothing, as a message
            // would give it away.
            if (monster.visible && !(monster.status & STATUS_DISGUISED)) {
                std::string name;
                describe_monster_subject(name, monster);
                show_message_formatted("%^s wakes up.", name.c_str());
                if (player->health_monster == index) player->redraw |= REDRAW_HEALTH;
                count_lore(race.lore_wakes);
            }
        }
    }
    return monster.sleep != 0;
}

// Stun, confusion, invulnerability, loyalty and fear wear off: whether the
// monster is too stunned to go on.
bool recovers(MonsterRecord& monster, const MonsterRace& race) {
    // The name is built before anything changes, and all the messages below share it.
    std::string name;
    describe_monster_subject(name, monster);
    const int level = race.level;
    if (monster.stun) {
        // The chance to shake off all stun at once grows with the square of the level: level 50
        // succeeds on rolls 0 to 2500 of 10000, about a quarter, and level 100 always does.
        // Otherwise a single point wears off.
        const int recovery = rng_below(10000) <= level * level ? monster.stun : 1;
        if (monster.stun > recovery) {
            monster.stun = static_cast<uint8_t>(monster.stun - recovery);
        } else {
            monster.stun = 0;
            if (monster.visible) show_message_formatted("%^s is no longer stunned.", name.c_str());
        }
        // Stun that remains costs the turn, and confusion, invulnerability and fear do not wear
        // down meanwhile. If the last point has just gone, the monster carries on.
        if (monster.stun) return true;
    }
    if (monster.confusion) {
        // Takes off 1 to level / 20 + 1 points, so a level 45 monster loses 1 to 3. Comparing
        // before subtracting keeps the unsigned counter from wrapping below zero.
        const int recovery = rng_below(level / 20 + 1) + 1;
        if (monster.confusion > recovery) {
            monster.confusion = static_cast<uint8_t>(monster.confusion - recovery);
        } else {
            monster.confusion = 0;
            if (monster.visible && !(monster.status & STATUS_DISGUISED))
                show_message_formatted("%^s is no longer confused.", name.c_str());
        }
    }
    if (monster.invulnerability) {
        --monster.invulnerability;
        if (monster.invulnerability == 0 && monster.visible)
            show_message_formatted("%^s is no longer invulnerable.", name.c_str());
    }
    if ((monster.status & (STATUS_PET | STATUS_FRIENDLY)) && player->aggravation) {
        show_message_formatted("%^s suddenly becomes hostile!", name.c_str());
        make_monster_hostile(monster);
    }
    // Fear wears off at the same rate as confusion. When it ends here, the monster already moves
    // and speaks this turn as one without fear.
    if (monster.fear) {
        const int recovery = rng_below(level / 20 + 1) + 1;
        if (monster.fear > recovery) {
            monster.fear = static_cast<uint8_t>(monster.fear - recovery);
        } else {
            monster.fear = 0;
            if (monster.visible) {
                std::string pronoun;
                describe_monster(pronoun, monster, DESC_POSSESSIVE | DESC_PRONOUN_IF_VISIBLE | DESC_PRONOUN_IF_HIDDEN);
                show_message_formatted("%^s recovers %s courage.", name.c_str(), pronoun.c_str());
            }
        }
    }
    return false;
}

// Unseen cyber-demons and their kind are heard coming.
void heavy_steps(const MonsterRecord& monster, const MonsterRace& race) {
    // Chosen by a piece of the race name, not by a flag, so renaming a race can switch this on or
    // off. It costs no energy and has a 1 in 20 chance each turn.
    if (std::strstr(monster_races.name_of(race), "Cyber") != nullptr && rng_below(20) == 0 && !monster.visible && monster.distance <= near_distance)
        show_message("You hear heavy steps.");
}

// Random tries, four of them.
void random_tries(DirectionList& list) {
    // Code 5 is turned into a fresh random direction by try_step, so the four tries may repeat a
    // direction. The zeros left after them end the loop in process_monster.
    list = {};
    for (int i = 0; i < 4; ++i) list[static_cast<size_t>(i)] = 5;
}

// Fills the list: false when the monster has no reason to move.
bool choose_directions(int index, MonsterRecord& monster, MonsterRace& race, DirectionList& list) {
    // The first matching branch wins, so confusion overrides every habit and a pet's orders count
    // only if no random move came up. Only an ordinary hostile monster can yield false, which ends
    // its turn without a step.
    const uint32_t f1 = race.flags[0];
    list = {};
    if (monster.confusion) {
        random_tries(list);
    } else if ((f1 & MONSTER1_RAND_25) && (f1 & MONSTER1_RAND_50) && rng_below(100) < 75) {
        if (monster.visible) race.lore_flags[0] |= MONSTER1_RAND_25 | MONSTER1_RAND_50;
        random_tries(list);
    } else if ((f1 & MONSTER1_RAND_50) && !(f1 & MONSTER1_RAND_25) && rng_below(100) < 50) {
        if (monster.visible) race.lore_flags[0] |= MONSTER1_RAND_50;
        random_tries(list);
    } else if ((f1 & MONSTER1_RAND_25) && !(f1 & MONSTER1_RAND_50) && rng_below(100) < 25) {
        if (monster.visible) race.lore_flags[0] |= MONSTER1_RAND_25;
        random_tries(list);
    } else if ((f1 & MONSTER1_NEVER_MOVE) && monster.distance > 1) {
        random_tries(list);
    } else if (monster.status & STATUS_PET) {
        // Random tries are laid down first as the fallback, before the ally choice gets the list.
        random_tries(list);
        const bool enemy = choose_ally_moves(monster, list);
        const int follow = player->pet_follow_distance;
        // Without an enemy, the pet uses the ordinary move choice if the follow distance is
        // negative, or if it is farther away than that distance or than 10 grids.
        if (!enemy && (follow < 0 || monster.distance > follow || monster.distance > 10)) {
            // The player's setting is capped at 10 only while the move is chosen, then put back. A
            // setting of 25 becomes 10 for the call, while a negative one passes through
            // unchanged.
            player->pet_follow_distance = static_cast<int16_t>(std::min(follow, 10));
            choose_monster_move(index, list);
            player->pet_follow_distance = static_cast<int16_t>(follow);
        }
    } else if (monster.status & STATUS_FRIENDLY) {
        random_tries(list);
        choose_ally_moves(monster, list);
    } else if (option_on(opt::stupid_monsters)) {
        choose_monster_move(index, list);
    } else if (!choose_monster_move(index, list)) {
        return false;
    }
    return true;
}

// What one turn of tries noted, for the lore and the updates.
struct StepNotes {
    bool step_allowed = true;
    bool turn_used = false;
    bool passed_wall = false;
    bool dug = false;
    bool opened_door = false;
    bool pushed_past = false;
    bool took_item = false;
    bool destroyed_item = false;
    bool swam = false;
    bool view_changed = false;
    bool fight_ended_turn = false;
    // Set when the monster's race index differs after a fight; the caller must then leave the
    // record alone.
    bool died = false;
};

// An item is protected if it is an artefact or carries a slay against the monster's own kind: an
// evil monster, for instance, leaves an item that slays evil.
bool item_protected_from(const Item& item, uint32_t f1, const MonsterRace& race) {
    if (item.flags3 & ITEM3_INSTA_ART) return true;
    const uint32_t kinds = race.flags[2];
    struct Guard {
        uint32_t slay;
        uint32_t kind;
    };
    static constexpr Guard guards[] = {
        {ITEM1_SLAY_ORC, MONSTER3_ORC},       {ITEM1_SLAY_TROLL, MONSTER3_TROLL},
        {ITEM1_SLAY_GIANT, MONSTER3_GIANT},   {ITEM1_SLAY_DRAGON, MONSTER3_DRAGON},
        {ITEM1_KILL_DRAGON, MONSTER3_DRAGON}, {ITEM1_SLAY_DEMON, MONSTER3_DEMON},
        {ITEM1_SLAY_UNDEAD, MONSTER3_UNDEAD}, {ITEM1_SLAY_EVIL, MONSTER3_EVIL},
        {ITEM1_SLAY_ANIMAL, MONSTER3_ANIMAL},
    };
    for (const Guard& guard : guards)
        if ((f1 & guard.slay) && (kinds & guard.kind)) return true;
    return false;
}

// Called after the step, so the monster's coordinates already name the new grid.
void handle_objects(int index, MonsterRecord& monster, const MonsterRace& race, StepNotes& notes) {
    const uint32_t f2 = race.flags[1];
    const bool pet = (monster.status & STATUS_PET) != 0;
    if (!(f2 & (MONSTER2_TAKE_ITEM | MONSTER2_KILL_ITEM))) return;
    if (pet && !(player->pet_flags & PET_PICK_UP_ITEMS)) return;
    GridCell& cell = grid_at(monster.y, monster.x);
    const bool grid_seen = grid_visible_to_player(monster.y, monster.x);
    for (int object = cell.object_head; object != 0;) {
        Item& item = item_list[object];
        // The next index is read before the item is touched, because taking it rewrites the link
        // and destroying it frees the item.
        const int next = item.next_item;
        if (item.tval == TV_GOLD || item.tval == TV_STATUE) {
            object = next;
            continue;
        }
        uint32_t f1 = 0, fb = 0, f3 = 0;
        item_flags(item, f1, fb, f3);
        char item_name[item_name_length + 1];
        describe_item(item_name, sizeof item_name, item, true, 3);
        std::string name;
        if (monster.visible) describe_monster_subject(name, monster);
        else name = "something";
        if (item_protected_from(item, f1, race)) {
            // Only stupid takers try for a protected item. The attempt counts as took_item, so the
            // player can learn the habit although the item stays put.
            if ((f2 & MONSTER2_TAKE_ITEM) && (f2 & MONSTER2_STUPID)) {
                notes.took_item = true;
                if (monster.visible && grid_seen)
                    show_message_formatted("%^s tries to pick up %s, but fails.", name.c_str(), item_name);
            }
        } else if (f2 & MONSTER2_TAKE_ITEM) {
            notes.took_item = true;
            if (grid_seen) show_message_formatted("%^s picks up %s.", name.c_str(), item_name);
            // The item has to leave the floor list before its link is reused. It then becomes the
            // head of the monster's carried list, with its floor position cleared and held_by
            // naming the carrier.
            unlink_item(object);
            item.marked = 0;
            item.y = item.x = 0;
            item.held_by = static_cast<int16_t>(index);
            item.next_item = monster.carried;
            monster.carried = static_cast<int16_t>(object);
        } else if (!pet) {
            notes.destroyed_item = true;
            if (grid_seen) show_message_formatted("%^s destroys %s.", name.c_str(), item_name);
            delete_item(object);
        }
        object = next;
    }
}

// The move itself onto (y, x), swapping with a monster pushed past.
void take_step(int index, MonsterRecord& monster, int y, int x, StepNotes& notes) {
    notes.turn_used = true;
    // Moving betrays a disguise: the monster is revealed and its race's visible count raised
    // before the move is drawn.
    if (monster.visible && (monster.status & STATUS_DISGUISED)) {
        monster.status &= ~STATUS_DISGUISED;
        adjust_race_visible_count(monster.race, 1);
        std::string found;
        describe_monster(found, monster, DESC_INDEFINITE_ARTICLE | DESC_ASSUME_VISIBLE);
        show_message_formatted("You see %s!", found.c_str());
    }
    const int oy = monster.y, ox = monster.x;
    GridCell& left = grid_at(oy, ox);
    GridCell& target = grid_at(y, x);
    field_run_slot_list(&left.field_head, FIELD_SLOT_MONSTER_LEAVE, &monster);
    // The index is 0 when the target is empty, so the same assignment either clears the old grid
    // or puts the pushed monster there.
    const int other = target.monster;
    left.monster = static_cast<int16_t>(other);
    if (other != 0) {
        MonsterRecord& pushed = monster_list[other];
        pushed.y = static_cast<int16_t>(oy);
        pushed.x = static_cast<int16_t>(ox);
        // Its coordinates are already those of the vacated grid, so the view is worked out for its
        // new place. Being pushed also wakes it.
        update_monster_view(other, true);
        pushed.sleep = 0;
    }
    target.monster = static_cast<int16_t>(index);
    monster.y = static_cast<int16_t>(y);
    monster.x = static_cast<int16_t>(x);
    if (terrain_is_water(target.feature)) notes.swam = true;
    update_monster_view(index, true);
    field_run_slot_list(&left.field_head, FIELD_SLOT_MONSTER_ENTER, &monster);
    redraw_grid(oy, ox);
    redraw_grid(y, x);
    if (monster.visible && monster_is_hostile(monster) &&
        (option_on(opt::disturb_move) || ((monster.transient & TRANSIENT_VIEW) && option_on(opt::disturb_near))))
        interrupt_player(false);
}

// One code of the list; the notes say whether it used the turn.
void try_step(int index, int code, StepNotes& notes) {
    // Checks run in a deliberate order: terrain, fields, doors, the player, other monsters, then
    // the rules for really entering the grid. A return that leaves turn_used unset lets the caller
    // try the next code, unless a fight has ended the turn.
    MonsterRecord& monster = monster_list[index];
    MonsterRace& race = race_of(monster);
    const int16_t race_index = monster.race;
    const uint32_t f1 = race.flags[0], f2 = race.flags[1];
    const int direction = code == 5 ? direction_order[static_cast<size_t>(rng_below(8))] : code;
    const int y = monster.y + keypad_row_step[static_cast<size_t>(direction)];
    const int x = monster.x + keypad_column_step[static_cast<size_t>(direction)];
    if (!in_level_bounds(y, x)) return;
    GridCell& cell = grid_at(y, x);
    // Read once, so even after digging the later checks in this method still judge the terrain
    // that stood here before.
    const int feature = cell.feature;
    const bool player_there = is_player_at(y, x);

    // An occupied grid passes whatever its terrain, so that someone standing inside a wall can
    // still be attacked.
    if (!terrain_is_wall_like(feature) || player_there || cell.monster != 0) {
        notes.step_allowed = true;
    } else if (terrain_is_permanent(feature)) {
        notes.step_allowed = false;
    } else if (terrain_is_see_through(feature)) {
        notes.step_allowed = true;
    } else if (f2 & MONSTER2_PASS_WALL) {
        notes.step_allowed = true;
        notes.passed_wall = true;
    } else if (f2 & MONSTER2_KILL_WALL) {
        notes.step_allowed = true;
        notes.dug = true;
        if (!option_on(opt::no_noise) && rng_below(20) == 0) show_message("There is a grinding sound.");
        cell.info &= static_cast<uint8_t>(~GRID_MARK);
        const bool wet = terrain_is_water(grid_at(monster.y, monster.x).feature);
        // Rubble cleared by a digger standing in water becomes shallow water; anything else
        // becomes floor.
        set_grid_feature(y, x, feature == FEAT_RUBBLE && wet ? FEAT_SHALLOW_WATER : FEAT_FLOOR);
        if (grid_visible_to_player(y, x)) notes.view_changed = true;
    } else if (feature == FEAT_PILLAR || (feature >= FEAT_RUBBLE && feature <= FEAT_SOLID_GRANITE)) {
        notes.step_allowed = false;
    }

    if (notes.step_allowed && player_there && (f1 & MONSTER1_NEVER_BLOW)) {
        if (monster.visible) race.lore_flags[0] |= MONSTER1_NEVER_BLOW;
        notes.step_allowed = false;
        return;
    }
    if (field_list_flags(cell.field_head, FIELD_INFO_NO_ENTER) != 0) {
        notes.step_allowed = false;
        return;
    }
    // Fields on the target grid get the present verdict and may alter it. Turning a yes into a no
    // uses up the turn, so no other direction is tried.
    FieldMonsterAsk ask{&monster, static_cast<uint8_t>(notes.step_allowed)};
    field_run_slot_list(&cell.field_head, FIELD_SLOT_MONSTER_ASK, &ask);
    if (notes.step_allowed && !ask.allowed) notes.turn_used = true;
    notes.step_allowed = ask.allowed != 0;

    // Opening the door takes the whole turn, and the monster can walk through on a later one. Pets
    // need the player's leave. A door that is not opened blocks all but those passing through
    // walls.
    if (feature == FEAT_CLOSED_DOOR || feature == FEAT_SECRET_DOOR) {
        const bool may_open = !(monster.status & STATUS_PET) || (player->pet_flags & PET_OPEN_DOORS);
        if (notes.step_allowed && (f2 & MONSTER2_OPEN_DOOR) && may_open) {
            set_grid_feature(y, x, FEAT_OPEN_DOOR);
            if (grid_visible_to_player(y, x)) notes.view_changed = true;
            notes.turn_used = true;
            notes.opened_door = true;
            return;
        }
        if (!notes.passed_wall) notes.step_allowed = false;
    }
    // Comes before the terrain and NEVER_MOVE checks, so a monster can strike a player on ground
    // it could not enter, and a stationary one can still fight.
    if (notes.step_allowed && player_there) {
        monster_attacks_player(index);
        notes.turn_used = true;
        notes.died = monster.race != race_index;
        return;
    }
    if (terrain_is_pattern(feature) && !notes.turn_used &&
        !(race.flags[6] & MONSTER7_CAN_FLY))
        notes.step_allowed = false;
    if (cell.monster != 0 && !player_there) {
        const int other_index = cell.monster;
        MonsterRecord& other = monster_list[other_index];
        const MonsterRace& other_race = race_of(other);
        // An occupied grid is refused by default; only pushing past the occupant allows the step
        // again.
        notes.step_allowed = false;
        // Strength is level times experience, widened to 64 bits to avoid overflow: level 30 with
        // 400 gives 12000 and beats level 20 with 500, which gives 10000. Equal products do not
        // qualify.
        const bool kills = (f2 & MONSTER2_KILL_BODY) &&
                           int64_t{race.level} * race.experience > int64_t{other_race.level} * other_race.experience &&
                           !terrain_is_wall_like(feature);
        if (kills || monsters_are_enemies(monster, other) || monster.confusion) {
            if (f2 & MONSTER2_KILL_BODY) race.lore_flags[1] |= MONSTER2_KILL_BODY;
            if (monster_is_live(other_index) && other.hp >= 0 && monster_attacks_monster(index, other_index)) {
                notes.fight_ended_turn = true;
                notes.died = monster.race != race_index;
            }
            return;
        }
        // The two monsters swap grids, so neither grid may be wall-like, or one of them would end
        // up inside a wall.
        if ((f2 & MONSTER2_MOVE_BODY) && race.experience > other_race.experience && !terrain_is_wall_like(feature) &&
            !terrain_is_wall_like(grid_at(monster.y, monster.x).feature)) {
            notes.step_allowed = true;
            notes.pushed_past = true;
        }
    }
    if (notes.step_allowed && !monster_can_cross_terrain(feature, race)) notes.step_allowed = false;
    // Checked last, once everything else permits the step, so the player learns the habit only
    // from a move that would otherwise have happened.
    if (notes.step_allowed && (f1 & MONSTER1_NEVER_MOVE)) {
        if (monster.visible) race.lore_flags[0] |= MONSTER1_NEVER_MOVE;
        notes.step_allowed = false;
    }
    if (!notes.step_allowed) return;
    take_step(index, monster, y, x, notes);
    handle_objects(index, monster, race, notes);
}

void learn_from_turn(const MonsterRecord& monster, MonsterRace& race, const StepNotes& notes) {
    // Visibility is judged after the move, so a monster that has stepped out of sight teaches
    // nothing here.
    if (!monster.visible) return;
    if (notes.opened_door) race.lore_flags[1] |= MONSTER2_OPEN_DOOR;
    if (notes.took_item) race.lore_flags[1] |= MONSTER2_TAKE_ITEM;
    if (notes.destroyed_item) race.lore_flags[1] |= MONSTER2_KILL_ITEM;
    if (notes.pushed_past) race.lore_flags[1] |= MONSTER2_MOVE_BODY;
    if (notes.passed_wall) race.lore_flags[1] |= MONSTER2_PASS_WALL;
    if (notes.dug) race.lore_flags[1] |= MONSTER2_KILL_WALL;
    if (notes.swam) race.lore_flags7 |= MONSTER7_CAN_SWIM;
}

}  // namespace

// Expects the index of a live record. Returning early skips all later stages, including the lore
// and the view updates.
void process_monster(int index) {
    MonsterRecord& monster = monster_list[index];
    MonsterRace& race = race_of(monster);
    const int16_t race_index = monster.race;
    field_run_slot_list(&grid_at(monster.y, monster.x).field_head, FIELD_SLOT_MONSTER_ON, &monster);
    // A field may have killed or changed the monster, in which case the race reference above no
    // longer fits it.
    if (monster.race != race_index) return;
    if (stays_asleep(index, monster, race)) return;
    if (recovers(monster, race)) return;

    if (monster_may_breed(index) &&
        breed_monster(index, false, (monster.status & STATUS_FRIENDLY) != 0, (monster.status & STATUS_PET) != 0)) {
        if (monster.visible) race.lore_flags[1] |= MONSTER2_MULTIPLY;
        return;
    }
    heavy_steps(monster, race);
    // Speech needs the monster's grid to be in view and has a 1 in 8 chance. It does not use the
    // turn; fear picks the file ahead of friendship.
    if (option_on(opt::speak_unique) && (race.flags[1] & MONSTER2_CAN_SPEAK) && rng_below(8) == 0 &&
        (grid_at(monster.y, monster.x).info & GRID_VIEW)) {
        const char* file = monster.fear ? "monfear.txt"
                           : (monster.status & STATUS_FRIENDLY) ? "monfrien.txt"
                                                                : "monspeak.txt";
        char line[1024];
        if (pick_random_line(file, race_index, line, sizeof line) == 0) {
            std::string name;
            describe_monster_subject(name, monster);
            show_message_formatted("%^s %s", name.c_str(), line);
        }
    }
    // Casting comes before movement, and a successful cast at the player rules out one at a
    // monster.
    if (monster_cast_routines.at_player(index)) return;
    if (monster_cast_routines.at_monster(index)) return;

    DirectionList list{};
    if (!choose_directions(index, monster, race, list)) return;
    StepNotes notes;
    for (int code : list) {
        if (code == 0) break;
        try_step(index, code, notes);
        // Leaves before the record is used again, since a monster that died in its fight must not
        // be read or taught from.
        if (notes.died || notes.fight_ended_turn) return;
        if (notes.turn_used) break;
    }
    if (!notes.turn_used && !notes.step_allowed && !monster.fear && !option_on(opt::stupid_monsters) &&
        !monster_cast_routines.at_player(index) && monster_cast_routines.at_player(index))
        return;
    if (notes.view_changed) player->update |= UPDATE_VIEW | UPDATE_MONSTER_LIGHTS | UPDATE_MONSTERS | UPDATE_FLOW;
    if (notes.step_allowed && (race.flags[6] & (MONSTER7_LITE_1 | MONSTER7_LITE_2)))
        player->update |= UPDATE_MONSTER_LIGHTS;
    learn_from_turn(monster, race, notes);
    // A frightened monster whose tries came to nothing is cornered, so it drops its fear and can
    // fight from its next turn.
    if (!notes.turn_used && !notes.step_allowed && monster.fear) {
        monster.fear = 0;
        if (monster.visible) {
            std::string name;
            describe_monster_subject(name, monster);
            show_message_formatted("%^s turns to fight!", name.c_str());
            adjust_virtue(VIRTUE_COMPASSION, -1);
        }
    }
}

// The minimum must be at least 100: the charge is subtracted from a byte, and a smaller balance
// would wrap to a high value.
void run_monster_turns(int minimum_energy) {
    const int32_t previous_pets = pet_count;
    const int32_t previous_alignment = pet_alignment;
    pet_count = pet_level_total = pet_alignment = 0;
    player->heard_fight = 0;
    const RecallSnapshot before = take_recall_snapshot();

    // Runs downwards from the top as it stood at the start, so monsters added above that point
    // wait for the next pass.
    for (int i = monster_top - 1; i >= 1; --i) {
        if (player->leaving) break;
        MonsterRecord& monster = monster_list[i];
        if (monster.race == 0) continue;
        const MonsterRace& race = race_of(monster);
        // Pets are counted before the energy and distance tests, so idle ones are included too. A
        // race flagged both good and evil counts as good.
        if (monster.status & STATUS_PET) {
            ++pet_count;
            pet_level_total += race.level;
            if (race.flags[2] & MONSTER3_GOOD) pet_alignment += race.level;
            else if (race.flags[2] & MONSTER3_EVIL) pet_alignment -= race.level;
        }
        // A newly placed monster spends its first pass only losing this mark; it neither pays
        // energy nor acts.
        if (monster.transient & TRANSIENT_NEW) {
            monster.transient &= static_cast<uint8_t>(~TRANSIENT_NEW);
            continue;
        }
        if (monster.energy < minimum_energy) continue;
        // Payment comes before the distance and sense tests, so a monster that cannot act does not
        // save up turns: 130 becomes 30 either way.
        monster.energy = static_cast<uint8_t>(monster.energy - 100);
        if (monster.distance > acting_distance) continue;
        if (!senses_player(monster, previous_pets)) continue;
        // Tells other code whose turn is running; it goes back to 0 after the loop, also when the
        // loop breaks off.
        monster_acting = static_cast<int16_t>(i);
        process_monster(i);
        if (!player->playing || player->is_dead || player->leaving) break;
    }
    monster_acting = 0;

    const RecallSnapshot after = take_recall_snapshot();
    // The recall window is redrawn only if the same race was shown before and after the pass and
    // its copied lore changed.
    if (before.race != 0 && after.race == before.race &&
        (after.flags != before.flags || after.counters != before.counters))
        player->window |= WINDOW_MONSTER_RECALL;
    if (pet_alignment != previous_alignment) player->update |= UPDATE_BONUS;
}

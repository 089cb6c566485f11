/*
 * Turns a keypad direction into a grid to aim at and casts projections from the player towards it,
 * or over the grids around the player. The bolt, beam and ball wrappers pick a type, a strength
 * and flags, and their calls end in cast_projection, whose answer they pass back. Two larger
 * actions stand beside them: trading places with a monster, which must run field hooks and move
 * both records in a fixed order, and a strike on the monsters of one race. The chaos spray draws a
 * type and a shape, then reuses the ball and beam launchers.
 */
#include "effect/directional_effects.h"

#include <array>
#include <string>

#include "data/monster_race_file.h"
#include "effect/projection.h"
#include "effect/projection_types.h"
#include "game/map_panel.h"
#include "game/targeting.h"
#include "level/field_actions.h"
#include "level/field_pool.h"
#include "level/geometry.h"
#include "level/grid.h"
#include "level/map_display.h"
#include "monster/monster_list.h"
#include "monster/monster_names.h"
#include "monster/monster_visibility.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "player/virtues.h"
#include "terminal/key_input.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/prompts.h"
#include "terminal/rng.h"
#include "world/block_cache.h"
#include "world/wild_blocks.h"

namespace {

// Far past any path's range, which ends the projection first.
constexpr int direction_reach = 99;
constexpr int swap_sound = 9;
// Measured from the grid aimed at, not from the player; a distance of exactly 20 still counts.
constexpr int smite_reach = 20;
// Within this distance of the target the strike is whole.
constexpr int smite_full_distance = 3;

// The draw covers the whole array, so the length must match the entries: a larger length would
// leave zeros at the end that could be drawn as a type.
constexpr std::array<int, 30> chaos_types = {
    GF_ELEC,  GF_POIS,    GF_ACID,     GF_COLD,   GF_FIRE,       GF_MISSILE, GF_ARROW,    GF_PLASMA,
    GF_HOLY_FIRE, GF_WATER, GF_LITE,   GF_DARK,   GF_FORCE,      GF_INERTIA, GF_MANA,     GF_METEOR,
    GF_ICE,   GF_CHAOS,   GF_NETHER,   GF_DISENCHANT, GF_SHARDS, GF_SOUND,   GF_NEXUS,    GF_CONFUSION,
    GF_TIME,  GF_GRAVITY, GF_ROCKET,   GF_NUKE,   GF_HELL_FIRE,  GF_DISINTEGRATE};

// The option and the target are looked at only for digit 5. When this is false, 5 is treated like
// any other digit by the step tables.
bool aims_at_target(int direction) {
    return direction == 5 && !option_on(opt::ironman_drusk) && target_still_valid();
}

// A digit outside the keypad steps nowhere, as 0 does.
int row_step(int direction) { return direction >= 0 && direction <= 9 ? keypad_row_step[direction] : 0; }
// The range check comes before the table is indexed, so callers may pass a direction unchecked.
int column_step(int direction) { return direction >= 0 && direction <= 9 ? keypad_column_step[direction] : 0; }

// at_target lets the ball tell a chosen grid from a point that merely gives a bearing.
struct Aim {
    int y, x;
    bool at_target;
};

// Without a target the result may lie outside the level, so use it as a bearing and do not index
// the grid with it. From row 10, column 20, a step of one column to the right gives row 10, column
// 119.
Aim aim_of(int direction) {
    if (aims_at_target(direction)) return {player->target_y, player->target_x, true};
    return {player->y + direction_reach * row_step(direction), player->x + direction_reach * column_step(direction),
            false};
}

// Radius 1 around the player's own grid; the flags decide whether terrain, objects or creatures
// are affected.
bool touch(int type, int damage, uint16_t flags) {
    return cast_projection(0, 1, player->y, player->x, damage, type, flags);
}

// Sets request bits and draws nothing itself; the work waits until the pending updates are run, as
// the swap does at its end.
void request_map_rework() {
    player->redraw |= REDRAW_MAP;
    player->window |= WINDOW_OVERHEAD | WINDOW_DUNGEON;
}

// The grid the strike is aimed at; false when the player declined it.
bool smite_aim(int direction, int& y, int& x) {
    // A valid target is taken as it is, with no walk along the line and no question.
    if (aims_at_target(direction)) {
        y = player->target_y;
        x = player->target_x;
        return true;
    }
    // Digit 5 without a valid target also arrives here.
    const int dy = row_step(direction), dx = column_step(direction);
    y = player->y;
    x = player->x;
    // Without a step the walk would never end: the aim stays on the player.
    if (dy == 0 && dx == 0) return true;
    // Counts the open, empty grids passed before a monster is met.
    int crossed = 0;
    for (;;) {
        // The next grid is tested before the step is taken, so y and x stay inside the level and
        // the caller can index the grid with them.
        if (!in_level_bounds(y + dy, x + dx)) return true;
        y += dy;
        x += dx;
        const GridCell& cell = grid_at(y, x);
        // Tested before the wall check, so a monster standing inside a wall is still found.
        if (cell.monster != 0) break;
        if (terrain_is_wall_like(cell.feature)) return true;
        ++crossed;
    }
    // A monster on the very next grid is struck without asking. One two steps away leaves crossed
    // at 1 and brings up the prompt.
    if (crossed == 0) return true;
    std::string name;
    describe_monster(name, monster_list[grid_at(y, x).monster], DESC_INDEFINITE_PRONOUN);
    std::string prompt = "Target " + name + "? ";
    return ask_one_of_keys(prompt.c_str(), "yn") == 'y';
}

}  // namespace

// PF_STOP stays for a bare direction, whose aim is only a far point, and is dropped for a target,
// where the burst belongs on the chosen grid itself.
bool launch_ball_in_direction(int type, int direction, int damage, int radius) {
    const Aim aim = aim_of(direction);
    uint16_t flags = PF_STOP | PF_GRID | PF_ITEM | PF_CREATURES;
    if (aim.at_target) flags &= static_cast<uint16_t>(~PF_STOP);
    return cast_projection(0, radius, aim.y, aim.x, damage, type, flags);
}

// PF_THROUGH is added for every caller, whether the aim is a target or a bearing, so the flags
// passed in need not hold it.
bool aim_projection_in_direction(int type, int direction, int damage, uint16_t flags) {
    const Aim aim = aim_of(direction);
    return cast_projection(0, 0, aim.y, aim.x, damage, type, flags | PF_THROUGH);
}

// Neither this nor the beam passes PF_GRID or PF_ITEM. An effect that must change terrain or
// objects calls aim_projection_in_direction with its own flags.
bool launch_bolt_in_direction(int type, int direction, int damage) {
    return aim_projection_in_direction(type, direction, damage, PF_STOP | PF_CREATURES);
}

bool launch_beam_in_direction(int type, int direction, int damage) {
    return aim_projection_in_direction(type, direction, damage, PF_BEAM | PF_CREATURES);
}

// The draw runs from 0 to 99, so a chance of 25 makes a beam on 0 to 24, 0 or less always gives a
// bolt, and 100 or more always a beam.
bool launch_bolt_or_beam(int beam_chance, int type, int direction, int damage) {
    if (rng_below(100) < beam_chance) return launch_beam_in_direction(type, direction, damage);
    return launch_bolt_in_direction(type, direction, damage);
}

bool beam_weak_light(int direction) {
    return aim_projection_in_direction(GF_LITE_WEAK, direction, dice_sum(6, 8), PF_BEAM | PF_GRID | PF_CREATURES);
}
bool bolt_life_drain(int direction, int damage) { return launch_bolt_in_direction(GF_OLD_DRAIN, direction, damage); }
bool bolt_vampiric_drain(int direction, int damage) {
    return launch_bolt_in_direction(GF_NEW_DRAIN, direction, damage);
}
// The strength is 20 to 50, drawn anew for each cast.
bool beam_stone_to_mud(int direction) {
    return aim_projection_in_direction(GF_KILL_WALL, direction, 20 + rng_below(31),
                                       PF_BEAM | PF_GRID | PF_ITEM | PF_CREATURES);
}
bool beam_jam_doors(int direction) {
    return aim_projection_in_direction(GF_JAM_DOOR, direction, 20 + rng_below(31),
                                       PF_BEAM | PF_GRID | PF_ITEM | PF_CREATURES);
}
// Without PF_CREATURES, unlike the jamming beam: doors and objects on the line are the concern
// here, not the monsters.
bool beam_destroy_doors(int direction) {
    return aim_projection_in_direction(GF_KILL_DOOR, direction, 60, PF_BEAM | PF_GRID | PF_ITEM);
}
bool beam_disarm_traps(int direction) {
    return aim_projection_in_direction(GF_KILL_TRAP, direction, 60, PF_BEAM | PF_GRID | PF_ITEM);
}
bool bolt_heal_monster(int direction) { return launch_bolt_in_direction(GF_OLD_HEAL, direction, dice_sum(4, 6)); }
// Here and in the next three the player's level goes in the damage argument and serves as the
// strength of the effect.
bool bolt_haste_monster(int direction) { return launch_bolt_in_direction(GF_OLD_SPEED, direction, player->level); }
bool bolt_slow_monster(int direction) { return launch_bolt_in_direction(GF_OLD_SLOW, direction, player->level); }
bool bolt_sleep_monster(int direction) { return launch_bolt_in_direction(GF_OLD_SLEEP, direction, player->level); }
bool bolt_stasis_monster(int direction) { return launch_bolt_in_direction(GF_STASIS, direction, player->level); }
bool bolt_confuse_monster(int direction, int power) { return launch_bolt_in_direction(GF_OLD_CONF, direction, power); }
bool bolt_stun_monster(int direction, int power) { return launch_bolt_in_direction(GF_STUN, direction, power); }
// The virtue moves only when the player noticed a result, so a wasted bolt does not count.
bool bolt_polymorph_monster(int direction) {
    const bool noticed = launch_bolt_in_direction(GF_OLD_POLY, direction, player->level);
    if (noticed) adjust_virtue(VIRTUE_CHANCE, 1);
    return noticed;
}
bool bolt_clone_monster(int direction) { return launch_bolt_in_direction(GF_OLD_CLONE, direction, 0); }
bool bolt_scare_monster(int direction, int power) { return launch_bolt_in_direction(GF_TURN_ALL, direction, power); }
bool bolt_death_ray(int direction, int level) { return launch_bolt_in_direction(GF_DEATH_RAY, direction, level * 50); }
bool beam_teleport_away(int direction) { return launch_beam_in_direction(GF_AWAY_ALL, direction, 100); }
bool bolt_charm_monster(int direction, int power) { return launch_bolt_in_direction(GF_CHARM, direction, power); }
bool bolt_enthrall_undead(int direction, int power) {
    return launch_bolt_in_direction(GF_CONTROL_UNDEAD, direction, power);
}
bool bolt_tame_animal(int direction, int power) {
    return launch_bolt_in_direction(GF_CONTROL_ANIMAL, direction, power);
}

bool touch_create_doors() { return touch(GF_MAKE_DOOR, 0, PF_GRID | PF_ITEM | PF_HIDE); }
bool touch_create_traps() { return touch(GF_MAKE_TRAP, 0, PF_GRID | PF_ITEM | PF_HIDE); }
bool touch_create_glyph() { return touch(GF_MAKE_GLYPH, 0, PF_GRID | PF_ITEM); }
// The refresh is requested whatever the projection answers, because new walls change sight and
// monster paths even if the player noticed nothing.
bool touch_stone_walls() {
    const bool noticed = touch(GF_STONE_WALL, 0, PF_GRID | PF_ITEM | PF_HIDE);
    player->update |= UPDATE_VIEW | UPDATE_MONSTERS | UPDATE_FLOW;
    request_map_rework();
    return noticed;
}
bool touch_destroy_doors() { return touch(GF_KILL_DOOR, 0, PF_GRID | PF_ITEM | PF_HIDE); }
bool touch_sleep_adjacent() { return touch(GF_OLD_SLEEP, player->level, PF_CREATURES | PF_HIDE); }

// Every refusal comes before the first change, so a false answer leaves both positions as they
// were. A chosen target may be at any distance, as no range is checked here.
bool swap_places_with_monster(int direction) {
    int ty = player->y + row_step(direction), tx = player->x + column_step(direction);
    if (aims_at_target(direction)) {
        ty = player->target_y;
        tx = player->target_x;
    }
    // The bounds are tested before the grid is read, and an aim outside the level counts as a grid
    // without a monster.
    const int index = in_level_bounds(ty, tx) ? grid_at(ty, tx).monster : 0;
    if (index == 0) {
        show_message("You can't trade places with that!");
        return false;
    }
    MonsterRecord& monster = monster_list[index];
    const MonsterRace& race = monster_races.records[monster.race];
    if (race.flags[2] & MONSTER3_RES_TELE) {
        show_message("Your teleportation is blocked!");
        return false;
    }
    play_sound_event(swap_sound);
    const int py = player->y, px = player->x;
    GridCell& left = grid_at(py, px);
    GridCell& taken = grid_at(ty, tx);
    // The leave hooks run while both records still show the old grids; the enter hooks further
    // down run once both have moved. Mixing the two would show a field a half-finished swap.
    field_run_slot_list(&left.field_head, FIELD_SLOT_PLAYER_LEAVE, nullptr);
    field_run_slot_list(&taken.field_head, FIELD_SLOT_MONSTER_LEAVE, &monster);
    taken.monster = 0;
    left.monster = static_cast<int16_t>(index);
    monster.y = static_cast<int16_t>(py);
    monster.x = static_cast<int16_t>(px);
    player->y = static_cast<int16_t>(ty);
    player->x = static_cast<int16_t>(tx);
    // On the surface the wilderness position must follow the player's, and the cache is centred
    // again before any enter hook runs.
    if (player->depth == 0) {
        player->wild_y = ty;
        player->wild_x = tx;
        recentre_wild_cache();
    }
    field_run_slot_list(&taken.field_head, FIELD_SLOT_PLAYER_ENTER, nullptr);
    update_monster_view(index, true);
    field_run_slot_list(&left.field_head, FIELD_SLOT_MONSTER_ENTER, &monster);
    redraw_grid(py, px);
    redraw_grid(ty, tx);
    keep_player_in_panel();
    player->update |= UPDATE_VIEW | UPDATE_FLOW;
    // The monster's light has moved with it, so the lit grids need working out again, but only for
    // a race that carries light.
    if (race.flags[6] & (MONSTER7_LITE_1 | MONSTER7_LITE_2)) player->update |= UPDATE_MONSTER_LIGHTS;
    request_map_rework();
    run_pending_updates_and_redraws();
    return true;
}

// The answer is also 0 when the aim ends on a grid without a live monster.
int smite_race_of_target(int direction) {
    int ty = 0, tx = 0;
    if (!smite_aim(direction, ty, tx)) return 0;
    const int aimed = grid_at(ty, tx).monster;
    if (aimed == 0 || !monster_is_live(aimed)) {
        show_message("You see no monster to target!");
        return 0;
    }
    const int race = monster_list[aimed].race;
    bool cast = false;
    // Index 0 means no monster, so the scan starts at 1, and dead slots below monster_top are
    // passed over.
    for (int index = 1; index < monster_top; ++index) {
        if (!monster_is_live(index)) continue;
        const MonsterRecord& monster = monster_list[index];
        if (monster.race != race) continue;
        const int distance = grid_distance(ty, tx, monster.y, monster.x);
        if (distance > smite_reach) continue;
        // The flag belongs to the race, so the first match within reach ends the loop with nothing
        // cast, and the answer is -1.
        if (monster_races.records[race].flags[0] & MONSTER1_QUESTOR) break;
        // At level 20 this rolls 20 / 4 + 2 = 7 dice of three sides.
        int damage = dice_sum(player->level / 4 + 2, 3);
        // Distance 4 divides by 1 and so still does full damage; 5 halves it and 20 divides it by
        // 17, which can round down to nothing.
        if (distance > smite_full_distance) damage /= distance - smite_full_distance;
        cast_projection(0, 0, monster.y, monster.x, damage, GF_MISSILE, PF_JUMP | PF_CREATURES);
        cast = true;
    }
    return cast ? 1 : -1;
}

// The type and the beam choice are drawn once, so all eight directions share them. The shapes come
// up 1 time in 6 for all round, 5 in 18 for the great ball and 5 in 9 for the aimed one.
void spray_chaos_projections() {
    const int type = chaos_types[static_cast<size_t>(rng_below(static_cast<int>(chaos_types.size())))];
    const bool beam = rng_below(4) == 0;
    if (rng_below(6) == 0) {
        for (int direction = 1; direction <= 9; ++direction) {
            // Digit 5 would go to the target or to the player's own grid instead of outwards.
            if (direction == 5) continue;
            if (beam)
                launch_beam_in_direction(type, direction, 75);
            else
                launch_ball_in_direction(type, direction, 75, 2);
        }
    } else if (rng_below(3) == 0) {
        // Direction 0 has no step, so the ball is centred on the player. The beam draw has no say
        // here.
        launch_ball_in_direction(type, 0, 300, 8);
    } else {
        int direction = 0;
        // Backing out of the prompt ends the effect with nothing cast, and the caller is not told.
        if (!prompt_aim_direction(&direction)) return;
        // The ball's radius is 3 below level 35 and 4 from level 35 to 69.
        if (beam)
            launch_beam_in_direction(type, direction, 150);
        else
            launch_ball_in_direction(type, direction, 150, player->level / 35 + 3);
    }
}

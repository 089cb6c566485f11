/*
 * Carries out the effect of a staff, wand or rod chosen by its sub-class number. The functions
 * here apply the effect and report back through DeviceOutcome; spending charges, recharging and
 * learning the kind are left to the caller. Effects that can tell whether anything happened pass
 * that on as noticed, while others report true whatever they hit. keep_charge is set where an
 * identify is called off or a strike hits nothing, and the caller must honour it for staffs and
 * rods. An unlisted number does nothing and is not noticed.
 */
#include "game/device_effects.h"

#include "effect/detection.h"
#include "effect/directional_effects.h"
#include "effect/earthquake.h"
#include "effect/genocide_and_probing.h"
#include "effect/item_identification.h"
#include "effect/item_transforms.h"
#include "effect/projection.h"
#include "effect/projection_types.h"
#include "effect/room_lighting.h"
#include "effect/teleport.h"
#include "effect/view_effects.h"
#include "game/item_use_effects.h"
#include "level/geometry.h"
#include "level/grid.h"
#include "level/level_changes.h"
#include "monster/summoning.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "player/timed_effects.h"
#include "player/virtues.h"
#include "player/vitals.h"
#include "terminal/message_log.h"
#include "terminal/rng.h"

namespace {

constexpr int teleport_distance = 100;
constexpr int light_spot_tries = 1000;
constexpr int light_spot_range = 4;
constexpr int wonder_sval = 24;

// For effects that cannot be called off: the charge is spent whether or not anything was noticed.
DeviceOutcome noticed_if(bool noticed) { return {noticed, false}; }

// Shared by staff 17 and rod 8, so a change here alters both.
constexpr uint32_t cure_ailments =
    CURE_BLINDNESS | CURE_POISON | CURE_CONFUSION | CURE_STUN | CURE_CUTS | CURE_HALLUCINATION;

// A grid within reach of the player that light can fall on; false when the
// tries run out, and that spot is skipped.
bool pick_light_spot(int& y, int& x) {
    // On failure y and x still hold the last rejected grid, so the caller must test the result
    // before using them.
    for (int tries = 0; tries < light_spot_tries; ++tries) {
        random_grid_near(y, x, player->y, player->x, light_spot_range);
        // Must come before grid_at, since the random grid may lie outside the level.
        if (!in_level_bounds(y, x)) continue;
        if (terrain_is_wall_like(grid_at(y, x).feature)) continue;
        if (y == player->y && x == player->x) continue;
        return true;
    }
    return false;
}

void scatter_starlight() {
    // Drawn once before the loop; a draw in the loop condition would change the limit on every
    // pass.
    const int spots = dice_sum(5, 3);
    // Blindness hides the message but not the light, which is cast either way.
    if (player->blindness == 0) show_message("The end of the staff glows brightly...");
    for (int i = 0; i < spots; ++i) {
        int y = 0, x = 0;
        if (!pick_light_spot(y, x)) continue;
        cast_projection(0, 0, y, x, dice_sum(6, 8), GF_LITE_WEAK, PF_GRID | PF_CREATURES);
    }
}

// Reports true even if the ball hits nothing, so a device that launches one is noticed on each
// use.
bool ball(int type, int direction, int damage, int radius) {
    launch_ball_in_direction(type, direction, damage, radius);
    return true;
}

bool weak_light_line(int direction) {
    show_message("A line of blue shimmering light appears.");
    beam_weak_light(direction);
    return true;
}

}  // namespace

// Where a staff has two effects, their results are joined with |= so that both run; || would skip
// the second once the first was noticed.
DeviceOutcome staff_effect(int sval) {
    switch (sval) {
    case 0: {
        bool noticed = false;
        // Either resistance prevents the blindness, but the surroundings are darkened regardless,
        // and that alone can make the staff noticed.
        if (!player->resist_blindness && !player->resist_dark)
            noticed = change_blindness_timer(player->blindness + 4 + rng_below(5));
        noticed |= darken_surroundings(10, 3);
        return noticed_if(noticed);
    }
    // Adds 15 to 45 to the slowness already there, so repeated use accumulates.
    case 1: return noticed_if(change_slowness_timer(player->slowness + 15 + rng_below(31)));
    case 2: return noticed_if(haste_all_in_view());
    case 3: return noticed_if(summon_near_player(SUMMON_ANY, 4));
    case 4: teleport_player_randomly(teleport_distance); return noticed_if(true);
    // Noticed even when the prompt is cancelled, so the kind can be learned from the prompt
    // itself; cancelling keeps the charge.
    case 5: return {true, !identify_item_prompt()};
    case 6: {
        const int lifted = lift_light_curses();
        // Lifting a curse counts as noticed even for a blind player, who is not shown the glow.
        if (lifted > 0 && player->blindness == 0) show_message("The staff glows blue for a moment...");
        return noticed_if(lifted > 0);
    }
    case 7: scatter_starlight(); return noticed_if(true);
    case 8: return noticed_if(brighten_surroundings(dice_sum(2, 8), 2));
    case 9: map_surroundings(); return noticed_if(true);
    case 10: {
        bool any = sense_buried_treasure_nearby();
        any |= sense_gold_nearby();
        return noticed_if(any);
    }
    case 11: return noticed_if(sense_objects_nearby());
    case 12: return noticed_if(sense_traps_nearby());
    case 13: {
        bool any = sense_doors_nearby();
        any |= sense_stairs_nearby();
        return noticed_if(any);
    }
    case 14: return noticed_if(sense_invisible_nearby());
    case 15: return noticed_if(sense_evil_nearby());
    case 16: return noticed_if(heal_player_hp(50));
    case 17: return noticed_if(heal_and_cure(150, cure_ailments));
    case 18: return noticed_if(heal_and_cure(300, CURE_STUN | CURE_CUTS));
    case 19: {
        bool any = restore_stat_with_message(STAT_INT);
        any |= restore_full_mana();
        return noticed_if(any);
    }
    case 20: return noticed_if(sleep_all_in_view());
    case 21: return noticed_if(slow_all_in_view());
    case 22: return noticed_if(hasten_player(31));
    case 23: probe_visible_monsters(); return noticed_if(true);
    case 24: return noticed_if(harm_evil_in_view(60));
    case 25: return noticed_if(harm_all_in_view(300));
    case 26: {
        bool any = harm_evil_in_view(300);
        // Extends the current ward by 3 * level + 1 plus a draw of 0 to 24: at level 20 that is 61
        // to 85 more.
        any |= change_evil_ward_timer(player->evil_ward + rng_below(25) + 3 * player->level + 1);
        any |= heal_and_cure(50, CURE_POISON | CURE_FEAR | CURE_STUN | CURE_CUTS);
        return noticed_if(any);
    }
    case 27: exterminate_by_symbol(true); return noticed_if(true);
    case 28: {
        const bool done = quake_area(player->y, player->x, 10);
        // This message stands in for a quake that did not take place, and the staff then goes
        // unnoticed.
        if (!done) show_message("The dungeon trembles.");
        return noticed_if(done);
    }
    case 29: return noticed_if(blast_area_to_ruin(player->y, player->x, 15));
    default: return {};
    }
}

DeviceOutcome wand_effect(int sval, int direction) {
    // Draws 0 to 23, so the wand cannot pick itself or any sub-class from 25 up. The switch needs
    // no case 24 for the same reason. Draws 0 to 2 heal, haste or clone the monster, and these
    // raise the chance virtue.
    if (sval == wonder_sval) {
        sval = rng_below(wonder_sval);
        if (sval <= 2) adjust_virtue(VIRTUE_CHANCE, 1);
    }
    const int dir = direction;
    switch (sval) {
    case 0: return noticed_if(bolt_heal_monster(dir));
    case 1: return noticed_if(bolt_haste_monster(dir));
    case 2: return noticed_if(bolt_clone_monster(dir));
    case 3: return noticed_if(beam_teleport_away(dir));
    case 4: return noticed_if(beam_disarm_traps(dir));
    case 5: return noticed_if(beam_destroy_doors(dir));
    case 6: return noticed_if(beam_stone_to_mud(dir));
    case 7: return noticed_if(weak_light_line(dir));
    case 8: return noticed_if(bolt_sleep_monster(dir));
    case 9: return noticed_if(bolt_slow_monster(dir));
    case 10: return noticed_if(bolt_confuse_monster(dir, 20));
    case 11: return noticed_if(bolt_scare_monster(dir, 20));
    case 12: return noticed_if(bolt_life_drain(dir, 150));
    case 13: return noticed_if(bolt_polymorph_monster(dir));
    case 14: return noticed_if(ball(GF_POIS, dir, 15, 2));
    // The bolt or beam reports whether it was noticed, unlike the balls, so a shot without visible
    // result may leave the wand unidentified.
    case 15: return noticed_if(launch_bolt_or_beam(20, GF_MISSILE, dir, dice_sum(2, 6)));
    case 16: return noticed_if(launch_bolt_or_beam(20, GF_ACID, dir, dice_sum(6, 8)));
    case 17: return noticed_if(bolt_charm_monster(dir, 45));
    case 18: return noticed_if(launch_bolt_or_beam(20, GF_FIRE, dir, dice_sum(10, 8)));
    case 19: return noticed_if(launch_bolt_or_beam(20, GF_COLD, dir, dice_sum(6, 8)));
    case 20: return noticed_if(ball(GF_ACID, dir, 125, 2));
    case 21: return noticed_if(ball(GF_ELEC, dir, 75, 2));
    case 22: return noticed_if(ball(GF_FIRE, dir, 150, 2));
    case 23: return noticed_if(ball(GF_COLD, dir, 100, 2));
    // Damage runs from 125 to 225.
    case 25: return noticed_if(ball(GF_DISINTEGRATE, dir, 125 + rng_below(101), 2));
    case 26: return noticed_if(ball(GF_FIRE, dir, 250, 3));
    case 27: return noticed_if(ball(GF_COLD, dir, 200, 3));
    case 28: {
        // The two arrays are read with the same index and must stay in step: a pick of 1 gives
        // GF_ELEC with 150 damage. A new element needs an entry in both, and the draw of 5 raised.
        static constexpr int types[] = {GF_ACID, GF_ELEC, GF_FIRE, GF_COLD, GF_POIS};
        static constexpr int damages[] = {250, 150, 200, 200, 200};
        const int pick = rng_below(5);
        return noticed_if(ball(types[pick], dir, damages[pick], 3));
    }
    // A direct use of this wand is the way here, as the draw for sub-class 24 stops at 23.
    case 29:
        show_message("You launch a rocket!");
        return noticed_if(ball(GF_ROCKET, dir, 250, 2));
    default: return {};
    }
}

// The direction is used from sub-class 12 up, except by 28. zap_rod decides from the same numbers
// whether to ask for one, so adding or moving an aimed rod means changing both places.
DeviceOutcome rod_effect(int sval, int direction) {
    const int dir = direction;
    switch (sval) {
    case 0: return noticed_if(sense_traps_nearby());
    case 1: {
        bool any = sense_doors_nearby();
        any |= sense_stairs_nearby();
        return noticed_if(any);
    }
    // Same contract as the identify staff, except that what is kept is the recharge time, which
    // zap_rod takes back.
    case 2: return {true, !identify_item_prompt()};
    case 3: start_recall_random_delay(); return noticed_if(true);
    case 4: return noticed_if(brighten_surroundings(dice_sum(4, 8), 2));
    case 5: map_surroundings(); return noticed_if(true);
    case 6: sense_everything_nearby(); return noticed_if(true);
    case 7: probe_visible_monsters(); return noticed_if(true);
    case 8: return noticed_if(heal_and_cure(200, cure_ailments));
    case 9: return noticed_if(heal_and_cure(500, CURE_STUN | CURE_CUTS));
    case 10: {
        bool any = restore_drained_experience();
        any |= restore_all_stats();
        return noticed_if(any);
    }
    case 11: return noticed_if(hasten_player(31));
    case 12: return noticed_if(ball(GF_POIS, dir, 8, 3));
    case 13: return noticed_if(beam_teleport_away(dir));
    case 14: return noticed_if(beam_disarm_traps(dir));
    case 15: return noticed_if(weak_light_line(dir));
    case 16: return noticed_if(bolt_sleep_monster(dir));
    case 17: return noticed_if(bolt_slow_monster(dir));
    case 18: return noticed_if(bolt_life_drain(dir, 150));
    case 19: return noticed_if(bolt_polymorph_monster(dir));
    // These four rods ignore what the bolt or beam reports and count as noticed on each use,
    // unlike the matching wands.
    case 20: launch_bolt_or_beam(10, GF_ACID, dir, dice_sum(6, 8)); return noticed_if(true);
    case 21: launch_bolt_or_beam(10, GF_ELEC, dir, dice_sum(5, 8)); return noticed_if(true);
    case 22: launch_bolt_or_beam(10, GF_FIRE, dir, dice_sum(10, 8)); return noticed_if(true);
    case 23: launch_bolt_or_beam(10, GF_COLD, dir, dice_sum(6, 8)); return noticed_if(true);
    case 24: return noticed_if(ball(GF_ACID, dir, 125, 2));
    case 25: return noticed_if(ball(GF_ELEC, dir, 75, 2));
    case 26: return noticed_if(ball(GF_FIRE, dir, 150, 2));
    case 27: return noticed_if(ball(GF_COLD, dir, 100, 2));
    case 28: spray_chaos_projections(); return noticed_if(true);
    case 29: {
        const int struck = smite_race_of_target(dir);
        // A strike that hits nothing is both unnoticed and free; one hit is enough to spend the
        // rod.
        return {struck > 0, struck == 0};
    }
    default: return {};
    }
}

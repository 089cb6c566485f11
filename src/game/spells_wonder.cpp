// Wonder and Invoke Spirits: one table, framed twice.
#include "game/spells_wonder.h"

#include "effect/directional_effects.h"
#include "effect/earthquake.h"
#include "effect/genocide_and_probing.h"
#include "effect/projection_types.h"
#include "effect/view_effects.h"
#include "game/realm_spell_values.h"
#include "game/targeting.h"
#include "monster/summoning.h"
#include "player/player_record.h"
#include "player/timed_effects.h"
#include "player/virtues.h"
#include "player/vitals.h"
#include "terminal/message_log.h"
#include "terminal/rng.h"

namespace {

constexpr int summon_undead = 17;

// Missiles roll four-sided dice and the other types eight-sided, so three missile dice give 3 to
// 12.
void bolt_or_beam_of_dice(int chance, int type, int direction, int dice) {
    launch_bolt_or_beam(chance, type, direction, dice_sum(dice, type == GF_MISSILE ? 4 : 8));
}

// The spirits' own rows for the lowest dice: whether the die fell in one.
bool spirits_row(int die) {
    // A die above 25 returns false before anything has happened, which lets wonder_effect go on to
    // the shared table.
    PlayerRecord& p = *player;
    if (die <= 7) {
        show_message("Oh no! Mouldering forms rise from the earth around you!");
        summon_monster_near(0, p.y, p.x, p.depth, summon_undead, true, false, false);
        // The virtue changes whether or not any undead found a place.
        adjust_virtue(VIRTUE_UNLIFE, 1);
    } else if (die <= 13) {
        show_message("An unnamable evil brushes against your mind...");
        // Adds 4 to 8 turns to any fear already running.
        change_fear_timer(p.fear + 4 + rng_below(5));
    } else if (die <= 25) {
        show_message("Your head is invaded by a horde of gibbering spectral voices...");
        change_confusion_timer(p.confusion + 4 + rng_below(5));
    } else {
        return false;
    }
    return true;
}

}  // namespace

// The first bound that holds the die picks the row, so the bounds must keep rising. The beam
// chance is read once: missile, lightning and cold take it less 10, acid and fire take it whole.
void wonder_effect(int die, int direction, bool spirits) {
    PlayerRecord& p = *player;
    const int level = p.level;
    const int chance = beam_chance();
    if (spirits && spirits_row(die)) return;
    if (die <= 7) bolt_clone_monster(direction);
    else if (die <= 13) bolt_haste_monster(direction);
    else if (die <= 25) bolt_heal_monster(direction);
    else if (die <= 30) bolt_polymorph_monster(direction);
    else if (die <= 35) bolt_or_beam_of_dice(chance - 10, GF_MISSILE, direction, 3 + (level - 1) / 5);
    else if (die <= 40) bolt_confuse_monster(direction, level);
    else if (die <= 45) launch_ball_in_direction(GF_POIS, direction, 20 + level / 2, 3);
    else if (die <= 50) beam_weak_light(direction);
    else if (die <= 55) bolt_or_beam_of_dice(chance - 10, GF_ELEC, direction, 3 + (level - 5) / 4);
    else if (die <= 60) bolt_or_beam_of_dice(chance - 10, GF_COLD, direction, 5 + (level - 5) / 4);
    else if (die <= 65) bolt_or_beam_of_dice(chance, GF_ACID, direction, 6 + (level - 5) / 4);
    else if (die <= 70) bolt_or_beam_of_dice(chance, GF_FIRE, direction, 8 + (level - 5) / 4);
    else if (die <= 75) bolt_life_drain(direction, 75);
    else if (die <= 80) launch_ball_in_direction(GF_ELEC, direction, 30 + level / 2, 2);
    else if (die <= 85) launch_ball_in_direction(GF_ACID, direction, 40 + level, 2);
    else if (die <= 90) launch_ball_in_direction(GF_ICE, direction, 70 + level, 3);
    else if (die <= 95) launch_ball_in_direction(GF_FIRE, direction, 80 + level, 3);
    else if (die <= 100) bolt_life_drain(direction, 100 + level);
    else if (die <= 103) quake_area(p.y, p.x, 12);
    else if (die <= 105) blast_area_to_ruin(p.y, p.x, 15);
    else if (die <= 107) exterminate_by_symbol(true);
    else if (die <= 109) harm_all_in_view(120);
    else {
        // Reached from 110 up. A roll of at most 100 plus a fifth of the level means that at level
        // 50 only a roll of 100 gets here.
        harm_all_in_view(150);
        slow_all_in_view();
        sleep_all_in_view();
        heal_player_hp(300);
    }
}

// Both forms build the die alike but ask for the aim at different moments, so cancelling leaves
// different traces: none for the spirits, a used roll and perhaps a changed virtue for Wonder.
bool cast_wonder(bool spirits) {
    int direction = 0;
    int die = 0;
    if (spirits) {
        // The spirits are called only once the direction is given.
        if (!prompt_aim_direction(&direction)) return false;
        // At level 30 the die runs from 7 to 106. From level 35 it cannot fall below 8, which
        // rules out the rising undead.
        die = 1 + rng_below(100) + player->level / 5;
        show_message("You call on the power of the dead...");
        if (die <= 25) adjust_virtue(VIRTUE_CHANCE, 1);
        if (die > 100) show_message("You feel a surge of eldritch force!");
    } else {
        die = 1 + rng_below(100) + player->level / 5;
        // This comes before the aim is asked, and a cancelled prompt does not take it back.
        if (die <= 25) adjust_virtue(VIRTUE_CHANCE, 1);
        if (!prompt_aim_direction(&direction)) return false;
        if (die > 100) show_message("You feel a surge of power!");
    }
    wonder_effect(die, direction, spirits);
    // Dice 26 to 30 have no row of the spirits' own, yet still bring this line after the shared
    // polymorph row.
    if (spirits && die <= 30) show_message("Sepulchral voices chuckle. 'Soon you will join us, mortal.'");
    return true;
}

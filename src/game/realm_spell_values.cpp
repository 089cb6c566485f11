/*
 * Computes the strengths that grow with the caster's level and wraps the effect routines in the
 * forms spells share. Each aimed form asks for a direction first and gives up with false if none
 * comes, so a cancelled spell has no effect and draws no damage dice. Once a direction is given
 * the answer is true, whatever the effect achieves.
 */
#include "game/realm_spell_values.h"

#include "effect/detection.h"
#include "effect/directional_effects.h"
#include "effect/room_lighting.h"
#include "game/targeting.h"
#include "level/level_changes.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "player/timed_effects.h"
#include "terminal/message_log.h"
#include "terminal/rng.h"

int beam_chance() {
    const int level = player->level;
    if (player->class_id == CLASS_MAGE) return level;
    if (player->class_id == CLASS_HIGH_MAGE) return level + 10;
    return level / 2;
}

int orb_bonus(bool favoured) { return favoured ? player->level / 2 : player->level / 4; }

int orb_radius() { return player->level >= 30 ? 3 : 2; }

// A level 30 caster gets 31 to 80 turns when not hasted; a repeat adds 1 to 5 to what is left, so
// recasting cannot pile up long hastes.
bool haste_by_spell() {
    const int level = player->level;
    if (player->haste != 0) return change_haste_timer(player->haste + 1 + rng_below(5));
    return change_haste_timer(level + 1 + rng_below(level + 20));
}

void sense_traps_doors_and_stairs() {
    sense_traps_nearby();
    sense_doors_nearby();
    sense_stairs_nearby();
}

// Both divisions drop the remainder: level 25 gives 2d12 at radius 3.
void light_caster_surroundings() {
    brighten_surroundings(dice_sum(2, player->level / 2), player->level / 10 + 1);
}

void see_far() {
    map_level_or_surroundings();
    // Adds 25 to 55 turns to any telepathy still running; a permanent sense needs no timer.
    if (!player->telepathy_perm) change_telepathy_timer(player->telepathy + 25 + rng_below(31));
}

// Answers true so that the caller treats the spell as cast.
bool report_unknown_spell(const char* realm, int spell) {
    show_message_formatted("You cast an unknown %s spell: %d.", realm, spell);
    show_message(nullptr);
    return true;
}

bool aimed_ball(int type, int damage, int radius) {
    int direction = 0;
    if (!prompt_aim_direction(&direction)) return false;
    launch_ball_in_direction(type, direction, damage, radius);
    return true;
}

bool aimed_beam(int type, int damage) {
    int direction = 0;
    if (!prompt_aim_direction(&direction)) return false;
    launch_beam_in_direction(type, direction, damage);
    return true;
}

bool aimed_ray_of_light(const char* text) {
    int direction = 0;
    if (!prompt_aim_direction(&direction)) return false;
    // Shown after the prompt, so a cancelled ray leaves no message.
    show_message(text);
    beam_weak_light(direction);
    return true;
}

bool aimed(bool (*effect)(int direction)) {
    int direction = 0;
    if (!prompt_aim_direction(&direction)) return false;
    // The effect's own answer is dropped: a directed effect that changes nothing still counts as
    // cast.
    effect(direction);
    return true;
}

bool aimed_bolt_or_beam(int chance, int type, int dice, int sides) {
    int direction = 0;
    if (!prompt_aim_direction(&direction)) return false;
    launch_bolt_or_beam(chance, type, direction, dice_sum(dice, sides));
    return true;
}

bool aimed_beam_of_dice(int type, int dice, int sides) {
    int direction = 0;
    if (!prompt_aim_direction(&direction)) return false;
    launch_beam_in_direction(type, direction, dice_sum(dice, sides));
    return true;
}

bool aimed_ball_of_dice(int type, int dice, int sides, int radius) {
    int direction = 0;
    if (!prompt_aim_direction(&direction)) return false;
    launch_ball_in_direction(type, direction, dice_sum(dice, sides), radius);
    return true;
}

bool aimed_orb(int type, bool favoured) {
    int direction = 0;
    if (!prompt_aim_direction(&direction)) return false;
    // At level 30 a favoured class deals 30 + 3d6 + 15, so 48 to 63, at radius 3; for the others
    // the bonus is 7.
    launch_ball_in_direction(type, direction, player->level + dice_sum(3, 6) + orb_bonus(favoured), orb_radius());
    return true;
}

// Effects aimed along a direction or at a touched grid: the player's bolts,
// beams and balls, the effects on the grids around the player, trading
// places, the strike on a race and the chaos spray. Each is a projection
// from the player; each answers whether the player noticed something.
#pragma once

#include <cstdint>

// Directions are keypad digits: 0 is the player's own grid, and 5 the current
// target while one is valid (never under ironman_drusk), else the player's
// grid too.
bool launch_ball_in_direction(int type, int direction, int damage, int radius);
// A radius 0 projection with the flags, going on past its aim.
bool aim_projection_in_direction(int type, int direction, int damage, uint16_t flags);
bool launch_bolt_in_direction(int type, int direction, int damage);
bool launch_beam_in_direction(int type, int direction, int damage);
// A beam with that chance in 100, else a bolt.
bool launch_bolt_or_beam(int beam_chance, int type, int direction, int damage);

bool beam_weak_light(int direction);
bool bolt_life_drain(int direction, int damage);
bool bolt_vampiric_drain(int direction, int damage);
bool beam_stone_to_mud(int direction);
bool beam_jam_doors(int direction);
bool beam_destroy_doors(int direction);
bool beam_disarm_traps(int direction);
bool bolt_heal_monster(int direction);
bool bolt_haste_monster(int direction);
bool bolt_slow_monster(int direction);
bool bolt_sleep_monster(int direction);
bool bolt_stasis_monster(int direction);
bool bolt_confuse_monster(int direction, int power);
bool bolt_stun_monster(int direction, int power);
bool bolt_polymorph_monster(int direction);
bool bolt_clone_monster(int direction);
bool bolt_scare_monster(int direction, int power);
// Fifty points of damage for each level given.
bool bolt_death_ray(int direction, int level);
bool beam_teleport_away(int direction);
bool bolt_charm_monster(int direction, int power);
bool bolt_enthrall_undead(int direction, int power);
bool bolt_tame_animal(int direction, int power);

// On the player's grid and its eight neighbours.
bool touch_create_doors();
bool touch_create_traps();
bool touch_create_glyph();
bool touch_stone_walls();
bool touch_destroy_doors();
bool touch_sleep_adjacent();

// With the monster on the neighbouring grid (or the target): whether the
// player and it changed places.
bool swap_places_with_monster(int direction);
// Missiles at every monster of the race of the one aimed at, within 20 grids
// of it: 1 when any was cast, 0 when the player declined the target, -1 when
// nothing was hit.
int smite_race_of_target(int direction);
// A random kind of chaos: beams or balls all round, one great ball on the
// player, or one aimed where the player chooses.
void spray_chaos_projections();

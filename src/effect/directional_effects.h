// Effects aimed along a direction or at a touched grid.
#pragma once

// ---- Stand-ins, until the directional effects lands. ----
// Direction 0 is the player's own grid, 5 the target. Whether noticed.
bool launch_ball_in_direction(int type, int direction, int damage, int radius);
// A beam when the chance in 100 comes up, else a bolt: whether noticed.
bool launch_bolt_or_beam(int beam_chance, int type, int direction, int damage);
// The aimed family, each whether noticed.
bool beam_weak_light(int direction);
bool bolt_heal_monster(int direction);
bool bolt_haste_monster(int direction);
bool bolt_clone_monster(int direction);
bool beam_teleport_away(int direction);
bool beam_disarm_traps(int direction);
bool beam_destroy_doors(int direction);
bool beam_stone_to_mud(int direction);
bool bolt_sleep_monster(int direction);
bool bolt_slow_monster(int direction);
bool bolt_confuse_monster(int direction, int power);
bool bolt_scare_monster(int direction, int power);
bool bolt_life_drain(int direction, int power);
bool bolt_polymorph_monster(int direction);
bool bolt_charm_monster(int direction, int power);
// Chaos of a random type around the player or along an asked direction.
void spray_chaos_projections();
// 1 when a monster of the target's race was struck, 0 when the player
// declined, -1 when nothing was hit.
int smite_race_of_target(int direction);
// Around the player; whether noticed (nothing yet).
bool touch_create_traps();
bool touch_destroy_doors();
// ---- End of stand-ins. ----

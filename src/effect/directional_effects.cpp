#include "effect/directional_effects.h"

// ---- Stand-ins, until the directional effects lands. ----
bool launch_ball_in_direction(int, int, int, int) { return false; }
bool launch_bolt_or_beam(int, int, int, int) { return false; }
bool beam_weak_light(int) { return false; }
bool bolt_heal_monster(int) { return false; }
bool bolt_haste_monster(int) { return false; }
bool bolt_clone_monster(int) { return false; }
bool beam_teleport_away(int) { return false; }
bool beam_disarm_traps(int) { return false; }
bool beam_destroy_doors(int) { return false; }
bool beam_stone_to_mud(int) { return false; }
bool bolt_sleep_monster(int) { return false; }
bool bolt_slow_monster(int) { return false; }
bool bolt_confuse_monster(int, int) { return false; }
bool bolt_scare_monster(int, int) { return false; }
bool bolt_life_drain(int, int) { return false; }
bool bolt_polymorph_monster(int) { return false; }
bool bolt_charm_monster(int, int) { return false; }
void spray_chaos_projections() {}
int smite_race_of_target(int) { return -1; }
bool touch_create_traps() { return false; }
bool touch_destroy_doors() { return false; }
// ---- End of stand-ins. ----

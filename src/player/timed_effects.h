// The setters of the player's timed conditions. Each takes the new absolute
// value (callers pass the current value plus or minus the change), is the only
// writer of its counter, reports the start and the end of the condition, asks
// for the work the change needs, and tells whether the player noticed.
#pragma once

inline constexpr int timed_effect_cap = 10000;
inline constexpr int food_cap = 20000;

bool change_blindness_timer(int value);
bool change_confusion_timer(int value);
bool change_poison_timer(int value);
bool change_fear_timer(int value);
bool change_paralysis_timer(int value);
bool change_hallucination_timer(int value);
bool change_haste_timer(int value);
bool change_slowness_timer(int value);
bool change_stoneskin_timer(int value);
bool change_blessing_timer(int value);
bool change_heroism_timer(int value);
bool change_berserk_timer(int value);
bool change_evil_ward_timer(int value);
bool change_wraith_timer(int value);
bool change_invulnerability_timer(int value);
bool change_telepathy_timer(int value);
bool change_see_invisible_timer(int value);
bool change_infravision_timer(int value);
bool change_acid_resist_timer(int value);
bool change_electricity_resist_timer(int value);
bool change_fire_resist_timer(int value);
bool change_cold_resist_timer(int value);
bool change_poison_resist_timer(int value);
// A value past the cap closes the wound, as a negative one does.
bool change_deep_wound_timer(int value);

// The graded conditions: a change within one grade goes unnoticed.
bool change_stun_level(int value);
bool change_bleeding_level(int value);
bool change_food_level(int value);

// Ends blindness, confusion, poison, fear, paralysis, hallucination, stun and
// bleeding, as a cure of everything does.
void end_ailments();

// Stun: 0 none, 1 stunned, 2 heavily stunned, 3 knocked out.
int stun_grade(int value);
// Bleeding: 0 none, 1 graze .. 7 mortal wound.
int bleeding_grade(int value);
// Food: 0 faint, 1 weak, 2 hungry, 3 normal, 4 full, 5 gorged.
int food_grade(int value);

// Using a staff, aiming a wand and zapping a rod: the commands choose one,
// the workers (given an item index: 0..36 carried, -n object n of the floor)
// use it.
#pragma once

// The device roll against a chance: a chance of 2 or less is raised to 3
// one time in (4 - chance), else fails; above that, a roll of 0..chance - 1
// fails below 2.
bool device_roll_succeeds(int chance);
// The device skill roll against a kind's level; a failure says so with the
// device's noun, plays its sound and flushes input when asked to.
bool device_use_succeeds(int kind_level);
bool try_device(int kind_level, const char* noun);

// Energy for aiming and zapping: quicker with more skill, never above 75
// nor below one game turn at normal speed.
int aiming_energy();

void use_staff_command();
void use_staff(int index);
void aim_wand_command();
void aim_wand(int index);
void zap_rod_command();
void zap_rod(int index);

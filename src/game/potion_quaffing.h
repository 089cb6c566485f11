// Quaffing: the command that chooses the potion, and the worker that drinks
// the object of an item index (as the unified use command calls it).
#pragma once

void quaff_potion_command();
void quaff_potion(int index);

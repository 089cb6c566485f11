// The character's stats, hit points and experience: the only routines
// through which the rest of the game changes them.
#pragma once

// ---- Stand-ins, until the stat, damage and experience module lands. ----
// Lowers the current stat (with permanent also its maximum); no message.
bool lower_stat_value(int stat, int amount, bool permanent);
// The usual attack on a stat; the callers here test the sustain first.
bool drain_stat(int stat);
// The only way hit points fall; keeps the killer text.
void damage_player(int damage, const char* killer);
// Lowers the experience, not below 0.
void drain_experience(int amount, const char* killer);
// Amnesia.
bool forget_knowledge();
// ---- End of stand-ins. ----

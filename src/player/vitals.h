// The character's stats, hit points and experience: the only routines
// through which the rest of the game changes them.
#pragma once

// The adjectives of the stat messages, by stat.
extern const char* const stat_rise_adjectives[6];
extern const char* const stat_fall_adjectives[6];

// No messages from these four; each asks for the bonus update when it changes
// something.
bool raise_stat_value(int stat);
// Lowers the current stat (with permanent also its maximum): whether it moved.
bool lower_stat_value(int stat, int amount, bool permanent);
bool restore_stat_value(int stat);

// The usual attack on a stat. True also when a sustain held it (with its
// message); false when the stat could fall no further.
bool drain_stat(int stat);
bool restore_stat_with_message(int stat);
bool gain_stat_with_message(int stat);

// False at full hit points.
bool heal_player_hp(int amount);
// The only way hit points fall; below 0 the character dies with the killer
// text as its cause. A dead character takes nothing more.
void damage_player(int damage, const char* killer);

void add_experience(int amount);
// Draining more than the character has kills it.
void drain_experience(int amount, const char* killer);
bool restore_drained_experience();
// Holds the experience in its bounds and brings the level into line with it,
// rising with its rewards or falling silently. Run after every change.
void update_experience_level();

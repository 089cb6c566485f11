// Harm the player's side deals to a monster: the invulnerability filter, the
// experience a kill is worth, and the death burst of exploding monsters.
#pragma once

#include <cstdint>

#include "data/monster_race_file.h"
#include "monster/monster_list.h"

// While the monster's invulnerability runs, 12 blows in 13 do nothing.
int filter_invulnerable_monster_damage(const MonsterRecord& monster, int damage);

// The race's experience over the player level: the whole points, and the
// remainder as a fraction of 65536.
void kill_experience_parts(const MonsterRace& race, int32_t& whole, uint32_t& fraction);

// The kill's experience into the player: the fraction into exp_fraction,
// its overflow as one more whole point, then add_experience.
void gain_kill_experience(const MonsterRace& race);

// A monster with an exploding blow bursts in a ball of radius 3 of the blow's
// element and is left at -1 hit points; false (nothing done) without one.
bool burst_dying_monster(int index, int describe_mode);

// The player's side hurts the monster: fear or its end while it lives; at
// death the last words and bounty, virtues, the kill message (note, when
// given, after the name), experience, what the body leaves, the lore, the
// blood curse, and removal. fear: 1 when it became afraid, 0 when its fear
// ended or it died. True when it died.
bool damage_monster(int index, int damage, uint8_t& fear, const char* note);

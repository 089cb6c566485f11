// What monsters do about being hit and whose side they are on: the pain line
// after a hit, the allegiance setters and the anger rules, the enemy and
// living tests, the terrain a race can enter, and dropping what they carry.
#pragma once

#include <cstdint>

struct MonsterRecord;
struct MonsterRace;

// After damage that the monster survived; hp is already lowered.
void show_monster_pain_message(int index, int damage);

void make_monster_pet(MonsterRecord& monster);
void make_monster_friendly(MonsterRecord& monster);
void make_monster_hostile(MonsterRecord& monster);
// Neither a pet nor friendly.
bool monster_is_hostile(const MonsterRecord& monster);

// A pet or friendly monster that the player harms turns hostile.
void anger_monster(MonsterRecord& monster);
// The player attacked a pet or friendly monster: the visible allies of its
// race turn on the player, and others now and then.
void anger_allied_monsters(const MonsterRecord& attacked);

bool monsters_are_enemies(const MonsterRecord& a, const MonsterRecord& b);
bool race_is_living(const MonsterRace& race);
bool monster_can_cross_terrain(int terrain, const MonsterRace& race);

// Everything the monster carries falls near its grid.
void drop_monster_items(MonsterRecord& monster);

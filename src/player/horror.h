// The horror of an eldritch race: the check of a race seen in a nightmare,
// and the pieces that the sight of such a monster shares with it.
#pragma once

#include "data/monster_race_file.h"

// The race filter for nightmare monsters: eldritch horrors above the
// character's level.
bool race_fits_nightmare(int race);
// A sleeper under the nightmare option sees a race that fits, when one can
// be drawn, and faces its horror.
void show_nightmare_vision();
// The chain of saving throws against the race's horror, each failure deeper
// doing worse harm; nothing for race 0 or an index outside the array.
void nightmare_visage_horror(int race);

// Shared with the sight of a horrifying monster.
// The race's level + 10, doubled for a unique, else halved for a race that
// comes in groups.
int horror_power(const MonsterRace& race);
// A saving throw against that power passes.
bool horror_throw_passes(int power);
// Skeleton, Zombie, Vampire, Spectre or Ghoul: the races the dead do not
// frighten as much.
bool undead_player_race();
// Drawn evenly from their tables.
const char* horror_adjective();
const char* funny_adjective();
const char* funny_comment();
// The race's recall learns that it blasts the sanity.
void learn_race_horror(MonsterRace& race);
// A hallucinating player laughs at the sight instead, one time in 3 with a
// comment and a longer hallucination (1 to level turns, held at the setters'
// bound).
void laugh_at_horror(int race_level);

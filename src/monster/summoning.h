// Summoning a monster of a kind next to a grid, placing a given race next to
// one, and breeding.
#pragma once

#include <cstdint>

// Summon types: what a summon asks for.
inline constexpr int SUMMON_ANY = 0;
inline constexpr int SUMMON_ANT = 11;
inline constexpr int SUMMON_SPIDER = 12;
inline constexpr int SUMMON_HOUND = 13;
inline constexpr int SUMMON_HYDRA = 14;
inline constexpr int SUMMON_ANGEL = 15;
inline constexpr int SUMMON_DEMON = 16;
inline constexpr int SUMMON_UNDEAD = 17;
inline constexpr int SUMMON_DRAGON = 18;
inline constexpr int SUMMON_HI_UNDEAD = 21;
inline constexpr int SUMMON_HI_DRAGON = 22;
inline constexpr int SUMMON_AMBERITE = 31;
inline constexpr int SUMMON_UNIQUE = 32;
inline constexpr int SUMMON_BIZARRE_M = 33;
inline constexpr int SUMMON_BIZARRE_B = 34;
inline constexpr int SUMMON_BIZARRE_Q = 35;
inline constexpr int SUMMON_BIZARRE_V = 36;
inline constexpr int SUMMON_TREASURE = 37;
inline constexpr int SUMMON_MIMIC = 38;
inline constexpr int SUMMON_CYBER = 39;
inline constexpr int SUMMON_KIN = 40;
inline constexpr int SUMMON_DAWN = 41;
inline constexpr int SUMMON_ANIMAL = 42;
inline constexpr int SUMMON_ANIMAL_RANGER = 43;
inline constexpr int SUMMON_HI_UNDEAD_NO_UNIQUES = 44;
inline constexpr int SUMMON_HI_DRAGON_NO_UNIQUES = 45;
inline constexpr int SUMMON_NO_UNIQUES = 46;
inline constexpr int SUMMON_PHANTOM = 47;
inline constexpr int SUMMON_ELEMENTAL = 48;
inline constexpr int SUMMON_BLUE_HORROR = 49;
inline constexpr int SUMMON_TYPE_COUNT = 50;

// The state of the last summon, read by summon_type_filter.
extern int32_t summon_type;
extern int32_t summoner;        // a monster index; negative: the player's side; 0 nobody
extern int32_t summon_hostile;  // 1 when the summons are neither friendly nor pets
extern char summon_kin_symbol;  // what SUMMON_KIN asks for

// The race filter of a summon.
bool summon_type_filter(int race);

// One monster of the type (with group and escorts when allowed) near (y, x),
// drawn at the mean of the depth and the level, plus 5.
bool summon_monster_near(int summoner_index, int y, int x, int level, int type, bool group_allowed, bool friendly,
                         bool pet);
// One monster of the race next to (y, x).
bool summon_race_near(int y, int x, int race, bool asleep, bool group_allowed, bool pet);
// A child of the monster's race next to it; a clone is marked as one.
bool breed_monster(int index, bool clone, bool friendly, bool pet);
// Whether a breeder may breed this turn: room among the breeders, at most
// three monsters in its 3 x 3 square, and a draw that falls rarer the more
// crowded the square is.
bool monster_may_breed(int index);

// Whether the player perceives each monster and how (telepathy, infravision,
// light, a detection mark), the per-race counts of perceived monsters, and
// what race lore and the monsters themselves learn.
#pragma once

// Recomputes one monster's perception; full also recomputes its distance.
void update_monster_view(int index, bool full);
// update_monster_view for every live monster, slot 1 upwards.
void update_all_monster_views(bool full);

// Raises or lowers a race's count of perceived monsters and keeps the
// highest race with any.
void adjust_race_visible_count(int race, int delta);

// Probing teaches flag words 1 to 3 whole.
void learn_race_flags(int index);
// A kill dropped this many objects and treasures.
void learn_race_drops(int index, int objects, int treasures);

// Defence types a monster can learn about, 1 .. 32 (17 .. 29 unused).
inline constexpr int DEFENCE_ACID = 1;
inline constexpr int DEFENCE_ELEC = 2;
inline constexpr int DEFENCE_FIRE = 3;
inline constexpr int DEFENCE_COLD = 4;
inline constexpr int DEFENCE_POIS = 5;
inline constexpr int DEFENCE_NETH = 6;
inline constexpr int DEFENCE_LITE = 7;
inline constexpr int DEFENCE_DARK = 8;
inline constexpr int DEFENCE_FEAR = 9;
inline constexpr int DEFENCE_CONF = 10;
inline constexpr int DEFENCE_CHAOS = 11;
inline constexpr int DEFENCE_DISEN = 12;
inline constexpr int DEFENCE_BLIND = 13;
inline constexpr int DEFENCE_NEXUS = 14;
inline constexpr int DEFENCE_SOUND = 15;
inline constexpr int DEFENCE_SHARD = 16;
inline constexpr int DEFENCE_FREE_ACT = 30;
inline constexpr int DEFENCE_MANA = 31;
inline constexpr int DEFENCE_REFLECT = 32;
// A monster's attack met a player defence: it may remember it.
void monster_learn_resist(int index, int type);

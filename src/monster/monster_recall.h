// What the player remembers of a monster race, told as a paragraph: kills,
// habits, value, attacks, spells, defences, alertness, drops and blows, each
// sentence gated by the lore; the recall screen, its sub-window and the list
// of races with monsters in view.
#pragma once

#include "data/monster_race_file.h"

// Whether enough kills were witnessed to know the race's armour.
bool race_armour_known(const MonsterRace& race);
// Whether the blow (0..3) was seen often enough to know its damage.
bool race_blow_damage_known(const MonsterRace& race, int blow);

// The paragraph at the cursor. With cheat_know the lore is full while it is
// written, and stays full when keep_lore is set.
void build_race_recall(int race, bool keep_lore);
// "The <name> ('c')/('c'):" on the top row.
void show_monster_header(int race);
// The paragraph from row 1 under the header, over the current screen.
void show_monster_recall(int race, bool keep_lore);
// The paragraph and header in the current sub-window.
void show_monster_recall_window(int race);
// One row per race with monsters in view, highest race first, with the count.
void draw_visible_monsters_window();

// Monster nests and pits: a walled room with an inner room packed with awake
// monsters of one theme, drawn from a small weighted table by depth.
#pragma once

#include <cstdint>
#include <span>

#include "monster/monster_placement.h"

struct LairTheme {
    const char* name;  // null ends a table
    MonsterRaceFilter accept;
    void (*prepare)();  // may be null
    int32_t level;
    int32_t chance;
};

extern const LairTheme nest_themes[];
extern const LairTheme pit_themes[];

// A theme of level at most the depth, weighted toward those native to it;
// null when none is.
const LairTheme* choose_lair_theme(const LairTheme* table);

void room_monster_nest(int block_row, int block_column);
void room_monster_pit(int block_row, int block_column);

// Draws the races under the hooks installed, keeping the lair of one
// alignment; false when a race cannot be found.
bool lair_sample_races(std::span<int> races);
// Which of the pit's eight kept races stands at an offset from its centre
// (rows -2..2, columns -9..9): 0 round the edge, 7 at the centre.
int pit_band_at(int dy, int dx);

// What the preparation hooks chose.
extern int32_t lair_picked_race;
extern char lair_picked_symbol;
extern uint32_t lair_breath_mask;

bool lair_base_race_filter(int race);
bool lair_accepts_clone_race(int race);
bool lair_accepts_jelly(int race);
bool lair_accepts_chosen_symbol(int race);
bool lair_accepts_mimic(int race);
bool lair_accepts_qelvarian(int race);
bool lair_accepts_kennel(int race);
bool lair_accepts_animal(int race);
bool lair_accepts_chapel(int race);
bool lair_accepts_undead(int race);
bool pit_accepts_orc(int race);
bool pit_accepts_troll(int race);
bool pit_accepts_giant(int race);
bool pit_accepts_dragon_of_breath(int race);
bool lair_accepts_demon(int race);

void lair_prepare_clone();
void lair_prepare_symbol();
void pit_choose_breath();

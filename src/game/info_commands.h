// Small information commands: notes, the version, the level feeling, the
// screen dump, the time of day, and the plural of monster names.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// The feeling of the current level, or what kind of place it is.
void show_level_feeling();
// The main screen into user/dump.txt, written whole or not at all: its
// characters, then its colours as letters.
void save_screen_dump();
// user/dump.txt shown over the screen until the key that ends "-more-".
void load_screen_dump();

// "Note: " and a line into the notes file (or shown, without notes).
void take_note_command();
void show_version_command();
// The day and the time, and a line of the time file for that time.
void time_of_day_command();

struct GameClock {
    int32_t day;
    int32_t hour;
    int32_t minute;
};
// Day 1 starts at 6:00; a day is 100,000 game turns.
GameClock game_clock(int32_t turn);
// One of the time file's lines for the time (hhmm), each as likely as the
// others, or the line for a time no window holds.
std::string pick_time_flavour(FILE* file, int hhmm);

// The knowledge menu and its pages, each shown through the text viewer.
void knowledge_command();
// The quest page over a saved screen.
void quest_status_command();
void show_pet_list();
void show_quest_status();
void show_virtue_list();
void show_notes_file();

// The English plural of a monster name.
std::string pluralize_monster_name(const std::string& name);

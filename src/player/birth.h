// Character birth: the quick start from the previous character, the menus for
// sex, race, class and realms, the extra quests, the stat screens (rolled,
// auto-rolled or bought with points), the name and the starting kit.
#pragma once

#include <cstdint>

#include "player/player_record.h"

// One roll's worth of what the roller shows; kept for the previous roll and
// for the previous character.
struct BirthSnapshot {
    int16_t age;
    int16_t weight;
    int16_t height;
    int16_t social_class;
    int32_t gold;
    int16_t stats[stat_count];
    char history[history_line_count][history_line_size];
    int16_t patron;
    int16_t hp_table[max_player_level];
};

inline constexpr size_t previous_name_size = 32;

// The character last born; the savefile carries it from game to game.
struct PreviousCharacterRecord {
    char name[previous_name_size];
    uint8_t generation;  // characters of this line born so far; 0 offers no quick start
    uint8_t sex;
    uint8_t race;
    uint8_t class_id;
    uint8_t realm1;
    uint8_t realm2;
    uint8_t hit_die;
    BirthSnapshot snapshot;
};
extern PreviousCharacterRecord previous_character;

// The stats as the birth screens show them, race and class adjustments added.
extern int16_t rolled_stats[stat_count];


inline constexpr uint8_t birth_menu_escape = 255;
inline constexpr int realm_escape = 8;
inline constexpr int point_budget = 48;
inline constexpr int auto_roll_limit = 999999;
inline constexpr int extra_quest_limit = 50;

struct BirthMenuEntry {
    bool greyed;
    const char* name;
};
using BirthInfoRoutine = void (*)(const char* name);

void create_character();
bool quick_start_character();
bool make_new_character();
bool choose_character_and_quests();
bool choose_sex();
bool choose_race();
bool choose_class();
bool choose_realms();
int choose_realm_from_mask(uint8_t mask);
uint8_t run_birth_menu(const BirthMenuEntry* entries, int count, int column, int width, const char* help_file,
                       BirthInfoRoutine info);
void show_race_info(const char* name);
void show_class_info(const char* name);

void roll_stats();
int adjust_stat_at_birth(int value, int amount, bool fixed);
void roll_hit_points();
// The per-level hit-point table from the stored hit die and the current race
// and class dice, rolled until its last entry lies in the band the die sets.
inline constexpr int hit_point_roll_limit = 10000;
void roll_hit_point_table();
void roll_age_height_weight();
void roll_starting_gold();
bool point_based_stats();
bool roll_character();
void save_birth_snapshot(BirthSnapshot& destination);
void swap_birth_snapshot();
void give_starting_kit();

// Point-buy price of a base value of 10..18; -1 outside.
int point_cost(int base);
// The value of a typed auto-roller minimum: "a/b" counts a + b, negatives 0.
int parse_stat_minimum(const char* text);

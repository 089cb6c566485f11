// The quest records and the quest lines of "q_info.txt".
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr size_t quest_name_size = 60;
inline constexpr int quest_type_kill_level = 1;
inline constexpr int quest_type_random = 7;

struct QuestRecord {
    int16_t status;         // 0 not taken, 1 taken; the quest code sets more
    int16_t type;           // 1 kill on its level, 7 random
    char name[quest_name_size];
    int16_t level;          // dungeon level of the quest
    int16_t race;           // monster race to kill
    int16_t current_count;  // killed so far
    int16_t maximum_count;  // to kill
    int16_t artifact;       // an artifact record number
    int16_t monster_count;  // the further count of the quest line
    uint8_t flags;
};

// M:Q records once allocated; empty before.
extern std::vector<QuestRecord> quest_records;

// The quest display's text: ten lines of 79 characters.
inline constexpr int quest_text_line_count = 10;
inline constexpr size_t quest_text_line_size = 80;
extern char quest_text[quest_text_line_count][quest_text_line_size];
extern int quest_text_lines;

// Null for an index outside the array.
QuestRecord* quest_by_index(int index);

// M:Q zeroed records; 0.
int allocate_quest_array();

// The text after "Q:" (cut in place) under the mode flags of the edit file:
// 0, 9 for too few fields, 1 for an unknown letter or an index outside its array.
int apply_quest_line(char* text, int mode);

// The high-score file: its 128-byte text records, the points of a character,
// reading the file, a record's place, inserting it and writing the file back.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr size_t score_record_size = 128;
inline constexpr int score_place_count = 100;  // places 0..99, best first

// One record as it stands in the file: text fields at fixed offsets, each
// ending in its NUL within its width. Built and read field by field.
struct ScoreRecord {
    std::array<char, score_record_size> bytes;
};

// The fields, by offset and width.
struct ScoreField {
    uint8_t offset;
    uint8_t width;
};
namespace score_field {
inline constexpr ScoreField version{0, 8};
inline constexpr ScoreField points{8, 10};
inline constexpr ScoreField gold{18, 10};
inline constexpr ScoreField turns{28, 10};
inline constexpr ScoreField date{38, 10};
inline constexpr ScoreField name{48, 16};
inline constexpr ScoreField user{64, 8};
inline constexpr ScoreField sex{72, 2};
inline constexpr ScoreField race{74, 3};
inline constexpr ScoreField class_id{77, 3};
inline constexpr ScoreField level{80, 4};
inline constexpr ScoreField depth{84, 4};
inline constexpr ScoreField max_level{88, 4};
inline constexpr ScoreField max_depth{92, 4};
inline constexpr ScoreField cause{96, 32};
inline constexpr ScoreField all[] = {version, points, gold, turns, date, name, user, sex,
                                     race, class_id, level, depth, max_level, max_depth, cause};
}  // namespace score_field

// The field's text; only for a record that score_record_sound accepts.
const char* score_text(const ScoreRecord& record, ScoreField field);
// The field read as a number; a text that does not read as one is 0.
int score_number(const ScoreRecord& record, ScoreField field);
// Every field ends within its width, and the race and class name entries of
// the tables. The file comes from outside: nothing else is shown.
bool score_record_sound(const ScoreRecord& record);

// The whole file in memory: at most 100 records, a trailing part of a record
// and anything past the hundredth left off.
struct ScoreList {
    std::array<ScoreRecord, score_place_count> records;
    int count = 0;
};
// The records of a file's bytes.
void score_list_from_bytes(std::span<const uint8_t> bytes, ScoreList& list);
// The records read from an open handle, from its start.
void score_list_from_handle(int handle, ScoreList& list);

// The first place whose record is missing or whose points text compares
// below the new one's; 99 when every record stands at or above it.
int score_find_slot(const ScoreList& list, const ScoreRecord& record);
// Puts the record at its place, the later ones one place down and the one at
// place 99 lost: the place.
int score_insert(ScoreList& list, const ScoreRecord& record);

// The value of the carried items the player knows and did not buy.
int32_t pack_known_value();
// The points of the character in play.
int64_t score_compute_worth();
// A record of the character in play with that date and cause.
void build_score_record(ScoreRecord& record, const char* date, const char* cause);
// "12/27/26": month, day and year without its century, of the notes clock.
void score_date_text(char* buffer, size_t size);

// The game's score file, apex/scores.raw: open for reading and writing at
// the end of a game (read-only for the "-s" listing), else -1. Without it
// every operation does nothing and the lists say "Score file unavailable.".
extern int score_file_handle;
// Where the last score was recorded; -1 when it was refused or failed.
extern int last_score_rank;
// "<apex>/scores.raw", in a buffer kept for the run; null when it does not fit.
const char* score_file_path();
// Opens the score file into score_file_handle: true when it opened.
bool open_score_file(bool writable);
void close_score_file();
// Shows the message and flushes it.
void show_score_message(const char* text);

// Records the score of the character whose game ends: 0, or 1 when the file
// lock cannot be taken.
int record_final_score();

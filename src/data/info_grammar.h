// What every lettered data file of the edit directory shares: the error codes
// and their report, the parse position, colour letters, activation names, the
// line loop of the info files, flag keywords and the name and text buffers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>

// Error codes of the data-file parsers; 0 is success.
inline constexpr int info_error_parse = 1;
inline constexpr int info_error_obsolete = 2;
inline constexpr int info_error_missing_record = 3;
inline constexpr int info_error_non_sequential = 4;
inline constexpr int info_error_bad_flag = 5;
inline constexpr int info_error_undefined_directive = 6;
inline constexpr int info_error_out_of_memory = 7;
inline constexpr int info_error_out_of_bounds = 8;
inline constexpr int info_error_too_few_arguments = 9;

// "parse error" ... "too few arguments"; "unknown" for any other code.
const char* info_error_name(int code);

// Where the last parse stopped, for the error report: the record index (-1
// before the first "N:" line) and the line number (-1 before the first line,
// which is line 0).
extern int info_parse_record;
extern int info_parse_line;

// Line buffers of the data files; a line holds at most 1023 characters.
inline constexpr size_t info_line_size = 1024;

// The version the info files and their caches carry.
inline constexpr uint8_t info_version_major = 2;
inline constexpr uint8_t info_version_minor = 8;
inline constexpr uint8_t info_version_patch = 1;
inline constexpr uint8_t info_version_extra = 0;

// A number as the data files write it: leading white space and a sign, then
// digits; anything else stops it, text that is not a number reads as 0, and
// values beyond int are clamped instead of overflowing.
int read_info_number(const char* text);

// "dwsorgbuDWvyRGBU" by position: 0..15, or -1 for any other character.
int colour_letter_to_index(char letter);

// 1..79 by exact match; on a miss shows "Unknown activation '%s'." and gives 0.
inline constexpr int activation_count = 79;
int activation_index_by_name(const char* word);
// The data-file keyword of activation 1..79, or null.
const char* activation_keyword(int index);

// A growing or fixed byte block of NUL-ended texts: the name and text blocks
// of an info array. Byte 0 stays 0 so that offset 0 is the empty text.
struct InfoTextBlock {
    char* bytes = nullptr;
    uint32_t capacity = 0;  // bytes allocated
    uint32_t used = 0;      // bytes in use; the next text starts one past it
    bool grows = false;     // doubles instead of failing when full
};

inline constexpr uint32_t info_name_capacity = 40960;
inline constexpr uint32_t info_text_capacity = 122880;

// Allocates a zeroed block of capacity bytes (replacing any old one).
void info_block_allocate(InfoTextBlock& block, uint32_t capacity);
void info_block_release(InfoTextBlock& block);

// Stores a name or one description line of a record whose offset into the
// block is offset: the first text of the record starts one byte past the
// previous one and sets offset, later ones are appended directly. 0, or
// error 7 when the text does not fit.
int store_info_text(InfoTextBlock& block, uint32_t& offset, const char* text);

// One info file's grammar as the shared line loop runs it.
struct InfoFileGrammar {
    // Records allowed: an "N:" index must lie below this.
    int record_count = 0;
    // w_info and t_info carry no "V:" line.
    bool has_version_line = true;
    // w_info's "N:" lines hold the index alone.
    bool has_names = true;
    // The code for an "N:" index not below record_count.
    int index_beyond_count_error = info_error_obsolete;
    // Optional: lines that the file treats as comments beyond "#" ones.
    bool (*is_comment)(const char* line) = nullptr;
    // An "N:" line that passed the checks: index and name (non-empty; null
    // for a file without names).
    int (*begin_record)(void* context, int index, const char* name) = nullptr;
    // Any other line while a record is current: its letter and the text after
    // "X:", which the handler may cut in place. 0 or an error code (6 for a
    // letter the file does not know).
    int (*apply_line)(void* context, char letter, char* text) = nullptr;
    void* context = nullptr;
    // Their used sizes are counted one past the last text at the end.
    InfoTextBlock* names = nullptr;
    InfoTextBlock* texts = nullptr;
};

// Reads the file line by line into line (info_line_size bytes) and runs the
// grammar; 0 or the code of the first failing line, the parse position set.
int parse_info_lines(FILE* file, char* line, const InfoFileGrammar& grammar);

// One flag word's 32 keywords, a keyword's position being its bit; unused
// positions are null.
using FlagKeywordTable = std::array<const char*, 32>;

// A flag word of a record and the keywords that name its bits.
struct FlagWordRef {
    const FlagKeywordTable* table;
    uint32_t* word;
};

// Sets the bit of the first word whose table holds the keyword exactly: 0,
// or 1 after showing miss_format (a text with one "%s") with the keyword.
int match_flag_keyword(const char* keyword, std::span<const FlagWordRef> words, const char* miss_format);

// Hands each keyword of a flag line (separated by runs of spaces and "|")
// to match, which returns 0 when it set the flag; error 5 at the first miss,
// the flags before it staying set.
int apply_flag_keywords(char* text, int (*match)(void* record, const char* keyword), void* record);

// Shows the three report lines of a failed info file and quits with "Error
// in '<file>' file.".
[[noreturn]] void quit_info_parse_error(const char* text_file, int code, const char* line);

// Opens the named file of the "edit" directory, runs parse over it with a
// line buffer of info_line_size bytes and closes it; quits with "Cannot open
// '<file>' file." when it cannot be opened (a path too long for its buffer
// included), and with the report of quit_info_parse_error when parse fails.
void parse_edit_text_file(const char* file_name, int (*parse)(FILE* file, char* line));

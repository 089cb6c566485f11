// Preference files: one-letter command lines that set glyphs, colours,
// options, macros and keymaps, read from the "pref" directory and then from
// the "user" directory, under "?:" conditions and with "%:" includes.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// Glyphs that belong to no record: bolt pictures and list markers.
inline constexpr int misc_glyph_count = 256;
extern std::array<uint8_t, misc_glyph_count> misc_glyph_colours;
extern std::array<uint8_t, misc_glyph_count> misc_glyph_symbols;

// A colour for each item class code, used for item names in lists.
inline constexpr int item_class_code_count = 128;
extern std::array<uint8_t, item_class_code_count> class_colours;

// For each projection type 0..90, the colour letters its steps are drawn
// with; null for none. Owned texts.
inline constexpr int projection_colour_count = 91;
extern std::array<char*, projection_colour_count> projection_colour_letters;

// "Z:" lines name a projection type; the names and numbers belong to the
// effects above this floor, which install the lookup at start (0 for an
// unknown name). Until then every name is unknown.
extern int32_t (*projection_type_lookup)(const char* name);

// The action the next "P:" or "C:" line binds, as raw keys.
inline constexpr int action_buffer_size = 1024;
extern std::array<char, action_buffer_size> action_buffer;

// The named file from the "pref" directory, then (unless that one stopped on
// an error) from the "user" directory, so that the user's lines win. The
// "pref" copy's error code, else the "user" copy's result: 0, a code, or -1
// when it is missing.
int load_pref_file(const char* name);

// 0, the code of the line that stopped the file (after reporting it), or -1
// when the file cannot be opened (nothing is shown).
int load_pref_file_at_path(const char* path);

// One command line, cut in place: 0, or 1 when it fails (a "%:" line gives
// the included file's result).
int apply_pref_line(char* line);

// One condition term of a preference file, evaluated in place.
std::string eval_pref_condition(char** cursor, char* terminator);

// Called by every writer of a user file before and after it creates one.
void begin_file_access();
void end_file_access();

// The questions world upkeep asks before warning that the game must end.
int gates_closing_first_check();
int gates_closing_second_check();

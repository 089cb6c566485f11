/*
 * Reads preference files line by line and applies each setting to shared tables: glyphs, colours,
 * macros, keymaps, options and projection colours. A file is opened by name, its conditions are
 * evaluated with the rules defined here, and the lines go to apply_pref_line, which picks a
 * handler by the first letter. Handlers return 0 or pref_error, and a "%" line loads another file
 * by the same route. Order matters for key actions: an "A" line fills action_buffer, and later "P"
 * and "C" lines bind whatever it then holds.
 */
#include "data/pref_file.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "data/edit_file.h"
#include "data/field_kind_file.h"
#include "data/info_grammar.h"
#include "data/item_kind_file.h"
#include "data/lib_paths.h"
#include "data/monster_race_file.h"
#include "data/terrain_file.h"
#include "platform/ibm_display.h"
#include "terminal/file_io.h"
#include "terminal/format.h"
#include "terminal/key_input.h"
#include "terminal/keymaps.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/text_util.h"

std::array<uint8_t, misc_glyph_count> misc_glyph_colours{};
std::array<uint8_t, misc_glyph_count> misc_glyph_symbols{};
std::array<uint8_t, item_class_code_count> class_colours{};
// Each entry owns its string: a "Z" line releases the old one before storing a new duplicate.
std::array<char*, projection_colour_count> projection_colour_letters{};
// While this is null, every "Z" line is rejected, because the type then counts as 0.
int32_t (*projection_type_lookup)(const char* name) = nullptr;
// Keeps its content until the next "A" line, so several "P" and "C" lines in a row can share one
// action.
std::array<char, action_buffer_size> action_buffer{};

// ---------------------------------------------------------------- conditions

static bool pref_variable(const char* name, std::string& value) {
    if (shared_condition_variable(name, value)) return true;
    if (std::strcmp(name, "TOWN") != 0) return false;
    value = option_on(opt::vanilla_town) ? "VANILLA" : "WILDERNESS";
    return true;
}

static const ConditionRules pref_condition_rules = {pref_variable, true};

std::string eval_pref_condition(char** cursor, char* terminator) {
    return evaluate_condition(cursor, terminator, pref_condition_rules);
}

// ---------------------------------------------------------------- command lines

static constexpr int pref_error = 1;

// strtol with base 0: decimal, "0x" hex or "0" octal; anything else is 0.
static long field_number(const char* text) { return std::strtol(text, nullptr, 0); }

// Splits the text after "L:" into exactly wanted fields, or fails.
static bool split_exactly(char* text, int wanted, char** fields, int mode) {
    return split_pref_fields(text, wanted, fields, mode) == wanted;
}

// A "number:colour:symbol" line: false unless it has the three fields.
struct GlyphLine {
    long index;
    uint8_t colour;
    uint8_t symbol;
};

// Colour and symbol are cut to their low byte: 0x141 is stored as 0x41, and 256 becomes 0. The
// index stays a long, so callers can check its range before use.
static bool read_glyph_line(char* text, GlyphLine& out) {
    char* fields[3];
    if (!split_exactly(text, 3, fields, 1)) return false;
    out.index = field_number(fields[0]);
    out.colour = static_cast<uint8_t>(field_number(fields[1]));
    out.symbol = static_cast<uint8_t>(field_number(fields[2]));
    return true;
}

template <typename Record>
static Record* record_at(InfoArray<Record>& array, long index) {
    // The negative test must come before the cast, which would otherwise turn -1 into a huge
    // unsigned number. An index equal to count is already out of range.
    if (index < 0 || static_cast<unsigned long>(index) >= array.count || array.records == nullptr) return nullptr;
    return &array.records[index];
}

// A display glyph of a record: zero keeps what is there.
static void set_nonzero(uint8_t& field, uint8_t value) {
    if (value != 0) field = value;
}

// With the text "5:0:0x40", race 5 keeps its colour and gets symbol 0x40, as zero means no change
// here.
static int apply_race_glyph(char* text) {
    GlyphLine line;
    if (!read_glyph_line(text, line)) return pref_error;
    MonsterRace* race = record_at(monster_races, line.index);
    if (!race) return pref_error;
    set_nonzero(race->display_colour, line.colour);
    set_nonzero(race->display_symbol, line.symbol);
    return 0;
}

static int apply_kind_glyph(char* text) {
    GlyphLine line;
    if (!read_glyph_line(text, line)) return pref_error;
    ItemKind* kind = record_at(item_kinds, line.index);
    if (!kind) return pref_error;
    set_nonzero(kind->display_colour, line.colour);
    set_nonzero(kind->display_symbol, line.symbol);
    return 0;
}

// Every kind of the class, in its defaults, so that the next visual reset
// shows it.
static int apply_class_glyph(char* text) {
    GlyphLine line;
    if (!read_glyph_line(text, line)) return pref_error;
    // Record 0 is passed over. A class that matches no kind still counts as success, unlike an
    // index out of range in the race and kind handlers.
    for (size_t i = 1; i < item_kinds.count && item_kinds.records; ++i) {
        ItemKind& kind = item_kinds.records[i];
        if (kind.tval != line.index) continue;
        set_nonzero(kind.default_colour, line.colour);
        set_nonzero(kind.default_symbol, line.symbol);
    }
    return 0;
}

// Unlike the race and kind handlers, this stores zeros too, so a line always replaces both colour
// and symbol of the chosen pair.
static int apply_terrain_glyph(char* text, bool second) {
    GlyphLine line;
    if (!read_glyph_line(text, line)) return pref_error;
    TerrainKind* terrain = record_at(terrain_kinds, line.index);
    if (!terrain) return pref_error;
    (second ? terrain->second_colour : terrain->display_colour) = line.colour;
    (second ? terrain->second_symbol : terrain->display_symbol) = line.symbol;
    return 0;
}

static int apply_field_glyph(char* text) {
    GlyphLine line;
    // Parsing comes before the null test below, so a malformed line is an error even when no field
    // kinds are loaded.
    if (!read_glyph_line(text, line)) return pref_error;
    // Start-up reads its preference files before the first game loads the
    // field kinds; until then there is nothing to set.
    if (field_kinds == nullptr) return 0;
    if (line.index < 0 || line.index >= field_kind_count) return pref_error;
    FieldKind& kind = field_kinds[line.index];
    kind.display_colour = line.colour;
    kind.display_symbol = line.symbol;
    return 0;
}

// Indexes are taken modulo the table size; masking keeps a negative index
// inside the table too.
static int apply_misc_glyph(char* text) {
    GlyphLine line;
    if (!read_glyph_line(text, line)) return pref_error;
    // The mask equals a modulo only while misc_glyph_count is a power of two; keep it one when
    // resizing the table.
    size_t at = static_cast<size_t>(line.index) & (misc_glyph_count - 1);
    misc_glyph_colours[at] = line.colour;
    misc_glyph_symbols[at] = line.symbol;
    return 0;
}

static int apply_class_colour(char* text) {
    char* fields[2];
    if (!split_exactly(text, 2, fields, 1)) return pref_error;
    size_t at = static_cast<size_t>(field_number(fields[0])) & (item_class_code_count - 1);
    // A zero colour leaves the class's present colour alone.
    set_nonzero(class_colours[at], static_cast<uint8_t>(field_number(fields[1])));
    return 0;
}

static int apply_colour_row(char* text) {
    char* fields[5];
    if (!split_exactly(text, 5, fields, 1)) return pref_error;
    // The row number is masked like the glyph indexes, so colour_table_size must also stay a power
    // of two.
    ColourEntry& row = colour_table[static_cast<size_t>(field_number(fields[0])) & (colour_table_size - 1)];
    row.bios_colour = static_cast<uint8_t>(field_number(fields[1]));
    row.red = static_cast<uint8_t>(field_number(fields[2]));
    row.green = static_cast<uint8_t>(field_number(fields[3]));
    row.blue = static_cast<uint8_t>(field_number(fields[4]));
    return 0;
}

// The text is the trigger alone; the action comes from action_buffer as the last "A" line left it.
static int apply_macro(const char* text) {
    char trigger[action_buffer_size];
    decode_key_text(trigger, sizeof trigger, text);
    return define_macro(trigger, action_buffer.data()) == 0 ? 0 : pref_error;
}

static int apply_keymap(char* text) {
    char* fields[2];
    if (!split_exactly(text, 2, fields, 1)) return pref_error;
    long key_set = field_number(fields[0]);
    if (key_set < 0 || key_set >= keymap_key_set_count) return pref_error;
    char keys[action_buffer_size];
    decode_key_text(keys, sizeof keys, fields[1]);
    // The field must decode to exactly one character, so an empty key or a longer sequence is
    // refused. The cast below keeps characters above 127 from becoming negative key codes.
    if (std::strlen(keys) != 1) return pref_error;
    set_keymap_action(static_cast<int>(key_set), static_cast<uint8_t>(keys[0]), action_buffer.data());
    return 0;
}

static int apply_option_value(const char* key, uint8_t value) {
    int row = find_option_row(key);
    // An unknown option name is ignored rather than reported, so the rest of the file is
    // unaffected by it.
    if (row < 0) return 0;
    option_table[static_cast<size_t>(row)].value = value;
    // The table alone isn't enough: the sync has to follow each change. With a character in play
    // it is limited to the world and player parts.
    sync_option_table(character_in_play ? OPTION_SYNC_WORLD | OPTION_SYNC_PLAYER : OPTION_SYNC_ALL);
    return 0;
}

static int apply_projection_colours(char* text) {
    char* letters = std::strchr(text, ':');
    if (!letters) return pref_error;
    *letters++ = '\0';
    const int32_t type = projection_type_lookup ? projection_type_lookup(text) : 0;
    if (type <= 0 || type >= projection_colour_count) return pref_error;
    char*& entry = projection_colour_letters[static_cast<size_t>(type)];
    text_release(entry);
    entry = text_duplicate(letters);
    return 0;
}

static bool skipped_pref_line(const char* line) {
    // A line that merely starts with white space is skipped whole, so commands must begin in the
    // first column. The cast is needed because isspace is undefined for negative char values.
    return line[0] == '\0' || std::isspace(static_cast<unsigned char>(line[0])) || line[0] == '#';
}

// The line must be writable, since handlers may split it in place. For "K:12:3:0x40" the kind
// handler receives "12:3:0x40". Testing line[1] is in bounds because empty lines have already been
// skipped.
int apply_pref_line(char* line) {
    if (skipped_pref_line(line)) return 0;
    if (line[1] != ':') return pref_error;
    char* text = line + 2;
    switch (line[0]) {
        // The nested load's result becomes this line's own result.
        case '%': return load_pref_file(text);
        case 'R': return apply_race_glyph(text);
        case 'K': return apply_kind_glyph(text);
        case 'U': return apply_class_glyph(text);
        case 'F': return apply_terrain_glyph(text, false);
        case 'W': return apply_terrain_glyph(text, true);
        case 'T': return apply_field_glyph(text);
        case 'S': return apply_misc_glyph(text);
        case 'E': return apply_class_colour(text);
        case 'V': return apply_colour_row(text);
        case 'A': decode_key_text(action_buffer.data(), action_buffer.size(), text); return 0;
        case 'P': return apply_macro(text);
        case 'C': return apply_keymap(text);
        case 'X': return apply_option_value(text, 0);
        case 'Y': return apply_option_value(text, 1);
        case 'Z': return apply_projection_colours(text);
        default: return pref_error;
    }
}

// ---------------------------------------------------------------- files

static void report_pref_error(int code, int line_number, const char* path, const char* line) {
    // Sized for a full path or a full line plus the fixed wording, as both messages share the
    // buffer.
    char message[info_line_size + file_path_size + 64];
    format_into(message, sizeof message, "Error %d in line %d of file '%s'.", code, line_number, path);
    show_message(message);
    format_into(message, sizeof message, "Parsing '%s'", line);
    show_message(message);
    show_message(nullptr);
}

// These two adapters drop the extra int so that the loaders fit the callback signatures of
// ConditionalFileKind.
static int include_pref_file(const char* name, int) { return load_pref_file(name); }
static int apply_pref_file_line(char* line, int) { return apply_pref_line(line); }

static const ConditionalFileKind pref_file_kind = {&pref_condition_rules, include_pref_file, apply_pref_file_line,
                                                   report_pref_error};

// Returns -1 when the file can't be opened, which callers can tell apart from the positive
// pref_error; otherwise the result of processing the lines.
int load_pref_file_at_path(const char* path) {
    FILE* file = open_text_file(path, "r");
    if (!file) return -1;
    int result = process_conditional_lines(file, path, 0, pref_file_kind);
    close_text_file(file);
    return result;
}

// A name too long for the path buffer would open some other file: it counts
// as missing.
static int load_pref_file_in(LibDir dir, const char* name) {
    char path[file_path_size];
    if (join_path(path, sizeof path, lib_dir_path(dir), name) != 0) return -1;
    return load_pref_file_at_path(path);
}

// The user directory is read second, so its settings override those from the pref directory. A
// positive error in the first file stops the load, but a missing one (-1) does not. Once the
// second step is reached, its result alone is returned.
int load_pref_file(const char* name) {
    int result = load_pref_file_in(LibDir::Pref, name);
    if (result > 0) return result;
    return load_pref_file_in(LibDir::User, name);
}

// ---------------------------------------------------------------- hooks

// Nothing on this platform needs to prepare for, or tidy after, a new file.
void begin_file_access() {}
void end_file_access() {}

int gates_closing_first_check() { return 0; }
int gates_closing_second_check() { return 0; }

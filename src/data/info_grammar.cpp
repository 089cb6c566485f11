/*
 * Turns lettered data files into records: parse_edit_text_file opens a file and runs a parser over
 * it, and a parser that fills an InfoFileGrammar calls parse_info_lines to walk the lines. That
 * loop checks the version and the record order itself and hands the rest to the grammar's
 * callbacks, which can use the helpers here for numbers, colours, activations, flags and text
 * blocks. Failures travel up as non-zero codes. The parse position and the line buffer must stay
 * untouched after a failure, because quit_info_parse_error reports from them before it ends the
 * program.
 */
#include "data/info_grammar.h"

#include <climits>
#include <cstring>

#include "data/lib_paths.h"
#include "terminal/colours.h"
#include "terminal/file_io.h"
#include "terminal/format.h"
#include "terminal/quit.h"
#include "terminal/memory.h"
#include "terminal/message_log.h"

int info_parse_record = -1;
int info_parse_line = -1;

// Indexed by error code, so the order must follow the info_error constants: code 5 gives "invalid
// flag specification". Slot 0 is null because 0 means success.
static constexpr std::array<const char*, 10> error_names = {
    nullptr,
    "parse error",
    "obsolete file",
    "missing record header",
    "non-sequential records",
    "invalid flag specification",
    "undefined directive",
    "out of memory",
    "coordinates out of bounds",
    "too few arguments",
};

const char* info_error_name(int code) {
    // Refusing codes below 1 keeps the null slot from reaching a "%s" and a negative code from
    // becoming a huge index.
    if (code < 1 || code >= static_cast<int>(error_names.size())) return "unknown";
    return error_names[static_cast<size_t>(code)];
}

int read_info_number(const char* text) {
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    bool negative = false;
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    long long value = 0;
    while (*p >= '0' && *p <= '9') {
        // Digits past the limit are consumed but no longer added, so value stays below about ten
        // times INT_MAX and cannot overflow long long. "99999999999" stops growing at 9999999999
        // and is then clamped to INT_MAX.
        if (value <= INT_MAX) value = value * 10 + (*p - '0');
        ++p;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

int colour_letter_to_index(char letter) {
    // strchr also finds the terminating NUL, so without this test an empty letter would yield the
    // length of colour_letters as an index.
    if (letter == '\0') return -1;
    const char* at = std::strchr(colour_letters, letter);
    return at ? static_cast<int>(at - colour_letters) : -1;
}

// A keyword's position is the activation number kept in records, from "SUNLIGHT" at 1 to
// "BRAND_COLD" at 79. Reordering would change the meaning of numbers already stored in compiled
// files.
static constexpr std::array<const char*, activation_count + 1> activation_keywords = {
    nullptr,        "SUNLIGHT",      "BO_MISS_1",     "BA_POIS_1",        "BO_ELEC_1",      "BO_ACID_1",
    "BO_COLD_1",    "BO_FIRE_1",     "BA_COLD_1",     "BA_FIRE_1",        "DRAIN_1",        "BA_COLD_2",
    "BA_ELEC_2",    "DRAIN_2",       "VAMPIRE_1",     "BO_MISS_2",        "BA_FIRE_2",      "BA_COLD_3",
    "BA_ELEC_3",    "WHIRLWIND",     "VAMPIRE_2",     "CALL_CHAOS",       "ROCKET",         "DISP_EVIL",
    "BA_MISS_3",    "DISP_GOOD",     "CONFUSE",       "SLEEP_II",         "QUAKE",          "TERROR",
    "TELE_AWAY",    "BANISH_EVIL",   "GENOCIDE",      "MASS_GENO",        "CHARM_ANIMAL",   "CHARM_UNDEAD",
    "CHARM_OTHER",  "CHARM_ANIMALS", "CHARM_OTHERS",  "SUMMON_ANIMAL",    "SUMMON_PHANTOM", "SUMMON_ELEMENTAL",
    "SUMMON_DEMON", "SUMMON_UNDEAD", "CURE_LW",       "CURE_MW",          "CURE_POISON",    "REST_LIFE",
    "REST_ALL",     "CURE_700",      "CURE_1000",     "ESP",              "BERSERK",        "PROT_EVIL",
    "RESIST_ALL_1", "SPEED",         "XTRA_SPEED",    "WRAITH",           "INVULN",         "TELEPORT_1",
    "LITE_AREA",    "MAP_LITE",      "DETECT_ALL",    "DETECT_XTRA",      "ID_FULL",        "ID_PLAIN",
    "RUNE_EXPLO",   "RUNE_PROT",     "SATIATE",       "DEST_DOOR",        "STONE_MUD",      "RECHARGE",
    "ALCHEMY",      "DIM_DOOR",      "TELEPORT_2",    "RECALL",           "RESIST_ALL_2",   "TELE_MONSTER",
    "BRAND_FIRE",   "BRAND_COLD",
};

const char* activation_keyword(int index) {
    if (index < 1 || index > activation_count) return nullptr;
    return activation_keywords[static_cast<size_t>(index)];
}

// Shows a message built from one of our own formats and one outside text.
static void show_message_with_text(const char* format, const char* text) {
    char message[info_line_size + 128];
    format_into(message, sizeof message, format, text);
    show_message(message);
}

int activation_index_by_name(const char* word) {
    // Starts at 1 because slot 0 is null and strcmp must not see it. This also leaves 0 free to
    // report a miss.
    for (int i = 1; i <= activation_count; ++i)
        if (std::strcmp(activation_keywords[static_cast<size_t>(i)], word) == 0) return i;
    show_message_with_text("Unknown activation '%s'.", word);
    return 0;
}

void info_block_allocate(InfoTextBlock& block, uint32_t capacity) {
    // Releasing first prevents a leak on reload. The grows setting is left alone by both
    // functions, so it survives a new allocation.
    info_block_release(block);
    block.bytes = mem_allocate_cleared<char>(capacity);
    block.capacity = capacity;
    block.used = 0;
}

void info_block_release(InfoTextBlock& block) {
    // The release needs the allocated size, so capacity may be cleared only afterwards.
    block.bytes = static_cast<char*>(mem_release(block.bytes, block.capacity));
    block.capacity = 0;
    block.used = 0;
}

// Doubles the block until need bytes fit, keeping its contents.
static void info_block_grow(InfoTextBlock& block, uint64_t need) {
    // Doubling is done in 64 bits and stops below twice need; the caller's limit on need therefore
    // makes the result fit the 32-bit capacity. A block of 40960 bytes asked for 41000 becomes
    // 81920.
    uint64_t capacity = block.capacity > 0 ? block.capacity : 1024;
    while (capacity < need) capacity *= 2;
    char* bytes = mem_allocate_cleared<char>(capacity);
    // A block that was never allocated has no bytes to copy; its cleared memory already supplies
    // the zero at offset 0.
    if (block.bytes) std::memcpy(bytes, block.bytes, block.capacity);
    mem_release(block.bytes, block.capacity);
    block.bytes = bytes;
    block.capacity = static_cast<uint32_t>(capacity);
}

int store_info_text(InfoTextBlock& block, uint32_t& offset, const char* text) {
    uint64_t length = std::strlen(text);
    // The slack keeps room for the separating NUL and the final count.
    uint64_t need = uint64_t{block.used} + length + 8;
    // A fixed block fails here before anything is written, leaving both the block and offset
    // unchanged.
    if (need > block.capacity) {
        if (!block.grows || need > UINT32_MAX / 2) return info_error_out_of_memory;
        info_block_grow(block, need);
    }
    // Between calls used points at the NUL of the last text. In an empty block "Sword" gets offset
    // 1 and leaves used at 6; "Axe" for the next record then gets offset 7. With offset already
    // set, the copy starts on that NUL and so joins the texts.
    if (offset == 0) offset = ++block.used;
    std::memcpy(block.bytes + block.used, text, length + 1);
    block.used += static_cast<uint32_t>(length);
    return 0;
}

// "%d.%d.%d" equal to the expected version.
static bool version_line_matches(const char* text) {
    const int expected[3] = {info_version_major, info_version_minor, info_version_patch};
    const char* p = text;
    for (int part = 0; part < 3; ++part) {
        if (part > 0 && *p++ != '.') return false;
        // read_info_number does not tell where it stopped, so the lines below walk over the same
        // characters again. They also demand a digit, since missing digits would read as 0.
        int value = read_info_number(p);
        while (*p == ' ') ++p;
        if (*p == '-' || *p == '+') ++p;
        if (*p < '0' || *p > '9') return false;
        while (*p >= '0' && *p <= '9') ++p;
        if (value != expected[part]) return false;
    }
    // Text after the third number is ignored, so "2.8.1 beta" matches as well.
    return true;
}

int parse_info_lines(FILE* file, char* line, const InfoFileGrammar& grammar) {
    info_parse_record = -1;
    info_parse_line = -1;
    // Files without a version line start as if it had been seen, which turns off both version
    // checks.
    bool version_seen = !grammar.has_version_line;
    bool have_record = false;
    int last_index = -1;

    while (read_text_line(file, line, info_line_size) == 0) {
        // Blank and comment lines count too, so the reported number matches the position in the
        // file, starting from 0.
        ++info_parse_line;
        if (line[0] == '\0' || line[0] == '#') continue;
        if (grammar.is_comment && grammar.is_comment(line)) continue;
        if (line[1] != ':') return info_error_parse;
        char letter = line[0];
        char* text = line + 2;

        // In a file without a version line, "V" is an ordinary letter and goes on to apply_line.
        if (grammar.has_version_line && letter == 'V') {
            if (!version_line_matches(text)) return info_error_obsolete;
            version_seen = true;
            continue;
        }
        if (!version_seen) return info_error_obsolete;

        if (letter == 'N') {
            int index = read_info_number(text);
            char* name = nullptr;
            if (grammar.has_names) {
                // The name is whatever follows the second colon: "N:12:Dagger" gives index 12 and
                // "Dagger".
                name = std::strchr(text, ':');
                if (!name || name[1] == '\0') return info_error_parse;
                ++name;
            }
            // Indexes must rise but may leave gaps: 3 then 7 passes, a second 7 fails. As
            // last_index starts at -1, negative indexes fail too.
            if (index <= last_index) return info_error_non_sequential;
            if (index >= grammar.record_count) return grammar.index_beyond_count_error;
            last_index = index;
            have_record = true;
            // Set before begin_record runs, so an error there is reported against the new record,
            // while the checks above still report the previous one.
            info_parse_record = index;
            int result = grammar.begin_record ? grammar.begin_record(grammar.context, index, name) : 0;
            if (result) return result;
            continue;
        }
        if (!have_record) return info_error_missing_record;
        int result = grammar.apply_line ? grammar.apply_line(grammar.context, letter, text)
                                        : info_error_undefined_directive;
        if (result) return result;
    }

    // Count the NUL of the last text as part of each block.
    if (grammar.names) ++grammar.names->used;
    if (grammar.texts) ++grammar.texts->used;
    // A file that needs a version line but holds nothing except blanks and comments ends here as
    // obsolete.
    return version_seen ? 0 : info_error_obsolete;
}

// The first table holding the keyword wins, so the order of words matters if two tables share a
// name. Setting a bit twice does no harm.
int match_flag_keyword(const char* keyword, std::span<const FlagWordRef> words, const char* miss_format) {
    for (const FlagWordRef& ref : words) {
        for (size_t bit = 0; bit < ref.table->size(); ++bit) {
            const char* name = (*ref.table)[bit];
            if (name && std::strcmp(name, keyword) == 0) {
                *ref.word |= uint32_t{1} << bit;
                return 0;
            }
        }
    }
    show_message_with_text(miss_format, keyword);
    return 1;
}

static bool is_flag_separator(char c) { return c == ' ' || c == '|'; }

int apply_flag_keywords(char* text, int (*match)(void* record, const char* keyword), void* record) {
    char* start = text;
    for (;;) {
        char* end = start;
        while (*end && !is_flag_separator(*end)) ++end;
        // Must be noted before the separator is overwritten with a NUL, after which the end of the
        // line could not be told from a cut.
        bool last = *end == '\0';
        *end = '\0';
        if (match(record, start) != 0) return info_error_bad_flag;
        if (last) return 0;
        start = end + 1;
        while (is_flag_separator(*start)) ++start;
        // Trailing separators end the line here instead of passing an empty keyword to match. "A |
        // B |" yields just "A" and "B".
        if (*start == '\0') return 0;
    }
}

void quit_info_parse_error(const char* text_file, int code, const char* line) {
    // Sized for a full data line plus the fixed words around it, and reused for each message in
    // turn.
    char message[info_line_size + 128];
    format_into(message, sizeof message, "Error %d at line %d of '%s'.", code, info_parse_line, text_file);
    show_message(message);
    format_into(message, sizeof message, "Record %d contains a '%s' error.", info_parse_record,
                  info_error_name(code));
    show_message(message);
    show_message_with_text("Parsing '%s'.", line);
    show_message(nullptr);
    format_into(message, sizeof message, "Error in '%s' file.", text_file);
    quit_with_message(message);
}

void parse_edit_text_file(const char* file_name, int (*parse)(FILE* file, char* line)) {
    char line[info_line_size];
    FILE* file = nullptr;
    // The buffer holds the path just until the file is open, then becomes the line buffer. A
    // failed join leaves file null and so shares the quit below.
    if (join_path(line, sizeof line, lib_dir_path(LibDir::Edit), file_name) == 0) file = open_text_file(line, "r");
    if (!file) quit_formatted("Cannot open '%s' file.", file_name);
    const int code = parse(file, line);
    // Closed before code is tested because the report does not return.
    close_text_file(file);
    if (code) quit_info_parse_error(file_name, code, line);
}

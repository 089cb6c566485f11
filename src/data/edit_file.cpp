/*
 * Reads conditional text files line by line and evaluates the condition language they use.
 * process_edit_file opens a file and hands it to process_conditional_lines, where a "?:" line
 * decides whether the lines after it are skipped, a "%" line goes to the kind's include callback
 * and the rest go to its apply callback. For edit files those callbacks lead back to
 * process_edit_file and to apply_edit_line. Conditions are worked out by evaluate_condition and
 * evaluate_expression, which call each other for nested brackets and cut the line in place. The
 * include depth and the cycle mark are shared by all files being read, whatever their kind.
 */
#include "data/edit_file.h"

#include <cctype>
#include <cstring>

#include "data/array_limits.h"
#include "data/info_grammar.h"
#include "data/lib_paths.h"
#include "data/quests.h"
#include "platform/ibm_display.h"
#include "terminal/file_io.h"
#include "terminal/format.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"

// A NUL is not printable, so the end of the text ends a word too and the scan in
// evaluate_condition needs no test of its own for it.
static bool ends_word(char c) {
    return !std::isprint(static_cast<unsigned char>(c)) || c == ' ' || c == '[' || c == ']';
}

static void skip_white_space(char*& s) {
    while (std::isspace(static_cast<unsigned char>(*s))) ++s;
}

// Cuts the character at s (unless it ends the text) and moves past it.
static char consume_terminator(char*& s) {
    char c = *s;
    // Staying on the final NUL keeps later reads inside the buffer: a further call gives '\0'
    // again.
    if (c != '\0') *s++ = '\0';
    return c;
}

// Folds the operands into a verdict as they are read. "[AND 1 0]" starts at "1", keeps it for the
// operand "1", and turns to "0" at the operand "0", whose terminator "]" also ends the loop. An
// unknown operator still consumes its operands, so the cursor ends up in the right place, and the
// verdict stays condition_unknown.
static std::string evaluate_expression(char*& s, char& terminator, const ConditionRules& rules) {
    ++s;  // the "["
    char t = '\0';
    std::string op = evaluate_condition(&s, &t, rules);
    // Every verdict is one of the fixed texts.
    const char* verdict = condition_unknown;
    bool first = true;
    std::string previous;

    // The starting verdict is the one for no operands: IOR has to find a true one, while the
    // others hold until an operand breaks them.
    if (op == "IOR") verdict = "0";
    if (op == "AND" || op == "NOT" || op == "EQU" || op == "LEQ" || op == "GEQ") verdict = "1";
    while (*s && t != ']') {
        std::string operand = evaluate_condition(&s, &t, rules);
        if (op == "IOR") {
            // A blank before the "]" produces an empty operand, which must not count as true.
            if (!operand.empty() && operand != "0") verdict = "1";
        } else if (op == "AND") {
            if (operand == "0") verdict = "0";
        } else if (op == "NOT") {
            if (!operand.empty() && operand != "0") verdict = "0";
        } else if (op == "EQU" || op == "LEQ" || op == "GEQ") {
            // The first operand has no neighbour to be compared with. The comparison is by text,
            // so "[LEQ 9 10]" gives "0" because '9' sorts after '1'.
            if (!first && !operand.empty()) {
                int order = std::strcmp(previous.c_str(), operand.c_str());
                bool holds = op == "EQU"   ? order == 0
                             : op == "LEQ" ? (rules.strict_order ? order < 0 : order <= 0)
                                           : (rules.strict_order ? order > 0 : order >= 0);
                if (!holds) verdict = "0";
            }
        }
        previous = std::move(operand);
        first = false;
    }
    // The text ran out before the "]", which overrides whatever the operands gave.
    if (t != ']') verdict = condition_unclosed;
    // Takes the character after this expression's own "]". In "[NOT [EQU a b]]" the inner call
    // thus hands the outer "]" to the outer loop, which stops there.
    terminator = consume_terminator(s);
    return verdict;
}

std::string evaluate_condition(char** cursor, char* terminator, const ConditionRules& rules) {
    char* s = *cursor;
    skip_white_space(s);
    std::string result;
    if (*s == '[') {
        result = evaluate_expression(s, *terminator, rules);
    } else {
        // The word becomes a string of its own only once its terminator is cut, so the cut has to
        // come before the lookup or the copy.
        char* word = s;
        while (!ends_word(*s)) ++s;
        *terminator = consume_terminator(s);
        if (word[0] == '$') {
            if (!rules.variable(word + 1, result)) result = condition_unknown;
        } else {
            result = word;
        }
    }
    *cursor = s;
    return result;
}

ConditionVariableHooks condition_variable_hooks = {nullptr, nullptr};

// The status of quest n; "0" for a quest that does not exist (or no quest
// array yet, as while "misc.txt" is read).
static std::string quest_status_text(const char* number) {
    int n = read_info_number(number);
    const QuestRecord* quest = quest_by_index(n);
    return std::to_string(quest ? quest->status : 0);
}

// SYS and GRAF are answered before the hook is asked, so an installed hook cannot change them.
bool shared_condition_variable(const char* name, std::string& value) {
    auto is = [name](const char* candidate) { return std::strcmp(name, candidate) == 0; };
    if (is("SYS")) value = display_module_name;
    else if (is("GRAF")) value = "old";
    else return condition_variable_hooks.shared && condition_variable_hooks.shared(name, value);
    return true;
}

static bool edit_variable(const char* name, std::string& value) {
    if (shared_condition_variable(name, value)) return true;
    // The hook has to come before the "QUEST" prefix test below, which would otherwise take
    // QUEST_NUMBER for the status of a quest numbered "_NUMBER".
    if (condition_variable_hooks.edit_only && condition_variable_hooks.edit_only(name, value)) return true;
    auto is = [name](const char* candidate) { return std::strcmp(name, candidate) == 0; };
    if (std::strncmp(name, "QUEST", 5) == 0) value = quest_status_text(name + 5);
    else if (is("VARIANT")) value = "KESTRUNE";
    else if (is("WILDERNESS")) value = option_on(opt::vanilla_town) ? "NONE" : "NORMAL";
    else return false;
    return true;
}

const ConditionRules edit_condition_rules = {edit_variable, false};

std::string evaluate_edit_condition(char** cursor, char* terminator) {
    return evaluate_condition(cursor, terminator, edit_condition_rules);
}

// With max 2, "a:b/c" gives "a" and "b/c": the loop stops once the last field has begun, so
// separators in the rest survive. fields needs room for at least one entry, as the first is set
// without a test.
int split_pref_fields(char* text, int max, char** fields, int mode) {
    int count = 1;
    fields[0] = text;
    char* t = text;
    while (count < max && *t) {
        if (*t == ':' || *t == '/') {
            *t++ = '\0';
            fields[count++] = t;
        } else if (*t == '\\') {
            // The backslash itself stays in the field; the test keeps t on the NUL when nothing
            // follows it.
            ++t;
            if (*t) ++t;
        } else if (mode == 1 && *t == '\'') {
            ++t;
            if (*t == '\\') ++t;
            if (*t) ++t;
            if (*t) *t++ = '\'';
        } else {
            ++t;
        }
    }
    return count;
}

// Nesting of the conditional files being read right now.
static int include_depth = 0;
// Set when an include reached the depth limit, until the nest has unwound to
// its outermost file.
static bool include_cycle = false;

// The first character alone decides, so a line that begins with a blank is skipped whole, whatever
// follows.
static bool skipped_line(const char* line) {
    return line[0] == '\0' || std::isspace(static_cast<unsigned char>(line[0])) || line[0] == '#';
}

// One level of the include nest, left however the file's reading ends: a
// quit hook may unwind through it.
namespace {
struct IncludeLevel {
    IncludeLevel() { ++include_depth; }
    ~IncludeLevel() {
        if (--include_depth == 0) include_cycle = false;
    }
    // A copy would count down on leaving without having counted up.
    IncludeLevel(const IncludeLevel&) = delete;
    IncludeLevel& operator=(const IncludeLevel&) = delete;
};
}  // namespace

int process_conditional_lines(FILE* file, const char* file_name, int mode, const ConditionalFileKind& kind) {
    const IncludeLevel level;
    char line[info_line_size];
    char copy[info_line_size];
    // Raised before a line is looked at, so reports count from 0 and include blank and comment
    // lines.
    int line_number = -1;
    bool bypass = false;
    int result = 0;
    while (read_text_line(file, line, sizeof line) == 0) {
        // Every file inside a cycle of includes stops, so that a file with
        // several such lines cannot multiply the work at each level.
        if (include_cycle) {
            if (include_depth > 1) break;
            // The nest has unwound to the outermost file, which carries on with its remaining
            // lines.
            include_cycle = false;
        }
        ++line_number;
        if (skipped_line(line)) continue;
        if (line[0] == '?' && line[1] == ':') {
            char* cursor = line + 2;
            char terminator;
            // Evaluated even while lines are being bypassed, so a later "?:1" ends a skipped
            // stretch. The exact text "0" is what skips: an unknown variable or an unclosed
            // expression lets the lines through.
            bypass = evaluate_condition(&cursor, &terminator, *kind.rules) == "0";
            continue;
        }
        if (bypass) continue;
        std::memcpy(copy, line, std::strlen(line) + 1);
        if (line[0] == '%') {
            // A file that includes itself would otherwise recurse without end.
            if (include_depth >= include_depth_limit) {
                kind.report(info_error_parse, line_number, file_name, copy);
                include_cycle = true;
            } else {
                // A lone "%" passes the empty text at its NUL instead of stepping beyond it.
                kind.include(line[1] ? line + 2 : line + 1, mode);
            }
            continue;
        }
        result = kind.apply(line, mode);
        if (result != 0) {
            kind.report(result, line_number, file_name, copy);
            break;
        }
    }
    return result;
}

static void report_edit_error(int code, int line_number, const char* file_name, const char* line) {
    char message[info_line_size + 128];
    format_into(message, sizeof message, "Error %d (%s) at line %d of '%s'.", code, info_error_name(code),
                  line_number, file_name);
    show_message(message);
    format_into(message, sizeof message, "Parsing '%s'.", line);
    show_message(message);
    show_message(nullptr);
}

static const ConditionalFileKind edit_file_kind = {&edit_condition_rules, process_edit_file, apply_edit_line,
                                                   report_edit_error};

int process_edit_file(const char* name, int mode) {
    // Tested here as well because apply_edit_line can arrive without passing the line loop's own
    // check.
    if (include_depth >= include_depth_limit) return info_error_parse;
    char path[file_path_size];
    if (join_path(path, sizeof path, lib_dir_path(LibDir::Edit), name) != 0) return -1;
    FILE* file = open_text_file(path, "r");
    if (!file) return -1;
    int result = process_conditional_lines(file, name, mode, edit_file_kind);
    close_text_file(file);
    return result;
}

int apply_edit_line(char* line, int mode) {
    if (skipped_line(line)) return 0;
    // An empty line has returned already, so line[1] is at worst the terminating NUL.
    if (line[1] != ':') return info_error_parse;
    switch (line[0]) {
        // The line loop handles "%" lines itself; this case serves a caller that passes a single
        // line, and here the included file's result is returned.
        case '%': return process_edit_file(line + 2, mode);
        case 'M': return apply_limit_line(line + 2);
        case 'Q': return apply_quest_line(line + 2, mode);
        default: return info_error_parse;
    }
}

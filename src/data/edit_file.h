// Edit files ("misc.txt", "q_info.txt"): lines with "?:" conditions and "%:"
// includes; the condition language and the line loop are shared with the
// preference files, which bring their own variables and line commands.
#pragma once

#include <cstdio>
#include <string>

// How one kind of file evaluates its conditions.
struct ConditionRules {
    // The value of the variable "$name" into value; false when unknown.
    bool (*variable)(const char* name, std::string& value);
    // LEQ and GEQ hold only while neighbours are strictly ordered.
    bool strict_order;
};

inline constexpr const char* condition_unknown = "?o?o?";
inline constexpr const char* condition_unclosed = "?x?x?";

// Evaluates one term at *cursor in place (cutting it with NULs) and moves the
// cursor past it; terminator gets the character that ended it ('\0' at the
// end of the text, ']' at the end of an expression).
std::string evaluate_condition(char** cursor, char* terminator, const ConditionRules& rules);

// The variables both kinds of file know: SYS, GRAF, MONOCHROME, RACE, CLASS
// and PLAYER.
bool shared_condition_variable(const char* name, std::string& value);

// The variables whose values live above this floor, answered by the game:
// shared gives MONOCHROME, RACE, CLASS and PLAYER; edit_only gives REALM1,
// REALM2, TOWN, LEVEL, QUEST_NUMBER and LEAVING_QUEST. The game installs
// them at start; until then those variables are unknown.
struct ConditionVariableHooks {
    bool (*shared)(const char* name, std::string& value);
    bool (*edit_only)(const char* name, std::string& value);
};
extern ConditionVariableHooks condition_variable_hooks;

// The variables and rules of edit files.
extern const ConditionRules edit_condition_rules;
std::string evaluate_edit_condition(char** cursor, char* terminator);

// Cuts text in place at ":" or "/" into at most max fields, the last holding
// the rest; "\" keeps the next character in the field, and in mode 1 a quote
// ("'") keeps the next one too. Gives the field count (at least 1).
int split_pref_fields(char* text, int max, char** fields, int mode);

// Nested includes deeper than this are reported and skipped.
inline constexpr int include_depth_limit = 16;

// One kind of conditional file, as the shared line loop runs it.
struct ConditionalFileKind {
    const ConditionRules* rules;
    // A "%:" line; the result is not examined.
    int (*include)(const char* name, int mode);
    // Any other line: 0 or an error code, which stops the file.
    int (*apply)(char* line, int mode);
    // Shows the report of a failing line (a copy made before it was applied).
    void (*report)(int code, int line_number, const char* file_name, const char* line);
};

// Runs the open file: 0, or the code of the failing line that stopped it.
int process_conditional_lines(FILE* file, const char* file_name, int mode, const ConditionalFileKind& kind);

// Processes a file of the "edit" directory: 0, the first failing line's code,
// or -1 when the file cannot be opened (nothing is shown). The mode flags go
// to every line and included file: bit 0 admits quest texts and names, bit 1
// quest records and names.
int process_edit_file(const char* name, int mode);

// One edit-file line (may be cut in place): 0 or an error code.
int apply_edit_line(char* line, int mode);

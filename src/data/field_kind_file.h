// The field kinds of "t_info.txt": glyph, priority, kind type, starting
// counter, data bytes, info flags and the handler bound to each action slot.
// Read at the start of every game, together with the level's field pool.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>

#include "level/field_actions.h"

struct FieldKind {
    uint8_t display_colour;  // what the map draws
    uint8_t display_symbol;
    uint8_t default_colour;  // from the file
    uint8_t default_symbol;
    uint8_t priority;        // order in a grid's chain, higher first
    uint8_t type;            // groups kinds for the runners, culling and detection
    int16_t counter;         // a new field's counter
    std::array<FieldActionHandler, FIELD_ACTION_SLOT_COUNT> actions;  // null: none
    std::array<uint8_t, 8> data;
    uint16_t info;
    char* name;  // owned; null for a kind the file leaves out
};

// field_kind_count kinds, null until allocated.
extern FieldKind* field_kinds;
extern uint16_t field_kind_count;

// Allocates count kinds, zeroed (kept to what a field's kind can name),
// releasing earlier ones with their names.
void allocate_field_kinds(int count);

// Allocates the kinds and the field pool from the limits of "misc.txt",
// parses "t_info.txt" and quits on any failure; 0.
int load_field_kinds();

// Parses an open "t_info.txt" into the allocated kinds: 0 or an error code.
int parse_field_kind_text_file(FILE* file, char* line);

// 0 when the keyword names an info flag (now set), else 1 after "Unknown
// field info-flag '%s'.".
int match_field_info_flag_name(FieldKind& kind, const char* keyword);

// Binds the slot of a "slot,NAME" word (cut in place at the comma) to the
// handler of that name: 0, or 1 when the word is malformed or, after the
// same message as an unknown flag, when the name is unknown.
int match_field_action_name(FieldKind& kind, char* word);

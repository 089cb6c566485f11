// The field kinds of "t_info.txt": glyph, priority, kind type, starting
// counter, data bytes, info flags and the handler bound to each action slot.
// Read at the start of every game, together with the level's field list.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>

// A handler gets the list link that holds its field (a grid's head or the
// next link of the field before it) and the event's data record, or null.
// It may delete its own field through that link.
using FieldActionHandler = void (*)(int16_t* link, void* data);

inline constexpr int FIELD_ACTION_SLOT_COUNT = 20;

struct FieldActionRow {
    FieldActionHandler handler;  // null for "nothing"
    const char* name;
};

// The handlers and the level's field list are the game's: it installs the
// lookup of a handler by name (null when unknown) and the allocation of the
// list at start. Until then every name is unknown and no list is made.
struct FieldKindHooks {
    const FieldActionRow* (*find_action)(const char* name);
    void (*allocate_field_list)(int size);
};
extern FieldKindHooks field_kind_hooks;

// Info flags, named by the keywords of the field kinds' "I:" lines.
inline constexpr uint16_t FIELD_INFO_TEMP = 0x0001;       // counts down and expires
inline constexpr uint16_t FIELD_INFO_FEAT = 0x0002;       // drawn as terrain, objects over it
inline constexpr uint16_t FIELD_INFO_VIS = 0x0004;        // visible
inline constexpr uint16_t FIELD_INFO_MARK = 0x0008;       // known to the player
inline constexpr uint16_t FIELD_INFO_TRANS = 0x0010;
inline constexpr uint16_t FIELD_INFO_NO_LOOK = 0x0020;    // skipped by look
inline constexpr uint16_t FIELD_INFO_NFT_LOOK = 0x0040;   // a failed unlock or bash
inline constexpr uint16_t FIELD_INFO_MERGE = 0x0080;      // a new one adds its counter
inline constexpr uint16_t FIELD_INFO_NO_ENTER = 0x0100;   // blocks movement
inline constexpr uint16_t FIELD_INFO_NO_MAGIC = 0x0200;   // blocks projections
inline constexpr uint16_t FIELD_INFO_NO_OBJECT = 0x0400;  // nothing may be dropped there
inline constexpr uint16_t FIELD_INFO_PERM = 0x0800;       // never altered
inline constexpr uint16_t FIELD_INFO_IGNORE = 0x1000;     // drawn like FEAT
inline constexpr uint16_t FIELD_INFO_XXX12 = 0x2000;      // asked for by the random trap placer
inline constexpr uint16_t FIELD_INFO_XXX13 = 0x4000;
inline constexpr uint16_t FIELD_INFO_XXX14 = 0x8000;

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

// Allocates the kinds and the level's field list from the limits of
// "misc.txt", parses "t_info.txt" and quits on any failure; 0.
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

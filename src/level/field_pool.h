// The level's fields: typed, counted things lying on grids (traps, runes,
// locks, corpses, entrances). One pool of records with slot 0 reserved, a
// chain per grid in descending priority, and the runners that hand an event
// on a grid to the action slots of its fields.
#pragma once

#include <array>
#include <cstdint>

#include "level/field_actions.h"

struct GridCell;

// Kind types the pool and its callers tell apart.
inline constexpr uint8_t FIELD_TYPE_TRAP = 1;
inline constexpr uint8_t FIELD_TYPE_DOOR = 2;   // locks and jams
inline constexpr uint8_t FIELD_TYPE_ENTRANCE = 3;
inline constexpr uint8_t FIELD_TYPE_CORPSE = 7;

// Field kinds the code places by number.
inline constexpr int FIELD_KIND_DOORWAY_OBSTACLE = 1;
inline constexpr int FIELD_KIND_GLYPH = 2;  // the warding glyph
inline constexpr int FIELD_KIND_EXPLOSIVE_RUNE = 3;
inline constexpr int FIELD_KIND_CORPSE = 4;
inline constexpr int FIELD_KIND_SKELETON = 5;
inline constexpr int FIELD_KIND_TRAP_DOOR = 6;
inline constexpr int FIELD_KIND_LOCK = 32;
inline constexpr int FIELD_KIND_JAM = 33;

inline constexpr int16_t FIELD_COUNTER_MAX = 32767;

struct FieldRecord {
    uint8_t colour;
    uint8_t symbol;
    int16_t kind;  // 0: a free record
    int16_t y;
    int16_t x;
    int16_t next;  // next field of the same grid, 0 at the end
    uint16_t info;
    std::array<uint8_t, 8> data;
    std::array<FieldActionHandler, FIELD_ACTION_SLOT_COUNT> actions;
    int16_t counter;
    uint8_t priority;  // higher lies first in the grid's chain
};

// The pool: field_capacity records, slot 0 never used.
extern FieldRecord* field_list;
extern int16_t field_capacity;
// One past the highest slot handed out since the last wipe; starts at 1.
extern int16_t field_high_water;
extern int16_t field_live_count;
// The link holding the field that the last placement made or merged into,
// so that its caller can run the creation slot; null when there is none.
extern int16_t* field_newest_link;

// Allocates the pool, zeroed, for capacity records (kept to what a field
// index can reach), releasing an earlier one.
void allocate_field_list(int capacity);

// Zeroes the record and copies from the kind its glyph, priority, counter,
// info flags, data bytes and handlers.
void field_init_from_kind(FieldRecord& record, int kind);

// Copies a prepared record into the list at link (a grid's head), before the
// first field of equal or lower priority, or merges it. The new index, or 0
// when the pool is full.
int16_t field_insert_sorted(const FieldRecord& record, int16_t* link);

// A field of the kind on the grid: its index, or 0 for a kind out of range
// or a full pool. The caller runs the creation slot itself.
int16_t field_place(int y, int x, int kind);

// Runs the field's handler for the slot, when it has one: whether the field
// still exists afterwards.
bool field_run_slot(int16_t* link, int slot, void* data);
// Runs the slot on every field of the list, highest priority first: on the
// fields the list held when the walk began, each through the link that holds
// it at its turn.
void field_run_slot_list(int16_t* link, int slot, void* data);
// Runs the slot on the first field that has a handler for it: the link that
// held it, or the list's end link when none has one.
int16_t* field_run_slot_first(int16_t* link, int slot, void* data);
// Runs the raise slot on every field of the kind type that has one, walking
// as field_run_slot_list does: whether any field was deleted.
bool field_run_raise_slot(int16_t* link, int type, void* data);

// The link holding the field, found through its grid; null when it is in no
// grid's list.
int16_t* field_link_of(int16_t index);
// The link of the first field of the kind type, or the list's end link.
int16_t* field_find_type(int16_t* link, int type);
// The same among fields that are both visible and known.
int16_t* field_find_known_type(int16_t* link, int type);
// Every field of the type in the list becomes visible and known and its grid
// is redrawn: whether there was any.
bool field_detect_type(int16_t first, int type);
// The info flags of the whole list, OR-ed and masked.
uint16_t field_list_flags(int16_t first, uint16_t mask);

// Deletion: each zeroes the record and lowers the live count.
void field_remove_at_link(int16_t* link);
void field_remove(int16_t index);
// Without redrawing; the link ends up 0.
void field_remove_list(int16_t* link);
void field_clear_cell(GridCell& cell);
void field_clear_grid(int y, int x);

// Every tenth game turn, temporary fields count down and expire.
void field_process_turn();
// Culls at least count fields, least important and farthest first, then
// closes the holes; with 0 it only closes the holes.
void field_compact(int count);
// Empties every grid's list and the pool.
void field_wipe_all();
// Each field takes its glyph again from its kind and runs its load slot.
void field_reload_all();
// The debug check of every grid's list, reported on the message line.
void field_check_consistency();

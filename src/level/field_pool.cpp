/*
 * Keeps fields in one array and threads them by index into a chain for each grid. A link is the
 * address of the index naming a field, either the grid's head or the previous record's next, so
 * inserting or removing rewrites a single value. Kind 0 marks a free record and index 0 ends a
 * chain. Handlers may delete fields or place new ones while an event runs, so the runners over
 * whole lists copy the indices first and look up each link afresh. Compaction moves records, after
 * which indices and links held elsewhere are stale.
 */
#include "level/field_pool.h"

#include <algorithm>
#include <vector>

#include "data/field_kind_file.h"
#include "game/game_loop.h"
#include "level/geometry.h"
#include "level/grid.h"
#include "level/level_gen.h"
#include "level/map_display.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "terminal/format.h"
#include "terminal/memory.h"
#include "terminal/message_log.h"
#include "terminal/rng.h"

FieldRecord* field_list = nullptr;
// While this is 0, is_field_index refuses every index, so the chain walks end at once.
int16_t field_capacity = 0;
int16_t field_high_water = 1;
int16_t field_live_count = 0;
int16_t* field_newest_link = nullptr;

namespace {

// Index 0 fails too, which lets the same test find the end of a chain.
bool is_field_index(int index) { return index > 0 && index < field_capacity; }

// A chain never holds more fields than the pool, so a walk that takes more
// steps is going round a broken chain and stops.
struct ChainWalk {
    int steps = 0;
    // The steps add up over the life of the object, so each walk needs a new one.
    bool more(const int16_t* link) { return is_field_index(*link) && steps++ < field_capacity; }
};

const FieldKind* kind_of(const FieldRecord& field) {
    if (field_kinds == nullptr || field.kind <= 0 || field.kind >= field_kind_count) return nullptr;
    return &field_kinds[field.kind];
}

// Type 0 stands for a free record or a kind outside the table.
int kind_type_of(const FieldRecord& field) {
    const FieldKind* kind = kind_of(field);
    return kind ? kind->type : 0;
}

// The maxima are exclusive: with bounds 0 and 66 this accepts 1 to 64, leaving out the outermost
// grids.
bool strictly_inside_level(int y, int x) {
    return y > level_min_y && y < level_max_y - 1 && x > level_min_x && x < level_max_x - 1;
}

void redraw_after_removal(int y, int x) {
    if (level_ready && strictly_inside_level(y, x)) memorize_and_redraw_grid(y, x);
}

// Hands out a free record: fresh slots first, then holes; 0 when full.
int16_t take_field_slot() {
    // The slot is not marked as taken here; it stops being free once the caller stores a nonzero
    // kind. With a capacity of 100 the slots 1 to 99 can be used, and the search for holes starts
    // only when the top is reached.
    if (field_high_water < field_capacity) return field_high_water++;
    for (int16_t i = 1; i < field_capacity; ++i)
        if (field_list[i].kind == 0) return i;
    if (level_ready) show_message("Too many fields!");
    return 0;
}

// Runs a slot on a field named by index, through the link that holds it; a
// field in no grid's list gets a link of its own, so that its handler can
// still delete it. Whether the field still exists afterwards.
bool run_slot_of_index(int16_t index, int slot, void* data) {
    int16_t own_link = index;
    int16_t* link = field_link_of(index);
    return field_run_slot(link ? link : &own_link, slot, data);
}

// Runs the exit slot, then deletes the field unless its handler did.
void expire_field(int16_t index) {
    // False means that the handler has already deleted the field, leaving nothing to do.
    if (!run_slot_of_index(index, FIELD_SLOT_EXIT, nullptr)) return;
    if (field_list[index].kind == 0) return;
    int16_t own_link = index;
    // Looked up again, because the handler may have altered the chain and moved the field to
    // another link.
    int16_t* link = field_link_of(index);
    field_remove_at_link(link ? link : &own_link);
}

// How much a field is worth keeping when the pool must be culled.
int field_importance(const FieldRecord& field) {
    const FieldKind* kind = kind_of(field);
    switch (kind ? kind->type : 0) {
        case 0: return 0;
        case 1: return 100;
        case 2: return 80;
        case 3: return 255;
        case 4: return 250;
        case 5: return 150;
        case 6:
            // Keeps the division below from dividing by zero. With a kind counter of 10, a field
            // at 10 scores 60, at 5 it scores 40, and at 100 the 420 is cut to 255.
            if (kind->counter == 0) return 50;
            // A counter merged far above its start would wrap as a byte and
            // make the field the first to go.
            return std::clamp(field.counter * 40 / kind->counter + 20, 0, 255);
        // Remains lose worth as they count down: a counter of 500 scores 50.
        case 7: return field.counter / 10;
        default: return 100;
    }
}

// The fields of a chain as it stands now: a runner calls these and no field
// that its handlers place on the way.
std::vector<int16_t> chain_indices(const int16_t* link) {
    std::vector<int16_t> indices;
    for (ChainWalk walk; walk.more(link); link = &field_list[*link].next) indices.push_back(*link);
    return indices;
}

// Moves the record at from into the empty slot to, with the link to it.
void move_field(int16_t from, int16_t to) {
    // Found before the copy, since the search needs the record still in its old place. The copied
    // next keeps the rest of the chain attached, so only this one link has to change.
    int16_t* link = field_link_of(from);
    field_list[to] = field_list[from];
    if (link) *link = to;
    field_list[from] = FieldRecord{};
}

}  // namespace

void allocate_field_list(int capacity) {
    if (capacity > INT16_MAX) capacity = INT16_MAX;
    if (capacity < 0) capacity = 0;
    // Released with the old capacity, so this must come before the capacity is replaced.
    mem_release(field_list, sizeof(FieldRecord) * static_cast<size_t>(field_capacity));
    field_list = static_cast<FieldRecord*>(mem_allocate(sizeof(FieldRecord) * static_cast<size_t>(capacity)));
    // A failed allocation leaves a capacity of 0, which makes the pool behave as an empty one.
    field_capacity = field_list ? static_cast<int16_t>(capacity) : 0;
    for (int i = 0; i < field_capacity; ++i) field_list[i] = FieldRecord{};
    field_high_water = 1;
    field_live_count = 0;
    field_newest_link = nullptr;
}

void field_init_from_kind(FieldRecord& record, int kind) {
    record = FieldRecord{};
    // A bad kind leaves the record zeroed, and field_insert_sorted refuses such a record. The
    // coordinates and next are for the caller or the insertion to fill in.
    if (field_kinds == nullptr || kind <= 0 || kind >= field_kind_count) return;
    const FieldKind& from = field_kinds[kind];
    record.kind = static_cast<int16_t>(kind);
    record.colour = from.display_colour;
    record.symbol = from.display_symbol;
    record.priority = from.priority;
    record.counter = from.counter;
    record.info = from.info;
    record.data = from.data;
    record.actions = from.actions;
}

int16_t field_insert_sorted(const FieldRecord& record, int16_t* link) {
    // A record of kind 0 would read as a free slot and be handed out again;
    // a kind past the table (a damaged savefile) would be read out of it.
    if (field_list == nullptr || link == nullptr || record.kind <= 0 || record.kind >= field_kind_count) return 0;
    // Merging takes no slot and leaves the live count alone. Only the counter of the field already
    // there changes, and its index is returned just as for a new field.
    if (record.info & FIELD_INFO_MERGE) {
        int16_t* at = link;
        for (ChainWalk walk; walk.more(at); at = &field_list[*at].next) {
            FieldRecord& same = field_list[*at];
            if (same.kind != record.kind) continue;
            // Added as an int and then held to the range of the counter: 30000 plus 5000 is kept
            // as 32767.
            const int sum = same.counter + record.counter;
            same.counter = static_cast<int16_t>(sum > FIELD_COUNTER_MAX ? FIELD_COUNTER_MAX
                                                : sum < INT16_MIN     ? INT16_MIN
                                                                      : sum);
            field_newest_link = at;
            return *at;
        }
    }
    int16_t* at = link;
    // Passes strictly higher priorities only, so a new field goes before its equals: a 20 put into
    // 30, 20, 10 lands right after the 30.
    for (ChainWalk walk; walk.more(at) && field_list[*at].priority > record.priority;) at = &field_list[*at].next;

    // Taken before any link is written, so a full pool leaves the chain untouched.
    const int16_t slot = take_field_slot();
    if (slot == 0) return 0;
    FieldRecord& placed = field_list[slot];
    placed = record;
    // The old link value must be saved here before the link is pointed at the new slot, or the
    // rest of the chain would be lost. A value that is no valid index becomes 0 and ends the
    // chain.
    placed.next = is_field_index(*at) ? *at : 0;
    *at = slot;
    ++field_live_count;
    field_newest_link = at;
    return slot;
}

int16_t field_place(int y, int x, int kind) {
    if (field_kinds == nullptr || kind <= 0 || kind >= field_kind_count || kind > INT16_MAX) return 0;
    if (!in_level_bounds(y, x)) return 0;
    FieldRecord record;
    field_init_from_kind(record, kind);
    const int16_t index = field_insert_sorted(record, &grid_at(y, x).field_head);
    if (index == 0) return 0;
    // Set only now, as the insertion does not need them; until then field_link_of cannot find the
    // field. After a merge this writes the same coordinates again.
    field_list[index].y = static_cast<int16_t>(y);
    field_list[index].x = static_cast<int16_t>(x);
    return index;
}

bool field_run_slot(int16_t* link, int slot, void* data) {
    if (link == nullptr || !is_field_index(*link) || slot < 0 || slot >= FIELD_ACTION_SLOT_COUNT) return false;
    // Kept because a handler that deletes its field leaves the link holding the next one; the
    // check afterwards must look at the original record.
    const int16_t index = *link;
    if (FieldActionHandler handler = field_list[index].actions[static_cast<size_t>(slot)]) handler(link, data);
    return field_list[index].kind != 0;
}

void field_run_slot_list(int16_t* link, int slot, void* data) {
    if (link == nullptr || slot < 0 || slot >= FIELD_ACTION_SLOT_COUNT) return;
    for (const int16_t index : chain_indices(link)) {
        FieldRecord& field = field_list[index];
        // An earlier handler of this walk may have deleted the field; its record then reads as
        // kind 0 and is passed over.
        if (field.kind == 0 || field.actions[static_cast<size_t>(slot)] == nullptr) continue;
        if (int16_t* own = field_link_of(index)) field.actions[static_cast<size_t>(slot)](own, data);
    }
}

int16_t* field_run_slot_first(int16_t* link, int slot, void* data) {
    if (link == nullptr || slot < 0 || slot >= FIELD_ACTION_SLOT_COUNT) return link;
    for (ChainWalk walk; walk.more(link); link = &field_list[*link].next) {
        if (field_list[*link].actions[static_cast<size_t>(slot)] == nullptr) continue;
        // If the handler deletes its field, the link returned below holds the field that followed
        // it, or 0.
        field_run_slot(link, slot, data);
        return link;
    }
    return link;
}

bool field_run_raise_slot(int16_t* link, int type, void* data) {
    bool deleted = false;
    if (link == nullptr) return false;
    for (const int16_t index : chain_indices(link)) {
        FieldRecord& field = field_list[index];
        FieldActionHandler handler = field.actions[FIELD_SLOT_RAISE];
        // The type is compared before the handler runs, since a deleted record no longer has one.
        if (field.kind == 0 || handler == nullptr || kind_type_of(field) != type) continue;
        int16_t* own = field_link_of(index);
        if (own == nullptr) continue;
        handler(own, data);
        if (field.kind == 0) deleted = true;
    }
    return deleted;
}

int16_t* field_link_of(int16_t index) {
    if (!is_field_index(index) || field_list[index].kind == 0) return nullptr;
    const FieldRecord& field = field_list[index];
    // The search relies on the record's own coordinates: if they name another grid, the field is
    // not found even though some chain holds it.
    if (!in_level_bounds(field.y, field.x)) return nullptr;
    int16_t* link = &grid_at(field.y, field.x).field_head;
    for (ChainWalk walk; walk.more(link); link = &field_list[*link].next)
        if (*link == index) return link;
    return nullptr;
}

namespace {

int16_t* find_type(int16_t* link, int type, uint16_t wanted_info) {
    if (link == nullptr) return nullptr;
    for (ChainWalk walk; walk.more(link); link = &field_list[*link].next) {
        const FieldRecord& field = field_list[*link];
        // Every wanted flag must be set; with wanted flags of 0 the test passes for any field of
        // the type.
        if (kind_type_of(field) == type && (field.info & wanted_info) == wanted_info) return link;
    }
    // Without a match this is the link where the walk stopped, so callers have to test the value
    // it holds and not just the pointer.
    return link;
}

}  // namespace

int16_t* field_find_type(int16_t* link, int type) { return find_type(link, type, 0); }

int16_t* field_find_known_type(int16_t* link, int type) {
    return find_type(link, type, FIELD_INFO_VIS | FIELD_INFO_MARK);
}

bool field_detect_type(int16_t first, int type) {
    bool any = false;
    int16_t link = first;
    for (ChainWalk walk; walk.more(&link); link = field_list[link].next) {
        FieldRecord& field = field_list[link];
        if (kind_type_of(field) != type) continue;
        any = true;
        // A field already visible keeps its no-look flag; only one brought to light now loses it.
        if (field.info & FIELD_INFO_VIS) {
            field.info |= FIELD_INFO_MARK;
        } else {
            field.info |= FIELD_INFO_VIS | FIELD_INFO_MARK;
            field.info &= static_cast<uint16_t>(~FIELD_INFO_NO_LOOK);
        }
        memorize_and_redraw_grid(field.y, field.x);
    }
    return any;
}

uint16_t field_list_flags(int16_t first, uint16_t mask) {
    uint16_t flags = 0;
    int16_t link = first;
    for (ChainWalk walk; walk.more(&link); link = field_list[link].next) flags |= field_list[link].info;
    // An empty list gives 0.
    return flags & mask;
}

void field_remove_at_link(int16_t* link) {
    if (link == nullptr || !is_field_index(*link)) return;
    FieldRecord& field = field_list[*link];
    if (field.kind == 0) return;
    // Copied because the redraw comes after the record is zeroed, and must come then so that it
    // shows the grid without the field.
    const int y = field.y;
    const int x = field.x;
    *link = field.next;
    field = FieldRecord{};
    --field_live_count;
    redraw_after_removal(y, x);
}

void field_remove(int16_t index) {
    if (!is_field_index(index) || field_list[index].kind == 0) return;
    // With a link the neighbours are joined and the grid redrawn; without one, only the record and
    // the count need attention.
    if (int16_t* link = field_link_of(index)) {
        field_remove_at_link(link);
        return;
    }
    // In no grid's list: nothing links to it.
    field_list[index] = FieldRecord{};
    --field_live_count;
}

void field_remove_list(int16_t* link) {
    if (link == nullptr) return;
    // The link is never advanced: each step takes off the head and puts the following index in its
    // place, until the list is empty.
    for (ChainWalk walk; walk.more(link);) {
        FieldRecord& field = field_list[*link];
        // A broken chain may lead to a free record, which must not lower the live count.
        const bool live = field.kind != 0;
        *link = field.next;
        field = FieldRecord{};
        if (live) --field_live_count;
    }
    *link = 0;
}

void field_clear_cell(GridCell& cell) { field_remove_list(&cell.field_head); }

void field_clear_grid(int y, int x) {
    // Fields on the outermost grids are left in place.
    if (!strictly_inside_level(y, x)) return;
    field_clear_cell(grid_at(y, x));
    if (level_ready) memorize_and_redraw_grid(y, x);
}

void field_process_turn() {
    if (game_turn % 10 != 0 || field_list == nullptr) return;
    // Fields born during the pass wait for the next one.
    const int16_t end = field_high_water;
    for (int16_t i = 1; i < end; ++i) {
        FieldRecord& field = field_list[i];
        if (field.kind == 0 || !(field.info & FIELD_INFO_TEMP)) continue;
        const int16_t before = field.counter;
        // Spent counters go on down, but never wrap round to a full one.
        if (before > INT16_MIN) field.counter = static_cast<int16_t>(before - 1);
        // A counter of 3 expires on the third pass, and the exit handler then finds it at 0. A
        // field already at 0 or below never passes through 1, so it does not expire here.
        if (before == 1) expire_field(i);
    }
}

void field_compact(int count) {
    if (field_list == nullptr) return;
    if (count != 0) {
        show_message("Compacting fields...");
        player->redraw |= REDRAW_MAP;
        player->window |= WINDOW_OVERHEAD | WINDOW_DUNGEON;
    }
    int culled = 0;
    // A pass that meets no field ends the culling, whatever the count says.
    for (int pass = 1, met = 1; culled < count && met > 0; ++pass) {
        // Each pass widens the net: pass 1 takes importance up to 5 at a distance of 95 or more,
        // pass 10 up to 50 at 50 or more, and from pass 20 on distance no longer counts.
        const int nearest = 100 - 5 * pass;
        met = 0;
        for (int16_t i = 1; i < field_high_water; ++i) {
            const FieldRecord& field = field_list[i];
            if (field.kind == 0) continue;
            ++met;
            if (field_importance(field) > 5 * pass) continue;
            if (nearest > 0 && grid_distance(field.y, field.x, player->y, player->x) < nearest) continue;
            // Nine in ten candidates are spared at random, which spreads the losses over several
            // passes. The count is checked between passes only, so a pass may cull more than was
            // asked.
            if (rng_below(100) < 90) continue;
            expire_field(i);
            ++culled;
        }
    }
    // Going downward means that everything above i is already packed, so the last record is live
    // unless it is the hole itself. With slots 1, 3 and 4 in use, 4 moves into 2 and the high
    // water drops from 5 to 4.
    for (int16_t i = static_cast<int16_t>(field_high_water - 1); i >= 1; --i) {
        if (field_list[i].kind != 0) continue;
        const int16_t last = static_cast<int16_t>(field_high_water - 1);
        if (last != i) move_field(last, i);
        --field_high_water;
    }
    // It may point into a record that has moved or been emptied.
    field_newest_link = nullptr;
}

void field_wipe_all() {
    if (field_list == nullptr) return;
    for (int16_t i = 1; i < field_high_water; ++i) {
        const FieldRecord& field = field_list[i];
        // The heads are found through the fields' coordinates, so this has to come before the
        // records are zeroed. No exit slot runs and nothing is redrawn.
        if (field.kind != 0 && in_level_bounds(field.y, field.x)) grid_at(field.y, field.x).field_head = 0;
    }
    for (int i = 0; i < field_capacity; ++i) field_list[i] = FieldRecord{};
    field_high_water = 1;
    field_live_count = 0;
    field_newest_link = nullptr;
}

void field_reload_all() {
    if (field_list == nullptr) return;
    for (int16_t i = 1; i < field_high_water; ++i) {
        FieldRecord& field = field_list[i];
        const FieldKind* kind = kind_of(field);
        // Free records and kinds outside the table are skipped, and their load slot does not run.
        if (kind == nullptr) continue;
        field.colour = kind->display_colour;
        field.symbol = kind->display_symbol;
        // Counter, flags and data bytes are left for the load handler, which also runs for a field
        // in no grid's list.
        run_slot_of_index(i, FIELD_SLOT_LOAD, nullptr);
    }
}

void field_check_consistency() {
    if (field_list == nullptr) return;
    char text[80];
    for (int y = level_min_y; y < level_max_y; ++y) {
        for (int x = level_min_x; x < level_max_x; ++x) {
            int16_t index = grid_at(y, x).field_head;
            // The step limit ends the walk on a chain that loops. Findings are only reported;
            // nothing is repaired.
            for (int steps = 0; index != 0 && steps < field_capacity; ++steps) {
                // Such an index cannot be followed, so the rest of this grid's chain is given up;
                // after the other findings the walk goes on by next.
                if (index < 0 || index >= field_high_water) {
                    show_message("Field index inconsistancy.");
                    break;
                }
                const FieldRecord& field = field_list[index];
                if (field.kind == 0) {
                    show_message("Dead Field");
                    format_into(text, sizeof text, "Field %d", index);
                    show_message(text);
                }
                if (field.x != x || field.y != y) {
                    show_message("Field location inconsistancy.");
                    format_into(text, sizeof text, "Field x, cave x,%d,%d", field.x, x);
                    show_message(text);
                    format_into(text, sizeof text, "Field y, cave y,%d,%d", field.y, y);
                    show_message(text);
                }
                index = field.next;
            }
        }
    }
}

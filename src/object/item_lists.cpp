/*
 * Draws the pack, equipment and floor lists, either over the map or in a sub-window, and collects
 * the objects of one floor pile. The three map lists share one path: each gathers the objects that
 * pass the item tester, has describe_item write their names into an array of entries, and hands
 * these with a layout to draw_list, which works out the widths and paints. The sub-windows keep no
 * entries and paint row by row from the inventory; there an object that fails the tester keeps its
 * row but loses its letter.
 */
#include "object/item_lists.h"

#include <algorithm>
#include <cstring>

#include "data/pref_file.h"
#include "level/grid.h"
#include "object/inventory.h"
#include "object/item.h"
#include "object/item_names.h"
#include "object/object_kinds.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "terminal/colours.h"
#include "terminal/format.h"
#include "terminal/option_table.h"
#include "terminal/prompts.h"
#include "terminal/terminal.h"

namespace {

// A width of 29 puts the left edge at column 50 (79 - 29), so lists of short names start at the
// same place.
constexpr int list_min_width = 29;
constexpr int list_max_column = 76;
constexpr int weight_column = 71;
constexpr int window_label_weight_column = 52;
constexpr int window_arrow_column = 61;
constexpr int window_title_column = 65;
constexpr int equipment_rows = inventory_slot_count - INVEN_WIELD;

// The modes are sums of the DESCRIBE bits: 27 is 3 + 8 + 16, and 11 is 3 + 8.
constexpr int mode_pack = 27;       // detail 3, capitalised, no charging note
constexpr int mode_equipment = 11;  // detail 3, capitalised
constexpr int mode_floor = 3;

bool equipment_slot_hidden(int slot) {
    return (slot == INVEN_ARM && second_weapon_slot_hidden()) || (slot == INVEN_SHIELD && shield_slot_hidden()) ||
           (slot == INVEN_BOW && launcher_slot_hidden());
}

// Gives -1 for an empty pack, so a loop up to it runs no times and last + 1 is still the first
// free row. Gaps below the last object are not skipped.
int last_occupied_pack_slot() {
    int last = -1;
    for (int slot = 0; slot < pack_slot_count; ++slot)
        if (inventory[static_cast<size_t>(slot)].kind != 0) last = slot;
    return last;
}

// A class code past the end of the colour table falls back to White instead of reading beyond it.
uint8_t class_colour(const Item& item) {
    return item.tval < item_class_code_count ? class_colours[item.tval] : colour_white;
}

// Carried objects show their charging in L.Dark; the terminal's colour rule
// then makes everything White without colour.
uint8_t carried_text_colour(const Item& item) {
    return item_is_charging(item) ? colour_light_dark : class_colour(item);
}

void put_weight(const char* format, const Item& item, int row, int column) {
    // Weights are kept in tenths of a pound and shown for the whole stack: three objects of 25
    // make 75, printed as 7.5.
    const int weight = item.wgt * item.number;
    char text[24];
    format_into(text, sizeof text, format, weight / 10, weight % 10);
    put_text(text, row, column);
}

// The entry points at the object in inventory or item_list and holds a copy of its name alone, so
// it must be drawn before either array changes.
struct ListEntry {
    const Item* item;
    int slot;  // inventory slot, or -1 on the floor
    char label;
    char text[item_name_length + 1];
};

void add_carried_entry(ListEntry& entry, int slot, int mode) {
    entry.item = &inventory[static_cast<size_t>(slot)];
    entry.slot = slot;
    entry.label = inventory_slot_letter(slot);
    describe_item(entry.text, sizeof entry.text, *entry.item, true, mode);
}

// In each caller text_limit + text_offset comes to 79, or to 70 with weights shown, so that even
// in a list starting at column 0 the name ends before the weight at column 71.
struct ListLayout {
    int text_limit;
    int extra_width;  // added to the text's length for the line's length
    int text_offset;
    bool carried;        // the kind's symbol, the charging colour and the known label
    bool slot_titles;    // equipment with show_labels
    const char* weight_format;
};

// One layout for the three lists; entries fill rows 1 on.
void draw_list(ListEntry* entries, int count, const ListLayout& layout) {
    // All names are cut and measured before a row is painted, because the left column they share
    // depends on the widest line.
    int width = list_min_width;
    for (int k = 0; k < count; ++k) {
        char* text = entries[k].text;
        if (static_cast<int>(std::strlen(text)) > layout.text_limit) text[layout.text_limit] = '\0';
        width = std::max(width, static_cast<int>(std::strlen(text)) + layout.extra_width);
    }
    const int column = width > list_max_column ? 0 : 79 - width;
    const int blank_from = std::max(column - 2, 0);
    const bool weights = option_on(opt::show_weights);
    for (int k = 0; k < count; ++k) {
        const ListEntry& entry = entries[k];
        const Item& item = *entry.item;
        const int row = k + 1;
        terminal_blank_run(blank_from, row, 255);
        char label[3] = {entry.label, ')', '\0'};
        const bool fully_known = layout.carried && (item.ident & IDENT_FULLY_KNOWN);
        put_text_colour(fully_known ? colour_yellow : colour_white, label, row, column);
        if (layout.carried) {
            // Without colour the glyph is not looked up and the symbol stays a white blank, which
            // keeps the columns in place.
            uint8_t attr = colour_white;
            char symbol[2] = {' ', '\0'};
            if (option_on(opt::use_color)) kind_shown_glyph(item.kind, attr, symbol[0]);
            put_text_colour(attr, symbol, row, column + 3);
        }
        if (layout.slot_titles) {
            char title[24];
            // Fourteen columns of title and two for the colon and space, begun at offset 5, end at
            // 21, which is the text offset show_equipment_list passes with labels.
            format_into(title, sizeof title, "%-14s: ", equip_slot_title(entry.slot));
            put_text(title, row, column + 5);
        }
        put_text_colour(layout.carried ? carried_text_colour(item) : class_colour(item), entry.text, row,
                        column + layout.text_offset);
        if (weights) put_weight(layout.weight_format, item, row, weight_column);
    }
    // One blank row sets the list off from the map below. An empty list leaves the screen as it
    // was.
    if (count > 0 && count < pack_slot_count) terminal_blank_run(blank_from, count + 1, 255);
}

bool floor_scan_bounds(int y, int x) {
    return y > level_min_y && y < level_max_y - 1 && x > level_min_x && x < level_max_x - 1;
}

// A sub-window row: the letter when the object passes the tester, the whole
// name, the weight.
void draw_window_row(int slot, int row, int mode, int weight_at, const char* weight_format) {
    int width = 0, height = 0;
    terminal_dimensions(&width, &height);
    const Item& item = inventory[static_cast<size_t>(slot)];
    char label[4] = "   ";
    if (item_passes_tester(item)) {
        label[0] = inventory_slot_letter(slot);
        label[1] = ')';
    }
    terminal_emit_text_at(0, row, -1, colour_white, label);
    char name[item_name_length + 1];
    describe_item(name, sizeof name, item, true, mode);
    put_text_colour(carried_text_colour(item), name, row, 3);
    const int end = 3 + static_cast<int>(std::strlen(name));
    // Wipes what a longer name left in this row. It has to come before the weight, which may lie
    // in the wiped part.
    if (end < width) terminal_blank_run(end, row, width - end);
    if (option_on(opt::show_weights) && item.wgt * item.number != 0) put_weight(weight_format, item, row, weight_at);
}

void blank_rows_from(int first) {
    int width = 0, height = 0;
    terminal_dimensions(&width, &height);
    for (int row = first; row < height; ++row) terminal_blank_run(0, row, width);
}

}  // namespace

// The count is cleared before the bounds test, so it is valid for the caller even when the grid is
// refused.
bool scan_floor_pile(FloorList& out, int& count, int y, int x, int mode) {
    count = 0;
    if (!floor_scan_bounds(y, x)) return false;
    int16_t index = grid_at(y, x).object_head;
    // The range test stops at a link outside item_list, and the step count ends the walk even if
    // the links run in a circle.
    for (int steps = 0; index > 0 && index < item_list_capacity && steps < item_list_capacity; ++steps) {
        const Item& item = item_list[index];
        const int16_t here = index;
        // The next link is read before the filters, since their continue would otherwise come back
        // to the same object.
        index = item.next_item;
        if ((mode & FLOOR_SCAN_TESTER) && !item_passes_tester(item)) continue;
        if ((mode & FLOOR_SCAN_SEEN) && !item.marked) continue;
        out[static_cast<size_t>(count++)] = here;
        if ((mode & FLOOR_SCAN_FIRST) || count == floor_list_max) break;
    }
    return count > 0;
}

void show_pack_list() {
    ListEntry entries[pack_slot_count];
    int count = 0;
    const int last = last_occupied_pack_slot();
    for (int slot = 0; slot <= last; ++slot) {
        // The letter belongs to the slot and not to the place in the list, so a filtered list can
        // skip letters.
        if (item_passes_tester(inventory[static_cast<size_t>(slot)])) add_carried_entry(entries[count++], slot, mode_pack);
    }
    const bool weights = option_on(opt::show_weights);
    draw_list(entries, count, {weights ? 65 : 74, weights ? 16 : 7, 5, true, false, "%3d.%1d lb"});
}

void show_equipment_list() {
    ListEntry entries[equipment_rows];
    int count = 0;
    for (int slot = INVEN_WIELD; slot < inventory_slot_count; ++slot) {
        if (equipment_slot_hidden(slot) || !item_passes_tester(inventory[static_cast<size_t>(slot)])) continue;
        add_carried_entry(entries[count++], slot, mode_equipment);
    }
    const bool labels = option_on(opt::show_labels);
    const bool weights = option_on(opt::show_weights);
    // With labels and weights on, the limit is 58 - 9 = 49 and the extra width 21 + 9 + 2 = 32.
    const int limit = (labels ? 58 : 74) - (weights ? 9 : 0);
    const int extra = (labels ? 21 : 5) + (weights ? 9 : 0) + 2;
    draw_list(entries, count, {limit, extra, labels ? 21 : 5, true, labels, "%3d.%d lb"});
}

void show_floor_list(int y, int x) {
    FloorList pile{};
    int count = 0;
    scan_floor_pile(pile, count, y, x, FLOOR_SCAN_TESTER);
    ListEntry entries[floor_list_max];
    for (int k = 0; k < count; ++k) {
        ListEntry& entry = entries[k];
        entry.item = &item_list[pile[static_cast<size_t>(k)]];
        entry.slot = -1;
        // Floor letters count places in the list, from a to at most w for the 23rd object.
        entry.label = static_cast<char>('a' + k);
        describe_item(entry.text, sizeof entry.text, *entry.item, true, mode_floor);
    }
    const bool weights = option_on(opt::show_weights);
    draw_list(entries, count, {weights ? 67 : 76, weights ? 14 : 5, 3, false, false, "%3d.%1d lb"});
}

void draw_pack_window() {
    const int last = last_occupied_pack_slot();
    for (int slot = 0; slot <= last; ++slot) draw_window_row(slot, slot, mode_pack, weight_column, "%3d.%1d lb");
    blank_rows_from(last + 1);
}

void draw_equipment_window() {
    const bool labels = option_on(opt::show_labels);
    for (int slot = INVEN_WIELD; slot < inventory_slot_count; ++slot) {
        if (equipment_slot_hidden(slot)) continue;
        const int row = slot - INVEN_WIELD;
        // With labels the weight moves left to column 52, clear of the arrow at 61 and the title
        // at 65.
        draw_window_row(slot, row, mode_equipment, labels ? window_label_weight_column : weight_column, "%3d.%d lb");
        if (!labels) continue;
        put_text("<--", row, window_arrow_column);
        put_text(equip_slot_title(slot), row, window_title_column);
    }
    blank_rows_from(equipment_rows);
}

void toggle_pack_windows() {
    for (int i = 1; i < terminal_window_count; ++i) {
        if (!terminal_windows[i]) continue;
        // Both tests read the old flags, so the second does not undo the first; a window that had
        // both keeps both.
        const uint32_t before = window_flags[i];
        uint32_t after = before & ~(WINDOW_PACK | WINDOW_EQUIPMENT);
        if (before & WINDOW_PACK) {
            after |= WINDOW_EQUIPMENT;
            player->window |= WINDOW_EQUIPMENT;
        }
        if (before & WINDOW_EQUIPMENT) {
            after |= WINDOW_PACK;
            player->window |= WINDOW_PACK;
        }
        window_flags[i] = after;
    }
}

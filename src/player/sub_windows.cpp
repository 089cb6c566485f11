/*
 * Repaints the secondary terminal windows. Each public function pairs one display flag with a
 * drawing routine and hands both to refresh_windows_showing, which runs the routine once for every
 * window whose flags contain that display. The drawing routines write to the current terminal, so
 * control has to pass through that helper, which switches to the window and back.
 */
#include "player/sub_windows.h"

#include <cstdint>
#include <cstring>

#include "game/spell_window.h"
#include "level/map_display.h"
#include "monster/monster_recall.h"
#include "object/item_lists.h"
#include "object/pack.h"
#include "player/deferred_work.h"
#include "player/mind_powers.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "records/character_sheet.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/terminal.h"

namespace {

template <typename Draw>
void refresh_windows_showing(uint32_t display, Draw draw) {
    for (int i = 0; i < terminal_window_count; ++i) {
        Terminal* window = terminal_windows[i];
        if (!window || (window_flags[i] & display) == 0) continue;
        // Saved inside the loop and restored after each window, so later output goes where the
        // caller was drawing. A null slot is skipped before anything is switched.
        Terminal* previous = current_terminal;
        terminal_make_current(window);
        draw();
        terminal_refresh();
        terminal_make_current(previous);
    }
}

// The message log, newest message on the bottom row.
void draw_message_window() {
    int width = 0, height = 0;
    // Measured on the window just made current, so each window shows as many messages as it has
    // rows.
    terminal_dimensions(&width, &height);
    for (int age = 0; age < height; ++age) {
        // Age 0 is the newest: in a window of 10 rows it goes on row 9, and age 9 on row 0.
        int row = height - 1 - age;
        uint8_t colour = static_cast<uint8_t>(apply_colour_rule(message_colour_by_age(age)));
        const char* text = message_text_by_age(age);
        // Cut at the row end; the rest of the row is blanked.
        int length = static_cast<int>(strnlen(text, static_cast<size_t>(width)));
        terminal_emit_text_at(0, row, length, colour, text);
        if (length < width) terminal_blank_run(length, row, width - length);
    }
}

}  // namespace

void refresh_pack_windows() { refresh_windows_showing(WINDOW_PACK, draw_pack_window); }

void refresh_equipment_windows() { refresh_windows_showing(WINDOW_EQUIPMENT, draw_equipment_window); }

void refresh_spell_windows() {
    refresh_windows_showing(WINDOW_SPELLS, show_spell_window_list);
}

void refresh_character_windows() {
    refresh_windows_showing(WINDOW_CHARACTER, [] { show_character_sheet(0); });
}

void refresh_message_windows() { refresh_windows_showing(WINDOW_MESSAGES, draw_message_window); }

void refresh_overhead_windows() {
    refresh_windows_showing(WINDOW_OVERHEAD, [] {
        // Where the map put the player is of no use here.
        int row = 0, column = 0;
        draw_compressed_map(row, column);
    });
}

void refresh_dungeon_windows() { refresh_windows_showing(WINDOW_DUNGEON, draw_nearby_map); }

void refresh_monster_recall_windows() {
    refresh_windows_showing(WINDOW_MONSTER_RECALL, [] {
        // With no race recalled nothing is drawn, so the window keeps its earlier contents.
        if (player->recall_race != 0) show_monster_recall_window(player->recall_race);
    });
}

void refresh_visible_monster_windows() {
    refresh_windows_showing(WINDOW_VISIBLE_MONSTERS, draw_visible_monsters_window);
}

void refresh_object_recall_windows() {
    refresh_windows_showing(WINDOW_OBJECT_RECALL, [] {
        if (player->recall_kind != 0) show_kind_window(player->recall_kind);
    });
}

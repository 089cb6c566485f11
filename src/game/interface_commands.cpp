#include "game/interface_commands.h"

#include "game/map_panel.h"
#include "level/level_gen.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "terminal/message_log.h"
#include "terminal/terminal.h"

namespace {

// Everything derived from the character, the level and the screen.
void request_full_recompute() {
    player->notice |= NOTICE_COMBINE | NOTICE_REORDER;
    player->update |= UPDATE_BONUS | UPDATE_LIGHT | UPDATE_HP | UPDATE_MANA | UPDATE_SPELLS | UPDATE_VIEW |
                      UPDATE_MONSTER_LIGHTS | UPDATE_MONSTERS;
    player->redraw |= REDRAW_WIPE | REDRAW_MAP | REDRAW_SIDE_PANEL | REDRAW_STATUS_LINE | REDRAW_EQUIPPY;
}

constexpr uint32_t every_window = WINDOW_PACK | WINDOW_EQUIPMENT | WINDOW_SPELLS | WINDOW_CHARACTER |
                                  WINDOW_MESSAGES | WINDOW_OVERHEAD | WINDOW_MONSTER_RECALL |
                                  WINDOW_OBJECT_RECALL | WINDOW_DUNGEON | WINDOW_VISIBLE_MONSTERS;

}  // namespace

void redraw_all_terminals() {
    terminal_control(terminal_control_react, 0);
    request_full_recompute();
    player->window |= every_window;
    run_pending_updates_and_redraws();
    Terminal* previous = current_terminal;
    for (Terminal* terminal : terminal_windows) {
        if (!terminal) continue;
        terminal_make_current(terminal);
        terminal_repaint_all();
        terminal_make_current(previous);
    }
}

void on_main_terminal_resize() {
    if (!character_in_play) return;
    panel_row_min = panel_col_min = 0;
    map_height = map_width = 0;
    resize_map_buffers();
    keep_player_in_panel();
    request_full_recompute();
    run_pending_updates_and_redraws();
    terminal_repaint_all();
}

void on_subterminal_resize() {
    if (!character_in_play) return;
    terminal_make_current(terminal_windows[0]);
    terminal_control(terminal_control_react, 0);
    player->window |= every_window;
    run_pending_updates_and_redraws();
    terminal_repaint_all();
}

void install_resize_hooks() {
    if (terminal_windows[0]) terminal_windows[0]->resize_hook = on_main_terminal_resize;
    for (int i = 1; i < terminal_window_count; ++i)
        if (terminal_windows[i]) terminal_windows[i]->resize_hook = on_subterminal_resize;
}

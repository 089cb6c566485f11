/*
 * Repaints the terminals after a command or a resize, and shows old messages again. Repainting
 * works in two steps: request_full_recompute and the window bits only mark what is stale, and
 * run_pending_updates_and_redraws then does the marked work, so marks set after that call would
 * wait for the next one. The resize hooks follow the same path and do nothing until a character is
 * in play. Message recall keeps its position as an age, where 0 is the newest message.
 */
#include "game/interface_commands.h"

#include <cstring>
#include <string>
#include <string_view>

#include "game/map_panel.h"
#include "level/level_gen.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "terminal/colours.h"
#include "terminal/format.h"
#include "terminal/key_input.h"
#include "terminal/message_log.h"
#include "terminal/prompts.h"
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
    // Each terminal has to be current while it is repainted. The previous one is put back inside
    // the loop, so the caller finds its own terminal current however many were repainted.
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
    // The panel goes back to the origin and the map size to zero before the buffers are made for
    // the new size. keep_player_in_panel comes after that, so that the panel it picks suits the
    // new dimensions.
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
    // The main terminal is made current because the drawing that follows is meant for it,
    // whichever window was resized. It stays current on return.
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

void previous_message_command() {
    // Three more than the longest message: two for "> " and one for the terminator.
    char line[message_entry_max + 3];
    format_into(line, sizeof line, "> %s", message_text_by_age(0));
    put_line_colour(message_colour_by_age(0), line, 0, 0);
}

namespace {

constexpr int recall_text_max = 80;

// One message from the offset on, with every occurrence of the highlight
// text drawn again in yellow. An empty highlight marks nothing.
void show_recalled_message(int age, int row, int offset, const char* highlight) {
    const char* text = message_text_by_age(age);
    // With nothing left to the right of the offset the row stays blank. The test also keeps text +
    // offset inside the string.
    if (static_cast<int>(std::strlen(text)) <= offset) return;
    const std::string_view shown(text + offset);
    put_text_colour(message_colour_by_age(age), shown.data(), row, 0);
    const size_t length = std::strlen(highlight);
    if (length == 0) return;
    // Each search starts behind the last match, so matches do not overlap: "aa" in "aaaa" is
    // marked at 0 and 2. The position is a screen column because the offset has been cut off
    // already, and a match that begins left of the offset is not marked. The copy gives the piece
    // its own terminator.
    for (size_t at = shown.find(highlight); at != std::string_view::npos; at = shown.find(highlight, at + length))
        put_text_colour(colour_yellow, std::string(shown.substr(at, length)).c_str(), row, static_cast<int>(at));
}

}  // namespace

void message_history_command() {
    int first = 0;
    int offset = 0;
    char find[recall_text_max + 1] = "";
    char highlight[recall_text_max + 1] = "";
    push_screen();
    for (;;) {
        // Read at every pass, so that a resize during the browse is followed.
        int width = 80, height = 24;
        terminal_dimensions(&width, &height);
        const int count = count_messages();
        // Leaves out the title, the key line and a blank row beside each. At height 24 that is 20
        // rows, with the message of age first at row 21 and the oldest shown at row 2.
        const int rows = height - 4;
        terminal_blank_all();
        int shown = 0;
        for (; shown < rows && first + shown < count; ++shown)
            show_recalled_message(first + shown, height - 3 - shown, offset, highlight);
        char title[96];
        format_into(title, sizeof title, "Message Recall (%d-%d of %d), Offset %d", first,
                    shown > 0 ? first + shown - 1 : first, count, offset);
        put_text(title, 0, 0);
        put_text("[Press 'p' for older, 'n' for newer, ..., or ESCAPE]", height - 1, 0);
        // Kept for the bell: a key that breaks out of the switch without moving the list rings it.
        // The cases that continue, such as sideways scrolling, skip that test.
        const int before = first;
        const uint8_t key = read_key();
        if (key == key_escape) break;
        switch (key) {
            case '4':
                offset = offset - width / 2 < 0 ? 0 : offset - width / 2;
                continue;
            case '6':
                offset += width / 2;
                continue;
            case '=':
                put_line("Show: ", height - 1, 0);
                edit_input_line(highlight, recall_text_max);
                continue;
            case '/': {
                put_line("Find: ", height - 1, 0);
                if (!edit_input_line(find, recall_text_max)) continue;
                // The highlight takes the find text even when no message holds it. The search
                // starts one past the current message, so repeating it moves on to the next older
                // match.
                std::memcpy(highlight, find, sizeof highlight);
                for (int age = first + 1; age < count; ++age)
                    if (std::strstr(message_text_by_age(age), find)) {
                        first = age;
                        break;
                    }
                break;
            }
            case '\r':
            case '\n':
            case '8':
                if (first + 1 < count) ++first;
                break;
            case '+':
                // A step to older messages is refused whole when it would pass the end, while the
                // steps to newer ones stop at 0. With 15 messages and first at 8, '+' stays put
                // and rings the bell.
                if (first + 10 < count) first += 10;
                break;
            case 'p':
            case ' ':
            case 0x10:  // Control-P
                if (first + 20 < count) first += 20;
                break;
            case 'n':
            case 0x0E:  // Control-N
                first = first < 20 ? 0 : first - 20;
                break;
            case '-':
                first = first < 10 ? 0 : first - 10;
                break;
            case '2':
                if (first > 0) --first;
                break;
            default:
                break;
        }
        if (first == before) ring_alert_bell();
    }
    pop_screen();
}

/*
 * Runs the options menu and its editors, all of which change the live settings as keys are
 * pressed; Escape leaves an editor and does not undo. options_command reads a key and calls an
 * editor. Option pages, cheats and autosave flags fill a YesNoRows with callbacks and share one
 * loop, single digits use NumericSetting, and the window flags have their own grid. The menu saves
 * the screen on entry and restores it on leaving, while the editors draw over it and the menu
 * redraws itself after each.
 */
#include "game/options_menu.h"

#include <cstring>
#include <functional>
#include <span>
#include <vector>

#include "data/pref_file.h"
#include "game/options.h"
#include "game/version.h"
#include "level/geometry.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "records/text_viewer.h"
#include "terminal/colours.h"
#include "terminal/format.h"
#include "terminal/key_input.h"
#include "terminal/keymaps.h"
#include "terminal/message_log.h"
#include "terminal/prompts.h"
#include "terminal/terminal.h"

namespace {

constexpr int entry_first_row = 2;
constexpr int entry_value_column = 50;

constexpr const char* page_titles[option_page_count] = {
    "User Interface Options", "Disturbance Options", "Game-Play Options", "Efficiency Options",
    "Display Options",        "Birth Options",       "Artificial Intelligence Options", "Testing Options",
};

bool is_enter(uint8_t key) { return key == '\n' || key == '\r'; }
// The digits work as keypad directions: 2 and 8 move down and up, 6 and 4 answer yes and no.
bool is_next_key(uint8_t key) { return is_enter(key) || key == ' ' || key == '2'; }
bool is_previous_key(uint8_t key) { return key == '-' || key == '8'; }
bool is_yes_key(uint8_t key) { return key == 'y' || key == 'Y' || key == '6'; }
bool is_no_key(uint8_t key) { return key == 'n' || key == 'N' || key == '4'; }

// Adding count before the second remainder handles negative values, since the remainder of a
// negative number is not positive in C++: wrap(-1, 8) gives 7 and wrap(8, 8) gives 0. The count
// must not be zero.
int wrap(int value, int count) { return ((value % count) + count) % count; }

// One yes/no entry line of an editor, light blue under the cursor.
void show_entry(int index, bool current, const char* format, const char* description, bool on, const char* key) {
    char line[160];
    // The padded "no " is as wide as "yes", so the text after it does not shift when a value
    // changes.
    format_into(line, sizeof line, format, description, on ? "yes" : "no ", key);
    put_text_colour(current ? colour_light_blue : colour_white, line, index + entry_first_row, 0);
}

void show_editor_title(const char* format, const char* title) {
    char line[160];
    format_into(line, sizeof line, format, title);
    put_line(line, 0, 0);
}

constexpr const char* editor_title_format = "%s (RET to advance, y/n to set, ESC to accept) ";

// The rows of a yes/no editor: the option pages, the cheats and the autosave
// flags share the screen and the keys.
struct YesNoRows {
    int count;
    const char* entry_format;
    std::function<const char*(int)> description;
    std::function<const char*(int)> key;
    std::function<bool(int)> value;
    std::function<void(int, bool)> set;
    // What the editor shows besides its rows, if anything.
    std::function<void()> draw_more;
    // A key the rows do not take: true when it meant something here.
    std::function<bool(uint8_t key, int cursor)> more_keys;
};

// Redraws all rows after every key, so a callback can change any value without updating the screen
// itself. The count must be at least 1 for wrap and for the row under the cursor.
void edit_yes_no_rows(const char* title_format, const char* title, const YesNoRows& rows) {
    int cursor = 0;
    terminal_blank_all();
    for (;;) {
        show_editor_title(title_format, title);
        for (int i = 0; i < rows.count; ++i)
            show_entry(i, i == cursor, rows.entry_format, rows.description(i), rows.value(i), rows.key(i));
        if (rows.draw_more) rows.draw_more();
        place_cursor(cursor + entry_first_row, entry_value_column);
        uint8_t key = read_menu_key();
        if (key == key_escape) return;
        if (is_next_key(key)) {
            cursor = wrap(cursor + 1, rows.count);
        } else if (is_previous_key(key)) {
            cursor = wrap(cursor - 1, rows.count);
        } else if (is_yes_key(key) || is_no_key(key)) {
            rows.set(cursor, is_yes_key(key));
            // Setting a value also moves down a row, so a run of y and n keys fills in successive
            // rows.
            cursor = wrap(cursor + 1, rows.count);
        } else if (!rows.more_keys || !rows.more_keys(key, cursor)) {
            ring_alert_bell();
        }
    }
}

// Leaves set empty, since cheats and autosave flags store their values differently; the caller
// must supply it before editing. The callbacks copy the span but not the flags, so they read the
// live values and the array behind it must outlive the rows.
YesNoRows flag_rows(std::span<const CheatOption> flags) {
    YesNoRows rows;
    rows.count = static_cast<int>(flags.size());
    rows.entry_format = "%-48s: %s  (%s)";
    rows.description = [flags](int i) { return flags[static_cast<size_t>(i)].description; };
    rows.key = [flags](int i) { return flags[static_cast<size_t>(i)].key; };
    rows.value = [flags](int i) { return *flags[static_cast<size_t>(i)].flag != 0; };
    return rows;
}

// A digit setting 0..9 with its value line and prompt.
struct NumericSetting {
    uint8_t* value;
    const char* value_format;
    int value_row;
    const char* prompt;
};

void show_setting_value(const NumericSetting& setting) {
    char line[80];
    int v = *setting.value;
    // The delay line also shows the factor cubed, in milliseconds.
    format_into(line, sizeof line, setting.value_format, v, v * v * v);
    put_line(line, setting.value_row, 0);
}

// A digit replaces the value and the loop shows it again, so several can be tried in turn; Escape
// keeps the last one.
void edit_numeric_setting(const NumericSetting& setting) {
    for (;;) {
        show_setting_value(setting);
        put_line(setting.prompt, 20, 0);
        place_cursor(20, static_cast<int>(std::strlen(setting.prompt)));
        uint8_t key = read_key();
        if (key == key_escape) return;
        if (key >= '0' && key <= '9') *setting.value = static_cast<uint8_t>(key - '0');
        else ring_alert_bell();
    }
}

void numeric_settings_screen(const char* command, std::span<const NumericSetting> settings) {
    push_screen();
    terminal_blank_all();
    put_line(command, 18, 0);
    // The settings are edited one after another: for scrolling, Escape accepts the x factor and
    // goes on to the y factor, and a second Escape closes the screen.
    for (const NumericSetting& setting : settings) edit_numeric_setting(setting);
    pop_screen();
}

const NumericSetting delay_setting[] = {
    {&delay_factor, "Current base delay factor: %d (%d msec)", 22, "Delay Factor (0-9 or ESC to accept): "},
};
const NumericSetting hitpoint_setting[] = {
    {&hitpoint_warning, "Current hitpoint warning: %d0%%", 22, "Hitpoint Warning (0-9 or ESC to accept): "},
};
// Steps below 2 are taken although the prompt says 2-9; the panel treats
// them as 2.
const NumericSetting scroll_settings[] = {
    {&panel_scroll_x, "Current x-scroll (grids): %d", 22, "X-scroll factor (2-9 or ESC to accept): "},
    {&panel_scroll_y, "Current y-scroll (grids): %d", 23, "Y-scroll factor (2-9 or ESC to accept): "},
};

constexpr int window_count = 8;
constexpr int window_first_column = 35;
constexpr int window_column_step = 5;
constexpr int window_flag_first_row = 5;

// Window 0 is at column 35 and window 7 at column 70.
int window_column(int w) { return window_first_column + window_column_step * w; }

void show_window_flags(int cursor_window, int cursor_flag) {
    auto colour_of = [](bool current) { return current ? colour_light_blue : colour_white; };
    put_line("Window Flags (<dir>, t, y, n, ESC) ", 0, 0);
    for (int w = 0; w < window_count; ++w) {
        char name[16];
        if (w == 0) format_into(name, sizeof name, "%s", game_version_name);
        else format_into(name, sizeof name, "Term-%d", w);
        // The name is centred on its column: "Term-3" has six letters and column 50, so it starts
        // at 47. Names of six letters do not fit in columns five apart, which is why odd and even
        // windows use different rows.
        int start = window_column(w) - static_cast<int>(std::strlen(name)) / 2;
        put_text_colour(colour_of(w == cursor_window), name, 2 + w % 2, start);
    }
    for (int f = 0; f < window_flag_count; ++f) {
        // A flag without a name still gets its row, so that a row number always matches its bit.
        const char* name = window_flag_names[static_cast<size_t>(f)];
        int row = window_flag_first_row + f;
        put_text_colour(colour_of(f == cursor_flag), name ? name : "(Unused option)", row, 0);
        for (int w = 0; w < window_count; ++w) {
            // Each window has one word of flags, with bit f standing for the display in row f.
            bool on = (window_flags[w] & (1u << f)) != 0;
            put_text_colour(colour_of(w == cursor_window && f == cursor_flag), on ? "X" : ".", row, window_column(w));
        }
    }
    place_cursor(window_flag_first_row + cursor_flag, window_column(cursor_window));
}

// A terminal whose displays changed starts blank; the next window pass
// fills it.
void refresh_changed_windows(const uint32_t (&before)[window_count]) {
    // Blanking works on the current terminal, so each changed one is made current in turn and the
    // original is put back at the end; otherwise later output would go to the wrong window.
    Terminal* previous = current_terminal;
    for (int w = 0; w < window_count; ++w) {
        if (!terminal_windows[w] || window_flags[w] == before[w]) continue;
        terminal_make_current(terminal_windows[w]);
        terminal_blank_all();
        terminal_refresh();
    }
    terminal_make_current(previous);
}

}  // namespace

void edit_option_page(int page, const char* title) {
    // Holds the table rows of this page in table order; the editor's row i stands for
    // option_table[found[i]], so the rows of a page need not be adjacent in the table.
    std::vector<int> found;
    for (int row = 0; row < option_row_count; ++row)
        if (option_table[static_cast<size_t>(row)].page == page) found.push_back(row);
    // An empty page must stop here, because the editor would divide by a count of zero.
    if (found.empty()) {
        show_message("There are no available options there at the moment.");
        show_message(nullptr);
        return;
    }
    // The callbacks below refer to this local lambda, and it refers to found. That holds because
    // edit_yes_no_rows returns before either goes out of scope; the rows must not be kept for
    // later use.
    auto entry = [&found](int i) -> OptionEntry& { return option_table[static_cast<size_t>(found[static_cast<size_t>(i)])]; };
    YesNoRows rows;
    rows.count = static_cast<int>(found.size());
    rows.entry_format = "%-48s: %s  (%.23s)";
    rows.description = [&entry](int i) { return entry(i).description; };
    rows.key = [&entry](int i) { return entry(i).key; };
    rows.value = [&entry](int i) { return entry(i).value != 0; };
    rows.set = [&entry](int i, bool on) { entry(i).value = on ? 1 : 0; };
    rows.more_keys = [&entry](uint8_t key, int cursor) {
        if (key != '?') return false;
        char anchor[80];
        // The part after the # is the option's key, so help is asked for the option under the
        // cursor.
        format_into(anchor, sizeof anchor, "option.txt#%s", entry(cursor).key);
        browse_text_file(anchor, nullptr, 0, 0);
        // The viewer has drawn over the editor, and the editor's loop rewrites only its own lines,
        // so the rest must be cleared.
        terminal_blank_all();
        return true;
    };
    edit_yes_no_rows(editor_title_format, title, rows);
}

void edit_cheat_options(const char* title) {
    YesNoRows rows = flag_rows(cheat_options);
    // Goes through set_cheat_option instead of writing the flag, so that the mark against scoring
    // is made as well.
    rows.set = [](int i, bool on) { set_cheat_option(i, on); };
    edit_yes_no_rows(editor_title_format, title, rows);
}

void edit_autosave_options(const char* title) {
    YesNoRows rows = flag_rows(autosave_options);
    rows.set = [](int i, bool on) { *autosave_options[static_cast<size_t>(i)].flag = on ? 1 : 0; };
    rows.draw_more = [] {
        char line[80];
        format_into(line, sizeof line, "Timed autosave frequency: every %d turns", autosave_frequency);
        // Row 5 lies below the flag rows, which start at row 2; a fourth flag would be drawn on
        // the same line.
        put_line(line, 5, 0);
    };
    rows.more_keys = [](uint8_t key, int) {
        if (key != 'F' && key != 'f') return false;
        // Each press moves on to the next frequency, and draw_more shows it on the following pass.
        autosave_frequency = next_autosave_frequency(autosave_frequency);
        return true;
    };
    edit_yes_no_rows("%s (RET to advance, y/n to set, 'F' for frequency, ESC to accept) ", title, rows);
}

void edit_window_flags() {
    // Kept so that refresh_changed_windows can tell at the end which windows differ.
    uint32_t before[window_count];
    std::memcpy(before, window_flags, sizeof before);
    int cursor_window = 0, cursor_flag = 0;
    terminal_blank_all();
    for (;;) {
        show_window_flags(cursor_window, cursor_flag);
        uint8_t key = read_key();
        uint32_t bit = 1u << cursor_flag;
        if (key == key_escape) break;
        if (key == 'y' || key == 'Y') {
            // Window 0, the main one, takes no displays: y does nothing there, and t removes the
            // display without adding it.
            if (cursor_window != 0) window_flags[cursor_window] |= bit;
        } else if (key == 'n' || key == 'N') {
            window_flags[cursor_window] &= ~bit;
        } else if (key == 't' || key == 'T') {
            // The window then shows this display alone, and no other shows it.
            for (uint32_t& word : window_flags) word &= ~bit;
            // Clears the low 16 bits and keeps the upper ones, so the window drops its other
            // displays among flags 0 to 15. With the cursor on flag 3, a word of 5 becomes 0 and
            // then 8.
            window_flags[cursor_window] &= ~0xFFFFu;
            if (cursor_window != 0) window_flags[cursor_window] |= bit;
        } else if (int d = keymap_direction_digit(key); d != 0) {
            // Steps of -1 wrap to the last window or flag.
            cursor_window = wrap(cursor_window + keypad_column_step[d], window_count);
            cursor_flag = wrap(cursor_flag + keypad_row_step[d], window_flag_count);
        } else {
            ring_alert_bell();
        }
    }
    refresh_changed_windows(before);
}

// The mask is not used by the menu itself; it is handed to sync_option_table after each option
// page.
void options_command(int mask) {
    push_screen();
    for (;;) {
        terminal_blank_all();
        char title[32];
        format_into(title, sizeof title, "%s options", game_version_name);
        put_text(title, 2, 0);
        for (int page = 0; page < option_page_count; ++page) {
            char line[64];
            format_into(line, sizeof line, "(%d) %s", page + 1, page_titles[page]);
            put_text(line, 4 + page, 5);
        }
        static constexpr const char* more_lines[] = {
            "(D) Base Delay Factor", "(H) Hitpoint Warning", "(A) Autosave Options",
            "(W) Window Flags",      "(C) Cheating Options", "(S) Window Scrolling",
            "(|) Dump Options to a Pref File",
        };
        // The eight page titles take rows 4 to 11, and these seven lines rows 13 to 19, just above
        // the command line at 20. A further line would run into the prompt.
        int row = 13;
        for (const char* line : more_lines) put_text(line, row++, 5);
        put_text("Command: ", 20, 0);
        place_cursor(20, 9);

        uint8_t key = read_menu_key();
        if (key == key_escape) break;
        if (key >= '1' && key <= '8') {
            int page = key - '0';
            // Pages are numbered from 1 in the option table but the titles from 0, so key 3 edits
            // page 3 under page_titles[2].
            edit_option_page(page, page_titles[page - 1]);
            // The page editor changes only the table's values, so the table is synchronised after
            // every visit, even if nothing was changed.
            sync_option_table(mask);
        } else if (key == 'A' || key == 'a') {
            edit_autosave_options("Autosave");
        } else if (key == 'C' || key == 'c') {
            edit_cheat_options("Cheaters never win");
        } else if (key == 'D' || key == 'd') {
            numeric_settings_screen("Command: Base Delay Factor", delay_setting);
        } else if (key == 'H' || key == 'h') {
            numeric_settings_screen("Command: Hitpoint Warning", hitpoint_setting);
        } else if (key == 'S' || key == 's') {
            numeric_settings_screen("Command: Window Scrolling", scroll_settings);
        } else if (key == 'W' || key == 'w') {
            edit_window_flags();
            // The window editor leaves changed windows blank; this asks for the displays to be
            // drawn again.
            player->window |= WINDOW_ALL_DISPLAYS;
        } else if (key == '|') {
            // The dump writes the values as they stand now, including changes made earlier in this
            // menu.
            show_message(write_option_dump() == 0 ? "Saved default options." : "Failed to save default options.");
        } else {
            ring_alert_bell();
        }
        show_message(nullptr);
    }
    pop_screen();
    player->redraw |= REDRAW_EQUIPPY;
}

/*
 * Writes text by row and column and asks the player questions on row 0. ask_yes_no,
 * ask_one_of_keys and prompt_for_key put up the prompt, wait in read_key and blank the row again
 * before they return. Longer answers pass down a chain: prompt_for_quantity calls prompt_for_text,
 * which calls edit_input_line, and that starts its field wherever the prompt left the cursor.
 * show_paged_report works on a pushed screen, which it pops at the end.
 */
#include "terminal/prompts.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "terminal/colours.h"
#include "terminal/format.h"
#include "terminal/key_input.h"
#include "terminal/keymaps.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/quit.h"
#include "terminal/terminal.h"

static constexpr int edit_field_width_max = 80;
static constexpr uint8_t default_text_colour = colour_yellow;
static constexpr int prompt_cut = 70;
static constexpr int prompt_line_max = 79;

static bool is_printable(uint8_t key) { return key >= 32 && key < 127; }

// ---------------------------------------------------------------- text output

void put_text_colour(int colour, const char* text, int row, int column) {
    // The terminal calls take column before row, the reverse of the order used by the functions
    // here.
    terminal_emit_text_at(column, row, -1, static_cast<uint8_t>(apply_colour_rule(colour)), text);
}

void put_text(const char* text, int row, int column) { put_text_colour(colour_white, text, row, column); }

void put_line_colour(int colour, const char* text, int row, int column) {
    // A length of 255 stands for the rest of the row. Blanking comes first so that no tail of a
    // longer old text shows after the new one.
    terminal_blank_run(column, row, 255);
    put_text_colour(colour, text, row, column);
}

void put_line(const char* text, int row, int column) { put_line_colour(colour_white, text, row, column); }

void clear_rows_from(int row) {
    int width = 0, height = 0;
    terminal_dimensions(&width, &height);
    for (int y = row; y < height; ++y) terminal_blank_run(0, y, 255);
}

void place_cursor(int row, int column) { terminal_move_cursor(column, row); }

void flow_text_colour(int colour, const char* text) {
    int w = 0, h = 0;
    terminal_dimensions(&w, &h);
    int x = 0, y = 0;
    terminal_cursor_position(&x, &y);
    uint8_t attr = static_cast<uint8_t>(apply_colour_rule(colour));
    for (const char* s = text; *s; ++s) {
        char c = *s;
        if (c == '\n') {
            // There is no continue after a newline: being unprintable it is then written as a
            // space, so the text after it begins at column 1.
            x = 0;
            ++y;
            terminal_blank_run(0, y, 255);
        }
        char ch = is_printable(static_cast<uint8_t>(c)) ? c : ' ';
        // Only a space may take the last column. With w = 80 and a letter due at column 79, last
        // is 78; if the nearest space is at column 74, columns 75 to 78 move to 0 to 3 of the next
        // row and the letter follows at column 4.
        if (x >= w - 1 && ch != ' ') {
            // Carry the word that would cross the edge over to the next row;
            // after a space in the last column there is none to carry.
            const int last = std::min(x, w) - 1;
            // Starting at w means nothing is carried. It stays so after a space in the last cell,
            // and also when the row has no space at all, where the long word is simply split at
            // the edge.
            int start = w;
            uint8_t a = 0;
            char cell = 0;
            terminal_read_cell(last, y, &a, &cell);
            if (cell != ' ') {
                for (int i = last - 1; i >= 0; --i) {
                    terminal_read_cell(i, y, &a, &cell);
                    if (cell == ' ') {
                        start = i + 1;
                        break;
                    }
                }
            }
            uint8_t attrs[256];
            char chars[256];
            int carried = 0;
            // The cells and their colours must be saved before the blanking below wipes them from
            // the row.
            for (int i = start; i <= last; ++i, ++carried)
                terminal_read_cell(i, y, &attrs[carried], &chars[carried]);
            terminal_blank_run(start, y, 255);
            x = 0;
            ++y;
            terminal_blank_run(0, y, 255);
            for (int i = 0; i < carried; ++i, ++x) terminal_emit_char(attrs[i], chars[i]);
        }
        terminal_emit_char(attr, ch);
        // x stops at w, so further spaces past the edge do not count and the next visible
        // character wraps.
        if (x < w) ++x;
    }
}

void flow_text(const char* text) { flow_text_colour(colour_white, text); }

// ---------------------------------------------------------------- questions

static void clear_top_row() { put_line("", 0, 0); }

void start_menu_choice() { *message_line_hooks.skip_more = 0; }

uint8_t read_menu_key() {
    start_menu_choice();
    return read_key();
}

bool ask_yes_no(const char* prompt) {
    *message_line_hooks.skip_more = 0;
    show_message(nullptr);
    char line[prompt_line_max + 1];
    format_into(line, sizeof line, "%.*s[y/n] ", prompt_cut, prompt);
    put_line(line, 0, 0);
    uint8_t key;
    for (;;) {
        key = read_key();
        // With quick_messages on, whatever key comes first ends the question, and anything but y
        // or Y then counts as no.
        if (option_on(opt::quick_messages)) break;
        if (key == key_escape || key == 'y' || key == 'Y' || key == 'n' || key == 'N') break;
        ring_alert_bell();
    }
    clear_top_row();
    return key == 'y' || key == 'Y';
}

uint8_t ask_one_of_keys(const char* prompt, const char* keys) {
    if (!keys || !*keys) return 0;
    *message_line_hooks.skip_more = 0;
    show_message(nullptr);
    char line[prompt_line_max + 1];
    int n = static_cast<int>(format_into(line, sizeof line, "%.*s[", prompt_cut, prompt));
    // Keys that would take the line past its width are still accepted, only
    // not shown.
    for (const char* k = keys; *k && n + 3 <= prompt_line_max; ++k) {
        line[n++] = *k;
        line[n++] = '/';
    }
    if (line[n - 1] == '/') --n;
    line[n++] = ']';
    line[n++] = ' ';
    line[n] = '\0';
    put_line(line, 0, 0);
    uint8_t key;
    for (;;) {
        key = read_key();
        if (option_on(opt::quick_messages)) break;
        // The match is by exact case, and Escape is accepted even when the list lacks it, so
        // callers must expect it as a result.
        if (key == key_escape || std::strchr(keys, static_cast<char>(key))) break;
        ring_alert_bell();
    }
    clear_top_row();
    return key;
}

// The key is stored in every case, Escape included. Unlike ask_yes_no, this leaves skip_more as it
// was.
bool prompt_for_key(const char* prompt, uint8_t* key) {
    show_message(nullptr);
    put_line(prompt, 0, 0);
    *key = read_key();
    clear_top_row();
    return *key != key_escape;
}

bool edit_input_line(char* buffer, int max_length, CtrlXInLine ctrl_x) {
    int x = 0, y = 0;
    terminal_cursor_position(&x, &y);
    if (x >= edit_field_width_max) x = 0;
    if (max_length < 1) max_length = 1;
    // The field must end by column 80: from x = 76 a max_length of 6 shrinks to 4, and the next
    // line cuts the default text to match.
    if (x + max_length > edit_field_width_max) max_length = edit_field_width_max - x;
    buffer[strnlen(buffer, max_length)] = '\0';

    terminal_blank_run(x, y, max_length);
    terminal_emit_text_at(x, y, -1, static_cast<uint8_t>(apply_colour_rule(default_text_colour)), buffer);

    // k counts the characters typed, not those of the default, so the first typed key replaces the
    // default while Enter at once keeps it. With "1" offered, typing 2 and 5 gives "25".
    int k = 0;
    bool escaped = false;
    for (bool done = false; !done;) {
        terminal_move_cursor(x + k, y);
        uint8_t key = read_key();
        if (key == key_escape) {
            k = 0;
            escaped = true;
            done = true;
        } else if (key == '\n' || key == '\r') {
            k = static_cast<int>(std::strlen(buffer));
            done = true;
        } else if (key == key_ctrl_x && ctrl_x == CtrlXInLine::quits) {
            quit_with_message(nullptr);
        } else if (key == 8 || key == 127) {
            if (k > 0) --k;
        } else if (is_printable(key) && k < max_length) {
            buffer[k++] = static_cast<char>(key);
        } else {
            ring_alert_bell();
        }
        // Runs after each key, the last one too. Escape has set k to 0, which empties the buffer;
        // Enter has set k to the text's length, so nothing is lost. A backspace or a refused key
        // before any typing clears the default.
        buffer[k] = '\0';
        terminal_blank_run(x, y, max_length);
        terminal_emit_text_at(x, y, -1, static_cast<uint8_t>(apply_colour_rule(colour_white)), buffer);
    }
    return !escaped;
}

bool prompt_for_text(const char* prompt, char* buffer, int max_length, CtrlXInLine ctrl_x) {
    show_message(nullptr);
    put_line(prompt, 0, 0);
    bool result = edit_input_line(buffer, max_length, ctrl_x);
    clear_top_row();
    return result;
}

static int16_t own_command_count = 0;
int16_t* typed_command_count = &own_command_count;

int16_t prompt_for_quantity(const char* prompt, int maximum) {
    // The sources are tried in order: the count typed before the command, a repeated answer, then
    // the player. The count is zeroed once taken, so it cannot answer a second question.
    if (*typed_command_count) {
        int amount = *typed_command_count;
        *typed_command_count = 0;
        return static_cast<int16_t>(amount > maximum ? maximum : amount);
    }
    auto clamp = [maximum](long amount) {
        if (amount < 0) return 0L;
        return amount > maximum ? static_cast<long>(maximum) : amount;
    };
    int32_t replayed;
    // A replayed amount is clamped again because the maximum may have changed: 10 replayed against
    // a maximum of 4 gives 4. When maximum is 1, pop_repeat_key is not called.
    if (maximum != 1 && pop_repeat_key(&replayed)) return static_cast<int16_t>(clamp(replayed));

    char asked[80];
    if (!prompt) {
        format_into(asked, sizeof asked, "Quantity (1-%d): ", maximum);
        prompt = asked;
    }
    char text[8] = "1";
    if (!prompt_for_text(prompt, text, 6)) return 0;
    long amount;
    char first = text[0];
    // A leading letter means the whole maximum. Otherwise strtol reads the leading number, so
    // "12x" gives 12, while an empty text gives 0 and "-3" is clamped to 0.
    if ((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z'))
        amount = maximum;
    else
        amount = std::strtol(text, nullptr, 10);
    amount = clamp(amount);
    // Zero is not recorded for repeating, nor is an escaped prompt, which has already returned.
    if (amount) push_repeat_key(static_cast<int32_t>(amount));
    return static_cast<int16_t>(amount);
}

void prompt_press_any_key(int row) {
    put_line("", row, 0);
    put_text("[Press any key to continue]", row, 23);
    read_key();
    put_line("", row, 0);
}

namespace {

constexpr int report_first_row = 2;
constexpr int report_last_row = 21;  // a page holds rows 2..21
constexpr int report_more_row = 22;
constexpr int report_text_column = 15;
constexpr int report_blank_column = 13;
constexpr int report_bottom_row = 23;

void blank_report_rows(int from, int to) {
    for (int row = from; row <= to; ++row) terminal_blank_run(report_blank_column, row, 255);
}

}  // namespace

void show_paged_report(const char* title, const std::vector<std::string>& lines, int press_column) {
    push_screen();
    blank_report_rows(1, report_bottom_row);
    put_text(title, 1, report_text_column);
    int row = report_first_row;
    for (size_t i = 0; i < lines.size(); ++i) {
        put_line(lines[i].c_str(), row, report_text_column);
        // The pause comes only if more lines follow. Twenty lines fill rows 2 to 21 and go
        // straight to the closing prompt on row 22; a twenty-first waits for a key and starts
        // again on row 2.
        if (row == report_last_row && i + 1 < lines.size()) {
            put_line("-- more --", report_more_row, report_text_column);
            read_key();
            // The whole page goes, row 2 with it, so that no tail of a
            // longer line stays beside a shorter one.
            blank_report_rows(report_first_row, report_more_row);
            row = report_first_row;
        } else {
            ++row;
        }
    }
    put_line("[Press any key to continue]", row, press_column);
    read_key();
    pop_screen();
}

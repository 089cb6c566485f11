/*
 * Pages through a text file on the terminal. One pass gathers the menu entries, the wanted jump
 * target and the count of text lines; then a loop draws a page from the current line, reads a key
 * and changes the line, search or highlight for the next turn. The stream only runs forward, so
 * moving back means opening the file again and skipping ahead. Menu entries and the file prompt
 * open further files by recursion, and a return of 0 closes those levels in turn.
 */
#include "records/text_viewer.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "data/lib_paths.h"
#include "game/version.h"
#include "terminal/colours.h"
#include "terminal/file_io.h"
#include "terminal/format.h"
#include "terminal/key_input.h"
#include "terminal/message_log.h"
#include "terminal/prompts.h"
#include "terminal/terminal.h"

namespace {

// "***** " opens every markup line; what follows it sits at fixed columns.
constexpr std::string_view markup_prefix = "***** ";
// In the line "***** [a] name.hlp" the bracket is at 6, the key at 7, the closing bracket at 8,
// the blank at 9 and the file name starts at 10.
constexpr size_t markup_kind_at = 6;   // "[" of a menu line, "<" of a jump target
constexpr size_t menu_key_at = 7;
constexpr size_t menu_close_at = 8;   // "]"
constexpr size_t menu_blank_at = 9;
constexpr size_t menu_name_at = 10;
constexpr size_t menu_name_max = 31;
// The ten digits, then the upper-case and the lower-case letters.
constexpr int menu_key_count = 62;

constexpr int finder_max = 80;
constexpr int copy_line_max = 79;
constexpr uint8_t text_colour = colour_white;
constexpr uint8_t highlight_colour = colour_yellow;
constexpr int first_page_row = 2;

constexpr const char* main_help_file = "help.hlp";
constexpr const char* viewer_help_file = "helpinfo.txt";

// Gives '0' slot 0, 'A' slot 10, 'a' slot 36 and 'z' slot 61, so a result other than -1 always
// fits the entries table.
int menu_slot(uint8_t key) {
    if (key >= '0' && key <= '9') return key - '0';
    if (key >= 'A' && key <= 'Z') return 10 + (key - 'A');
    if (key >= 'a' && key <= 'z') return 36 + (key - 'a');
    return -1;
}

bool is_markup(const char* line) { return std::string_view(line).starts_with(markup_prefix); }

// Keeps the length, so an offset in the lowered copy is the same offset in the line. Each byte is
// read before its place is written, which lets out and text be the same buffer.
void lower_into(char* out, const char* text) {
    for (; *text; ++text, ++out) *out = (*text >= 'A' && *text <= 'Z') ? static_cast<char>(*text - 'A' + 'a') : *text;
    *out = '\0';
}

// The viewed file, read forward; next counts the text lines read so far.
struct ViewedFile {
    FILE* stream = nullptr;
    int next = 0;

    ViewedFile() = default;
    ViewedFile(const ViewedFile&) = delete;
    ViewedFile& operator=(const ViewedFile&) = delete;
    ~ViewedFile() { close(); }

    void close() {
        if (stream) close_text_file(stream);
        stream = nullptr;
    }
    bool open(const char* path) {
        close();
        next = 0;
        stream = open_text_file(path, "r");
        return stream != nullptr;
    }
    // The next line that is not markup; false at the end of the file.
    bool next_text_line(char* buffer) {
        if (!stream) return false;
        while (read_text_line(stream, buffer, text_line_size) == 0) {
            if (is_markup(buffer)) continue;
            ++next;
            return true;
        }
        return false;
    }
};

// What the opening pass learns from the markup.
struct FileIndex {
    bool menu = false;
    char entries[menu_key_count][menu_name_max + 1] = {};
    int text_lines = 0;
};

// One markup line; every position is checked against the line's length first,
// since a short line would otherwise be read past its end.
void read_markup(const char* line, std::string_view wanted_tag, FileIndex& index, int& first_line) {
    size_t length = std::strlen(line);
    if (length <= markup_kind_at) return;
    if (line[markup_kind_at] == '[') {
        if (length <= menu_key_at) return;
        int slot = menu_slot(static_cast<uint8_t>(line[menu_key_at]));
        if (slot < 0) return;
        index.menu = true;
        if (length <= menu_name_at || line[menu_close_at] != ']' || line[menu_blank_at] != ' ') return;
        std::snprintf(index.entries[slot], sizeof index.entries[slot], "%.*s", static_cast<int>(menu_name_max),
                      line + menu_name_at);
    } else if (line[markup_kind_at] == '<') {
        // The tag runs from after "<" to before the line's closing character.
        if (length < menu_key_at + 2) return;
        // For "***** <abc>" the length is 11, so the tag takes 11 - 7 - 1 = 3 characters from
        // position 7.
        std::string_view tag(line + menu_key_at, length - menu_key_at - 1);
        // The text lines counted so far give the number, from 0, of the text line that follows the
        // target. A later target with the same tag replaces an earlier one.
        if (tag == wanted_tag) first_line = index.text_lines;
    }
}

void index_file(FILE* stream, std::string_view wanted_tag, FileIndex& index, int& first_line) {
    char line[text_line_size];
    while (read_text_line(stream, line, sizeof line) == 0) {
        if (is_markup(line)) read_markup(line, wanted_tag, index, first_line);
        else ++index.text_lines;
    }
}

// Every occurrence of the highlight in the lowered copy, over the line in
// its own characters; an empty highlight draws nothing.
void draw_highlight(const char* line, const char* lowered, const char* highlight, int row) {
    size_t length = std::strlen(highlight);
    // Without this an empty highlight would match at the same place forever, as the loop's step
    // would be 0.
    if (length == 0) return;
    auto attr = static_cast<uint8_t>(apply_colour_rule(highlight_colour));
    for (const char* at = std::strstr(lowered, highlight); at; at = std::strstr(at + length, highlight)) {
        auto offset = static_cast<int>(at - lowered);
        terminal_emit_text_at(offset, row, static_cast<int>(length), attr, line + offset);
    }
}

// An answer typed on the last row over the default in buffer; false for
// Escape or an empty answer.
bool ask_on_last_row(const char* prompt, char* buffer, int last_row) {
    put_line(prompt, last_row, 0);
    return edit_input_line(buffer, finder_max) && buffer[0] != '\0';
}

// Shown and waited on over a clean top row: the page's header would show
// through behind a message.
void show_failure(const char* text) {
    show_message(nullptr);
    terminal_blank_run(0, 0, INT_MAX);
    show_message(text);
    show_message(nullptr);
}

int parse_line_number(const char* text) {
    errno = 0;
    long value = std::strtol(text, nullptr, 10);
    if (errno == ERANGE && value > 0) return INT_MAX;
    return static_cast<int>(std::clamp(value, 0L, static_cast<long>(INT_MAX)));
}

// Copies the viewed file, markup and all, into the user directory. False when
// either file would not open or the copy was not written whole.
bool copy_to_user_file(const char* name, ViewedFile& file, const char* path) {
    char out_path[file_path_size];
    FILE* out = nullptr;
    if (join_path(out_path, sizeof out_path, lib_dir_path(LibDir::User), name) == 0)
        out = open_text_file(out_path, "w");
    // Starts the copy at the top of the file, wherever the viewer had read to. The stream is then
    // read directly, since next_text_line would drop the markup.
    bool reopened = file.open(path);
    if (!out || !reopened) {
        if (out) close_text_file(out);
        return false;
    }
    char line[text_line_size];
    bool written = true;
    while (written && read_text_line(file.stream, line, sizeof line) == 0) {
        line[copy_line_max] = '\0';
        written = write_text_line(out, line) == 0;
    }
    // The close comes first in the test so that it runs even after a failed write, and it can
    // itself report buffered text that did not reach the file.
    written = close_text_file(out) == 0 && written;
    // The direct reads above did not move next, so the viewer gets a fresh stream.
    return file.open(path) && written;
}

}  // namespace

// Nested calls hold their own file, line and highlight, so a return of 1 lets the caller redraw
// its page. mode is only handed on to them.
int browse_text_file(const char* name_and_tag, const char* caption, int first_line, int mode) {
    int width = 0, rows = 0;
    terminal_dimensions(&width, &rows);
    // With 24 rows the page is 20 lines on rows 2 to 21, with the footer on row 23. A very small
    // screen still gets one line.
    const int page = std::max(rows - 4, 1);
    const int last_row = rows - 1;

    char name[file_path_size];
    std::snprintf(name, sizeof name, "%s", name_and_tag);
    const char* wanted_tag = "";
    if (char* hash = std::strchr(name, '#')) {
        *hash = '\0';
        wanted_tag = hash + 1;
    }

    ViewedFile file;
    char path[file_path_size];
    char own_caption[file_path_size + 16];
    if (caption) {
        std::snprintf(path, sizeof path, "%s", name);
        file.open(path);
    } else {
        caption = own_caption;
        format_into(own_caption, sizeof own_caption, "Help file '%s'", name);
        if (join_path(path, sizeof path, lib_dir_path(LibDir::Help), name) == 0) file.open(path);
        if (!file.stream) {
            format_into(own_caption, sizeof own_caption, "Info file '%s'", name);
            if (join_path(path, sizeof path, lib_dir_path(LibDir::Info), name) == 0) file.open(path);
        }
    }
    if (!file.stream) {
        char text[file_path_size + 16];
        format_into(text, sizeof text, "Cannot open '%s'.", name);
        show_failure(text);
        return 1;
    }

    FileIndex index;
    int line = first_line;
    index_file(file.stream, wanted_tag, index, line);
    // A closed stream makes the first turn of the loop open the file again from the top.
    file.close();
    const int size = index.text_lines;

    char highlight[finder_max + 1] = "";
    char search[finder_max + 1] = "";
    bool searching = false;
    int line_before_search = 0;
    char text[text_line_size];
    char lowered[text_line_size];

    for (;;) {
        terminal_blank_all();
        if (line >= size || line < 0) line = 0;
        if (!file.stream || line < file.next) {
            if (!file.open(path)) return 1;
        }
        while (file.next < line && file.next_text_line(text)) {
        }

        int shown = 0;
        while (shown < page && file.next_text_line(text)) {
            lower_into(lowered, text);
            // The search moves the first line on to the line found.
            if (searching && shown == 0 && !std::strstr(lowered, search)) {
                ++line;
                continue;
            }
            put_text_colour(text_colour, text, shown + first_page_row, 0);
            draw_highlight(text, lowered, highlight, shown + first_page_row);
            ++shown;
        }
        // A search lasts one pass over the lines. With no match the next turn redraws the page it
        // began from.
        if (searching) {
            searching = false;
            if (shown == 0) {
                ring_alert_bell();
                line = line_before_search;
                search[0] = '\0';
                continue;
            }
        }

        char header[file_path_size + 64];
        format_into(header, sizeof header, "[%s %s, %s, Line %d/%d]", game_version_name, game_version, caption, line,
                    size);
        put_text(header, 0, 0);
        const char* footer = nullptr;
        if (size > page)
            footer = index.menu ? "[Press a Number, Return, Space, -, =, /, or ESC to exit.]"
                                : "[Press Return, Space, -, =, /, or ESC to exit.]";
        else
            footer = index.menu ? "[Press a Number, or ESC to exit.]" : "[Press ESC to exit.]";
        put_text(footer, last_row, 0);

        uint8_t key = read_menu_key();
        if (key == '<') return 1;
        // The result is dropped, so Escape in the viewer's help comes back to this file. The help
        // file does not open itself again.
        if (key == '?' && std::strcmp(name, viewer_help_file) != 0) browse_text_file(viewer_help_file, nullptr, 0, mode);
        if (key == '=') {
            ask_on_last_row("Show: ", highlight, last_row);
            // Matching is against the lowered line, so the highlight is lowered too.
            lower_into(highlight, highlight);
        }
        if (key == '/' && ask_on_last_row("Find: ", search, last_row)) {
            line_before_search = line;
            ++line;
            lower_into(search, search);
            std::memcpy(highlight, search, sizeof highlight);
            searching = true;
        }
        if (key == '#') {
            char answer[finder_max + 1] = "0";
            if (ask_on_last_row("Goto Line: ", answer, last_row)) line = parse_line_number(answer);
        }
        if (key == '%') {
            char answer[finder_max + 1];
            std::snprintf(answer, sizeof answer, "%s", main_help_file);
            // A 0 from the nested viewer means this one closes as well; a 1 falls through and
            // redraws this page.
            if (ask_on_last_row("Goto File: ", answer, last_row) && browse_text_file(answer, nullptr, 0, mode) == 0)
                return 0;
        }
        // Half a page, 10 lines of 20, stopping at the top; moves forward need no limit here since
        // the loop's start checks them.
        if (key == '-') line = std::max(line - page / 2, 0);
        if (key == '+') line += page / 2;
        if (key == '\r' || key == '\n') ++line;
        if (key == ' ') line += page;
        if (index.menu) {
            int slot = menu_slot(key);
            if (slot >= 0 && index.entries[slot][0] != '\0' &&
                browse_text_file(index.entries[slot], nullptr, 0, mode) == 0)
                return 0;
        }
        if (key == '|') {
            char answer[finder_max + 1] = "";
            if (ask_on_last_row("File name: ", answer, last_row) && answer[0] != ' ' &&
                !copy_to_user_file(answer, file, path)) {
                show_failure("Failed to open file.");
                // A failed copy leaves the viewer with the same result as Escape.
                return 0;
            }
        }
        if (key == key_escape) return 0;
    }
}

void help_command() {
    push_screen();
    browse_text_file(main_help_file, nullptr, 0, 0);
    pop_screen();
}

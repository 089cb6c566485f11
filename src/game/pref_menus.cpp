/*
 * Runs the menus that change macros, keymaps, glyphs and colours while the game is on, and writes
 * them out as preference lines. The menu commands save the screen, loop until escape and put the
 * screen back. Edits go straight into the live tables, so leaving a menu does not undo them, and
 * they reach a file only by a dump. The dumps gather their text first and pass it to
 * append_to_user_file, which adds it to a file in the user directory. The macro menu also shares
 * the action buffer between its choices, so an action found by a query can be used to make a new
 * entry.
 */
#include "game/pref_menus.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "data/field_kind_file.h"
#include "data/item_kind_file.h"
#include "data/lib_paths.h"
#include "data/monster_race_file.h"
#include "data/pref_file.h"
#include "data/terrain_file.h"
#include "object/object_kinds.h"
#include "platform/ibm_display.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "records/player_name.h"
#include "terminal/colours.h"
#include "terminal/file_io.h"
#include "terminal/format.h"
#include "terminal/key_input.h"
#include "terminal/keymaps.h"
#include "terminal/message_log.h"
#include "terminal/prompts.h"
#include "terminal/terminal.h"

namespace {

// The records the glyph menu is on; kept between uses, not saved.
int visual_race = 0;
// These indices are edited through the cursor pointer of GlyphTable, which is how the menu comes
// back to the record it was left on.
int visual_kind = 0;
int visual_terrain = 0;
int visual_field = 0;
// The colour the colour menu is on.
uint8_t edited_colour = 0;

constexpr int key_text_length = 80;
constexpr int file_name_length = 80;
constexpr int visual_file_name_length = 70;
constexpr const char* write_failed = "Could not write to that file.";
// Room for any action or trigger as key text.
constexpr size_t key_text_size = action_buffer_size * key_text_max_per_key + 1;

// Appends the gathered text to the named file of the user directory, whole.
int append_to_user_file(const char* name, WholeTextFile& text) {
    char path[file_path_size];
    const char* user = lib_dir_path(LibDir::User);
    // No user directory, or a path too long to join, fails before file access begins. After that
    // the result is kept until access has ended, so a failed write closes it as well.
    if (!user || join_path(path, sizeof path, user, name) != 0) return -1;
    begin_file_access();
    const int result = text.finish(path, true);
    end_file_access();
    return result == 0 ? 0 : -1;
}

// A preference line the reader can take back: its text fits a line buffer.
bool fits_pref_line(const char* line) { return std::strlen(line) < text_line_size; }

// "File: " on the row with the default name; false when cancelled.
bool ask_file_name(int row, const char* default_name, char* buffer, int length) {
    put_line("File: ", row, 0);
    // The buffer must hold length + 1 characters. It starts with the default name, so accepting at
    // once takes that name.
    format_into(buffer, static_cast<size_t>(length) + 1, "%s", default_name);
    return edit_input_line(buffer, length);
}

// The action buffer's key text, edited at the cursor and decoded back on
// acceptance; false when cancelled.
bool edit_action_buffer() {
    char text[key_text_length + 1];
    encode_key_text(text, sizeof text, action_buffer.data());
    // Cancelling leaves the action buffer as it was, since the edit works on a separate text and
    // is decoded only when accepted.
    if (!edit_input_line(text, key_text_length)) return false;
    decode_key_text(action_buffer.data(), action_buffer.size(), text);
    return true;
}

void show_action_buffer() {
    char text[key_text_size];
    encode_key_text(text, sizeof text, action_buffer.data());
    put_line(text, 22, 0);
}

void echo_key_text(const char* keys) {
    char text[key_text_size];
    encode_key_text(text, sizeof text, keys);
    terminal_emit_text(-1, colour_white, text);
}

void show_command(int row, const char* name) {
    char line[80];
    format_into(line, sizeof line, "Command: %s", name);
    put_line(line, row, 0);
}

void show_menu_lines(const char* const* lines, int count, int first_row) {
    for (int i = 0; i < count; ++i) put_text(lines[i], first_row + i, 5);
}

}  // namespace

void enter_pref_line_command() {
    // Starts empty, and a cancelled prompt applies nothing.
    char line[key_text_length + 1] = "";
    if (!prompt_for_text("Pref: ", line, key_text_length)) return;
    apply_pref_line(line);
}

int dump_macros(const char* name) {
    WholeTextFile text;
    FILE* out = text.stream();
    if (!out) return -1;
    std::fputs("\n\n# Automatic macro dump\n\n", out);
    // Two characters more than the key text needs, for the prefix that is copied in front of it
    // without a closing null. The encoder writes from the third character on and ends the string.
    char action[key_text_size + 2];
    char trigger[key_text_size + 2];
    for (int i = 0; i < macro_count; ++i) {
        const size_t n = static_cast<size_t>(i);
        std::memcpy(action, "A:", 2);
        std::memcpy(trigger, "P:", 2);
        // An entry whose line the reader could not take back is left out:
        // it would stop the reader and lose the rest of the file.
        if (!encode_key_text(action + 2, key_text_size, macro_actions[n]) ||
            !encode_key_text(trigger + 2, key_text_size, macro_patterns[n]) || !fits_pref_line(action) ||
            !fits_pref_line(trigger))
            continue;
        std::fprintf(out, "# Macro '%d'\n\n%s\n%s\n\n\n", i, action, trigger);
    }
    std::fputs("\n\n\n\n", out);
    return append_to_user_file(name, text);
}

int dump_keymaps(const char* name) {
    WholeTextFile text;
    FILE* out = text.stream();
    if (!out) return -1;
    // Only the key set now in use is dumped, and its number goes into each C line. The other set
    // needs a dump of its own.
    const int key_set = current_key_set();
    std::fputs("\n\n# Automatic keymap dump\n\n", out);
    char action[key_text_size + 2];
    char keymap[16];
    for (int code = 0; code < 256; ++code) {
        const char* keys = keymap_action(key_set, static_cast<uint8_t>(code));
        if (!keys) continue;
        // The encoder takes a string, so the code is given a closing null. Code 0 makes an empty
        // string and thus an empty key text, and the test below leaves it out.
        const char key[2] = {static_cast<char>(code), '\0'};
        char key_text[key_text_max_per_key + 1];
        std::memcpy(action, "A:", 2);
        if (!encode_key_text(action + 2, key_text_size, keys) || !fits_pref_line(action) ||
            !encode_key_text(key_text, sizeof key_text, key) || key_text[0] == '\0')
            continue;
        format_into(keymap, sizeof keymap, "C:%d:%s", key_set, key_text);
        std::fprintf(out, "%s\n%s\n", action, keymap);
    }
    std::fputs("\n\n\n", out);
    return append_to_user_file(name, text);
}

// Gathers a whole key sequence, since a function key may send several codes at once. The buffer
// needs room for at least the closing null.
void read_macro_trigger(char* buffer, size_t size) {
    request_input_flush();
    // The keys are wanted as they arrive, before existing macros act on them; otherwise a trigger
    // already in use could not be queried or changed.
    raw_read = true;
    size_t n = 0;
    for (uint8_t key = read_key(); key != 0;) {
        // A sequence too long for the buffer is still read to its end, but what does not fit is
        // dropped, so that one place stays for the null.
        if (n + 1 < size) buffer[n++] = static_cast<char>(key);
        raw_read = true;
        // The first read waits for the player, while the later ones take what is already there; a
        // 0 means that the sequence is over. Both flags are set again before each of these reads.
        no_wait_read = true;
        key = read_key();
    }
    buffer[n] = '\0';
    request_input_flush();
    echo_key_text(buffer);
}

// Takes one key, unlike the trigger reader above, and does not ask for raw input. The buffer must
// have two places, since with fewer it is not filled before it is echoed.
void read_keymap_key(char* buffer, size_t size) {
    request_input_flush();
    const uint8_t key = read_key();
    if (size >= 2) {
        buffer[0] = static_cast<char>(key);
        buffer[1] = '\0';
    }
    echo_key_text(buffer);
    request_input_flush();
}

namespace {

const char* const macro_menu_lines[] = {
    "(1) Load a user pref file", "(2) Append macros to a file", "(3) Query a macro", "(4) Create a macro",
    "(5) Remove a macro",        "(6) Append keymaps to a file", "(7) Query a keymap", "(8) Create a keymap",
    "(9) Remove a keymap",       "(0) Enter a new action",
};

// What the macro menu's choices tell; null for nothing.
const char* macro_menu_choice(uint8_t key) {
    // The answers are string literals and so outlive this call; text from a local buffer such as
    // this one could not be returned. An empty answer means done with nothing to tell, while null
    // means cancelled or not a choice.
    char name[file_name_length + 1];
    char default_name[32];
    // Named after the savefile, so different characters are offered different files by default.
    format_into(default_name, sizeof default_name, "%s.prf", savefile_base_name);
    char trigger[macro_gather_size];
    char keypress[2];
    const int key_set = current_key_set();
    switch (key) {
        case '1':
            show_command(16, "Load a user pref file");
            if (!ask_file_name(18, default_name, name, file_name_length)) return nullptr;
            return load_pref_file(name) == 0 ? "" : "Could not load file!";
        case '2':
            show_command(16, "Append macros to a file");
            if (!ask_file_name(18, default_name, name, file_name_length)) return nullptr;
            return dump_macros(name) == 0 ? "Appended macros." : write_failed;
        case '3': {
            show_command(16, "Query a macro");
            put_line("Trigger: ", 18, 0);
            read_macro_trigger(trigger, sizeof trigger);
            const int entry = lookup_macro_exact(trigger);
            if (entry < 0) return "Found no macro.";
            // The action found replaces the current one. It stays after the query, so choice 4 can
            // start from it to give the same action to another trigger.
            format_into(action_buffer.data(), action_buffer.size(), "%s", macro_actions[static_cast<size_t>(entry)]);
            show_action_buffer();
            return "Found a macro.";
        }
        case '4':
            show_command(16, "Create a macro");
            put_line("Trigger: ", 18, 0);
            read_macro_trigger(trigger, sizeof trigger);
            clear_rows_from(20);
            put_line("Action: ", 20, 0);
            // The macro is defined after the edit is accepted, so a cancelled one leaves the table
            // alone.
            if (!edit_action_buffer()) return nullptr;
            return define_macro(trigger, action_buffer.data()) == 0 ? "Added a macro." : "The macro table is full.";
        case '5':
            show_command(16, "Remove a macro");
            put_line("Trigger: ", 18, 0);
            read_macro_trigger(trigger, sizeof trigger);
            // The table never shrinks: the trigger comes to stand for itself.
            return define_macro(trigger, trigger) == 0 ? "Removed a macro." : "The macro table is full.";
        case '6':
            show_command(16, "Append keymaps to a file");
            if (!ask_file_name(18, default_name, name, file_name_length)) return nullptr;
            return dump_keymaps(name) == 0 ? "Appended keymaps." : write_failed;
        case '7': {
            show_command(16, "Query a keymap");
            put_line("Keypress: ", 18, 0);
            read_keymap_key(keypress, sizeof keypress);
            const char* action = keymap_action(key_set, static_cast<uint8_t>(keypress[0]));
            if (!action) return "Found no keymap.";
            // As with the macro query, this overwrites the current action, which makes it the
            // starting text for choice 8 or 4.
            format_into(action_buffer.data(), action_buffer.size(), "%s", action);
            show_action_buffer();
            return "Found a keymap.";
        }
        case '8':
            show_command(16, "Create a keymap");
            put_line("Keypress: ", 18, 0);
            read_keymap_key(keypress, sizeof keypress);
            clear_rows_from(20);
            put_line("Action: ", 20, 0);
            if (!edit_action_buffer()) return nullptr;
            set_keymap_action(key_set, static_cast<uint8_t>(keypress[0]), action_buffer.data());
            return "Added a keymap.";
        case '9':
            show_command(16, "Remove a keymap");
            put_line("Keypress: ", 18, 0);
            read_keymap_key(keypress, sizeof keypress);
            // A null action takes the keymap away, so unlike a macro it needs no entry that stands
            // for itself.
            set_keymap_action(key_set, static_cast<uint8_t>(keypress[0]), nullptr);
            return "Removed a keymap.";
        case '0':
            show_command(16, "Enter a new action");
            // Clears the action shown on row 22 before the edit begins on the same row. The text
            // edited is the current action, and an accepted edit stays for the choices that create
            // a macro or a keymap.
            terminal_blank_run(0, 22, 255);
            place_cursor(22, 0);
            if (!edit_action_buffer()) return nullptr;
            return "";
        default:
            return nullptr;
    }
}

}  // namespace

void macro_keymap_command() {
    push_screen();
    for (;;) {
        terminal_blank_all();
        put_text("Interact with Macros", 2, 0);
        put_text("Current action (if any) shown below:", 20, 0);
        // Drawn anew on each pass, so the row shows what the last choice left in the action
        // buffer.
        show_action_buffer();
        show_menu_lines(macro_menu_lines, 10, 4);
        put_text("Command: ", 16, 0);
        const uint8_t key = read_menu_key();
        if (key == key_escape) break;
        if ((key < '0' || key > '9')) {
            ring_alert_bell();
            continue;
        }
        const char* said = macro_menu_choice(key);
        // A cancelled edit goes straight back to the menu.
        if (!said) continue;
        // An empty answer has no text to show, yet still goes through the null message call below,
        // like the other finished choices.
        if (*said) show_message(said);
        show_message(nullptr);
    }
    pop_screen();
}

namespace {

// One table of glyphs the visuals menu edits.
struct GlyphTable {
    const char* noun;        // "monster", as the dump messages name it
    const char* label;       // "Monster = "
    const char* header;      // the dump's comment
    char line_letter;        // the preference line
    int count;
    int* cursor;
    const char* (*name)(int index);
    uint8_t* (*colour)(int index);
    uint8_t* (*symbol)(int index);
    uint8_t (*default_colour)(int index);
    uint8_t (*default_symbol)(int index);
};

// Takes 0 to 3 for monsters, objects, terrain and fields; the menu gets this by subtracting '2'
// for a dump or '6' for an edit. The table is made afresh at each use, so the count is that of the
// records now loaded.
const GlyphTable glyph_table(int which) {
    switch (which) {
        case 0:
            return {"monster", "Monster = ", "# Monster attr/char definitions", 'R', static_cast<int>(monster_races.count),
                    &visual_race,
                    [](int i) { return monster_races.name_of(monster_races.records[i]); },
                    [](int i) { return &monster_races.records[i].display_colour; },
                    [](int i) { return &monster_races.records[i].display_symbol; },
                    [](int i) { return monster_races.records[i].default_colour; },
                    [](int i) { return monster_races.records[i].default_symbol; }};
        case 1:
            return {"object", "Object = ", "# Object attr/char definitions", 'K', static_cast<int>(item_kinds.count),
                    &visual_kind,
                    [](int i) { return item_kinds.name_of(item_kinds.records[i]); },
                    [](int i) { return &item_kinds.records[i].display_colour; },
                    [](int i) { return &item_kinds.records[i].display_symbol; },
                    [](int i) { return item_kinds.records[i].default_colour; },
                    [](int i) { return item_kinds.records[i].default_symbol; }};
        case 2:
            return {"feature", "Terrain = ", "# Feature attr/char definitions", 'F', static_cast<int>(terrain_kinds.count),
                    &visual_terrain,
                    [](int i) { return terrain_kinds.name_of(terrain_kinds.records[i]); },
                    [](int i) { return &terrain_kinds.records[i].display_colour; },
                    [](int i) { return &terrain_kinds.records[i].display_symbol; },
                    [](int i) { return terrain_kinds.records[i].default_colour; },
                    [](int i) { return terrain_kinds.records[i].default_symbol; }};
        default:
            // With no field kinds loaded the count is 0, so neither the dump loop nor the editor
            // calls the functions below, which would index a null pointer. A field without a name
            // gives empty text, as the callers read its first character.
            return {"field", "Field = ", "# Field attr/char definitions", 'T', field_kinds ? field_kind_count : 0,
                    &visual_field,
                    [](int i) -> const char* { return field_kinds[i].name ? field_kinds[i].name : ""; },
                    [](int i) { return &field_kinds[i].display_colour; },
                    [](int i) { return &field_kinds[i].display_symbol; },
                    [](int i) { return field_kinds[i].default_colour; },
                    [](int i) { return field_kinds[i].default_symbol; }};
    }
}

int dump_glyphs(const GlyphTable& table, const char* name) {
    WholeTextFile text;
    FILE* out = text.stream();
    if (!out) return -1;
    std::fprintf(out, "\n\n%s\n\n", table.header);
    for (int i = 0; i < table.count; ++i) {
        const char* record_name = table.name(i);
        // Nameless records get no line, but the index still moves on, so the numbers written are
        // the true record numbers. For letter K, record 12, colour 4 and symbol 33 the line is
        // K:12:0x04:0x21.
        if (!*record_name) continue;
        std::fprintf(out, "# %s\n%c:%d:0x%02X:0x%02X\n\n", record_name, table.line_letter, i, *table.colour(i),
                     *table.symbol(i));
    }
    std::fputs("\n\n\n\n", out);
    return append_to_user_file(name, text);
}

// "<< ? >>" with the glyph in its place.
void show_glyph(int row, uint8_t colour, uint8_t symbol) {
    put_text("<< ? >>", row, 40);
    // The text starts at column 40, so its question mark stands at 43, where the glyph is drawn
    // over it.
    terminal_emit_char_at(43, row, colour, static_cast<char>(symbol));
}

void edit_glyphs(const GlyphTable& table) {
    if (table.count <= 0) return;
    int& i = *table.cursor;
    // The kept index may not suit the present table, and it is used as a subscript before a key is
    // read.
    if (i < 0 || i >= table.count) i = 0;
    // Each pass draws the record anew from the tables, so a step in colour or symbol shows at
    // once. Escape ends the loop but takes no step back.
    for (;;) {
        char line[96];
        format_into(line, sizeof line, "%s%d, Name = %-40.40s", table.label, i, table.name(i));
        put_line(line, 17, 5);
        format_into(line, sizeof line, "Default attr/char = %3d / %3d", table.default_colour(i), table.default_symbol(i));
        put_line(line, 19, 10);
        show_glyph(19, table.default_colour(i), table.default_symbol(i));
        format_into(line, sizeof line, "Current attr/char = %3d / %3d", *table.colour(i), *table.symbol(i));
        put_line(line, 20, 10);
        show_glyph(20, *table.colour(i), *table.symbol(i));
        put_line("Command (n/N/a/A/c/C): ", 22, 0);
        const uint8_t key = read_key();
        switch (key) {
            case key_escape:
                show_message(nullptr);
                return;
            case 'n': i = (i + 1) % table.count; break;
            // Adding count - 1 steps back without going below zero: with 10 records, 0 becomes 9
            // and 9 becomes 8.
            case 'N': i = (i + table.count - 1) % table.count; break;
            // These are single bytes, so stepping up from 255 gives 0 and stepping down from 0
            // gives 255. No step can leave the range that a dump writes as two hex digits.
            case 'a': ++*table.colour(i); break;
            case 'A': --*table.colour(i); break;
            case 'c': ++*table.symbol(i); break;
            case 'C': --*table.symbol(i); break;
            default: break;
        }
    }
}

const char* const visual_menu_lines[] = {
    "(1) Load a user pref file",      "(2) Dump monster attr/chars",   "(3) Dump object attr/chars",
    "(4) Dump feature attr/chars",    "(5) Dump field attr/chars",     "(6) Change monster attr/chars",
    "(7) Change object attr/chars",   "(8) Change feature attr/chars", "(9) Change field attr/chars",
    "(0) Reset visuals",
};

}  // namespace

void visuals_command() {
    char default_name[32];
    // The default name carries the display module's name, since glyphs that suit one display may
    // not suit another.
    format_into(default_name, sizeof default_name, "user-%s.prf", display_module_name);
    push_screen();
    for (;;) {
        terminal_blank_all();
        put_text("Interact with Visuals", 2, 0);
        show_menu_lines(visual_menu_lines, 10, 4);
        put_text("Command: ", 15, 0);
        const uint8_t key = read_menu_key();
        if (key == key_escape) break;
        if (key < '0' || key > '9') {
            ring_alert_bell();
            continue;
        }
        // Choice 0 is the last line of the menu, index 9, while '1' to '9' give 0 to 8. The 4
        // skips the number in brackets and the space, so choice 2 shows as a command without its
        // \"(2) \".
        show_command(15, visual_menu_lines[key == '0' ? 9 : key - '1'] + 4);
        char name[visual_file_name_length + 1];
        if (key == '0') {
            reset_visuals();
            show_message("Visual attr/char tables reset.");
        } else if (key == '1') {
            if (!ask_file_name(17, default_name, name, visual_file_name_length)) continue;
            load_pref_file(name);
        } else if (key <= '5') {
            const GlyphTable table = glyph_table(key - '2');
            if (!ask_file_name(17, default_name, name, visual_file_name_length)) continue;
            if (dump_glyphs(table, name) != 0) {
                show_message(write_failed);
            } else {
                char said[64];
                format_into(said, sizeof said, "Dumped %s attr/chars.", table.noun);
                show_message(said);
            }
        } else {
            // The editor has its own loop and clears the messages when it ends, so control goes
            // straight back to the menu.
            edit_glyphs(glyph_table(key - '6'));
            continue;
        }
        show_message(nullptr);
    }
    pop_screen();
    // The map shows the glyphs as they now are.
    player->redraw |= REDRAW_MAP;
}

namespace {

int dump_colours(const char* name) {
    WholeTextFile text;
    FILE* out = text.stream();
    if (!out) return -1;
    std::fputs("\n\n# Color redefinitions\n\n", out);
    for (int i = 0; i < colour_table_size; ++i) {
        const ColourEntry& entry = colour_table[static_cast<size_t>(i)];
        // An entry whose four bytes are all zero gets no line.
        if (!entry.bios_colour && !entry.red && !entry.green && !entry.blue) continue;
        // The table is longer than the list of names, so an index from colour_count on is written
        // as unknown instead of reading past the names.
        std::fprintf(out, "# Color '%s'\nV:%d:0x%02X:0x%02X:0x%02X:0x%02X\n\n", i < colour_count ? colour_names[i] : "unknown",
                     i, entry.bios_colour, entry.red, entry.green, entry.blue);
    }
    std::fputs("\n\n\n\n", out);
    return append_to_user_file(name, text);
}

// The terminal shows the colour table as it now is.
void show_new_colours() {
    // The terminal must take in the changed table before the repaint, or the screen would be drawn
    // again with the old colours.
    terminal_control(terminal_control_react, 0);
    terminal_repaint_all();
}

// Changes the live colour table one step at a time and shows the result after each key. Escape
// leaves the values as they stand.
void modify_colours() {
    for (;;) {
        clear_rows_from(10);
        for (int i = 0; i < colour_count; ++i) {
            char number[8];
            format_into(number, sizeof number, "%3d", i);
            // The marks on row 20 all have the colour being edited, while the numbers on row 22
            // show the named colours for comparison. Both are three wide on a step of four
            // columns, so colour 5 begins at column 20.
            terminal_emit_text_at(4 * i, 20, -1, edited_colour, "###");
            terminal_emit_text_at(4 * i, 22, -1, static_cast<uint8_t>(i), number);
        }
        // Taken anew on each pass, because n and N move to another entry. The index is a byte that
        // can take any value from 0 to 255, so the table needs an entry for each.
        ColourEntry& entry = colour_table[edited_colour];
        char line[80];
        format_into(line, sizeof line, "Color = %d, Name = %s", edited_colour,
                    edited_colour < colour_count ? colour_names[edited_colour] : "undefined");
        put_text(line, 10, 5);
        format_into(line, sizeof line, "K = 0x%02x / R,G,B = 0x%02x,0x%02x,0x%02x", entry.bios_colour, entry.red,
                    entry.green, entry.blue);
        put_text(line, 12, 5);
        put_line("Command (n/N/k/K/r/R/g/G/b/B): ", 14, 0);
        const uint8_t key = read_key();
        if (key == key_escape) return;
        switch (key) {
            // The byte wraps round, from 255 to 0 and from 0 to 255, so stepping also passes
            // through the entries without a name.
            case 'n': ++edited_colour; break;
            case 'N': --edited_colour; break;
            case 'k': ++entry.bios_colour; break;
            case 'K': --entry.bios_colour; break;
            case 'r': ++entry.red; break;
            case 'R': --entry.red; break;
            case 'g': ++entry.green; break;
            case 'G': --entry.green; break;
            case 'b': ++entry.blue; break;
            case 'B': --entry.blue; break;
            default: break;
        }
        show_new_colours();
    }
}

const char* const colour_menu_lines[] = {"(1) Load a user pref file", "(2) Dump colors", "(3) Modify colors"};

}  // namespace

void colors_command() {
    // The same default name as in the visuals menu, so glyphs and colours may go into one file; a
    // dump appends and does not replace what is there.
    char default_name[32];
    format_into(default_name, sizeof default_name, "user-%s.prf", display_module_name);
    push_screen();
    for (;;) {
        terminal_blank_all();
        put_text("Interact with Colors", 2, 0);
        show_menu_lines(colour_menu_lines, 3, 4);
        put_text("Command: ", 8, 0);
        const uint8_t key = read_menu_key();
        if (key == key_escape) break;
        char name[visual_file_name_length + 1];
        if (key == '1') {
            show_command(8, "Load a user pref file");
            if (!ask_file_name(10, default_name, name, visual_file_name_length)) continue;
            load_pref_file(name);
            // The file may have redefined colours, and the screen does not follow the table until
            // it is told to.
            show_new_colours();
        } else if (key == '2') {
            show_command(8, "Dump colors");
            if (!ask_file_name(10, default_name, name, visual_file_name_length)) continue;
            show_message(dump_colours(name) == 0 ? "Dumped color redefinitions." : write_failed);
        } else if (key == '3') {
            show_command(8, "Modify colors");
            modify_colours();
        } else {
            ring_alert_bell();
            continue;
        }
        show_message(nullptr);
    }
    pop_screen();
}

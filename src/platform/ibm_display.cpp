/*
 * Draws the main terminal into an off-screen copy of the text screen, and turns PC keys into
 * characters and triggers for the terminal's key queue. ibm_display_start_with probes the port for
 * a VGA, fills the tables and installs the hooks through which the terminal layer drives the
 * module. The text, picture and wipe hooks change only off_screen; a row reaches the port when the
 * control hook gets the row-done code. Colours take one of two paths: palette registers with a
 * VGA, ibm_colour_map without. Code that talks to the port needs services set first, and
 * ibm_display_release clears it again.
 */
#include "platform/ibm_display.h"

#include <cstdio>
#include <cstring>

#include "platform/port_tty.h"
#include "terminal/colours.h"

namespace {

// Text colour for each colour index when there is no VGA; index 3, for example, shows as 12.
constexpr std::array<uint8_t, colour_count> default_colour_map = {0, 7, 3, 12, 4, 2, 1, 6, 8, 11, 5, 14, 13, 10, 9, 6};

constexpr uint8_t default_rgb[colour_count][3] = {
    {0, 0, 0},       {255, 255, 255}, {128, 128, 128}, {255, 128, 0}, {192, 0, 0},   {0, 128, 64},
    {0, 0, 255},     {128, 64, 0},    {64, 64, 64},    {192, 192, 192}, {255, 0, 255}, {255, 255, 0},
    {255, 0, 0},     {0, 255, 0},     {0, 255, 255},   {192, 128, 64},
};

// The BIOS colours stay 0 until the module starts and fills them in.
constexpr std::array<ColourEntry, colour_table_size> default_colour_table() {
    // Entries from colour_count up keep these zeros.
    std::array<ColourEntry, colour_table_size> table{};
    for (int i = 0; i < colour_count; ++i) table[i] = {0, default_rgb[i][0], default_rgb[i][1], default_rgb[i][2]};
    return table;
}

constexpr int terminal_width = 80;
constexpr int terminal_height = 24;
constexpr int key_queue_capacity = 256;
// A trigger is framed as 31, modifier letters, 'x', two hex digits, 13.
constexpr char trigger_start = 31;
constexpr char trigger_end = 13;

// The port the module is running on; read by signal handlers too.
PcServices* volatile services = nullptr;

// Module state.
uint8_t off_screen[screen_rows][screen_columns][2];  // (character, colour byte)
// Spaces in colour 1, filled at start and copied by the clear, the wipe and the notice.
uint8_t blank_row[screen_columns][2];
std::array<uint8_t, colour_count> ibm_colour_map = default_colour_map;
// With a VGA this is what the DAC was last given, so a reaction without a colour change writes no
// ports.
uint32_t palette_cache[colour_count];  // 6-bit red, green, blue in bytes 0, 1, 2
int cursor_shown = 1;
int cursor_row = 0;
int cursor_column = 0;
// The port's screen is below 80x24: it shows only the notice, and no key
// is handed out until it is large enough again.
bool screen_too_small = false;
// The shape found at start, given back when a hidden cursor is shown again.
uint8_t cursor_start_line = 0;
uint8_t cursor_end_line = 0;

// The DAC takes six bits a component, so the low two are dropped: 255, 128, 0 becomes 63, 32, 0,
// packed as 0x203F.
uint32_t palette_entry(const ColourEntry& c) {
    return static_cast<uint32_t>(c.red >> 2) | static_cast<uint32_t>(c.green >> 2) << 8 |
           static_cast<uint32_t>(c.blue >> 2) << 16;
}

// Only the low four bits count: attribute 0x13 gives 3 with a VGA, where the palette supplies the
// colour, or 12 through the default map.
uint8_t colour_byte(uint8_t attr) {
    uint8_t index = attr & 0x0F;
    return vga_present ? index : ibm_colour_map[index];
}

// An attr_step of 1 takes one attribute per cell; 0 uses the first for the whole run.
void put_cells(int x, int y, int n, const uint8_t* attrs, int attr_step, const char* chars) {
    // The terminal only hands over cells inside it; guard the copy all the same.
    if (y < 0 || y >= screen_rows || x < 0 || n <= 0) return;
    // Cuts the run at the right edge: x 78 with n 5 leaves 2 cells.
    if (x + n > screen_columns) n = screen_columns - x;
    for (int i = 0; i < n; ++i) {
        off_screen[y][x + i][0] = static_cast<uint8_t>(chars[i]);
        off_screen[y][x + i][1] = colour_byte(attrs[i * attr_step]);
    }
}

}  // namespace

std::array<ColourEntry, colour_table_size> colour_table = default_colour_table();

const char* display_module_name = "xxx";
uint8_t vga_present = 0;
Terminal ibm_terminal;

void ibm_display_reset_colours() {
    colour_table = default_colour_table();
    ibm_colour_map = default_colour_map;
}

static void vga_program_palette() {
    PcServices* s = services;
    s->write_console("\b\b\b\b", 4);
    // The attribute port takes index and data by turns; this read makes it expect an index next.
    s->read_port(vga_input_status_port);
    for (int i = 0; i < colour_count; ++i) {
        s->write_port(vga_attribute_port, static_cast<uint8_t>(i));
        s->write_port(vga_attribute_port, static_cast<uint8_t>(i));
    }
    // Bit 0x20 hands the palette back to the display, which stays blank without it.
    s->write_port(vga_attribute_port, 0x20);
    // The DAC steps through red, green and blue and then to the next entry by itself, so one index
    // serves all the writes.
    s->write_port(vga_dac_write_index_port, 0);
    for (int i = 0; i < colour_count; ++i) {
        s->write_port(vga_dac_data_port, static_cast<uint8_t>(palette_cache[i] & 0xFF));
        s->write_port(vga_dac_data_port, static_cast<uint8_t>(palette_cache[i] >> 8 & 0xFF));
        s->write_port(vga_dac_data_port, static_cast<uint8_t>(palette_cache[i] >> 16 & 0xFF));
    }
}

// Without a VGA, cells already in off_screen keep the colour byte they were drawn with, so a new
// map shows only in cells drawn later. With one, cells hold indexes and only the palette changes.
static void ibm_display_react() {
    if (!vga_present) {
        for (int i = 0; i < colour_count; ++i) ibm_colour_map[i] = colour_table[i].bios_colour;
        return;
    }
    bool changed = false;
    for (int i = 0; i < colour_count; ++i) {
        uint32_t entry = palette_entry(colour_table[i]);
        if (entry != palette_cache[i]) {
            palette_cache[i] = entry;
            changed = true;
        }
    }
    if (changed) vga_program_palette();
}

static void ibm_display_cursor_visible(int flag) {
    if (cursor_shown == flag) return;
    if (flag)
        services->set_cursor_shape(cursor_start_line, cursor_end_line);
    else
        services->set_cursor_shape(cursor_shape_hidden, 0);
    cursor_shown = flag;
}

// The whole game screen sent again, as it stands, at the top left.
static void repaint_screen() {
    PcServices* s = services;
    s->clear_screen();
    for (int row = 0; row < screen_rows; ++row) s->copy_row(row, &off_screen[row][0][0]);
    s->place_cursor(cursor_row, cursor_column);
    s->frame_done();
}

// Builds its row in a local buffer, so off_screen keeps the game picture for the later repaint.
static void show_too_small_notice(int rows, int columns) {
    PcServices* s = services;
    char text[96];
    std::snprintf(text, sizeof text, "The terminal is %dx%d; the game needs at least %dx%d.", columns, rows,
                  terminal_width, terminal_height);
    uint8_t cells[screen_columns][2];
    std::memcpy(cells, blank_row, sizeof cells);
    for (int x = 0; text[x] && x < screen_columns; ++x) cells[x][0] = static_cast<uint8_t>(text[x]);
    s->clear_screen();
    s->copy_row(0, &cells[0][0]);
    s->place_cursor(0, 0);
    s->frame_done();
}

// Follows a change of the port's size: the game screen again when it fits,
// else the notice alone.
static void follow_size_change() {
    PcServices* s = services;
    // Asking uses the answer up, so a yes must be acted on here.
    if (!s->size_changed()) return;
    int rows = 0, columns = 0;
    s->screen_size(&rows, &columns);
    if (rows >= terminal_height && columns >= terminal_width) {
        if (screen_too_small) {
            // What was typed while the game could not be seen must not act.
            while (s->key_waiting()) s->read_key();
            screen_too_small = false;
        }
        // Needed even between two sizes that both fit, since the port has cleared its screen.
        repaint_screen();
    } else {
        screen_too_small = true;
        show_too_small_notice(rows, columns);
    }
}

// A result of 0 means a read took place, not that a character was queued: dropped keys and
// interrupted reads give 0 too.
int ibm_display_poll_key(int wait) {
    PcServices* s = services;
    follow_size_change();
    if (screen_too_small) {
        // Keys are taken and dropped until a resize brings the game back.
        if (!wait) {
            // A read here may itself bring a resize, so the size is checked after each one and the
            // loop stops once the game fits.
            while (screen_too_small && s->key_waiting()) {
                s->read_key();
                follow_size_change();
            }
            return 1;
        }
        s->read_key();
        return 0;
    }
    if (!wait && !s->key_waiting()) return 1;
    uint16_t key = s->read_key();
    // A read cut short may have been the window changing: follow it now.
    if (key == 0) {
        follow_size_change();
        return 0;
    }
    // Belongs to the key last read, so it must come after read_key.
    uint8_t shift = s->read_shift_state();
    auto scan = static_cast<uint8_t>(key >> 8);
    auto ch = static_cast<char>(key & 0xFF);
    // Enter (0x1C0D) queues 13. A key with a higher scan code goes on to the trigger even if it
    // carries a character, as keypad minus (0x4A) does.
    if (scan <= last_character_scan_code || scan == grey_key_scan_code) {
        if (ch != 0) terminal_enqueue_key(ch);
        return 0;
    }
    // A key without a character of its own becomes a trigger the macros match.
    static constexpr char hex[] = "0123456789ABCDEF";
    // The modifier order C, S, A is fixed, so a combination has one spelling: Shift+F1, scan 0x54,
    // queues 31, S, x, 5, 4, 13.
    terminal_enqueue_key(trigger_start);
    if (shift & shift_state_ctrl) terminal_enqueue_key('C');
    if (shift & (shift_state_left_shift | shift_state_right_shift)) terminal_enqueue_key('S');
    if (shift & shift_state_alt) terminal_enqueue_key('A');
    terminal_enqueue_key('x');
    terminal_enqueue_key(hex[scan >> 4]);
    terminal_enqueue_key(hex[scan & 0x0F]);
    terminal_enqueue_key(trigger_end);
    return 0;
}

static void ibm_display_init_hook(Terminal*) {}

// Clearing services comes last because the cursor call still uses it; a second release then finds
// null and does nothing.
static void ibm_display_release(Terminal*) {
    PcServices* s = services;
    if (!s) return;
    s->place_cursor(screen_rows - 1, 0);
    s->set_video_mode(video_mode_colour_text);
    ibm_display_cursor_visible(1);
    s->release();
    services = nullptr;
}

void ibm_display_release_from_signal() {
    PcServices* s = services;
    if (s) s->release_from_signal();
}

// Unknown codes return 1, and so does the fresh code although it is handled.
int ibm_display_control(int code, int argument) {
    PcServices* s = services;
    switch (code) {
        case terminal_control_event: return ibm_display_poll_key(argument);
        case terminal_control_flush:
            // Empties the port's waiting keys; while the game is visible, their characters still
            // enter the terminal's queue.
            while (ibm_display_poll_key(0) == 0) {
            }
            return 0;
        case terminal_control_clear:
            for (auto& row : off_screen) std::memcpy(row, blank_row, sizeof blank_row);
            if (!screen_too_small) s->clear_screen();
            return 0;
        case terminal_control_cursor: ibm_display_cursor_visible(argument); return 0;
        case terminal_control_row_done:
            // While the notice shows, the rows wait in the copy for the repaint.
            if (argument >= 0 && argument < screen_rows && !screen_too_small)
                s->copy_row(argument, &off_screen[argument][0][0]);
            return 0;
        case terminal_control_noise: s->write_console("\a", 1); return 0;
        case terminal_control_react: ibm_display_react(); return 0;
        case terminal_control_delay:
            if (argument > 0) s->delay_ms(argument);
            return 0;
        case terminal_control_fresh:
            // Nothing for the module itself; the port pushes its output out.
            s->frame_done();
            return 1;
        default: return 1;
    }
}

// The position is stored even while the notice shows, so that repaint_screen can put the cursor
// there.
static int ibm_display_move_cursor(int x, int y) {
    cursor_row = y;
    cursor_column = x;
    if (screen_too_small) return 0;
    services->place_cursor(y, x);
    return 0;
}

// Clips like put_cells and copies two bytes per cell: x 70 with n 20 wipes 10 cells, 20 bytes.
static int ibm_display_wipe(int x, int y, int n) {
    if (y < 0 || y >= screen_rows || x < 0 || n <= 0) return 0;
    if (x + n > screen_columns) n = screen_columns - x;
    std::memcpy(off_screen[y][x], blank_row[x], static_cast<size_t>(n) * 2);
    return 0;
}

static int ibm_display_text(int x, int y, int n, uint8_t attr, const char* chars) {
    put_cells(x, y, n, &attr, 0, chars);
    return 0;
}

static int ibm_display_picture(int x, int y, int n, const uint8_t* attrs, const char* chars) {
    put_cells(x, y, n, attrs, 1, chars);
    return 0;
}

// The order matters: services before the helpers that use it, and blank_row before the clear that
// copies it.
int ibm_display_start_with(PcServices* port) {
    services = port;
    for (int i = 0; i < colour_count; ++i) {
        // Priming the cache and the BIOS colours from the current tables means a first reaction
        // with nothing edited changes nothing.
        palette_cache[i] = palette_entry(colour_table[i]);
        colour_table[i].bios_colour = ibm_colour_map[i];
    }

    vga_present = 0;
    // The probe sets a mode only a VGA accepts and reads it back before returning to text.
    port->set_video_mode(video_mode_vga_graphics);
    uint8_t mode = port->read_video_mode();
    port->set_video_mode(video_mode_colour_text);
    if (mode == video_mode_vga_graphics) {
        vga_present = 1;
        // Loaded after the return to text mode, because setting a mode resets the palette.
        vga_program_palette();
    }

    for (auto& cell : blank_row) {
        cell[0] = ' ';
        cell[1] = 1;
    }
    std::memset(off_screen, 0, sizeof off_screen);
    screen_too_small = false;
    cursor_row = cursor_column = 0;
    ibm_display_control(terminal_control_clear, 0);
    port->place_cursor(0, 0);

    // Must be read while the cursor is still visible, or the hidden shape would be the one
    // restored.
    port->read_cursor_shape(&cursor_start_line, &cursor_end_line);
    cursor_shown = 1;

    terminal_setup(&ibm_terminal, terminal_width, terminal_height, key_queue_capacity);
    ibm_terminal.all_cells_as_pictures = 1;
    // These two match the cells of blank_row.
    ibm_terminal.blank_attr = 1;
    ibm_terminal.blank_char = ' ';
    ibm_terminal.init_hook = ibm_display_init_hook;
    ibm_terminal.release_hook = ibm_display_release;
    ibm_terminal.control_hook = ibm_display_control;
    ibm_terminal.cursor_hook = ibm_display_move_cursor;
    ibm_terminal.wipe_hook = ibm_display_wipe;
    ibm_terminal.text_hook = ibm_display_text;
    ibm_terminal.picture_hook = ibm_display_picture;

    terminal_windows[0] = &ibm_terminal;
    terminal_make_current(&ibm_terminal);
    return 0;
}

// When the port cannot be opened, module state is left untouched.
int ibm_display_start() {
    PcServices* port = tty_port_open();
    if (!port) return 1;
    return ibm_display_start_with(port);
}

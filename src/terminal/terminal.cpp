/*
 * Drawing calls change the working grid of the current terminal and widen its dirty ranges.
 * terminal_refresh then compares the dirty cells with the displayed grid, passes the changed runs
 * to the hooks and records them as displayed. Keys travel the other way, through a ring that the
 * control hook is asked to fill when a reader finds it empty. A terminal has to go through
 * terminal_setup and terminal_make_current first, because drawing, refresh and key calls all work
 * on current_terminal and give up when there is none.
 */
#include "terminal/terminal.h"

#include <algorithm>
#include <cstring>

#include "terminal/memory.h"

Terminal* terminal_windows[terminal_window_count] = {};
Terminal* current_terminal = nullptr;

// The byte size passed on is worked out from count, so callers give the same dimensions the array
// was allocated with.
template <typename T>
static void release_array(T*& memory, size_t count) {
    if (memory) memory = static_cast<T*>(mem_release(memory, count * sizeof(T)));
}

// Each row pointer leads into one continuous block: with a width of 80, row 2 starts at cell 160.
// This lets whole grids be copied or blanked with a single memcpy or memset.
static void screen_buffer_create(ScreenBuffer* grid, int width, int height) {
    size_t cells = static_cast<size_t>(width) * height;
    *grid = ScreenBuffer{};
    grid->attr_rows = mem_allocate_cleared<uint8_t*>(height);
    grid->char_rows = mem_allocate_cleared<char*>(height);
    grid->attr_cells = mem_allocate_cleared<uint8_t>(cells);
    grid->char_cells = mem_allocate_cleared<char>(cells);
    for (int y = 0; y < height; ++y) {
        grid->attr_rows[y] = grid->attr_cells + static_cast<size_t>(y) * width;
        grid->char_rows[y] = grid->char_cells + static_cast<size_t>(y) * width;
    }
}

static void screen_buffer_release(ScreenBuffer* grid, int width, int height) {
    size_t cells = static_cast<size_t>(width) * height;
    release_array(grid->attr_rows, height);
    release_array(grid->char_rows, height);
    release_array(grid->attr_cells, cells);
    release_array(grid->char_cells, cells);
}

// The row and cell pointers are left alone, since copying them would make both grids share one
// block and release it twice. Both grids must have the given dimensions.
static void screen_buffer_copy(ScreenBuffer* destination, const ScreenBuffer* source, int width, int height) {
    size_t cells = static_cast<size_t>(width) * height;
    std::memcpy(destination->attr_cells, source->attr_cells, cells);
    std::memcpy(destination->char_cells, source->char_cells, cells);
    destination->cursor_unusable = source->cursor_unusable;
    destination->cursor_visible = source->cursor_visible;
    destination->cursor_x = source->cursor_x;
    destination->cursor_y = source->cursor_y;
}

static ScreenBuffer* new_screen_buffer(int width, int height) {
    auto* grid = static_cast<ScreenBuffer*>(mem_allocate(sizeof(ScreenBuffer)));
    screen_buffer_create(grid, width, height);
    return grid;
}

static void delete_screen_buffer(ScreenBuffer*& grid, int width, int height) {
    if (!grid) return;
    screen_buffer_release(grid, width, height);
    grid = static_cast<ScreenBuffer*>(mem_release(grid, sizeof(ScreenBuffer)));
}

// The ranges include both ends, so an 80 by 24 terminal gets columns 0..79 and rows 0..23. This
// makes refresh compare every cell; it still paints just those that differ.
static void mark_all_dirty(Terminal* t) {
    for (int y = 0; y < t->height; ++y) {
        t->dirty_col_min[y] = 0;
        t->dirty_col_max[y] = static_cast<uint8_t>(t->width - 1);
    }
    t->dirty_row_min = 0;
    t->dirty_row_max = static_cast<uint8_t>(t->height - 1);
}

// Clears the whole structure, so hooks and option flags have to be set after this call. Width and
// height must fit in 8 bits and key_capacity in 16, because the stored copies later serve for
// bounds and for the sizes given back. The saved grid stays null until a snapshot needs it.
int terminal_setup(Terminal* terminal, int width, int height, int key_capacity) {
    *terminal = Terminal{};
    terminal->width = static_cast<uint8_t>(width);
    terminal->height = static_cast<uint8_t>(height);
    terminal->key_capacity = static_cast<uint16_t>(key_capacity);
    terminal->keys = mem_allocate_cleared<char>(key_capacity);
    terminal->dirty_col_min = mem_allocate_cleared<uint8_t>(height);
    terminal->dirty_col_max = mem_allocate_cleared<uint8_t>(height);
    terminal->displayed = new_screen_buffer(width, height);
    terminal->working = new_screen_buffer(width, height);
    mark_all_dirty(terminal);
    // Both grids start zeroed and therefore equal, which says nothing about the real display; the
    // pending repaint makes the first refresh clear it.
    terminal->repaint_all_pending = 1;
    terminal->blank_attr = 0;
    terminal->blank_char = ' ';
    return 0;
}

// A null terminal is accepted and leaves none current. The old terminal hears of the change while
// it is still current, the new one once it has become current, so drawing from either hook reaches
// the terminal being told.
int terminal_make_current(Terminal* terminal) {
    if (terminal == current_terminal) return 1;
    Terminal* old = current_terminal;
    if (old && old->control_hook) old->control_hook(terminal_control_activate, 0);
    // Runs on the first activation after setup or release. The new terminal is not current yet, so
    // drawing calls inside init_hook would go to the old one; a control hook installed there is
    // already used below.
    if (terminal && !terminal->initialised) {
        if (terminal->init_hook) terminal->init_hook(terminal);
        terminal->initialised = 1;
        terminal->shown = 1;
    }
    current_terminal = terminal;
    if (terminal && terminal->control_hook) terminal->control_hook(terminal_control_activate, 1);
    return 0;
}

// The release hook runs while the grids still exist. The Terminal structure itself is not freed
// and stays with the caller.
int terminal_release(Terminal* terminal) {
    if (terminal->initialised) {
        if (terminal->release_hook) terminal->release_hook(terminal);
        terminal->initialised = 0;
        terminal->shown = 0;
    }
    int w = terminal->width, h = terminal->height;
    delete_screen_buffer(terminal->displayed, w, h);
    delete_screen_buffer(terminal->working, w, h);
    delete_screen_buffer(terminal->saved, w, h);
    release_array(terminal->dirty_col_min, h);
    release_array(terminal->dirty_col_max, h);
    release_array(terminal->keys, terminal->key_capacity);
    if (current_terminal == terminal) current_terminal = nullptr;
    for (Terminal*& slot : terminal_windows)
        if (slot == terminal) slot = nullptr;
    return 0;
}

// The current terminal when it can be drawn into, else null.
static Terminal* drawable() {
    Terminal* t = current_terminal;
    return t && t->working ? t : nullptr;
}

static bool inside(const Terminal* t, int x, int y) {
    return x >= 0 && y >= 0 && x < t->width && y < t->height;
}

// The empty markers need no special case: on a clean 80 by 24 terminal, a change at column 5 of
// row 3 gives min(24, 3) and max(0, 3) for the rows, min(80, 5) and max(0, 5) for the columns.
static void widen_dirty(Terminal* t, int y, int x_first, int x_last) {
    t->dirty_row_min = static_cast<uint8_t>(std::min<int>(t->dirty_row_min, y));
    t->dirty_row_max = static_cast<uint8_t>(std::max<int>(t->dirty_row_max, y));
    t->dirty_col_min[y] = static_cast<uint8_t>(std::min<int>(t->dirty_col_min[y], x_first));
    t->dirty_col_max[y] = static_cast<uint8_t>(std::max<int>(t->dirty_col_max[y], x_last));
}

// Stores cells x..x+n-1 of row y, cell i taking attrs[i * attr_step] and
// chars[i]; the span must lie inside the terminal.
static void store_run(Terminal* t, int x, int y, int n, const uint8_t* attrs, int attr_step,
                      const char* chars) {
    // An attr_step of 0 repeats a single attribute along the run, while 1 reads one for each cell.
    uint8_t* row_attrs = t->working->attr_rows[y];
    char* row_chars = t->working->char_rows[y];
    int first = -1, last = -1;
    for (int i = 0; i < n; ++i) {
        uint8_t a = attrs[i * attr_step];
        char c = chars[i];
        // Cells that already hold the value do not widen the range: writing "cat" over "cot" in
        // the same attribute dirties the middle column alone.
        if (row_attrs[x + i] == a && row_chars[x + i] == c) continue;
        row_attrs[x + i] = a;
        row_chars[x + i] = c;
        if (first < 0) first = x + i;
        last = x + i;
    }
    if (first >= 0) widen_dirty(t, y, first, last);
}

// Clips a run to row y of the terminal; false when nothing of it is inside.
static bool clip_run(const Terminal* t, int& x, int y, int& n, int& skipped) {
    // With x = -3 and n = 10 in a wide enough row, skipped becomes 3, n 7 and x 0; the caller must
    // then start reading its arrays 3 entries later. A run wholly to the left or right ends with n
    // at or below zero and is refused.
    skipped = 0;
    if (y < 0 || y >= t->height || n <= 0) return false;
    if (x < 0) {
        skipped = -x;
        n -= skipped;
        x = 0;
    }
    n = std::min(n, t->width - x);
    return n > 0;
}

void terminal_queue_cell(int x, int y, uint8_t attr, char ch) {
    Terminal* t = drawable();
    if (!t || !inside(t, x, y)) return;
    store_run(t, x, y, 1, &attr, 0, &ch);
}

void terminal_queue_cells(int x, int y, int n, const uint8_t* attrs, const char* chars) {
    Terminal* t = drawable();
    int skipped;
    if (!t || !clip_run(t, x, y, n, skipped)) return;
    store_run(t, x, y, n, attrs + skipped, 1, chars + skipped);
}

// The attribute is shared by the whole run, so skipped moves the character pointer only.
static void terminal_queue_text(int x, int y, int n, uint8_t attr, const char* chars) {
    Terminal* t = drawable();
    int skipped;
    if (!t || !clip_run(t, x, y, n, skipped)) return;
    store_run(t, x, y, n, &attr, 0, chars + skipped);
}

// Refuses a zero character with -2, which terminal_queue_cell would store. The cursor is neither
// used nor moved.
int terminal_place_cell(int x, int y, uint8_t attr, char ch) {
    Terminal* t = drawable();
    if (!t || !inside(t, x, y)) return -1;
    if (ch == 0) return -2;
    terminal_queue_cell(x, y, attr, ch);
    return 0;
}

// A position outside leaves the old cursor as it was. A valid one clears cursor_unusable, which is
// what allows text to be emitted again after a row has been filled to its end.
int terminal_move_cursor(int x, int y) {
    Terminal* t = drawable();
    if (!t || !inside(t, x, y)) return -1;
    ScreenBuffer* w = t->working;
    w->cursor_x = static_cast<uint8_t>(x);
    w->cursor_y = static_cast<uint8_t>(y);
    w->cursor_unusable = 0;
    return 0;
}

// Does not wrap. At column 79 of 80 the character is stored, the cursor goes to 80 and becomes
// unusable, and the result is 1; further calls return -1 until the cursor is placed again.
int terminal_emit_char(uint8_t attr, char ch) {
    Terminal* t = drawable();
    if (!t || t->working->cursor_unusable) return -1;
    if (ch == 0) return -2;
    ScreenBuffer* w = t->working;
    terminal_queue_cell(w->cursor_x, w->cursor_y, attr, ch);
    w->cursor_x = static_cast<uint8_t>(w->cursor_x + 1);
    if (w->cursor_x < t->width) return 0;
    w->cursor_unusable = 1;
    return 1;
}

int terminal_emit_text(int n, uint8_t attr, const char* text) {
    Terminal* t = drawable();
    if (!t || t->working->cursor_unusable) return -1;
    ScreenBuffer* w = t->working;
    // A negative n takes the text up to its terminator. Looking at one character more than the
    // width is enough to know that the row overflows, however long the text is.
    size_t limit = n < 0 ? static_cast<size_t>(t->width) + 1 : static_cast<size_t>(n);
    int length = static_cast<int>(strnlen(text, limit));
    int room = t->width - w->cursor_x;
    // An exact fit counts as full, because the cursor ends past the edge in that case too. From
    // column 75 of 80 there is room for 5: a text of 5 or more returns 5, while one of 4 returns 0
    // and leaves the cursor at 79.
    if (length >= room) {
        terminal_queue_text(w->cursor_x, w->cursor_y, room, attr, text);
        w->cursor_x = t->width;
        w->cursor_unusable = 1;
        return room;
    }
    terminal_queue_text(w->cursor_x, w->cursor_y, length, attr, text);
    w->cursor_x = static_cast<uint8_t>(w->cursor_x + length);
    return 0;
}

int terminal_emit_char_at(int x, int y, uint8_t attr, char ch) {
    if (terminal_move_cursor(x, y) != 0) return -1;
    return terminal_emit_char(attr, ch);
}

int terminal_emit_text_at(int x, int y, int n, uint8_t attr, const char* text) {
    if (terminal_move_cursor(x, y) != 0) return -1;
    return terminal_emit_text(n, attr, text);
}

// The cursor stays at the start of the run, since queuing cells does not move it. With n at or
// below zero it is still moved there, but nothing is blanked.
int terminal_blank_run(int x, int y, int n) {
    Terminal* t = drawable();
    if (!t || terminal_move_cursor(x, y) != 0) return -1;
    n = std::min(n, t->width - x);
    for (int i = 0; i < n; ++i) terminal_queue_cell(x + i, y, t->blank_attr, t->blank_char);
    return 0;
}

// Writes the cells directly instead of through store_run, so the dirty ranges are set by hand. The
// pending repaint makes the next refresh clear the display and reset the displayed grid to the
// same blanks, after which only cells drawn since then need painting.
int terminal_blank_all() {
    Terminal* t = drawable();
    if (!t) return -1;
    terminal_move_cursor(0, 0);
    size_t cells = static_cast<size_t>(t->width) * t->height;
    std::memset(t->working->attr_cells, t->blank_attr, cells);
    std::memset(t->working->char_cells, t->blank_char, cells);
    mark_all_dirty(t);
    t->repaint_all_pending = 1;
    return 0;
}

// Returns 1 when the flag already had this value. The display follows at the next refresh.
int terminal_set_cursor_visible(int flag) {
    Terminal* t = drawable();
    if (!t) return -1;
    uint8_t wanted = flag ? 1 : 0;
    if (t->working->cursor_visible == wanted) return 1;
    t->working->cursor_visible = wanted;
    return 0;
}

int terminal_cursor_visibility(int* flag) {
    Terminal* t = drawable();
    *flag = t ? t->working->cursor_visible : 0;
    return t ? 0 : -1;
}

// The result is cursor_unusable, so 1 can come with a real position, such as x equal to the width
// after a full row.
int terminal_cursor_position(int* x, int* y) {
    Terminal* t = drawable();
    if (!t) {
        *x = *y = 0;
        return 1;
    }
    *x = t->working->cursor_x;
    *y = t->working->cursor_y;
    return t->working->cursor_unusable;
}

int terminal_dimensions(int* width, int* height) {
    Terminal* t = drawable();
    *width = t ? t->width : 0;
    *height = t ? t->height : 0;
    return t ? 0 : -1;
}

// Reads the working grid, so drawing that has not been refreshed yet is seen. On failure the
// outputs are left untouched.
int terminal_read_cell(int x, int y, uint8_t* attr, char* ch) {
    Terminal* t = drawable();
    if (!t || !inside(t, x, y)) return -1;
    *attr = t->working->attr_rows[y][x];
    *ch = t->working->char_rows[y][x];
    return 0;
}

// The saved grid, made empty on first use.
static ScreenBuffer* saved_grid(Terminal* t) {
    if (!t->saved) t->saved = new_screen_buffer(t->width, t->height);
    return t->saved;
}

// There is one saved grid for each terminal, so a new snapshot replaces the last.
int terminal_snapshot_screen() {
    Terminal* t = drawable();
    if (!t) return -1;
    screen_buffer_copy(saved_grid(t), t->working, t->width, t->height);
    return 0;
}

// The copy goes past store_run, hence the marking of every row. Without an earlier snapshot the
// screen receives zeroed cells and a hidden cursor at 0, 0.
int terminal_restore_snapshot() {
    Terminal* t = drawable();
    if (!t) return -1;
    screen_buffer_copy(t->working, saved_grid(t), t->width, t->height);
    mark_all_dirty(t);
    return 0;
}

// Refresh installs these in place of null hooks, which lets the painters call a hook without
// testing it.
static int draws_nothing_cursor(int, int) { return -1; }
static int draws_nothing_wipe(int, int, int) { return -1; }
static int draws_nothing_text(int, int, int, uint8_t, const char*) { return -1; }
static int draws_nothing_picture(int, int, int, const uint8_t*, const char*) { return -1; }

static void send_control(Terminal* t, int code, int argument) {
    if (t->control_hook) t->control_hook(code, argument);
}

// Whether the cell at column x of row y differs from what is displayed; when
// it does, the displayed screen takes it.
static bool take_changed_cell(Terminal* t, int y, int x) {
    // Asking changes the answer: a second call for the same cell returns false. A painter must
    // therefore ask once for each cell and paint what was reported as changed.
    uint8_t a = t->working->attr_rows[y][x];
    char c = t->working->char_rows[y][x];
    uint8_t& shown_a = t->displayed->attr_rows[y][x];
    char& shown_c = t->displayed->char_rows[y][x];
    if (shown_a == a && shown_c == c) return false;
    shown_a = a;
    shown_c = c;
    return true;
}

// The row painters of the refresh (row y, columns x1..x2).
static void terminal_paint_row_pictures(int y, int x1, int x2) {
    Terminal* t = current_terminal;
    const uint8_t* attrs = t->working->attr_rows[y];
    const char* chars = t->working->char_rows[y];
    int start = -1;
    // Changed neighbours are gathered into one call: if columns 2 to 4 changed and 5 did not, the
    // hook gets start 2 and length 3. A run that reaches x2 has no unchanged cell to end it and is
    // sent after the loop.
    for (int x = x1; x <= x2; ++x) {
        if (take_changed_cell(t, y, x)) {
            if (start < 0) start = x;
            continue;
        }
        if (start >= 0) t->picture_hook(start, y, x - start, attrs + start, chars + start);
        start = -1;
    }
    if (start >= 0) t->picture_hook(start, y, x2 + 1 - start, attrs + start, chars + start);
}

// The text painter, and with pictures_for_high_attrs the mixed one.
static void paint_row_runs(Terminal* t, int y, int x1, int x2, bool pictures_for_high_attrs) {
    const uint8_t* attrs = t->working->attr_rows[y];
    const char* chars = t->working->char_rows[y];
    int start = -1;
    uint8_t run_attr = t->blank_attr;
    // Here end is the column after the run. Without an open run nothing is sent, so the starting
    // value of run_attr has no effect.
    auto flush = [&](int end) {
        if (start < 0) return;
        if (run_attr != 0 || t->text_for_dark_runs)
            t->text_hook(start, y, end - start, run_attr, chars + start);
        else
            t->wipe_hook(start, y, end - start);
        start = -1;
    };
    for (int x = x1; x <= x2; ++x) {
        if (!take_changed_cell(t, y, x)) {
            flush(x);
            continue;
        }
        uint8_t a = attrs[x];
        // Cells with the top attribute bit set go out singly, after the text before them.
        if (pictures_for_high_attrs && (a & 0x80)) {
            flush(x);
            t->picture_hook(x, y, 1, attrs + x, chars + x);
            continue;
        }
        if (a != run_attr) {
            // The open run must go out before run_attr changes, because flush sends it with the
            // attribute held there.
            flush(x);
            run_attr = a;
        }
        if (start < 0) start = x;
    }
    flush(x2 + 1);
}

static void terminal_paint_row_text(int y, int x1, int x2) { paint_row_runs(current_terminal, y, x1, x2, false); }

static void terminal_paint_row_mixed(int y, int x1, int x2) { paint_row_runs(current_terminal, y, x1, x2, true); }

static bool cursor_fields_equal(const ScreenBuffer* a, const ScreenBuffer* b) {
    return a->cursor_unusable == b->cursor_unusable && a->cursor_visible == b->cursor_visible &&
           a->cursor_x == b->cursor_x && a->cursor_y == b->cursor_y;
}

// Repaints the displayed cell under a software cursor that is moving away.
static void repaint_old_software_cursor(Terminal* t) {
    const ScreenBuffer* d = t->displayed;
    if (d->cursor_unusable || !d->cursor_visible) return;
    int x = d->cursor_x, y = d->cursor_y;
    if (!inside(t, x, y)) return;
    const uint8_t* a = &d->attr_rows[y][x];
    const char* c = &d->char_rows[y][x];
    if (t->all_cells_as_pictures || (t->high_attr_as_pictures && (*a & 0x80)))
        t->picture_hook(x, y, 1, a, c);
    else if (*a != 0 || t->text_for_dark_runs)
        t->text_hook(x, y, 1, *a, c);
    else
        t->wipe_hook(x, y, 1);
}

int terminal_refresh() {
    Terminal* t = drawable();
    if (!t || !t->shown) return 1;
    int w = t->width, h = t->height;
    ScreenBuffer* working = t->working;
    // The cursor is compared as well, so that moving or hiding it gets through without any dirty
    // cell.
    if (t->dirty_row_min > t->dirty_row_max && cursor_fields_equal(working, t->displayed) &&
        !t->repaint_all_pending)
        return 1;

    if (!t->cursor_hook) t->cursor_hook = draws_nothing_cursor;
    if (!t->wipe_hook) t->wipe_hook = draws_nothing_wipe;
    if (!t->text_hook) t->text_hook = draws_nothing_text;
    if (!t->picture_hook) t->picture_hook = draws_nothing_picture;

    if (t->repaint_all_pending) {
        send_control(t, terminal_control_clear, 0);
        ScreenBuffer* d = t->displayed;
        // The displayed grid has to match the display just cleared; otherwise cells equal to the
        // old contents would be skipped and stay blank. Resetting its cursor also keeps the
        // software cursor step below from repainting an old position.
        d->cursor_unusable = d->cursor_visible = d->cursor_x = d->cursor_y = 0;
        size_t cells = static_cast<size_t>(w) * h;
        std::memset(d->attr_cells, t->blank_attr, cells);
        std::memset(d->char_cells, t->blank_char, cells);
        mark_all_dirty(t);
        t->repaint_all_pending = 0;
    }

    // Comes before the rows are painted, while the displayed grid still describes the old cursor
    // cell. A cursor that is not drawn in software is hidden here if it is no longer wanted.
    if (t->software_cursor)
        repaint_old_software_cursor(t);
    else if (working->cursor_unusable || !working->cursor_visible)
        send_control(t, terminal_control_cursor, 0);

    if (t->dirty_row_min <= t->dirty_row_max) {
        // Keeps the bottom right cell from being painted: on 80 columns the last row stops at
        // column 78.
        if (t->avoid_last_cell && t->dirty_row_max == h - 1)
            t->dirty_col_max[h - 1] = static_cast<uint8_t>(std::min<int>(t->dirty_col_max[h - 1], w - 2));
        for (int y = t->dirty_row_min; y <= t->dirty_row_max; ++y) {
            int x1 = t->dirty_col_min[y], x2 = t->dirty_col_max[y];
            // The row range can enclose clean rows. After changes in rows 2 and 9 alone, rows 3 to
            // 8 still hold the empty column range and are passed over.
            if (x1 > x2) continue;
            if (t->all_cells_as_pictures)
                terminal_paint_row_pictures(y, x1, x2);
            else if (t->high_attr_as_pictures)
                terminal_paint_row_mixed(y, x1, x2);
            else
                terminal_paint_row_text(y, x1, x2);
            // Back to the empty markers, so that the next change starts a range of its own.
            t->dirty_col_min[y] = static_cast<uint8_t>(w);
            t->dirty_col_max[y] = 0;
            if (!t->no_row_signal) send_control(t, terminal_control_row_done, y);
        }
        t->dirty_row_min = static_cast<uint8_t>(h);
        t->dirty_row_max = 0;
    }

    int cx = working->cursor_x, cy = working->cursor_y;
    // The cursor is handled after the rows, or painting could cover it. An unusable one may stand
    // at x equal to the width, so it is put on the last column instead.
    if (t->software_cursor) {
        if (!working->cursor_unusable && working->cursor_visible) t->cursor_hook(cx, cy);
    } else if (working->cursor_unusable) {
        t->cursor_hook(w - 1, cy);
    } else {
        t->cursor_hook(cx, cy);
        if (working->cursor_visible) send_control(t, terminal_control_cursor, 1);
    }

    // The cells were taken over during painting, the cursor is taken over here; the next refresh
    // uses it to detect a move and to find the software cursor to remove.
    ScreenBuffer* d = t->displayed;
    d->cursor_unusable = working->cursor_unusable;
    d->cursor_visible = working->cursor_visible;
    d->cursor_x = working->cursor_x;
    d->cursor_y = working->cursor_y;
    send_control(t, terminal_control_fresh, 0);
    return 0;
}

// Returns 0 even if refresh declines because the terminal is not shown; the request then stays
// pending for a later refresh.
int terminal_repaint_all() {
    Terminal* t = drawable();
    if (!t) return -1;
    t->repaint_all_pending = 1;
    terminal_refresh();
    return 0;
}

static uint16_t step_forward(const Terminal* t, uint16_t position) {
    return static_cast<uint16_t>(position + 1 == t->key_capacity ? 0 : position + 1);
}

// Equal positions mean an empty queue, so a ring of 256 entries can hold 255 waiting keys. The
// result 1 reports that this key brought the positions together.
int terminal_enqueue_key(char key) {
    Terminal* t = drawable();
    if (!t || key == 0) return -1;
    t->keys[t->key_write] = key;
    t->key_write = step_forward(t, t->key_write);
    return t->key_write == t->key_read ? 1 : 0;
}

// Steps the read position back, from 0 to the last entry, so this key is read before those already
// waiting.
int terminal_unread_key(char key) {
    Terminal* t = drawable();
    if (!t || key == 0) return -1;
    t->key_read = static_cast<uint16_t>(t->key_read == 0 ? t->key_capacity - 1 : t->key_read - 1);
    t->keys[t->key_read] = key;
    return t->key_read == t->key_write ? 1 : 0;
}

void (*terminal_safe_point_hook)() = nullptr;

static void reach_safe_point() {
    if (terminal_safe_point_hook) terminal_safe_point_hook();
}

int terminal_next_key(char* key, bool wait, bool take) {
    *key = 0;
    // Runs before the terminal is looked up, so a change of current terminal made by the hook
    // takes effect for this call.
    reach_safe_point();
    Terminal* t = drawable();
    if (!t) return 1;
    if (!t->no_idle_signal) send_control(t, terminal_control_idle, 0);
    if (t->key_read == t->key_write) {
        if (wait) {
            // Without a control hook no key can ever arrive: waiting would hang.
            if (!t->control_hook) return 1;
            // The control hook is expected to queue a key, and terminal_enqueue_key serves the
            // current terminal, so the wait ends that way only while t remains current.
            while (t->key_read == t->key_write) {
                reach_safe_point();
                t->control_hook(terminal_control_event, 1);
            }
        } else {
            send_control(t, terminal_control_event, 0);
            if (t->key_read == t->key_write) return 1;
        }
    }
    *key = t->keys[t->key_read];
    // Without take the key stays in the queue and the next call returns it again.
    if (take) t->key_read = step_forward(t, t->key_read);
    return 0;
}

// The hook goes first: keys it may queue while dropping its own input are discarded by the reset
// that follows.
int terminal_discard_keys() {
    Terminal* t = drawable();
    if (!t) return -1;
    send_control(t, terminal_control_flush, 0);
    t->key_read = t->key_write = 0;
    return 0;
}

// The hook's own result is passed through, so a -1 may also come from the hook.
int terminal_control(int code, int argument) {
    Terminal* t = drawable();
    if (!t || !t->control_hook) return -1;
    return t->control_hook(code, argument);
}

int terminal_call_user_hook(int n) {
    Terminal* t = drawable();
    if (!t || !t->user_hook) return -1;
    return t->user_hook(n);
}

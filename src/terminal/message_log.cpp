/*
 * Shows messages on the top terminal row, pausing with a prompt when the row is full, and logs
 * them in two rings: entry slots, and the texts those slots point into. show_message_colour
 * flushes the pending line when it must, logs the text while a character is in play, then draws it
 * in pieces. append_message folds a repeat into the newest entry, shares an equal recent text, or
 * stores a new one after dropping the entries it overwrites. Screen pushes and pops flush the same
 * line first, so they depend on message_column and message_line_busy too.
 */
#include "terminal/message_log.h"

#include <cstdarg>
#include <cstring>

#include "terminal/format.h"
#include "terminal/key_input.h"
#include "terminal/option_table.h"
#include "terminal/quit.h"
#include "terminal/terminal.h"

std::array<uint16_t, message_slot_count> message_offsets = {};
std::array<uint8_t, message_slot_count> message_colours = {};
std::array<char, message_text_size> message_text = {};
uint16_t message_head = 0;
uint16_t message_tail = 0;
uint16_t message_text_next = 0;
// New text may be written up to here without a look for old entries; the buffer's end means that
// all of it is free, as at the start and after clear_message_log.
uint16_t message_text_tail = message_text_size;

uint8_t message_line_busy = 0;
int message_column = 0;
volatile std::sig_atomic_t character_in_play = 0;

static uint8_t own_skip_more = 0;
MessageLineHooks message_line_hooks = {&own_skip_more, nullptr};

int screen_save_depth = 0;
uint8_t screen_busy = 0;

// ---------------------------------------------------------------- the log

// Equal recent texts share storage only within this much of the newest text.
static constexpr int share_window = 16384;
static constexpr int share_search_max = 64;
static constexpr int repeat_count_max = 999;

static int slot_before(int slot) { return (slot + message_slot_count - 1) % message_slot_count; }
static int slot_after(int slot) { return (slot + 1) % message_slot_count; }

static const char* entry_text(int slot) { return message_text.data() + message_offsets[slot]; }

// Length of an entry's text, never reading past the buffer.
static size_t entry_length(int slot) {
    size_t offset = message_offsets[slot];
    return strnlen(message_text.data() + offset, message_text_size - offset);
}

void clear_message_log() {
    message_offsets.fill(0);
    message_colours.fill(0);
    message_text.fill('\0');
    message_head = message_tail = 0;
    message_text_next = 0;
    message_text_tail = message_text_size;
}

int count_messages() {
    return (message_head - message_tail + message_slot_count) % message_slot_count;
}

// The pointer leads into the text ring itself, so a later append_message may overwrite what it
// shows; copy the text to keep it.
const char* message_text_by_age(int age) {
    if (age < 0 || age >= count_messages()) return "";
    // Adding the slot count keeps the index from going negative: with head 1, age 3 gives (1 - 1 -
    // 3 + 2048) % 2048, slot 2045.
    return entry_text((message_head - 1 - age + message_slot_count) % message_slot_count);
}

int message_colour_by_age(int age) {
    if (age < 0 || age >= count_messages()) return colour_white;
    return message_colours[(message_head - 1 - age + message_slot_count) % message_slot_count];
}

// Drops entries from the oldest end until none is left whose text starts in
// [from, to): their text is about to be overwritten.
static void drop_entries_in(int from, int to) {
    int last = -1;
    for (int slot = message_tail; slot != message_head; slot = slot_after(slot))
        if (message_offsets[slot] >= from && message_offsets[slot] < to) last = slot;
    // Entries leave here only from the tail, so everything older than the last hit goes too, even
    // where its text lies outside the range.
    if (last >= 0) message_tail = static_cast<uint16_t>(slot_after(last));
}

// A trailing " <Nx>" of the newest entry: the length of the text before it
// and N, or the whole length and 1 when there is none.
static void split_repeat_suffix(const char* text, size_t length, size_t* base, int* count) {
    *base = length;
    *count = 1;
    // Five characters make the shortest suffix, as in " <2x>". For "Hit <3x>", length 8, the digit
    // scan stops at i = 5, which gives a base of 3 and a count of 3.
    if (length < 5 || text[length - 1] != '>' || text[length - 2] != 'x') return;
    size_t digits_end = length - 2;
    size_t i = digits_end;
    while (i > 0 && text[i - 1] >= '0' && text[i - 1] <= '9') --i;
    size_t digits = digits_end - i;
    if (digits == 0 || i < 3 || text[i - 1] != '<' || text[i - 2] != ' ') return;
    int n = 0;
    // Stops growing once above 999, so a long run of digits cannot overflow; such a count also
    // fails the limit in append_message and is not folded further.
    for (size_t d = i; d < digits_end; ++d) n = n > repeat_count_max ? n : n * 10 + (text[d] - '0');
    *base = i - 2;
    *count = n;
}

void append_message(const char* text, int colour) {
    if (!text) return;
    // Entries stay short so that folding can work on them in a fixed buffer;
    // a longer one can only come from a damaged savefile and is cut.
    char work[message_entry_max + 1];
    format_into(work, sizeof work, "%s", text);
    size_t length = std::strlen(work);

    int count = count_messages();
    int search_depth = count / 4 < share_search_max ? count / 4 : share_search_max;

    if (count > 0) {
        int newest = slot_before(message_head);
        size_t newest_length = entry_length(newest);
        if (newest_length <= static_cast<size_t>(message_entry_max)) {
            const char* newest_text = entry_text(newest);
            size_t base;
            int repeats;
            split_repeat_suffix(newest_text, newest_length, &base, &repeats);
            if (base > 0 && base == length && std::memcmp(newest_text, work, length) == 0 &&
                repeats <= repeat_count_max) {
                // Takes the newest entry back off the ring; the rewritten text goes in below as a
                // new entry. The old text stays in the buffer, where other slots may share it. A
                // third "You hit." after "You hit. <2x>" becomes "You hit. <3x>".
                message_head = static_cast<uint16_t>(newest);
                --count;
                char folded[sizeof work + 16];
                size_t n = format_into(folded, sizeof folded, "%s <%dx>", work, repeats + 1);
                length = n < message_entry_max ? n : message_entry_max;
                std::memcpy(work, folded, length);
                work[length] = '\0';
            }
        }
    }

    // A recent equal text is shared instead of stored again.
    int slot = message_head;
    for (int walked = 0; walked < search_depth; ++walked) {
        if (slot == message_tail) break;
        slot = slot_before(slot);
        if (slot == message_tail) break;
        // Bytes back from the write position, across the wrap: with the next text at 100 and an
        // offset of 32000 it is 868. Text beyond the window would be overwritten sooner, and
        // dropping a new entry that shares it would drop every older entry as well.
        int distance = (message_text_next - message_offsets[slot] + message_text_size) % message_text_size;
        if (distance <= share_window && entry_length(slot) == length &&
            std::memcmp(entry_text(slot), work, length) == 0) {
            message_offsets[message_head] = message_offsets[slot];
            message_colours[message_head] = static_cast<uint8_t>(colour);
            message_head = static_cast<uint16_t>(slot_after(message_head));
            if (message_head == message_tail) message_tail = static_cast<uint16_t>(slot_after(message_tail));
            return;
        }
    }

    int needed = static_cast<int>(length) + 1;
    if (message_text_next + needed > message_text_size - 1) {
        drop_entries_in(message_text_next, message_text_size);
        if (message_text_tail >= message_text_next) message_text_tail = 0;
        message_text_next = 0;
    }
    if (message_text_next + needed > message_text_tail) {
        // On to the end of the old text that the new one reaches into.
        int end = message_text_next + needed - 1;
        while (end < message_text_size - 1 && message_text[end] != '\0') ++end;
        // With the next text at 0, 10 bytes needed and an old text whose null is at 14, the tail
        // becomes 15 and entries starting at 0 to 14 are dropped.
        message_text_tail = static_cast<uint16_t>(end + 1);
        drop_entries_in(message_text_next, message_text_tail);
    }

    message_offsets[message_head] = message_text_next;
    message_colours[message_head] = static_cast<uint8_t>(colour);
    message_head = static_cast<uint16_t>(slot_after(message_head));
    // Head equal to tail means an empty log, so a full ring gives up its oldest entry and holds at
    // most 2047.
    if (message_head == message_tail) message_tail = static_cast<uint16_t>(slot_after(message_tail));
    std::memcpy(message_text.data() + message_text_next, work, length + 1);
    message_text_next = static_cast<uint16_t>(message_text_next + needed);
}

// ---------------------------------------------------------------- the line

int apply_colour_rule(int colour) {
    if (!option_on(opt::use_color) || option_on(opt::ironman_drusk)) return colour_white;
    return colour;
}

static void blank_top_row() { terminal_blank_run(0, 0, 255); }

void wait_for_more_key(int column) {
    // Once Escape has set the flag, later prompts are passed over without reading a key, but the
    // row is still cleared.
    if (!*message_line_hooks.skip_more) {
        terminal_emit_text_at(column, 0, -1, static_cast<uint8_t>(apply_colour_rule(more_prompt_colour)), "-more-");
        for (;;) {
            uint8_t key = read_key();
            if (key == key_escape) {
                *message_line_hooks.skip_more = 1;
                break;
            }
            if (option_on(opt::quick_messages)) break;
            if (key == ' ' || key == '\n' || key == '\r') break;
            ring_alert_bell();
        }
    }
    blank_top_row();
}

void show_message(const char* text) { show_message_colour(colour_white, text); }

void show_message_colour(int colour, const char* text) {
    // With no screen to show it on (before the display is up, or in tools)
    // a message goes to the diagnostic log rather than nowhere.
    if (!current_terminal) {
        if (text) log_diagnostic(text);
        return;
    }
    colour = apply_colour_rule(colour);
    if (!message_line_busy) message_column = 0;
    int n = text ? static_cast<int>(std::strlen(text)) : 0;
    // After a 20-character message the column is 21, so a second one of up to 51 characters still
    // joins the row. The fullest row puts "-more-" at column 73.
    if (message_column != 0 && (!text || message_column + n > message_line_width)) {
        wait_for_more_key(message_column);
        message_line_busy = 0;
        message_column = 0;
    }
    if (!text || n > message_line_text_max) return;
    if (character_in_play) append_message(text, colour);

    char work[1024];
    std::memcpy(work, text, n + 1);
    char* t = work;
    uint8_t attr = static_cast<uint8_t>(colour);
    while (n > message_line_width) {
        int split = message_line_width;
        // Looks for a space from column 71 back to 40 and cuts at 72 when there is none. If 100
        // characters have their last such space at 60, 60 are shown and 100 - 59 = 41 go on.
        for (int i = message_line_width - 1; i >= 40; --i)
            if (t[i] == ' ') {
                split = i;
                break;
            }
        terminal_emit_text_at(0, 0, split, attr, t);
        wait_for_more_key(split + 1);
        // The last character shown gives way to a space that leads the rest.
        t[split - 1] = ' ';
        t += split - 1;
        n -= split - 1;
    }
    terminal_emit_text_at(message_column, 0, n, attr, t);
    if (message_line_hooks.message_shown) message_line_hooks.message_shown();
    message_line_busy = 1;
    message_column += n + 1;
    if (option_on(opt::fresh_message)) terminal_refresh();
}

void show_message_formatted(const char* format, ...) {
    char buffer[1024];
    va_list arguments;
    va_start(arguments, format);
    format_va(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    show_message(buffer);
}

// ---------------------------------------------------------------- screens

void push_screen() {
    show_message(nullptr);
    // Only the outermost push takes the snapshot, so nested screens all return to what was shown
    // before the first.
    if (screen_save_depth == 0) terminal_snapshot_screen();
    ++screen_save_depth;
    ++screen_busy;
}

void pop_screen() {
    show_message(nullptr);
    // An unmatched pop would take the nesting negative and never save again.
    if (screen_save_depth == 0) return;
    --screen_save_depth;
    if (screen_save_depth == 0) terminal_restore_snapshot();
    --screen_busy;
}
